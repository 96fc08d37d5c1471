// The sharing page (with accounts, shared with nobody), the settings page with its
// theme, language, home layout and section sheets, the account page with the danger zone open and deleting,
// and the deletion dialog empty, matching and refused.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>

#include "Gallery.h"
#include "account/AccountSettingsV.h"
#include "account/DeleteAccountDialog.h"
#include "account/SettingsV.h"
#include "account/ShareWithV.h"

namespace {

// The phone number shared by every account page and deletion dialog. The "matching" dialog types
// exactly this text, so it stays matching if this changes; the "mismatched" shot types a fixed
// text of its own.
const QString kPhone = QStringLiteral("+989121234567");

// Two shared users. The second has std::nullopt in its first field, so the list also shows how an
// entry without that value is drawn next to one that has it.
std::vector<ShareUser> sharedUsers() {
    return {ShareUser{QStringLiteral("Sara"), QStringLiteral("u2"), QStringLiteral("09121111111"),
                      QStringLiteral("user")},
            ShareUser{std::nullopt, QStringLiteral("u3"), QStringLiteral("+989122222222"),
                      QStringLiteral("user")}};
}

// Builds a deletion dialog over the shot's window, opens it and then fills its field with the
// given text. When pressEnter is set, returnPressed is emitted on the field as if Enter had been
// pressed, so the dialog's answer to that text is in the picture. Nothing here deletes the dialog.
void openDeleteDialog(QWidget* window, const QString& typed, bool pressEnter) {
    auto* d = new DeleteAccountDialog(window, kPhone);
    d->open();
    d->field()->setText(typed);
    if (pressEnter) Q_EMIT d->field()->returnPressed();
}

}  // namespace

