/*
 * Tests StateM, the module state read from a state push. fromMap reads a JSON map and toMap writes
 * the keys back in a fixed record order. fromMapFor reads a state for a given module id, and
 * equality and hashCode leave some fields out. Wrongly typed pushes throw JsonTypeError, while
 * table codes and update times that don't parse are left unset.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include "models/StateM.h"
#include "testkit/TestJson.h"

namespace {

// A protocol-1 state push with every key, in the order the writer uses.
constexpr const char* kStatePush = R"({
  "t":"state","mid":"A1B2C3","rssi":-61,"simStrength":18,"sim_status":112,"s":3,"douts":5,"dins":2,
  "sensor0":41.5,"sensor0_pwr":3,"sensor0_flag":6,"tmpr":23.0,"hmdt":41.25,"ip":"192.168.1.40",
  "eip":"10.0.0.2","mac":"AA:BB:CC:DD:EE:FF","time":1700000000,"name":"Garden","v_c":7,"timedOut":false,
  "uptime":86400,"uat":"2021-03-04T05:06:07.000Z","updateCount":12,"offline":false,"sss":2,"ssr":7,
  "sensors":[{"i":1,"values":[21.5,null,40.0],"s":1889},{"i":2,"values":[]}],
  "v_s":1,"v_i":2,"v_douts":3,"v_dins":4,"v_sensors":5,"v_scenes":6,"v_groups":7,"v_acs":8})";

// Unwraps fromMap's optional result; used only for maps that do give a state.
StateM parse(const char* text) { return *StateM::fromMap(J(text)); }

TEST(StateM, StatePushRoundTripsInKeyOrder) {
    const StateM s = parse(kStatePush);
    EXPECT_EQ(T(s.toMap()), N(kStatePush));
    // "sensor0_flag", "sss" and "ssr" are read into their tables, and the first sensor keeps its
    // packed word and its null value.
    EXPECT_EQ(s.sensor0_flag, TarnoDataFlag_t::OK_near);
    EXPECT_EQ(s.sss, SSState::away);
    EXPECT_EQ(s.ssr, SSRuntimeState::alarm);
    ASSERT_TRUE(s.sensors);
    EXPECT_EQ((*s.sensors)[0].state->pack(), 1889);
    EXPECT_FALSE((*s.sensors)[0].values[1]);
}

TEST(StateM, KeysReadInAnyOrderAreWrittenInTheRecordOrder) {
    // "douts" 5.0 comes back as 5 and "sensor0" 12 as 12.0, and "t" is written first although it
    // was read last.
    const StateM s = parse(R"({"v_acs":1,"douts":5.0,"mid":"M","rssi":-61,"sensor0":12,"t":"state"})");
    EXPECT_EQ(T(s.toMap()), N(R"({"t":"state","mid":"M","rssi":-61,"douts":5,"sensor0":12.0,"v_acs":1})"));
}

TEST(StateM, OnlyMidWritesTypeAndMid) {
    // An empty Json gives no state, while a map with only "mid" gives one that writes "t" as null.
    EXPECT_FALSE(StateM::fromMap(Json()));
    EXPECT_EQ(T(parse(R"({"mid":"M"})").toMap()), N(R"({"t":null,"mid":"M"})"));
}

TEST(StateM, InvalidStatesFail) {
    try {
        // An empty mid throws, and the message prints the map it came from.
        StateM::fromMap(J(R"({"mid":"","rssi":-61})"));
        FAIL() << "an empty mid must fail";
    } catch (const JsonTypeError& e) {
        EXPECT_STREQ(e.what(), "invalid state {mid: , rssi: -61}");
    }
    // Each map lacks a mid or has a field of the wrong kind, such as a numeric "uat", a numeric
    // "timedOut", a sensor without "i" or "values", or a real "i".
    const char* cases[] = {
        R"({"rssi":-61})",
        R"({"mid":5})",
        R"({"mid":"M","uat":1614834367})",
        R"({"mid":"M","douts":"5"})",
        R"({"mid":"M","timedOut":1})",
        R"({"mid":"M","sensor0":"12"})",
        R"({"mid":"M","sss":"2"})",
        R"({"mid":"M","sensors":[{"values":[]}]})",
        R"({"mid":"M","sensors":[{"i":1}]})",
        R"({"mid":"M","sensors":[{"i":1,"values":["1"]}]})",
        R"({"mid":"M","sensors":[{"i":1.0,"values":[]}]})",
    };
    for (const char* map : cases) EXPECT_THROW(StateM::fromMap(J(map)), JsonTypeError) << map;
}

// A state read for a routed module reads as the map with its "mid" set to that module.
TEST(StateM, AStateForARoutedModuleReadsAsTheMapWithThatModule) {
    // These include maps with no mid, a wrong or an empty mid, a non-object and null; fromMapFor
    // reads all of them as a map with mid "R1".
    const char* maps[] = {
        kStatePush, R"({"douts":5})", R"({"mid":5,"douts":5})", R"({"mid":"","rssi":-61})", "[1]", "null"};
    for (const char* text : maps) {
        SCOPED_TRACE(text);
        const Json map = J(text);
        // Builds the expected input: anything that is not an object becomes an empty object, and
        // then "mid" is overwritten.
        Json withMid = map.is_object() ? map : Json::object();
        withMid["mid"] = "R1";
        const StateM got = StateM::fromMapFor(map, "R1");
        EXPECT_EQ(T(got.toMap()), T(StateM::fromMap(withMid)->toMap()));
        EXPECT_EQ(got.mid, QString("R1"));
    }
    // A field of the wrong kind fails as it does in fromMap.
    EXPECT_THROW(StateM::fromMapFor(J(R"({"douts":"5"})"), "R1"), JsonTypeError);
}

TEST(StateM, TableCodesOutsideTheirTablesAreUnset) {
    // Flag 9 and state code 5 are outside their tables, so all three fields stay unset instead of
    // throwing.
    const StateM s = parse(R"({"mid":"M","sensor0_flag":9,"sss":5,"ssr":5})");
    EXPECT_FALSE(s.sensor0_flag || s.sss || s.ssr);
}

TEST(StateM, UpdateTimeIsReadAsAnInstant) {
    const StateM s = parse(R"({"mid":"M","uat":"2021-03-04T05:06:07Z"})");
    ASSERT_TRUE(s.uat);
    // A "Z" time reads as 05:06:07 UTC and is written back with milliseconds. Text that doesn't
    // parse leaves "uat" unset, and a +03:30 offset is converted to UTC while keeping the
    // microseconds.
    EXPECT_EQ(utctime::toQDateTime(*s.uat), QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7), QTimeZone::utc()));
    EXPECT_EQ(T(s.toMap().at("uat")), "\"2021-03-04T05:06:07.000Z\"");
    EXPECT_FALSE(parse(R"({"mid":"M","uat":"yesterday"})").uat);
    const StateM offset = parse(R"({"mid":"M","uat":"2021-03-04T08:36:07.123456+03:30"})");
    EXPECT_EQ(T(offset.toMap().at("uat")), "\"2021-03-04T05:06:07.123456Z\"");
}

TEST(StateM, EqualityLeavesOutKindAndSomeCounters) {
    const StateM a = parse(kStatePush);
    // Changing t, v_s, v_scenes or sensor0_flag keeps a and b equal with the same hash, whereas
    // v_groups and the sensor values take part in the comparison.
    StateM b = a;
    b.t = QStringLiteral("other");
    b.v_s = 99;
    b.v_scenes = 99;
    b.sensor0_flag = TarnoDataFlag_t::Init;
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hashCode(), b.hashCode());
    b.v_groups = 99;
    EXPECT_FALSE(a == b);
    StateM c = a;
    (*c.sensors)[0].values[0] = 1.0;
    EXPECT_FALSE(a == c);
}

}  // namespace
