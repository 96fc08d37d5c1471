// Every page that writes after a module's reply, its reply held past the drawer's sign-out and the
// next account's sign-in: the reply reaches the page's session check, and nothing of the first
// account is stored, published or shown. Another writer's rows join with their own LateWriter
// (WholeWriteFixture.h).
#include <QAbstractButton>
#include <ostream>

#include "ConfigWriters.h"
#include "WholeWriteFixture.h"
#include "editors/module/VirtualSensorSettingsV.h"
#include "security/IRRemotesV.h"
#include "security/RFSignalsV.h"

namespace whole_writes {
namespace {

// GoogleTest calls this to print a parameter in failure messages, so each failure shows only the
// writer's name.
void PrintTo(const LateWriter& w, std::ostream* os) { *os << w.name; }

// The module's view with its IR or RF code library capability.
ModuleVmPtr withFlags(WholeWriteFixture& f, int flags) {
    auto m = f.vm();
    // The flags are set on the view before the page is built from it, so the page has the
    // capability from its construction.
    m->config_flags = ConfigFlags(flags);
    return m;
}

// Each function is the `start` of one LateWriter: it opens a page under the first account and
// leaves exactly one write reply held, which runAfterSignOut waits for with heldCount() == 1.
struct Rows {
    static void rfSensors(WholeWriteFixture& f) {
        // Holding starts before the page opens, so the config.set reply from the card's delete is
        // the one that is held.
        f.holdMethods({"config.set"});
        auto* page = f.push(new RFSensorsV(f.m1()));
        // A failed ASSERT only returns from this function; runAfterSignOut then stops on
        // HasFatalFailure().
        ASSERT_EQ(page->cards().size(), 2u);
        page->cards().front()->deleteButton()->click();
    }
    static void alarmSettings(WholeWriteFixture& f) {
        f.holdMethods({"config.set"});
        pressAlarm(openAlarm(f, "ad", "45"));
    }
    static void moduleName(WholeWriteFixture& f) {
        f.holdMethods({"config.set"});
        pressName(openName(f, "Pump"));
    }
    static void irRemotes(WholeWriteFixture& f) {
        // These answers come back at once: the page's first load must finish before holding
        // starts.
        f.module->script.handlers["ir.codes_get_all"] = [](const Json&) {
            return Json::parse(R"([{"id":1,"n":"TV","dev":"Lounge","hash":77}])");
        };
        f.module->script.handlers["ir.code_delete"] = [](const Json&) { return Json::object(); };
        auto* page = f.push(new IRRemotesV(withFlags(f, 1024)));
        ASSERT_TRUE(waitUntil([&] { return !page->isBusy() && page->codes().size() == 1; }, 8000));
        // Only now is the method held, so the delete's reply is held and the earlier load's reply
        // is not.
        f.holdMethods({"ir.code_delete"});
        page->remove(page->codes().front());
    }
    static void rfSignals(WholeWriteFixture& f) {
        f.module->script.handlers["rf.codes_get_all"] = [](const Json&) {
            return Json::parse(R"([{"c":5592405,"rid":11,"n":"Gate","dev":"Fob A"}])");
        };
        f.module->script.handlers["rf.code_delete"] = [](const Json&) { return Json::object(); };
        auto* page = f.push(new RFSignalsV(withFlags(f, 0x4000)));
        ASSERT_TRUE(waitUntil([&] { return !page->isBusy() && page->entries().size() == 1; }, 8000));
        // Any codes_get_all request sent after the delete is held too, along with the delete
        // itself.
        f.holdMethods({"rf.code_delete", "rf.codes_get_all"});
        page->remove(page->entries().front());
    }
    static void virtualSensor(WholeWriteFixture& f) {
        // The stored sensor list holds item 7, the id that the settings page opens on the next
        // lines.
        f.putData("sensors",
                  Json{{"_c", 5},
                       {"items",
                        {{{"i", 7}, {"n", "Rig"}, {"p", 50}, {"s", 1}, {"cl", 5}, {"cr", 4}, {"pe", 1}}}}});
        f.module->script.handlers["sensors.upsert"] = [](const Json&) { return Json::object(); };
        auto* page = f.push(new VirtualSensorSettingsV(f.m1(), 7));
        ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }, 8000));
        // Holding starts after loading ends, so only the save's upsert reply is held.
        f.holdMethods({"sensors.upsert"});
        // The Save button is looked up by its object name.
        page->findChild<QAbstractButton*>(QStringLiteral("vs-save"))->click();
    }
};

class PageWritersAfterSignOutTest : public WholeWriteFixture,
                                    public ::testing::WithParamInterface<LateWriter> {};

TEST_P(PageWritersAfterSignOutTest, NothingOfTheFirstAccountIsStoredOrShown) {
    // Each row runs with the same starting configuration for the module.
    runAfterSignOut(GetParam(), startingConfig());
}

INSTANTIATE_TEST_SUITE_P(ConfigurationAndSecurityPages, PageWritersAfterSignOutTest,
                         ::testing::Values(LateWriter{"RF sensors", &Rows::rfSensors},
                                           LateWriter{"IR remotes", &Rows::irRemotes},
                                           LateWriter{"RF signals", &Rows::rfSignals},
                                           LateWriter{"alarm settings", &Rows::alarmSettings},
                                           LateWriter{"module name", &Rows::moduleName},
                                           LateWriter{"virtual sensor", &Rows::virtualSensor}),
                         [](const ::testing::TestParamInfo<LateWriter>& info) {
                             // GoogleTest accepts only letters, digits and underscores in test
                             // names, so for example "RF sensors" becomes "RF_sensors".
                             return testName(info.param.name);
                         });

}  // namespace
}  // namespace whole_writes
