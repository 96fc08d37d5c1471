// Gallery entries of the app shell: dialogs, sheets, notices, the page frame and the root pages.
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <chrono>
#include <functional>
#include <tuple>
#include <utility>

#include "Gallery.h"
#include "account/Auth.h"
#include "account/SignOutNotice.h"
#include "api/HttpClient.h"
#include "commands/CommunicationService.h"
#include "commands/ModuleWriteQueue.h"
#include "dialogs/AppDialog.h"
#include "dialogs/ConfirmationDialog.h"
#include "dialogs/DurationSheet.h"
#include "dialogs/EditIconDialog.h"
#include "dialogs/EditNameDialog.h"
#include "dialogs/PickerDialog.h"
#include "home/HomeView.h"
#include "ports/Dialogs.h"
#include "shell/AppNotice.h"
#include "shell/ShellUtils.h"
#include "utils/Async.h"
#include "utils/CIcon.h"
#include "utils/Json.h"
#include "utils/UserError.h"
#include "wids/Adaptive.h"
#include "wids/AppCard.h"
#include "wids/CScaffold.h"
#include "wids/FormFields.h"
#include "wids/Glyph.h"
#include "wids/IconService.h"
#include "wids/WSection.h"

namespace {

// Demo texts of the gallery, translated like the program's own.
QString t(const char* text) { return QCoreApplication::translate("Gallery", text); }

// A page with a list section and a form section, used as the backdrop of dialogs.
QWidget* page(bool drawer = false, bool loading = false) {
    // The sections go into this inner widget. AdaptivePageBody wraps it further down, so `body` is
    // reassigned only after the layout is complete.
    QWidget* body = new QWidget;
    auto* lay = new QVBoxLayout(body);
    // A 16 px top margin and 16 px spacing keep the sections apart.
    lay->setContentsMargins(0, 16, 0, 0);
    lay->setSpacing(16);
    // Two read-only info rows and a toggle that starts on.
    lay->addWidget(new WSection(
        t(QT_TRANSLATE_NOOP("Gallery", "Outputs")),
        {new InfoRow(QStringLiteral("lan"), t(QT_TRANSLATE_NOOP("Gallery", "IP address")),
                     QStringLiteral("192.168.1.40")),
         new InfoRow(QStringLiteral("memory"), t(QT_TRANSLATE_NOOP("Gallery", "Firmware")),
                     QStringLiteral("2.4.1")),
         new WToggle(QStringLiteral("on"),
                     {.initialValue = true, .title = t(QT_TRANSLATE_NOOP("Gallery", "Enabled"))})}));
    // A single text field, prefilled with a name.
    lay->addWidget(new WSection(
        t(QT_TRANSLATE_NOOP("Gallery", "Name")),
        {new WCustomTextFormField(QStringLiteral("name"),
                                  {.initialValue = t(QT_TRANSLATE_NOOP("Gallery", "Garden pump")),
                                   .labelText = t(QT_TRANSLATE_NOOP("Gallery", "Name"))})}));
    // The first two avatars show icon code 30 with firstIndex true and then false, and they also
    // differ in the third constructor flag. The glyph avatar follows, and the stretch pushes the
    // Save button to the right end.
    auto* avatars = new QWidget;
    auto* al = new QHBoxLayout(avatars);
    al->setContentsMargins(0, 0, 0, 0);
    al->addWidget(new AppIconAvatar(IconService::getIcon(*CIcon::byCode(30), {.size = 22}),
                                    SchemeTone::primary, true, true));
    al->addWidget(
        new AppIconAvatar(IconService::getIcon(*CIcon::byCode(30), {.firstIndex = false, .size = 22}),
                          SchemeTone::primary, false, true));
    al->addWidget(
        new AppIconAvatar(new Glyph(QStringLiteral("water_drop"), 22), SchemeTone::secondary, true));
    al->addStretch();
    al->addWidget(new CEButton(t(QT_TRANSLATE_NOOP("Gallery", "Save")), {}));
    lay->addWidget(new AppCard(avatars));
    lay->addStretch();
    // The page body follows the width classes: gutter and page maximum.
    body = new AdaptivePageBody(body);
    // The app bar holds one refresh button; the wrapped body becomes the scaffold content.
    auto* scaffold = new CScaffold(
        new CAppBar2(
            t(QT_TRANSLATE_NOOP("Gallery", "Module settings")),
            {new GlyphButton(QStringLiteral("refresh"), t(QT_TRANSLATE_NOOP("Gallery", "Refresh")))}),
        body);
    // The drawer is built only on request. It is a plain column of two labels with a stretch below
    // them.
    if (drawer) {
        auto* d = new QWidget;
        auto* dl = new QVBoxLayout(d);
        dl->addWidget(new QLabel(QStringLiteral("TAVIK")));
        dl->addWidget(new QLabel(t(QT_TRANSLATE_NOOP("Gallery", "Outputs"))));
        dl->addStretch();
        scaffold->setDrawer(d);
    }
    // Loading is always set explicitly, so page(false, false) yields a scaffold with loading off.
    scaffold->setLoading(loading);
    return scaffold;
}

// page has default arguments, which a std::function<QWidget*()> cannot bind, so this wrapper gives
// the dialog entries a plain no-argument builder.
QWidget* backdrop() { return page(); }

// Option i takes names[i % 7], so n above 7 repeats names. For options(5), indexes 0, 2 and 4 get
// the subtitle, index 1 gets an icon name, and index 2 gets a leading builder and a colour in the
// same orange.
std::vector<PickerOption<int>> options(int n) {
    static const char* names[] = {
        QT_TRANSLATE_NOOP("Gallery", "Kitchen"),     QT_TRANSLATE_NOOP("Gallery", "Garden"),
        QT_TRANSLATE_NOOP("Gallery", "Living room"), QT_TRANSLATE_NOOP("Gallery", "Garage"),
        QT_TRANSLATE_NOOP("Gallery", "Bedroom"),     QT_TRANSLATE_NOOP("Gallery", "Pool"),
        QT_TRANSLATE_NOOP("Gallery", "Greenhouse")};
    std::vector<PickerOption<int>> out;
    for (int i = 0; i < n; ++i) {
        PickerOption<int> o{i, t(names[i % 7])};
        if (i % 2 == 0) o.subtitle = t(QT_TRANSLATE_NOOP("Gallery", "Temperature sensor"));
        if (i == 1) o.icon = QStringLiteral("thermostat");
        if (i == 2)
            o.leading = [] {
                return IconService::getIcon(*CIcon::byCode(121),
                                            {.color = QColor(0xE6, 0x7E, 0x22), .size = 18});
            };
        if (i == 2) o.color = QColor(0xE6, 0x7E, 0x22);
        out.push_back(o);
    }
    return out;
}

// Every catalogue entry: first look, second look, and the first look tinted.
QWidget* catalogue() {
    auto* w = new QWidget;
    auto* grid = new QGridLayout(w);
    grid->setSpacing(6);
    // The codes 1, 2 and 202 are looked up and appended after the catalogue values.
    std::vector<const CIcon*> all = CIcon::values();
    for (int code : {1, 2, 202}) all.push_back(CIcon::byCode(code));
    int i = 0;
    for (const CIcon* icon : all) {
        auto* cell = new QWidget;
        auto* h = new QHBoxLayout(cell);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(IconService::getIcon(*icon, {.size = 32}));
        h->addWidget(IconService::getIcon(*icon, {.firstIndex = false, .size = 32}));
        h->addWidget(IconService::getIcon(*icon, {.color = QColor(0xC0, 0x30, 0x30), .size = 32}));
        auto* l = new QLabel(QStringLiteral("%1 %2").arg(icon->code).arg(icon->name));
        h->addWidget(l, 1);
        // Three cells per row: the seventh icon (i = 6) lands in row 2, column 0.
        grid->addWidget(cell, i / 3, i % 3);
        ++i;
    }
    return w;
}

using std::chrono::milliseconds;

// Adds one entry at the three width classes: phone, tablet and desktop.
void atWidths(const QString& name, std::function<QWidget*()> build,
              std::function<void(QWidget*)> after = {}) {
    // One name becomes three entries: "frame" gives "frame-phone", "frame-tablet" and
    // "frame-desktop". All three share the same build and after functions.
    const std::pair<const char*, QSize> sizes[] = {
        {"phone", {480, 800}}, {"tablet", {900, 700}}, {"desktop", {1280, 760}}};
    for (const auto& [cls, size] : sizes)
        Gallery::add({name + QLatin1Char('-') + QLatin1String(cls), size, build, after});
}

// AppDialogHost::install runs once, at registration, before any entry is added.
GalleryRegistrar shellShots([] {
    AppDialogHost::install();
    Gallery::add({QStringLiteral("icon-catalogue"), {900, 700}, catalogue, {}});
    // The page frame (drawer permanent from 1,100 px), the sliding drawer and the loading veil.
    atWidths(QStringLiteral("frame"), [] { return page(true); });
    // The drawer is opened in the after step in the 480 px window, which is below the 1,100 px at
    // which the drawer stays permanent.
    Gallery::add({QStringLiteral("frame-phone-drawer-open"),
                  {480, 800},
                  [] { return page(true); },
                  [](QWidget* w) { w->findChild<CScaffold*>()->openDrawer(); }});
    // A page with loading set and no drawer, at the phone size only.
    Gallery::add({QStringLiteral("frame-loading"), {480, 800}, [] { return page(false, true); }, {}});
    // Confirmation and information dialogs.
    atWidths(QStringLiteral("dialog-confirmation"), backdrop,
             [](QWidget*) { dConfirmation(t(QT_TRANSLATE_NOOP("Gallery", "Delete this schedule?"))); });
    // Same text as the plain confirmation, but the button carries the title "Delete" and the
    // destructive flag.
    atWidths(QStringLiteral("dialog-confirmation-destructive"), backdrop, [](QWidget*) {
        dConfirmation(t(QT_TRANSLATE_NOOP("Gallery", "Delete this schedule?")),
                      {.title = t(QT_TRANSLATE_NOOP("Gallery", "Delete")), .destructive = true});
    });
    atWidths(QStringLiteral("dialog-info"), backdrop, [](QWidget*) {
        dInfo(t(QT_TRANSLATE_NOOP("Gallery", "The module clock was set.")),
              t(QT_TRANSLATE_NOOP("Gallery", "Done")));
    });
    // Unlike the other dialog entries, this one uses the `w` argument as the parent of
    // AppDialog::confirm.
    atWidths(QStringLiteral("dialog-alert"), backdrop, [](QWidget* w) {
        AppDialog::confirm(w, t(QT_TRANSLATE_NOOP("Gallery", "Delete")),
                           t(QT_TRANSLATE_NOOP("Gallery", "Delete this schedule?")),
                           t(QT_TRANSLATE_NOOP("Gallery", "Delete")));
    });
    // Picker: without and with search, and a search that finds nothing.
    atWidths(QStringLiteral("dialog-picker"), backdrop,
             [](QWidget*) { dPicker(options(5), t(QT_TRANSLATE_NOOP("Gallery", "Select sensor")), true); });
    // This differs from dialog-picker only in the option count, 7 against 5.
    atWidths(QStringLiteral("dialog-picker-search"), backdrop,
             [](QWidget*) { dPicker(options(7), t(QT_TRANSLATE_NOOP("Gallery", "Select sensor")), true); });
    // After opening, the picker on top gets the search text "zzz", which none of the seven names
    // contains. The qobject_cast skips the step if the top overlay is not a PickerDialog.
    atWidths(QStringLiteral("dialog-picker-nothing"), backdrop, [](QWidget*) {
        dPicker(options(7), t(QT_TRANSLATE_NOOP("Gallery", "Select sensor")), true);
        if (auto* d = qobject_cast<PickerDialog*>(OverlayDialog::top()))
            d->searchField()->setText(QStringLiteral("zzz"));
    });
    // Text entry: a name and a number.
    atWidths(QStringLiteral("dialog-edit-name"), backdrop, [](QWidget*) {
        // The name field is prefilled and carries a prefix icon.
        dEditName2(t(QT_TRANSLATE_NOOP("Gallery", "Schedule name")),
                   {.initialName = t(QT_TRANSLATE_NOOP("Gallery", "Morning watering")),
                    .prefixIcon = QStringLiteral("label")});
    });
    // No initial value; a "0" hint with a number keyboard.
    atWidths(QStringLiteral("dialog-edit-number"), backdrop, [](QWidget*) {
        dEditName2(t(QT_TRANSLATE_NOOP("Gallery", "Value")), {.hint = QStringLiteral("0"),
                                                              .keyboardType = KeyboardType::number,
                                                              .prefixIcon = QStringLiteral("straighten")});
    });
    // Card name and icon (4 columns in the tall phone window, 7 in the wider ones), name only.
    atWidths(QStringLiteral("dialog-edit-icon"), backdrop, [](QWidget*) {
        // Icon 121 is the current choice, and CIcon::douts() supplies the choices.
        dEditIcon(CIcon::byCode(121),
                  {.currentName = t(QT_TRANSLATE_NOOP("Gallery", "Garden pump")), .icons = CIcon::douts()});
    });
    atWidths(QStringLiteral("dialog-edit-icon-name-only"), backdrop, [](QWidget*) {
        // The name-only form passes nullptr as the icon.
        dEditIcon(nullptr, {.currentName = t(QT_TRANSLATE_NOOP("Gallery", "Garden pump")),
                            .type = dEditCardType_t::name_only});
    });
    // Duration sheet, also with more than a day.
    atWidths(QStringLiteral("sheet-duration"), backdrop,
             [](QWidget*) { dEditDuration(milliseconds(90000)); });
    Gallery::add({QStringLiteral("sheet-duration-long"), {900, 700}, backdrop, [](QWidget*) {
                      // 26 × 3,600,000 ms is 26 hours, over a day. This entry is registered at the
                      // tablet size only.
                      dEditDuration(milliseconds(26 * 3600000LL),
                                    t(QT_TRANSLATE_NOOP("Gallery", "Active duration")));
                  }});
    // The duration sheet opened in another language (Persian, or Arabic for a Persian picture) and
    // shown on through a change to this one: its digits follow.
    Gallery::add({QStringLiteral("sheet-duration-after-language-switch"),
                  {900, 700},
                  [] {
                      // The language is left before the backdrop is built, so the page is first
                      // drawn in the other language.
                      Gallery::leaveLanguage(QStringLiteral("fa"), QStringLiteral("ar"));
                      return backdrop();
                  },
                  [](QWidget*) {
                      // 3,600,000 + 23 × 60,000 + 45,000 ms is 1 h 23 min 45 s. The sheet opens
                      // before returnToLanguage, so it is already on screen when the language
                      // changes back.
                      dEditDuration(milliseconds(3600000LL + 23 * 60000 + 45000));
                      Gallery::returnToLanguage();
                  }});
    // Notices: across the narrow window, 420 px in the wider ones.
    atWidths(QStringLiteral("notice-info"), backdrop, [](QWidget*) {
        // Every notice entry resets AppNotice before raising its own notice.
        AppNotice::resetForTests();
        AppNotice::info(t(QT_TRANSLATE_NOOP("Gallery", "Saved")));
    });
    atWidths(QStringLiteral("notice-error"), backdrop, [](QWidget*) {
        AppNotice::resetForTests();
        AppNotice::error(t(QT_TRANSLATE_NOOP("Gallery", "Connection error")));
    });
    // The longest notices: the ends of leaving an account on a full disk, the sign-in refused over the
    // data it left, a save for a module removed meanwhile.
    const std::tuple<const char*, Leaving, SignOutEnd> leaving[] = {
        {"signed-out-leftovers", Leaving::signOut, SignOutEnd::leftovers},
        {"account-deleted-leftovers", Leaving::accountDeletion, SignOutEnd::leftovers},
        {"signed-out-unrecorded", Leaving::signOut, SignOutEnd::unrecorded},
        {"account-deleted-unrecorded", Leaving::accountDeletion, SignOutEnd::unrecorded},
    };
    // Four rows at three widths make twelve entries. `way` and `end` are captured by value because
    // the array is local to this lambda.
    for (const auto& [name, way, end] : leaving)
        atWidths(QStringLiteral("notice-") + QLatin1String(name), backdrop, [way, end](QWidget*) {
            AppNotice::resetForTests();
            tellHowLeavingEnded(way, end);
        });
    atWidths(QStringLiteral("notice-sign-in-refused"), backdrop, [](QWidget*) {
        AppNotice::resetForTests();
        // The refusal arrives as an exception pointer wrapping a UserError with
        // Auth::kOtherAccountsDataKept.
        tellSignInRefusal(std::make_exception_ptr(UserError("Errors", Auth::kOtherAccountsDataKept)));
    });
    atWidths(QStringLiteral("notice-not-saved-removed"), backdrop, [](QWidget*) {
        AppNotice::resetForTests();
        ModuleWriteQueue::tellForgotten();
    });
    // The failure notices of module commands, one per cause (the refusal with the module's words).
    const std::pair<const char*, CommandFailure> failures[] = {
        {"no-local-cloud-off", CommandFailure::noLocalCloudOff},
        {"unreachable", CommandFailure::unreachable},
        {"refused", CommandFailure::refused},
        {"timed-out", CommandFailure::timedOut},
    };
    // Only the refused cause gets the module's words, "Output locked"; the other causes pass an
    // empty string. Four causes at three widths give twelve entries.
    for (const auto& [name, failure] : failures)
        atWidths(QStringLiteral("notice-failure-") + QLatin1String(name), backdrop, [failure](QWidget*) {
            AppNotice::resetForTests();
            AppNotice::error(CommunicationService::failureText(
                failure, failure == CommandFailure::refused ? QStringLiteral("Output locked") : QString()));
        });
    // The root's home page (the sign-in pages and gates are in SignInShots.cpp).
    atWidths(QStringLiteral("page-home"), [] { return new HomeView; });
});

}  // namespace
