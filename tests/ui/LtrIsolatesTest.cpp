/*
 * Switches to Persian and, for each place listed in the rows, produces the text that place shows.
 * Some rows call the formatting logic directly; others build the widget on the fixture window and
 * read its label. Each row pairs a place name, the value expected inside the text and a producer
 * given the fixture. The loop checks that the produced text contains the value wrapped by
 * BidiText::ltr.
 */
#include <QLabel>
#include <QMessageBox>
#include <functional>

#include "UiFixture.h"
#include "account/SettingsV.h"
#include "automation/ThenBase.h"
#include "commands/CommunicationService.h"
#include "devices/ConnectivitySheet.h"
#include "home/DrawerV.h"
#include "link/LocalActorAccessPolicy.h"
#include "models/ModuleSettingsLogic.h"
#include "models/ModuleVM.h"
#include "models/ModuleVMAutomationView.h"
#include "shell/PackageInfo.h"
#include "signin/PinCodeVerificationV.h"
#include "testkit/TestJson.h"
#include "utils/BidiText.h"
#include "utils/Json.h"
#include "utils/Utils.h"

// Module ids, phone numbers, versions, addresses and signed levels inside right-to-left text keep their
// own order only inside a left-to-right isolate: in Persian, each place below must show its value so.

namespace {

// A module without a name, so places that show a name show its id instead. The Wi-Fi station flag
// and rssi of -60 feed the connectivity rows.
std::shared_ptr<ModuleVM> unnamedModule() {
    auto m = std::make_shared<ModuleVM>();
    m->mid = QStringLiteral("TAVIK-3F9A-01");
    m->api_version = 1;
    m->type = ModuleType::HM9;
    m->status_flags = std::make_shared<StatusFlags>(StatusFlags::kWifiStaConnected);
    m->rssi = -60;
    return m;
}

class LtrIsolates : public UiFixture {
public:
    // Gives the row lambdas, which receive the fixture by reference, the window to build widgets
    // on.
    QWidget* host() const { return window.get(); }
};

TEST_F(LtrIsolates, ValuesInsideRightToLeftTextKeepTheirOrder) {
    // Set before any row runs, so every text is produced in Persian.
    applyLanguage(QStringLiteral("fa"));
    struct Row {
        const char* place;
        QString value;
        std::function<QString(LtrIsolates&)> shown;
    };
    const QString mid = QStringLiteral("TAVIK-3F9A-01");
    const Row rows[] = {
        {"module information: identity line", mid,
         [](LtrIsolates&) -> QString { return module_settings::identitySubtitle(*unnamedModule()); }},
        {"local password prompt: named module", mid,
         [](LtrIsolates&) -> QString {
             auto m = unnamedModule();
             // A Persian name puts the id inside right-to-left text.
             m->name = QStringLiteral("باغ");
             return module_settings::localPasswordTargetLabel(*m);
         }},
        {"connectivity sheet: title of an unnamed module", mid,
         [](LtrIsolates& t) {
             auto* sheet = new ConnectivitySheet(t.host(), unnamedModule());
             // The sheet is opened, read and dismissed, so it does not stay over the window for
             // later rows. A missing title yields an empty string, which fails the check.
             sheet->open();
             auto* title = sheet->findChild<QLabel*>(QStringLiteral("sheet-title"));
             const QString text = title ? title->text() : QString();
             sheet->dismiss();
             return text;
         }},
        {"connectivity sheet: Wi-Fi level", QStringLiteral("-60"),
         [](LtrIsolates&) {
             const auto m = unnamedModule();
             // Only the Wi-Fi row's detail is returned. If no such row exists the result is empty
             // and the row fails.
             for (const auto& row :
                  ConnectivityTexts::transportRows(*m, LinkStripFacts{true, true, std::nullopt}))
                 if (row.glyph.kind == GlyphKind::wifi) return row.detail;
             return QString();
         }},
        {"rule action: SMS", QStringLiteral("+98 912 345 6789"),
         [](LtrIsolates&) {
             const ModuleVM m;
             // Each action is built from its stored JSON and rendered against an empty module
             // view.
             return ThenBase::fromMap(J(R"({"t":3,"ph":"+98 912 345 6789"})"))
                 ->to_string_for_ui(ModuleVMAutomationView(m));
         }},
        {"rule action: call", QStringLiteral("+98 912 345 6789"),
         [](LtrIsolates&) {
             const ModuleVM m;
             return ThenBase::fromMap(J(R"({"t":4,"ph":"+98 912 345 6789","dur":20})"))
                 ->to_string_for_ui(ModuleVMAutomationView(m));
         }},
        {"rule action: cloud SMS", QStringLiteral("+98 912 345 6789"),
         [](LtrIsolates&) {
             const ModuleVM m;
             return ThenBase::fromMap(J(R"({"t":5,"ph":"+98 912 345 6789"})"))
                 ->to_string_for_ui(ModuleVMAutomationView(m));
         }},
        {"remote-access dialog: the signed-in phone", QStringLiteral("+98 912 345 6789"),
         [](LtrIsolates&) {
             return CommunicationService::remoteAccountAccessMessage(
                 RemoteAccountAccessState::notInCurrentAccount, QStringLiteral("+98 912 345 6789"));
         }},
        {"about: app version", QStringLiteral("1.0.0+1"),
         [](LtrIsolates& t) {
             SettingsV settings(SettingsV::Preview{}, t.host());
             settings.showAbout();
             // The about box is found on the host by object name and deleted afterwards, so it
             // does not linger into later rows.
             auto* box = t.host()->findChild<QMessageBox*>(QStringLiteral("about-dialog"));
             const QString text = box ? box->informativeText() : QString();
             delete box;
             return text;
         }},
        {"drawer: app version", QStringLiteral("2.3.4+56"),
         [](LtrIsolates& t) {
             const QString kept = g_appVersionString;
             // The global version is swapped only while the drawer is built and restored right
             // after. The drawer picks it up during construction, and later rows see the old
             // value.
             g_appVersionString = QStringLiteral("2.3.4+56");
             DrawerV drawer(t.host());
             g_appVersionString = kept;
             for (auto* l : drawer.findChildren<QLabel*>())
                 if (l->text().contains(QStringLiteral("2.3.4+56"))) return l->text();
             return QString();
         }},
        {"verification code: the phone it went to", Utils::formatPhoneNumber(QStringLiteral("+989123456789")),
         [](LtrIsolates& t) {
             PinCodeVerificationV page(QStringLiteral("+989123456789"), t.host());
             auto* sent = page.findChild<QLabel*>(QStringLiteral("sentTo"));
             return sent ? sent->text() : QString();
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.place);
        const QString text = r.shown(*this);
        // Comparing against the wrapped value means a bare value without the isolate fails.
        EXPECT_TRUE(text.contains(BidiText::ltr(r.value))) << text.toStdString();
    }
}

}  // namespace
