/*
 * Checks that ConfigM reads a module's configuration through fromMap2 and writes it back through
 * toMap with the key order kept, including the move of the module's "_c" counter to "v_c". It also
 * covers how missing, mistyped and loosely typed values are logged, rejected, truncated or left
 * unset. The security settings, the sensor entries, the copy helpers and equality get their own
 * cases. Every case builds its record with the local parse helper, so each input there must be a
 * map that fromMap2 turns into a record.
 */
#include <gtest/gtest.h>

#include "models/ConfigM.h"
#include "models/security/SSSensor.h"
#include "testkit/TestJson.h"
#include "testkit/TestLog.h"

namespace {

// A configuration as a module reports it, with every key the record knows and one it does not
// know inside "ssc".
constexpr const char* kModuleConfig = R"({
  "mid":"A1B2C3","type":20,"pn":"HM9-4R","nodeName":"باغ پشتی","tarno_min":10,"tarno_max":180,"tarno_vol":1000,
  "tarno_type":2,"v":"4.41+124","hv":2,"network":2,"rc":2,"ic":1,"cf":5,"dp":3,"tz_off":12600,
  "relays":[{"n":"Pump","thr":21.5,"hys":1.0,"ac":2,"inv":0,"d":3,"off_delay":10,"ic":121},{"n":"Valve","ac":0}],
  "inputs":[{"n":"Door","ic":86,"t":3,"o":0,"inv":1,"it":5}],
  "_c":7,"mac":"AA:BB:CC:DD:EE:FF","sc":1,"mqe":0,"rt":1,"rs":0,"ss":1,
  "sss":[{"rid":12,"c":5592405,"n":"Front door","z":2,"t":1},{"c":0,"n":"Hall","z":8,"t":0,"si":1,"ch":1}],
  "rfs":[{"c":1234,"rid":3,"n":"Gate","dev":"remote","rh":1}],
  "ssc":{"is":2,"ad":60,"ae":1,"tc":120,"ed":30,"xd":30}})";

// The same record as toMap writes it: the counter moves to "v_c" at its place in the key order.
constexpr const char* kWritten = R"({
  "mid":"A1B2C3","type":20,"pn":"HM9-4R","nodeName":"باغ پشتی","tarno_min":10,"tarno_max":180,"tarno_vol":1000,
  "tarno_type":2,"v":"4.41+124","hv":2,"network":2,"rc":2,"ic":1,"cf":5,"dp":3,"tz_off":12600,
  "relays":[{"n":"Pump","thr":21.5,"hys":1.0,"ac":2,"inv":0,"d":3,"off_delay":10,"ic":121},{"n":"Valve","ac":0}],
  "inputs":[{"n":"Door","ic":86,"t":3,"o":0,"inv":1,"it":5}],
  "v_c":7,"mac":"AA:BB:CC:DD:EE:FF","sc":1,"mqe":0,"rt":1,"rs":0,"ss":1,
  "sss":[{"rid":12,"c":5592405,"n":"Front door","z":2,"t":1},{"c":0,"n":"Hall","z":8,"t":0,"si":1,"ch":1}],
  "rfs":[{"c":1234,"rid":3,"n":"Gate","dev":"remote","rh":1}],
  "ssc":{"is":2,"ad":60,"ae":1,"tc":120,"ed":30,"xd":30}})";

// Dereferences fromMap2's result unchecked, so it is only called with JSON objects; a null map
// yields no record, as NullMapGivesNothing shows.
ConfigM parse(const char* text) { return *ConfigM::fromMap2(J(text)); }

TEST(ConfigM, ModuleConfigurationRoundTripsInKeyOrder) {
    const ConfigM c = parse(kModuleConfig);
    // The text must match exactly, key order included; "_c" from the module is written as "v_c" in
    // the same slot.
    EXPECT_EQ(T(c.toMap()), N(kWritten));
    EXPECT_EQ(c.type, ModuleType::HM9);
    EXPECT_EQ(c.tarno_type, TarnoType::CYL_VER);
    EXPECT_EQ(c.network, NetworkConnection_t::Local_Remote);
    // toString gives the enum's qualified name, not the raw code 2.
    EXPECT_EQ(c.network->toString(), "NetworkConnection_t.Local_Remote");
    ASSERT_TRUE(c.relays);
    // The relay's "hys" key is read into the hyst field.
    EXPECT_DOUBLE_EQ(*(*c.relays)[0].hyst, 1.0);
    EXPECT_EQ((*c.relays)[0].ac, AutoCont_t::TEMP);
    EXPECT_EQ((*c.inputs)[0].type, ISwitchType::TOGGLE);
    ASSERT_TRUE(c.ssc);
    // The "is" key inside "ssc" is read into alarm_pin_ind.
    EXPECT_EQ(c.ssc->alarm_pin_ind, 2);

    // What this client wrote reads back to the same record, counter included.
    const auto again = ConfigM::fromMap2(c.toMap());
    // The written map holds only "v_c", so this proves the parser reads that key as well as "_c".
    EXPECT_EQ(again->v_c, 7);
    EXPECT_EQ(T(again->toMap()), N(kWritten));
}

