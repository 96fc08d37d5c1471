// The pages that write a module's local settings, their write's reply held past the drawer's sign-out
// and the next account's sign-in: the reply reaches the save's session check, and nothing of the first
// account is stored, published or shown.
#include <QAbstractButton>
#include <ostream>

#include "ConfigWriters.h"
#include "LocalSettingsWriters.h"
#include "inbox/NotificationSettingsState.h"
#include "notifications/DirectRuleEditorSheet.h"
#include "notifications/NotificationSettingsV2.h"
#include "wids/FormFields.h"

namespace whole_writes {
namespace {

void PrintTo(const LateWriter& w, std::ostream* os) { *os << w.name; }

struct Rows {
    // The local settings M1 keeps, and its answer to "lconfig.set" held.
    static LocalWriteFixture& holdingLocalWrites(WholeWriteFixture& f) {
        LocalWriteFixture& local = localOf(f);
        local.keepLocalSettings(startingLocalSettings());
        return local;
    }
    static void mqtt(WholeWriteFixture& f) {
        holdingLocalWrites(f);
        const QPointer<QWidget> page = openMqtt(f, "broker.new");
        ASSERT_TRUE(page);
        f.holdMethods({"lconfig.set"});
        pressMqtt(page);
    }
    static void modbus(WholeWriteFixture& f) {
        holdingLocalWrites(f);
        const QPointer<QWidget> page = openModbus(f, "9");
        f.holdMethods({"lconfig.set"});
        pressModbus(page);
    }
    static void simUsers(WholeWriteFixture& f) {
        holdingLocalWrites(f);
        const QPointer<QWidget> page = openSimUsers(f);
        f.holdMethods({"lconfig.set"});
        addSimUser(page, "Reza", "989125556677");
    }
    static void networkSetup(WholeWriteFixture& f) {
        holdingLocalWrites(f);
        const QPointer<QWidget> page = openNetwork(f, "Office", "newpass12");
        f.holdMethods({"lconfig.set"});
        pressNetwork(page);
    }
    // The notification settings of a module whose firmware keeps its direct rules in the local
    // settings: a call added to the alarm rule.
    static void notificationSettings(WholeWriteFixture& f) {
        holdingLocalWrites(f);
        f.module->script.handlers["dnotif.get"] = [](const Json&) {
            return Json{{"error", {{"code", 404}, {"msg", "Method not found"}}}};
        };
        auto module = f.vm();
        module->config_flags = ConfigFlags(ConfigFlags::kSimHardware | ConfigFlags::kSecuritySystem |
                                           ConfigFlags::kRemoteDirectNotifications);
        auto* page = f.push(new NotificationSettingsV2(module, nullptr));
        ASSERT_TRUE(waitUntil(
            [&] { return page->state()->directProtocol() == DirectNotifProtocol::legacyLocal; }, 8000));
        page->showAlertRuleEditor(QStringLiteral("SS_TRG"));
        auto* sheet = qobject_cast<DirectRuleEditorSheet*>(OverlayDialog::top());
        ASSERT_TRUE(sheet);
        sheet->channelSwitch(QStringLiteral("dcal"))->click();
        ASSERT_FALSE(sheet->chips(QStringLiteral("dcal")).empty());
        sheet->chips(QStringLiteral("dcal"))[0]->click();
        f.holdMethods({"lconfig.set"});
        sheet->saveButton()->click();
    }
};

class LocalSettingsAfterSignOutTest : public LocalWriteFixture,
                                      public ::testing::WithParamInterface<LateWriter> {};

TEST_P(LocalSettingsAfterSignOutTest, NothingOfTheFirstAccountIsStoredOrShown) {
    runAfterSignOut(GetParam(), startingConfig());
}

INSTANTIATE_TEST_SUITE_P(LocalSettingsPages, LocalSettingsAfterSignOutTest,
                         ::testing::Values(LateWriter{"MQTT", &Rows::mqtt},
                                           LateWriter{"Modbus", &Rows::modbus},
                                           LateWriter{"SIM users", &Rows::simUsers},
                                           LateWriter{"network setup", &Rows::networkSetup},
                                           LateWriter{"notification settings", &Rows::notificationSettings}),
                         [](const ::testing::TestParamInfo<LateWriter>& info) {
                             return testName(info.param.name);
                         });

}  // namespace
}  // namespace whole_writes
