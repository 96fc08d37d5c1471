/*
 * Tests how SSSensor entries are read from JSON maps and written back, and the lookup tables for
 * system states, runtime states, zones, remote actions and sensor types. fromMap accepts loose
 * flags and numeric strings, but throws JsonTypeError for wrong kinds in the main fields. toMap
 * writes keys in one fixed entry order and leaves out values equal to their defaults, and T and N
 * make the two sides comparable as text.
 */
#include <gtest/gtest.h>

#include "models/security/SSSensor.h"
#include "models/security/SSState.h"
#include "testkit/TestJson.h"
#include "testkit/TestLog.h"

namespace {

TEST(SSSensor, ReadsAndWritesEntries) {
    struct Case {
        const char* in;
        const char* out;
    };
    // The written order is rid, c, n, z, a, t, then si and ch, and a real "ch" of 2.7 is truncated
    // to 2.
    const Case cases[] = {
        // Panic zone: siren default 0, so no "si"; the fallback name is written.
        {R"({"t":1,"c":123,"z":8})", R"({"c":123,"n":"Unnamed","z":8,"t":1})"},
        // Keys in any order come back in the entry order; "na" is never written.
        {R"({"t":1,"z":4,"na":1,"n":"Hall","c":"77","rid":5})", R"({"rid":5,"c":77,"n":"Hall","z":4,"t":1})"},
        {R"({"t":0,"c":2,"n":"Door","z":2,"si":0})", R"({"c":2,"n":"Door","z":2,"t":0,"si":0})"},
        {R"({"t":1,"c":1,"n":"P","z":8,"si":1})", R"({"c":1,"n":"P","z":8,"t":1,"si":1})"},
        {R"({"t":10,"c":9,"n":"Fob","a":4,"ch":2.7})", R"({"c":9,"n":"Fob","a":4,"t":10,"ch":2})"},
        // Read-only codes: zone 3 is tamper24h (10), action 1 is ArmAway (5).
        {R"({"t":1,"c":1,"n":"x","z":3})", R"({"c":1,"n":"x","z":10,"t":1})"},
        {R"({"t":10,"c":1,"n":"x","a":1})", R"({"c":1,"n":"x","a":5,"t":10})"},
        // Codes outside the tables give no zone or action.
        {R"({"t":1,"c":1,"n":"x","z":5,"a":3})", R"({"c":1,"n":"x","t":1})"},
    };
    // The failure message names the input map of the failing row.
    for (const auto& c : cases) EXPECT_EQ(T(SSSensor::fromMap(J(c.in)).toMap()), N(c.out)) << c.in;
}

TEST(SSSensor, LenientFieldsAndFallbacks) {
    const SSSensor p = SSSensor::fromMap(J(R"({"t":1,"c":123,"z":8})"));
    EXPECT_EQ(p.type, SSSensorType::RF);
    EXPECT_EQ(p.zone, SSSensorZone::panic24h);
    EXPECT_EQ(p.siren_enabled, 0);
    EXPECT_EQ(p.chime_enabled, 0);
    EXPECT_EQ(p.night_active, 0);
    EXPECT_EQ(p.name, "Unnamed");

    // Night activity is kept only for zone 4: the same "na":1 with zone 2 reads as 0.
    EXPECT_EQ(SSSensor::fromMap(J(R"({"t":1,"z":4,"na":1})")).night_active, 1);
    EXPECT_EQ(SSSensor::fromMap(J(R"({"t":1,"z":2,"na":1})")).night_active, 0);
    // A string or bool in "si" or "ch" counts as set; "x", true and "1" all read as 1.
    EXPECT_EQ(SSSensor::fromMap(J(R"({"t":1,"si":"x"})")).siren_enabled, 1);
    EXPECT_EQ(SSSensor::fromMap(J(R"({"t":1,"z":8,"si":true})")).siren_enabled, 1);
    EXPECT_EQ(SSSensor::fromMap(J(R"({"t":1,"ch":"1"})")).chime_enabled, 1);
    // "rid" accepts a numeric string with blanks around it, while "abc" leaves it unset.
    EXPECT_FALSE(SSSensor::fromMap(J(R"({"t":1,"rid":"abc"})")).rid);
    EXPECT_EQ(SSSensor::fromMap(J(R"({"t":1,"rid":" 42 "})")).rid, 42);
    // Without a zone and with siren 1 there is no "si" to write.
    EXPECT_FALSE(SSSensor::fromMap(J(R"({"t":10,"c":1,"si":1})")).toMap().contains("si"));
}

TEST(SSSensor, TypeRules) {
    // Clears the captured log so that loggedExactly sees only the warning from the read below.
    LogA::clearForTests();
    // A missing "t" falls back to RF with one warning. The inputs below throw instead: type 5, a
    // string type, a string zone, a real action and a numeric name.
    EXPECT_EQ(SSSensor::fromMap(J(R"({"c":1})")).type, SSSensorType::RF);
    EXPECT_TRUE(loggedExactly("RF security entry has no type"));
    for (const char* bad :
         {R"({"t":5})", R"({"t":"1"})", R"({"t":1,"z":"2"})", R"({"t":1,"a":1.0})", R"({"t":1,"n":5})"})
        EXPECT_THROW(SSSensor::fromMap(J(bad)), JsonTypeError) << bad;
}

TEST(SSSensor, CopyWithGivesASeparateEntryOfTableValues) {
    const SSSensor s = SSSensor::fromMap(J(R"({"rid":3,"c":9,"n":"Hall","z":3,"t":1,"ch":1})"));
    // copyWith with no changes gives an equal entry whose later edits leave s untouched.
    SSSensor copy = s.copyWith();
    EXPECT_EQ(T(copy.toMap()), T(s.toMap()));
    copy.name = QStringLiteral("changed");
    EXPECT_EQ(s.name, "Hall");

    // Only the named fields change; rid, code, type and chime carry over, and the output keeps the
    // entry key order.
    const SSSensor moved =
        s.copyWith({.name = QStringLiteral("Porch"), .zone = SSSensorZone::panic24h, .siren_enabled = 1});
    EXPECT_EQ(T(moved.toMap()), N(R"({"rid":3,"c":9,"n":"Porch","z":8,"t":1,"si":1,"ch":1})"));
    EXPECT_EQ(moved.toString(),
              "SSSensor(name: Porch, zone: panic24h, type: RF, remote_action: null, night_active: 0, "
              "siren_enabled: 1, chime_enabled: 1)");
}

TEST(SecurityTables, LookupsAndLabels) {
    // An unknown or missing code gives an empty result for the state tables, while
    // SSSensorType::fromValue(2) throws.
    EXPECT_FALSE(SSState::fromValue(5));
    EXPECT_FALSE(SSRuntimeState::fromValue(3));
    EXPECT_FALSE(SSState::fromValue(std::nullopt));
    EXPECT_EQ(SSRuntimeState::fromValue(8), SSRuntimeState::trouble);
    EXPECT_EQ(SSState::undefined.localizedLabel(), "Unknown");
    EXPECT_EQ(SSState::night.localizedLabel(), "Night");
    EXPECT_EQ(SSRuntimeState::alarm.localizedLabel(), "Alarm");
    EXPECT_EQ(SSSensorZone::water24h.toLocalized(), "Water/Flood 24h");
    EXPECT_EQ(SSRemoteAction::ArmHome.toLocalized(), "Arm Stay");
    EXPECT_EQ(SSSensorType::RF.toStringFa(), "Wireless");
    EXPECT_EQ(SSSensorType::RF_Remote.description(), "RF remote control for arming/disarming");
    EXPECT_EQ(SSSensorType::Wired.colorRole(), SSSensorType::ColorRole::Tertiary);
    EXPECT_THROW(SSSensorType::fromValue(2), JsonTypeError);
    EXPECT_EQ(SSSensorZone::tamper24h.clone(), SSSensorZone::tamper24h);

    std::vector<int> codes;
    // values() lists the system states in code order, 0 to 4.
    for (const auto& v : SSState::values()) codes.push_back(v.code());
    EXPECT_EQ(codes, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(SecurityTables, SelectableZones) {
    const auto codesOf = [](const std::vector<SSSensorZone>& zones) {
        std::vector<int> out;
        for (const auto& z : zones) out.push_back(z.code());
        return out;
    };
    // Every call returns the same seven zone codes whatever current zone is passed, and undefined
    // (0) is never among them.
    const std::vector<int> seven = {1, 2, 4, 7, 8, 9, 10};
    EXPECT_EQ(codesOf(SSSensorZone::selectableValues()), seven);
    EXPECT_EQ(codesOf(SSSensorZone::selectableValues(SSSensorZone::undefined)), seven);
    EXPECT_EQ(codesOf(SSSensorZone::selectableValues(SSSensorZone::interior)), seven);
    std::vector<int> actions;
    for (const auto& a : SSRemoteAction::selectableValues()) actions.push_back(a.code());
    // Actions are offered as ArmAway (5) first and Disarm (2) last, not in code order.
    EXPECT_EQ(actions, (std::vector<int>{5, 4, 2}));
}

}  // namespace