// A null Json, unlike an empty object, yields no record at all.
TEST(ConfigM, NullMapGivesNothing) { EXPECT_FALSE(ConfigM::fromMap2(Json())); }

TEST(ConfigM, MinimalConfigurationTakesParserDefaults) {
    // Cleared first so the empty-log check below sees only this parse.
    LogA::clearForTests();
    const ConfigM c = parse(R"({"mid":"X1","type":20})");
    // Absent "rc" and "ic" default to 0, and because they are then set, toMap writes them even
    // though the input lacked them.
    EXPECT_EQ(c.relayCount, 0);
    EXPECT_EQ(c.inputCount, 0);
    EXPECT_FALSE(c.mac || c.v_c || c.network || c.relays || c.ssc || c.security_system_enabled);
    EXPECT_EQ(T(c.toMap()), N(R"({"mid":"X1","type":20,"rc":0,"ic":0})"));
    // A map with both a non-empty mid and a type logs nothing.
    EXPECT_TRUE(loggedMessages().isEmpty());
    // The plain constructor leaves even the counts unset.
    EXPECT_EQ(T(ConfigM{}.toMap()), "{}");
}

// An empty mid or a null type counts as missing, yet the parse still returns a record and logs one
// line with the input's key count, e.g. three keys for the last case, the null one included.
TEST(ConfigM, MissingMidOrTypeIsLoggedAndStillParsed) {
    struct Case {
        const char* map;
        const char* log;
    };
    const Case cases[] = {
        {"{}", "Invalid config packet; keys=0"},
        {R"({"mid":"","type":20})", "Invalid config packet; keys=2"},
        {R"({"mid":"X1","nodeName":"n","type":null})", "Invalid config packet; keys=3"},
    };
    for (const auto& c : cases) {
        LogA::clearForTests();
        EXPECT_TRUE(ConfigM::fromMap2(J(c.map))) << c.map;
        // The log must hold this message and no other.
        EXPECT_TRUE(loggedExactly(c.log)) << c.map;
    }
}

// Wrong JSON kinds and enum codes outside their tables all throw JsonTypeError rather than
// returning a record; "cf" accepts a fractional number but not text, while "rc" rejects even 2.0.
TEST(ConfigM, ValuesOfTheWrongKindFailTheParse) {
    const char* cases[] = {
        R"({"mid":"X","type":99})",  // not a model code
        R"({"mid":"X","type":"20"})",
        R"({"mid":5,"type":20})",
        R"({"mid":"X","type":20,"network":3})",
        R"({"mid":"X","type":20,"network":"2"})",
        R"({"mid":"X","type":20,"rc":2.0})",  // strict integer
        R"({"mid":"X","type":20,"sc":true})",
        R"({"mid":"X","type":20,"cf":"2"})",  // truncating integer takes no text
        R"({"mid":"X","type":20,"_c":"7"})",
        R"({"mid":"X","type":20,"relays":{}})",
        R"({"mid":"X","type":20,"relays":[1]})",
        R"({"mid":"X","type":20,"relays":[{"ac":7}]})",
        R"({"mid":"X","type":20,"relays":[{"thr":"21"}]})",
        R"({"mid":"X","type":20,"inputs":[{"t":9}]})",
        R"({"mid":"X","type":20,"sss":[{"t":5}]})",
        R"({"mid":"X","type":20,"sss":[{"t":1,"n":7}]})",
    };
    for (const char* map : cases) EXPECT_THROW(ConfigM::fromMap2(J(map)), JsonTypeError) << map;
    // The error message names the rejected code.
    try {
        ConfigM::fromMap2(J(R"({"mid":"X","type":99})"));
    } catch (const JsonTypeError& e) {
        EXPECT_STREQ(e.what(), "Unknown module type code 99");
    }
}

TEST(ConfigM, LenientAndTruncatingReads) {
    // "cf" and "tz_off" truncate toward zero: 2.9 reads as 2 and -12600.5 as -12600, while an
    // unknown "tarno_type" is dropped, unlike an unknown "type", which throws.
    const ConfigM c = parse(R"({"mid":"X","type":20,"cf":2.9,"tz_off":-12600.5,"tarno_type":9})");
    EXPECT_EQ(c.config_flags, 2);
    EXPECT_EQ(c.timezoneOffsetSeconds, -12600);
    EXPECT_FALSE(c.tarno_type);  // a shape outside the table is left unset, not fatal
}