// Each entry is a shot name, a window size, a factory that builds the page and, for some, a second
// callback. That callback is given the window holding the built page and brings it into the
// pictured state.
static GalleryRegistrar accountShots([] {
    Gallery::add({"account-sharing-users", {480, 800}, [] {
                      return new ShareWithV(QStringLiteral("A1B2C3"), sharedUsers());
                  }});
    // Same page and code as the shot above; only the empty user list differs, so this shows the
    // page shared with nobody.
    Gallery::add({"account-sharing-empty", {480, 800}, [] {
                      return new ShareWithV(QStringLiteral("A1B2C3"), std::vector<ShareUser>{});
                  }});
    // Preview fields set what the settings page shows without any live data. Fields left alone
    // keep Preview's defaults, which the sheet shots below rely on through SettingsV::Preview{}.
    Gallery::add({"account-settings", {480, 900}, [] {
                      SettingsV::Preview p;
                      p.themeMode = ThemeMode::dark;
                      p.language = QStringLiteral("fa");
                      p.version = QStringLiteral("2.4.0+51");
                      p.homeUiMode = HomeUiMode::dashboardPreview;
                      p.sectionRedesign = true;
                      return new SettingsV(p);
                  }});
    // The same page in a wide window, with savingPreferences on, so the busy state is shown at
    // that width.
    Gallery::add({"account-settings-wide", {1100, 760}, [] {
                      SettingsV::Preview p;
                      p.savingPreferences = true;
                      p.version = QStringLiteral("2.4.0+51");
                      return new SettingsV(p);
                  }});
    // The About box, drawn inside the window so the picture holds it.
    Gallery::add({"account-settings-about",
                  {480, 600},
                  [] {
                      SettingsV::Preview p;
                      p.version = QStringLiteral("1.0.0+1");
                      return new SettingsV(p);
                  },
                  [](QWidget* w) {
                      // showAbout opens a QMessageBox as a top-level window of its own, so the
                      // loop looks for it among the top-level widgets. It is reparented into w as
                      // a plain child (Qt::Widget) and centred. setParent hides a widget, so
                      // show() is needed afterwards.
                      w->findChild<SettingsV*>()->showAbout();
                      for (QWidget* top : QApplication::topLevelWidgets())
                          if (auto* box = qobject_cast<QMessageBox*>(top)) {
                              box->setParent(w, Qt::Widget);
                              box->adjustSize();
                              // Centring example: a 300×200 box in this 480×600 window goes to
                              // (90, 200).
                              box->move((w->width() - box->width()) / 2, (w->height() - box->height()) / 2);
                              box->show();
                          }
                  }});
    Gallery::add({"account-settings-theme-sheet",
                  {480, 800},
                  [] { return new SettingsV(SettingsV::Preview{}); },
                  [](QWidget* w) { w->findChild<SettingsV*>()->showThemePicker(); }});
    Gallery::add({"account-settings-language-sheet",
                  {480, 800},
                  [] {
                      SettingsV::Preview p;
                      p.language = QStringLiteral("fa");
                      return new SettingsV(p);
                  },
                  [](QWidget* w) { w->findChild<SettingsV*>()->showLanguagePicker(); }});
    // The same language sheet, with pressTab called with 2 on the window after it opens, so the
    // picture shows where keyboard focus lands.
    Gallery::add({"account-settings-language-sheet-keys",
                  {480, 800},
                  [] { return new SettingsV(SettingsV::Preview{}); },
                  [](QWidget* w) {
                      w->findChild<SettingsV*>()->showLanguagePicker();
                      Gallery::pressTab(w, 2);
                  }});
    Gallery::add({"account-settings-home-layout-sheet",
                  {480, 800},
                  [] { return new SettingsV(SettingsV::Preview{}); },
                  [](QWidget* w) { w->findChild<SettingsV*>()->showHomeLayoutPicker(); }});
    Gallery::add({"account-settings-sections-sheet",
                  {480, 800},
                  [] {
                      SettingsV::Preview p;
                      p.sectionRedesign = true;
                      return new SettingsV(p);
                  },
                  [](QWidget* w) { w->findChild<SettingsV*>()->showSectionPicker(); }});
    // The Preview takes the phone and then two flags. Going by these shots, the "danger-open" shot
    // sets the third flag, "deleting" sets both, and "unknown" passes std::nullopt for the phone.
    Gallery::add({"account-page-closed", {480, 800}, [] {
                      return new AccountSettingsV(AccountSettingsV::Preview{kPhone, false, false});
                  }});
    Gallery::add({"account-page-danger-open", {480, 800}, [] {
                      return new AccountSettingsV(AccountSettingsV::Preview{kPhone, false, true});
                  }});
    Gallery::add({"account-page-deleting", {480, 800}, [] {
                      return new AccountSettingsV(AccountSettingsV::Preview{kPhone, true, true});
                  }});
    Gallery::add({"account-page-unknown", {480, 800}, [] {
                      return new AccountSettingsV(AccountSettingsV::Preview{std::nullopt, false, true});
                  }});
    // The three deletion shots build the same page with the last flag set. They differ only in
    // what openDeleteDialog types: nothing, kPhone itself, or a different number. Only the last
    // one presses Enter, so only it shows the refusal.
    Gallery::add({"account-delete-empty",
                  {480, 860},
                  [] {
                      return new AccountSettingsV(AccountSettingsV::Preview{kPhone, false, true});
                  },
                  [](QWidget* w) { openDeleteDialog(w, QString(), false); }});
    Gallery::add({"account-delete-matching",
                  {480, 860},
                  [] {
                      return new AccountSettingsV(AccountSettingsV::Preview{kPhone, false, true});
                  },
                  [](QWidget* w) { openDeleteDialog(w, kPhone, false); }});
    Gallery::add({"account-delete-mismatched",
                  {480, 860},
                  [] {
                      return new AccountSettingsV(AccountSettingsV::Preview{kPhone, false, true});
                  },
                  [](QWidget* w) { openDeleteDialog(w, QStringLiteral("09121234567"), true); }});
});
