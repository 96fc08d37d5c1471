// Gallery entries of the way in: the phone and code pages with their dialogs, the name prompt, the
// first language choice, the update gate's surfaces, the special-mode dialog and the app lock row.
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <utility>

#include "Gallery.h"
#include "account/AppLockGate.h"
#include "account/AppLockSettingsSection.h"
#include "account/AppUpdateGate.h"
#include "account/AppUpdatePolicyService.h"
#include "dialogs/SpecialModeDialog.h"
#include "platform/Clock.h"
#include "ports/Dialogs.h"
#include "signin/LanguageInitV.h"
#include "signin/LoginGetPhoneV.h"
#include "signin/PhoneField.h"
#include "signin/PinCodeVerificationV.h"
#include "signin/SecondPasswordDialog.h"
#include "signin/UserNamePrompt.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "wids/AppCard.h"
#include "wids/CScaffold.h"
#include "wids/WSection.h"

namespace {

// The phone number each code page is built with.
const QString kPhone = QStringLiteral("+989121234567");

// A complete backend answer for the given update mode, valid for an hour.
Json fakeUpdateDecision(const std::string& mode) {
    // checkedAt is now in UTC and validUntil is one hour later, both as ISO text. Only
    // "persistent" also gets an enforcementStartsAt 14 days ahead.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Json d{{"mode", mode},
           {"policyRevision", 1},
           {"latestVersion", "9.9.0"},
           {"latestBuild", 99},
           {"updateUrl", "https://example.com/update"},
           {"message", {{"title", "Update available"}, {"body", "A newer version is ready."}}},
           {"checkedAt", json::toStd(now.toString(Qt::ISODate))},
           {"validUntil", json::toStd(now.addSecs(3600).toString(Qt::ISODate))}};
    if (mode == "persistent") d["enforcementStartsAt"] = json::toStd(now.addDays(14).toString(Qt::ISODate));
    return d;
}

// The sign-in page inside the update gate, with the backend answering the given mode.
QWidget* gated(const char* mode) {
    // The service is parented to the holder, so it is deleted together with the built widget.
    auto* holder = new QWidget;
    // The fetch function ignores its arguments and always returns the decision for the captured
    // mode, copied into a std::string.
    auto* service = new AppUpdatePolicyService(
        [m = std::string(mode)](Json, int) -> QCoro::Task<Json> { co_return fakeUpdateDecision(m); },
        PackageInfo{});
    service->setParent(holder);
    // handleResumed is started once at build, and the gate gets its decision from the fake fetch
    // above.
    spawn(service->handleResumed());
    auto* lay = new QVBoxLayout(holder);
    lay->setContentsMargins(0, 0, 0, 0);
    // Nesting from the outside in: the update gate, then the lock gate, then the sign-in page.
    lay->addWidget(new AppUpdateGate(service, new AppLockGate(new LoginGetPhoneV)));
    return holder;
}

QWidget* signIn() { return new LoginGetPhoneV; }
QWidget* codePage() { return new PinCodeVerificationV(kPhone); }

// The code page with its countdown run out.
QWidget* codePageExpired() {
    // The fake clock is set kCountdownSeconds + 1 seconds in the past only while the page is
    // constructed, so the page's start lies beyond its countdown. The system clock is restored
    // before the page is returned.
    Clock::setFake(QDateTime::currentDateTimeUtc().addSecs(-PinCodeVerificationV::kCountdownSeconds - 1));
    auto* page = new PinCodeVerificationV(kPhone);
    Clock::useSystem();
    return page;
}

// Run as the after step of page-code-resend, it sends each code page in `w` a LanguageChange event
// once the page is built.
void redraw(QWidget* w) {
    QEvent e(QEvent::LanguageChange);
    for (auto* p : w->findChildren<PinCodeVerificationV*>()) QCoreApplication::sendEvent(p, &e);
}

// A settings page holding only the app lock section; it also serves as the backdrop of the
// special-mode dialogs.
QWidget* settingsRow() {
    auto* page = new QWidget;
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(new WSection(QStringLiteral("App protection"), {new AppLockSettingsSection}));
    lay->addStretch();
    return new CScaffold(new CAppBar2(QStringLiteral("Settings")), page);
}