// "ss" accepts a boolean, a number (1.9 truncates to 1), numeric text with spaces, or an object,
// which counts as enabled; other text, arrays and null leave it unset without throwing.
TEST(ConfigM, SecurityFlagTakesEveryForm) {
    struct Case {
        const char* ss;
        std::optional<int64_t> enabled;
    };
    const Case cases[] = {{"true", 1},
                          {"false", 0},
                          {R"(" 1 ")", 1},
                          {"1.9", 1},
                          {R"("x")", std::nullopt},
                          {"[1]", std::nullopt},
                          {"null", std::nullopt},
                          {R"({"is":3})", 1}};
    for (const auto& c : cases) {
        const std::string map = std::string(R"({"mid":"X","type":20,"ss":)") + c.ss + "}";
        const ConfigM cfg = parse(map.c_str());
        EXPECT_EQ(cfg.security_system_enabled, c.enabled) << c.ss;
        // Security settings exist only when "ss" is an object.
        EXPECT_EQ(cfg.ssc != nullptr, std::string(c.ss).front() == '{') << c.ss;
    }
}

// The pin comes from the "ss" object unless "ssc" has its own "is" key, which wins even when null
// (reading as 0); numeric text is parsed ("12", " 1 "), unparsable text, booleans and arrays fall
// back to the defaults 0, 0 and 120, and 60.7 truncates to 60.
TEST(ConfigM, AlarmPinFromTheSecurityObjectAndTheSettings) {
    struct Case {
        const char* tail;
        int64_t pin, ad, ae, tc;
    };
    const Case cases[] = {
        {R"("ss":{"is":3})", 3, 0, 0, 120},
        {R"("ss":{"is":3},"ssc":{"ad":5})", 3, 5, 0, 120},
        {R"("ss":{"is":3},"ssc":{"is":7})", 7, 0, 0, 120},
        {R"("ss":{"is":3},"ssc":{"is":null})", 0, 0, 0, 120},
        {R"("ssc":{"is":"12","tc":60.7,"ae":" 1 ","ad":"abc"})", 12, 0, 1, 60},
        {R"("ssc":{"is":true,"tc":[5]})", 0, 0, 0, 120},
    };
    for (const auto& c : cases) {
        const std::string map = std::string(R"({"mid":"X","type":20,)") + c.tail + "}";
        const ConfigM cfg = parse(map.c_str());
        ASSERT_TRUE(cfg.ssc) << c.tail;
        EXPECT_EQ(cfg.ssc->alarm_pin_ind, c.pin) << c.tail;
        EXPECT_EQ(cfg.ssc->ad, c.ad) << c.tail;
        EXPECT_EQ(cfg.ssc->ae, c.ae) << c.tail;
        EXPECT_EQ(cfg.ssc->tc, c.tc) << c.tail;
    }
    // A non-object "ssc" gives no settings even when "ss" is set.
    EXPECT_FALSE(parse(R"({"mid":"X","type":20,"ss":1,"ssc":5})").ssc);
}

// Known keys are written in a fixed order ("is" only when a pin was read, "ic" only when present,
// then the three with defaults filled in), and unknown keys follow, so "xd" moves from first to
// last; a null "is" counts as not read.
TEST(ConfigM, SecuritySettingsKeepTheSirenOutputAndUnknownKeysOnWrite) {
    struct Case {
        const char* tail;
        const char* ssc;  // as written back
    };
    const Case cases[] = {
        // A siren output read from the module travels back; so do "ic" and keys the client does not know.
        {R"("ssc":{"xd":30,"is":4,"ic":9,"ad":1})", R"({"is":4,"ic":9,"ad":1,"ae":0,"tc":120,"xd":30})"},
        // A pin given by the security object counts as read.
        {R"("ss":{"is":3})", R"({"is":3,"ad":0,"ae":0,"tc":120})"},
        // Settings without a readable pin do not invent one: the module keeps its own.
        {R"("ssc":{"ad":30,"ae":1,"tc":60})", R"({"ad":30,"ae":1,"tc":60})"},
        {R"("ssc":{"is":null,"ad":30})", R"({"ad":30,"ae":0,"tc":120})"},
    };
    for (const auto& c : cases) {
        const std::string map = std::string(R"({"mid":"X","type":20,)") + c.tail + "}";
        const Json written = parse(map.c_str()).toMap();
        EXPECT_EQ(T(written.at("ssc")), N(c.ssc)) << c.tail;
    }
    // "ss" is always written as the integer.
    EXPECT_EQ(T(parse(R"({"mid":"X","type":20,"ss":{"is":3}})").toMap().at("ss")), "1");
    // A pin set through copyWith is written; the copy keeps the unknown keys.
    const auto s = SecuritySystemConfig::fromMap(J(R"({"ad":1,"ed":5})")).copyWith(255);
    // The 255 set by copyWith is written first; the unknown "ed" key follows the known ones.
    EXPECT_EQ(T(s.toMap()), N(R"({"is":255,"ad":1,"ae":0,"tc":120,"ed":5})"));
}

