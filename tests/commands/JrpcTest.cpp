// The module request vocabulary: every builder's exact wire text, keys in order.
#include <gtest/gtest.h>

#include <QTimeZone>

#include "automation/IFTTM.h"
#include "automation/ScheduleM.h"
#include "link/JRPC.h"
#include "models/ConfigM.h"
#include "models/SceneM.h"
#include "models/security/SSState.h"
#include "platform/Clock.h"
#include "records/RFCodeM.h"
#include "utils/Json.h"

namespace {

// One builder result and the exact text it must serialise to. Comparing text also checks key order
// and spacing.
struct Case {
    const char* name;
    Json packet;
    const char* wire;
};

// Sets only rid and code, either of which may be absent. This exercises how the RF builders choose
// the key that names a code.
RFCodeM rfCode(std::optional<int64_t> rid, std::optional<int64_t> code) {
    RFCodeM c;
    c.rid = rid;
    c.code = code;
    return c;
}

// The builders without arguments write only "method", with no "params" key. The id builders put
// the id under "i", while sched_del_v0 and sched_run_v0 use "id". The texts show that Json keeps
// keys in insertion order: sw_set writes "id", "state", then "dur".
TEST(Jrpc, EveryBuilderWritesItsExactPacket) {
    // sw_set writes the state as 1 or 0 and adds "dur" only when given, cut to a whole number
    // (90.9 gives 90). The IR builders leave out an absent name or device but keep "params", so a
    // bare save is {} and a bare learn is {"auto":1}. The RF rename and delete name the code by
    // "rid" whenever one is set, even 0, fall back to "c" otherwise, and a delete with neither
    // sends empty params.
    const std::vector<Case> cases{
        {"config_get", JRPC::config_get(), R"({"method":"config.get"})"},
        {"dins_getAll", JRPC::dins_getAll(), R"({"method":"config.din_get_all"})"},
        {"douts_getAll", JRPC::douts_getAll(), R"({"method":"config.dout_get_all"})"},
        {"status_get", JRPC::status_get(), R"({"method":"status.get"})"},
        {"reboot", JRPC::reboot(), R"({"method":"reboot"})"},
        {"wifi_scan_sync", JRPC::wifi_scan_sync(), R"({"method":"sys.wifi_scan_sync"})"},
        {"lconfig_get", JRPC::lconfig_get(), R"({"method":"lconfig.get"})"},
        {"auth_pbkey_get", JRPC::auth_pbkey_get(), R"({"method":"auth.pbkey_get"})"},
        {"sched_get_all", JRPC::sched_get_all(), R"({"method":"sched.get_all"})"},
        {"ift_get_all", JRPC::ift_get_all(), R"({"method":"ift.get_all"})"},
        {"acs_get_all", JRPC::acs_get_all(), R"({"method":"acs.get_all"})"},
        {"scenes_get_all", JRPC::scenes_get_all(), R"({"method":"scenes.get_all"})"},
        {"groups_get_all", JRPC::groups_get_all(), R"({"method":"groups.get_all"})"},
        {"sensors_config_getAll", JRPC::sensors_config_getAll(), R"({"method":"sensors.config_get_all"})"},
        {"ir_codes_get_all", JRPC::ir_codes_get_all(), R"({"method":"ir.codes_get_all"})"},
        {"ir_learn_cancel", JRPC::ir_learn_cancel(), R"({"method":"ir.learn_cancel"})"},
        {"rf_codes_get_all", JRPC::rf_codes_get_all(), R"({"method":"rf.codes_get_all"})"},

        {"sched_del_by_id", JRPC::sched_del_by_id(3), R"({"method":"sched.del_by_id","params":{"i":3}})"},
        {"sched_run", JRPC::sched_run(3), R"({"method":"sched.run","params":{"i":3}})"},
        {"ift_del_by_id", JRPC::ift_del_by_id(4), R"({"method":"ift.del_by_id","params":{"i":4}})"},
        {"ift_run", JRPC::ift_run(4), R"({"method":"ift.run","params":{"i":4}})"},
        {"acs_del_by_id", JRPC::acs_del_by_id(5), R"({"method":"acs.del_by_id","params":{"i":5}})"},
        {"scene_del_by_id", JRPC::scene_del_by_id(6), R"({"method":"scenes.del_by_id","params":{"i":6}})"},
        {"scenes_run", JRPC::scenes_run(6), R"({"method":"scenes.run","params":{"i":6}})"},
        {"groups_del_by_id", JRPC::groups_del_by_id(7), R"({"method":"groups.del_by_id","params":{"i":7}})"},
        {"sensors_del_by_id", JRPC::sensors_del_by_id(8),
         R"({"method":"sensors.del_by_id","params":{"i":8}})"},
        {"sched_del_v0", JRPC::sched_del_v0(2), R"({"method":"sched.del","params":{"id":2}})"},
        {"sched_run_v0", JRPC::sched_run_v0(2), R"({"method":"sched.run","params":{"id":2}})"},

        {"sensors_test_set", JRPC::sensors_test_set({{"i", 1}, {"v", 20}}),
         R"({"method":"sensors.test_set","params":{"i":1,"v":20}})"},
        {"lconfig_set_modbus", JRPC::lconfig_set_modbus(7, 9600),
         R"({"method":"lconfig.set","params":{"msi":7,"msb":9600}})"},
        {"sw_set on", JRPC::sw_set(2, true), R"({"method":"sw.set","params":{"id":2,"state":1}})"},
        {"sw_set off", JRPC::sw_set(2, false), R"({"method":"sw.set","params":{"id":2,"state":0}})"},
        {"sw_set truncates the duration", JRPC::sw_set(1, true, 90.9),
         R"({"method":"sw.set","params":{"id":1,"state":1,"dur":90}})"},
        {"ss_state_set away", JRPC::ss_state_set(SSState::away),
         R"({"method":"sss.set","params":{"state":2,"reset":false}})"},
        {"iftt_set_v0 empty", JRPC::iftt_set_v0({}), R"({"method":"iftt.set","params":{"iftts":[]}})"},

        {"ir_code_get", JRPC::ir_code_get(9), R"({"method":"ir.code_get","params":{"id":9}})"},
        {"ir_code_send", JRPC::ir_code_send(9), R"({"method":"ir.code_send","params":{"id":9,"rep":1}})"},
        {"ir_code_delete", JRPC::ir_code_delete(9), R"({"method":"ir.code_delete","params":{"id":9}})"},
        {"ir_code_rename", JRPC::ir_code_rename(9, QStringLiteral("TV"), QStringLiteral("Living")),
         R"({"method":"ir.code_rename","params":{"id":9,"n":"TV","dev":"Living"}})"},
        {"ir_code_rename without a device", JRPC::ir_code_rename(9, QStringLiteral("TV"), std::nullopt),
         R"({"method":"ir.code_rename","params":{"id":9,"n":"TV"}})"},
        {"ir_code_save_last", JRPC::ir_code_save_last(QStringLiteral("On"), QStringLiteral("AC")),
         R"({"method":"ir.code_save_last","params":{"n":"On","dev":"AC"}})"},
        {"ir_code_save_last bare", JRPC::ir_code_save_last(std::nullopt, std::nullopt),
         R"({"method":"ir.code_save_last","params":{}})"},
        {"ir_last_get", JRPC::ir_last_get(), R"({"method":"ir.last_get","params":{"raw":0}})"},
        {"ir_last_send", JRPC::ir_last_send(), R"({"method":"ir.last_send","params":{"rep":1}})"},
        {"ir_learn_start", JRPC::ir_learn_start(QStringLiteral("Off"), QStringLiteral("AC")),
         R"({"method":"ir.learn_start","params":{"n":"Off","dev":"AC","auto":1}})"},
        {"ir_learn_start bare", JRPC::ir_learn_start(std::nullopt, std::nullopt),
         R"({"method":"ir.learn_start","params":{"auto":1}})"},

        {"rf_code_upsert", JRPC::rf_code_upsert(123456, QStringLiteral("Gate"), QStringLiteral("Remote")),
         R"({"method":"rf.code_upsert","params":{"c":123456,"n":"Gate","dev":"Remote"}})"},
        {"rf_code_rename by rid",
         JRPC::rf_code_rename(rfCode(5, 111), QStringLiteral("Gate"), QStringLiteral("R")),
         R"({"method":"rf.code_rename","params":{"rid":5,"n":"Gate","dev":"R"}})"},
        {"rf_code_rename rid 0 still names the rid",
         JRPC::rf_code_rename(rfCode(0, 111), QStringLiteral("Gate"), QStringLiteral("R")),
         R"({"method":"rf.code_rename","params":{"rid":0,"n":"Gate","dev":"R"}})"},
        {"rf_code_rename by raw code",
         JRPC::rf_code_rename(rfCode(std::nullopt, 111), QStringLiteral("Gate"), QStringLiteral("R")),
         R"({"method":"rf.code_rename","params":{"c":111,"n":"Gate","dev":"R"}})"},
        {"rf_code_delete by rid", JRPC::rf_code_delete(rfCode(5, 111)),
         R"({"method":"rf.code_delete","params":{"rid":5}})"},
        {"rf_code_delete by raw code", JRPC::rf_code_delete(rfCode(std::nullopt, 111)),
         R"({"method":"rf.code_delete","params":{"c":111}})"},
        {"rf_code_delete unnamed", JRPC::rf_code_delete(rfCode(std::nullopt, std::nullopt)),
         R"({"method":"rf.code_delete","params":{}})"},
    };
    // Failures print the case name, so one run reports every wrong builder.
    for (const Case& c : cases) EXPECT_EQ(c.packet.dump(), c.wire) << c.name;
}

// config_set copies the configuration's toMap() into "params" and adds "reset" only when a flag is
// passed, false included.
TEST(Jrpc, RecordRequestsCarryTheRecordsMapAndTheResetFlagOnlyWhenGiven) {
    const Json configMap = {{"mid", "A1"}, {"t", "config"}, {"type", 20}, {"rc", 4}, {"ic", 2}};
    // fromMap2 returns an optional, and the test cannot go on without a configuration.
    const auto config = ConfigM::fromMap2(configMap);
    ASSERT_TRUE(config);
    const Json plain = JRPC::config_set(*config);
    EXPECT_EQ(plain["method"], "config.set");
    EXPECT_EQ(plain["params"], config->toMap());
    EXPECT_FALSE(plain["params"].contains("reset"));
    const Json withFalse = JRPC::config_set(*config, false);
    EXPECT_EQ(withFalse["params"]["reset"], false);
    // "reset" goes last, after the configuration's own keys.
    EXPECT_EQ(std::prev(withFalse["params"].end()).key(), "reset");
    EXPECT_EQ(JRPC::config_set(*config, true)["params"]["reset"], true);

    const SceneM scene =
        SceneM::fromMap({{"i", 1}, {"n", "All On"}, {"e", 1}, {"o", {{{"i", 0}, {"t", 1}, {"v", 1}}}}});
    // The whole request is compared as text, so the scene's params must appear exactly as toMap
    // writes them, in that order.
    EXPECT_EQ(JRPC::scenes_upsert(scene).dump(),
              R"({"method":"scenes.upsert","params":)" + scene.toMap().dump() + "}");

    // The two schedule forms share the method and differ in the params' form.
    const ScheduleM schedule =
        ScheduleM::fromMap({{"i", 1},
                            {"n", "Morning"},
                            {"e", true},
                            {"wd", 127},
                            {"ss", {420}},
                            {"t", 1},
                            {"zones", {{{"sid", 0}, {"dur", 60}, {"del", 0}, {"cmd", 1}}}}});
    EXPECT_EQ(JRPC::sched_upsert(schedule)["params"], schedule.toMap());
    // The v0 form keeps the method name "sched.upsert" and changes only the params, which come
    // from toMap_v0.
    EXPECT_EQ(JRPC::sched_upsert_v0(schedule)["params"], schedule.toMap_v0());
    EXPECT_EQ(JRPC::sched_upsert_v0(schedule)["method"], "sched.upsert");
}

TEST(Jrpc, TimeSetCarriesTheUtcSecondsWhateverTheLocalZone) {
    const QDateTime at(QDate(2026, 3, 1), QTime(12, 0, 30), Qt::UTC);
    Clock::setFake(at);
    // The zone is set 12600 seconds (3h30) east of UTC, so a builder using local time would send a
    // different number.
    Clock::setZone(QTimeZone(12600));
    const Json packet = JRPC::time_set();
    // Zone and clock are restored right after the packet is built, so later tests see the real
    // time.
    Clock::useSystemZone();
    Clock::useSystem();
    // The expected value is the instant's epoch seconds, which the zone offset does not change.
    EXPECT_EQ(packet.dump(),
              R"({"method":"time.set","params":{"unixtime":)" + std::to_string(at.toSecsSinceEpoch()) + "}}");
}

}  // namespace
