// The local password dialog: as it opens, after a wrong password, and while a password is checked.
#include <QCoroTimer>
#include <QLineEdit>
#include <chrono>

#include "Gallery.h"
#include "dialogs/dLocalPassword.h"
#include "link/LocalAuthService.h"

namespace {

// One fixed module and address for every password dialog.
const QString kHost = QStringLiteral("192.168.1.40");
const QString kMid = QStringLiteral("A1B2C3");

// Every password is refused, which gives the wrong-password shot.
QCoro::Task<bool> refused(QString) { co_return false; }

// A check that does not finish while the picture is taken.
QCoro::Task<bool> stillChecking(QString) {
    co_await QCoro::sleepFor(std::chrono::hours(1));
    co_return false;
}

// Opens the dialog for the fixed module, takes it as the top overlay and types the text. With
// press set, it emits returnPressed, so submit receives what was typed.
void open(dLocalPassword::Submit submit, const QString& typed, bool press) {
    dLocalPassword::ask(LocalAuthService::_targetLabel(kHost, kMid, {}),
                        LocalAuthService::_targetDetails(kHost, kMid), std::move(submit));
    auto* d = qobject_cast<dLocalPassword*>(OverlayDialog::top());
    if (!d) return;
    d->field()->setText(typed);
    if (press) d->field()->returnPressed();
}

GalleryRegistrar localAuthShots([] {
    // The window stays empty; the dialog is opened over it in each shot's after step.
    const auto blank = [] { return new QWidget; };
    Gallery::add({QStringLiteral("dialog-local-password"), {480, 800}, blank, [](QWidget*) {
                      open(refused, {}, false);
                  }});
    Gallery::add({QStringLiteral("dialog-local-password-wrong"), {480, 800}, blank, [](QWidget*) {
                      open(refused, QStringLiteral("garden-2024"), true);
                  }});
    Gallery::add({QStringLiteral("dialog-local-password-checking"), {900, 700}, blank, [](QWidget*) {
                      open(stillChecking, QStringLiteral("garden-2024"), true);
                  }});
});

}  // namespace