// Adds one entry at the three width classes: phone, tablet and desktop.
void atWidths(const QString& name, std::function<QWidget*()> build,
              std::function<void(QWidget*)> after = {}) {
    // The same three classes as in ShellShots.cpp, with heights of 860, 760 and 800.
    const std::pair<const char*, QSize> sizes[] = {
        {"phone", {480, 860}}, {"tablet", {900, 760}}, {"desktop", {1280, 800}}};
    for (const auto& [cls, size] : sizes)
        Gallery::add({name + QLatin1Char('-') + QLatin1String(cls), size, build, after});
}

GalleryRegistrar signInShots([] {
    atWidths(QStringLiteral("page-sign-in"), signIn);
    // A two-digit number is typed and confirm is clicked, so the picture shows how the page
    // handles that entry.
    Gallery::add({QStringLiteral("page-sign-in-invalid"), {480, 860}, signIn, [](QWidget* w) {
                      auto* page = w->findChild<LoginGetPhoneV*>();
                      page->phoneField()->edit()->setText(QStringLiteral("12"));
                      page->confirmButton()->click();
                  }});
    Gallery::add({QStringLiteral("dialog-offline-mode"), {480, 860}, signIn, [](QWidget* w) {
                      w->findChild<LoginGetPhoneV*>()->offlineButton()->click();
                  }});
    atWidths(QStringLiteral("page-code"), codePage);
    // "0123" is typed into the code field and confirmed.
    Gallery::add({QStringLiteral("page-code-wrong"), {480, 860}, codePage, [](QWidget* w) {
                      auto* page = w->findChild<PinCodeVerificationV*>();
                      page->codeField()->setText(QStringLiteral("0123"));
                      page->confirmButton()->click();
                  }});
    Gallery::add({QStringLiteral("page-code-resend"), {480, 860}, codePageExpired, redraw});
    // The question is awaited inside a spawned coroutine, so the after step returns while the
    // dialog stays open. The answer is discarded.
    Gallery::add({QStringLiteral("dialog-second-password"), {480, 860}, codePage, [](QWidget*) {
                      spawn([]() -> QCoro::Task<void> {
                          QCoro::Task<std::optional<QString>> asking = SecondPasswordDialog::ask();
                          co_await std::move(asking);
                      }());
                  }});
    Gallery::add({QStringLiteral("dialog-user-name"), {480, 860}, codePage, [](QWidget* w) {
                      (new UserNameDialog(w))->open();
                  }});
    // Save is clicked with the field left empty.
    Gallery::add({QStringLiteral("dialog-user-name-blank"), {480, 860}, codePage, [](QWidget* w) {
                      auto* d = new UserNameDialog(w);
                      d->open();
                      d->saveButton()->click();
                  }});
    // The two entries differ only in the flag passed to showSpecialModeDialog: true here, false
    // for the offline one.
    atWidths(QStringLiteral("dialog-special-demo"), settingsRow,
             [](QWidget*) { showSpecialModeDialog(true); });
    Gallery::add({QStringLiteral("dialog-special-offline"), {480, 860}, settingsRow, [](QWidget*) {
                      showSpecialModeDialog(false);
                  }});
    // Each mode gets its own gate at all three widths.
    atWidths(QStringLiteral("gate-required"), [] { return gated("required"); });
    atWidths(QStringLiteral("gate-persistent"), [] { return gated("persistent"); });
    atWidths(QStringLiteral("gate-recommended"), [] { return gated("recommended"); });
    // A question opened under a gate that blocks the app waits hidden under it.
    for (const char* mode : {"required", "persistent"})
        Gallery::add({QStringLiteral("gate-%1-over-dialog").arg(QLatin1String(mode)),
                      {480, 860},
                      [mode] { return gated(mode); },
                      [](QWidget*) {
                          spawn([]() -> QCoro::Task<void> {
                              QCoro::Task<std::optional<bool>> asking =
                                  dConfirmation(QStringLiteral("Delete this schedule?"));
                              co_await std::move(asking);
                          }());
                      }});
    atWidths(QStringLiteral("language-init"), [] { return new LanguageInitV; });
    // Tab is pressed twice in the built page.
    Gallery::add({QStringLiteral("language-init-keys"),
                  {480, 860},
                  [] { return new LanguageInitV; },
                  [](QWidget* w) { Gallery::pressTab(w, 2); }});
    // The settings page itself, at 480 by 400, with no after step.
    Gallery::add({QStringLiteral("row-app-lock"), {480, 400}, settingsRow, {}});
});

}  // namespace