TEST(ConfigM, VersionCounterSurvivesWriteAndRead) {
    // "_c" is read into v_c, written only as "v_c", and when both keys arrive, "_c" wins.
    const ConfigM c = parse(R"({"mid":"X","type":20,"_c":7})");
    EXPECT_EQ(c.v_c, 7);
    const Json m = c.toMap();
    EXPECT_EQ(m.at("v_c"), 7);
    EXPECT_FALSE(m.contains("_c"));
    EXPECT_EQ(parse(R"({"mid":"X","type":20,"v_c":4})").v_c, 4);
    EXPECT_EQ(parse(R"({"mid":"X","type":20,"v_c":4,"_c":9})").v_c, 9);  // the module's own key wins
}

TEST(ConfigM, CopyWithMakesDeepCopies) {
    const ConfigM src = parse(kModuleConfig);
    // Only nodeName is replaced; every other field comes from src.
    ConfigM copy = src.copyWith({.nodeName = QStringLiteral("Garden")});
    EXPECT_EQ(copy.nodeName, "Garden");
    EXPECT_EQ(copy.mid, src.mid);
    // The relay lists are equal in value, but editing the copy's list leaves src's "Pump", so the
    // list is not shared.
    EXPECT_EQ(copy.relays, src.relays);
    (*copy.relays)[0].name = QStringLiteral("changed");
    EXPECT_EQ((*src.relays)[0].name, "Pump");

    ASSERT_EQ(copy.sssensors->size(), 2u);
    // Sensor entries are held by pointer; the copy holds new objects with the same written form.
    EXPECT_NE((*copy.sssensors)[0].get(), (*src.sssensors)[0].get());
    EXPECT_EQ(T((*copy.sssensors)[0]->toMap()), T((*src.sssensors)[0]->toMap()));
    EXPECT_NE(copy.ssc.get(), src.ssc.get());
    EXPECT_EQ(T(copy.ssc->toMap()), T(src.ssc->toMap()));

    // Fields set on the other record win; the rest come from this one, deep-copied.
    ConfigM other;
    other.nodeName = QStringLiteral("Roof");
    const ConfigM merged = src.copyWithM(other);
    EXPECT_EQ(merged.nodeName, "Roof");
    EXPECT_EQ(T(merged.toMap().at("relays")), T(src.toMap().at("relays")));
    EXPECT_EQ(merged.v_c, 7);
    // The merge also deep-copies the security settings.
    EXPECT_NE(merged.ssc.get(), src.ssc.get());
}

TEST(ConfigM, EqualityFollowsTheComparedFields) {
    // Equality compares some fields and not others: part_number and inputCount changes below leave
    // the records equal, and a nodeName change does not.
    const char* plain = R"({"mid":"X","type":20,"nodeName":"n","relays":[{"n":"a"}],"rfs":[{"c":1}],"ss":1})";
    const ConfigM a = parse(plain), b = parse(plain);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hashCode(), b.hashCode());

    ConfigM c = b;
    c.part_number = QStringLiteral("other");
    c.inputCount = 9;
    EXPECT_EQ(a, c);
    c.nodeName = QStringLiteral("other");
    EXPECT_FALSE(a == c);

    // Security settings and entries compare as instances.
    const char* withSsc = R"({"mid":"X","type":20,"ssc":{"ad":1}})";
    // Security settings and sensor entries compare by pointer, so two parses of the same text
    // differ.
    EXPECT_FALSE(parse(withSsc) == parse(withSsc));
    const char* withSss = R"({"mid":"X","type":20,"sss":[{"t":1,"c":1}]})";
    EXPECT_FALSE(parse(withSss) == parse(withSss));
    const ConfigM shared = parse(withSss);
    const ConfigM alias = shared;  // a plain copy shares the entries
    EXPECT_EQ(shared, alias);
    // copyWith makes new entry objects, so the copy no longer equals its source.
    EXPECT_FALSE(shared == shared.copyWith());
}

TEST(ConfigM, DebugText) {
    // Unset fields print as null, and "rc" and "ic" print without a space after the colon.
    EXPECT_EQ(parse(R"({"mid":"X","type":20,"_c":3})").toString(),
              "ConfigM(mid: X, type: HM9, mac: null, nodeName: null, rc:0, ic:0, dp:null, v_c: 3)");
}

}  // namespace
