/*
 * Checks that condition maps are read into the class that matches their kind code, are written
 * back in a fixed short-key form that reads back unchanged, compare equal on the fields they
 * share, and render English text against a fake module view. Reading goes through IfBase::fromMap
 * and writing through toMap. UI text comes from tostring_for_ui over a FakeModuleView, which the
 * fixture fills once per test. A last test checks the search for raw RF code conditions inside
 * rule requests at any nesting depth.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "FakeModuleView.h"
#include "automation/IfBase.h"
#include "utils/Json.h"

namespace {

// Parses the text with J and passes it to the same factory, so every case below picks its class by
// kind code.
std::unique_ptr<IfBase> read(const char* text) { return IfBase::fromMap(J(text)); }

// Reading accepts short keys, aliases and numbers as text; writing uses short keys in table order.
TEST(Conditions, ReadAliasesWriteShortKeysInOrder) {
    // Each pair is an input and its expected written form. A null written form means reading must
    // throw JsonTypeError. For example, " 3600 " is trimmed, 7200.9 is truncated to 7200, a
    // missing "dw" writes 127, and "0x41" reads as hex 65. With "rid" present, "code" is dropped
    // and a timeout of 1100 is not written, while 900 is kept. Text that is not a number ("24,5",
    // "NaN", "1e400", true) leaves the value null, and "t":null falls back to the "type" alias.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"type":"50","startTime":" 3600 ","endTime":7200.9})",
         R"({"t":50,"st":3600,"et":7200,"dw":127})"},
        {R"({"inv":1,"dw":62,"et":7200,"st":3600,"t":50})",
         R"({"t":50,"st":3600,"et":7200,"dw":62,"inv":1})"},
        {R"({"t":50,"daysOfWeek":"0x41","inverted":2})", R"({"t":50,"st":0,"et":0,"dw":65,"inv":2})"},
        {R"({"t":60,"rfCode":123})", R"({"t":60,"code":123})"},
        {R"({"t":60,"rid":5,"code":123,"to":1100})", R"({"t":60,"rid":5})"},
        {R"({"t":60,"rfId":"5","timeout":900})", R"({"t":60,"rid":5,"to":900})"},
        {R"({"t":"RF","code":1})", nullptr},
        {R"({"t":61,"hash":99})", R"({"t":61,"irh":99})"},
        {R"({"t":61})", R"({"t":61})"},
        {R"({"t":61,"irHash":"0x10","irCodeId":4,"irh":null})", R"({"t":61,"irh":16,"irid":4})"},
        {R"({"t":30,"id":"3","id2":1,"trigVal":24.5,"condition":1})",
         R"({"t":30,"i":3,"i2":1,"v":24.5,"c":1})"},
        {R"({"t":1,"i":2})", R"({"t":1,"i":2,"i2":null,"v":null})"},
        {R"({"to":"5","v":"1","i":0,"t":2})", R"({"t":2,"i":0,"i2":null,"v":1.0,"to":5})"},
        {R"({"t":20,"v":" -3.25 ","c":-1})", R"({"t":20,"i":null,"i2":null,"v":-3.25,"c":-1})"},
        {R"({"t":21,"v":"24,5"})", R"({"t":21,"i":null,"i2":null,"v":null})"},  // no locale decimal comma
        {R"({"t":22,"v":"NaN","to":"x"})", R"({"t":22,"i":null,"i2":null,"v":null})"},
        {R"({"t":22,"v":"1e400"})", R"({"t":22,"i":null,"i2":null,"v":null})"},  // not finite
        {R"({"t":40,"v":true})", R"({"t":40,"i":null,"i2":null,"v":null})"},
        {R"({"t":null,"type":70,"i":0,"i2":0,"v":2})", R"({"t":70,"i":0,"i2":0,"v":2.0})"},
        {R"({"t":71.9,"i":"0x0","v":7})", R"({"t":71,"i":0,"i2":null,"v":7.0})"},
    };
    // Each case is checked twice: once on the first read, and once on a second read of the written
    // form, which must give the same map.
    for (const auto& [in, out] : cases) {
        // No written form means the read must throw, so the write checks are skipped.
        if (!out) {
            EXPECT_THROW(read(in), JsonTypeError) << in;
            continue;
        }
        const auto c = read(in);
        EXPECT_EQ(T(c->toMap()), T(J(out))) << in;
        EXPECT_EQ(T(IfBase::fromMap(c->toMap())->toMap()), T(J(out))) << in;  // written form reads back
    }
}

// Every kind code outside the table fails with a message that starts with "invalid type = ". Here
// 3 and 6 fall in gaps between listed codes, 0 is not listed, an empty map has no kind, "abc" is
// not a number, and 99 comes in through the "type" alias.
TEST(Conditions, KindOutsideTheTableFails) {
    for (const char* in :
         {R"({"t":3})", R"({})", R"({"t":0})", R"({"t":"abc"})", R"({"type":99})", R"({"t":6})"}) {
        // ADD_FAILURE runs only if read returns, so an input that was wrongly accepted is
        // reported.
        try {
            read(in);
            ADD_FAILURE() << in;
        } catch (const JsonTypeError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with("invalid type = ")) << e.what();
        }
    }
}

// Codes 50, 60 and 61 each get their own class. Every other listed code shares IfDIO and keeps its
// own code in type().
TEST(Conditions, ClassesMatchKinds) {
    EXPECT_NE(dynamic_cast<IfTimeRange*>(read(R"({"t":50})").get()), nullptr);
    EXPECT_NE(dynamic_cast<IfRF*>(read(R"({"t":60})").get()), nullptr);
    EXPECT_NE(dynamic_cast<IfIR*>(read(R"({"t":61})").get()), nullptr);
    for (int t : {1, 2, 20, 21, 22, 30, 40, 70, 71}) {
        const auto c = IfBase::fromMap(Json{{"t", t}});
        ASSERT_NE(dynamic_cast<IfDIO*>(c.get()), nullptr) << t;
        EXPECT_EQ(c->type().code(), t);
    }
    // fromIndex maps an unlisted code to IfType_NA instead of throwing, and name() keeps the
    // enumerator's spelling as written.
    EXPECT_EQ(IfType::fromIndex(45), IfType::IfType_NA);
    EXPECT_STREQ(IfType(IfType::IntertnetConnection_Trigger).name(), "IntertnetConnection_Trigger");
}

// Both lenient readers return nullopt for NaN, infinities, the text "inf", blank text and arrays.
// The int reader also returns nullopt for a finite value it cannot hold, such as -1e30. Int text
// may use a hex prefix ("0x1F" gives 31), and double text may use an exponent ("1e3" gives 1000).
TEST(Conditions, LenientNumbersRejectNonFiniteValues) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(IfBase::_to_int_v0(Json(nan)), std::nullopt);
    EXPECT_EQ(IfBase::_to_int_v0(Json(inf)), std::nullopt);
    EXPECT_EQ(IfBase::_to_int_v0(Json(-1e30)), std::nullopt);
    EXPECT_EQ(IfBase::_to_int_v0(Json("0x1F")), 31);
    EXPECT_EQ(IfBase::_to_double_v0(Json(nan)), std::nullopt);
    EXPECT_EQ(IfBase::_to_double_v0(Json(-inf)), std::nullopt);
    EXPECT_EQ(IfBase::_to_double_v0(Json("inf")), std::nullopt);
    EXPECT_EQ(IfBase::_to_double_v0(Json("  ")), std::nullopt);
    EXPECT_EQ(IfBase::_to_double_v0(Json("1e3")), 1000.0);
    EXPECT_EQ(IfBase::_to_double_v0(Json(3)), 3.0);
    EXPECT_EQ(IfBase::_to_double_v0(Json::array()), std::nullopt);
}

// IfDIO equality and its hash ignore the kind code and i2: a and b differ only in those fields,
// and they compare equal with equal hashes. The timeout and the threshold do count, so dropping
// "to" or changing v from 20 to 21 breaks equality.
TEST(Conditions, Equality) {
    const auto a = read(R"({"t":30,"i":3,"i2":0,"v":20,"c":1,"to":5})");
    const auto b =
        read(R"({"t":20,"i":3,"i2":1,"v":20.0,"c":1,"to":5})");  // kind and value index take no part
    EXPECT_TRUE(*a == *b);
    EXPECT_EQ(dynamic_cast<const IfDIO&>(*a).hash(), dynamic_cast<const IfDIO&>(*b).hash());
    EXPECT_FALSE(*a == *read(R"({"t":30,"i":3,"i2":0,"v":20,"c":1})"));
    EXPECT_FALSE(*a == *read(R"({"t":30,"i":3,"i2":0,"v":21,"c":1,"to":5})"));
    EXPECT_TRUE(*read(R"({"t":1})") == *read(R"({"t":2})"));  // missing equals missing

    // Time ranges compare after alias and text parsing, and the inversion flag counts. For RF, a
    // timeout of 1100 equals no timeout, but 10 does not. IR reads "hash" and "codeId" as aliases.
    EXPECT_TRUE(*read(R"({"t":50,"st":1})") == *read(R"({"type":50,"startTime":"1"})"));
    EXPECT_FALSE(*read(R"({"t":50})") == *read(R"({"t":50,"inv":1})"));
    EXPECT_TRUE(*read(R"({"t":60,"rid":2})") == *read(R"({"t":60,"rid":2,"to":1100})"));
    EXPECT_FALSE(*read(R"({"t":60,"rid":2})") == *read(R"({"t":60,"rid":2,"to":10})"));
    EXPECT_TRUE(*read(R"({"t":61,"irh":1,"irid":2})") == *read(R"({"t":61,"hash":1,"codeId":2})"));
    // Different classes are never equal, even with "equal-looking" fields.
    EXPECT_FALSE(*read(R"({"t":61})") == *read(R"({"t":60})"));
    EXPECT_FALSE(*read(R"({"t":1})") == *read(R"({"t":50})"));
}

// Whole numbers keep one fractional digit (30 gives "30.0"). Other values print their shortest
// digits. Very large or very small values switch to exponent form without padding (1e21, 1.5e-7),
// while 0.000001 stays plain.
TEST(Conditions, ThresholdText) {
    const std::pair<double, const char*> cases[] = {
        {24.5, "24.5"},
        {30, "30.0"},
        {0.1, "0.1"},
        {-2, "-2.0"},
        {1e21, "1e+21"},
        {1.5e-7, "1.5e-7"},
        {123456789.125, "123456789.125"},
        {0.000001, "0.000001"},
        {0, "0.0"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(IfBase::doubleText(v), text) << v;
}

// The fixture fills the view with named, empty-named and unnamed inputs, one named output, a named
// and an unnamed sensor value, label tables for security mode and runtime, RF names by remote id
// and by code, and security sensors with and without names.
class ConditionTexts : public ::testing::Test {
protected:
    ConditionTexts() {
        m.inputs[0] = {QString("Door")};
        m.inputs[1] = {QString("")};
        m.inputs[2] = {std::nullopt};
        m.outputs[4] = {QString("Pump")};
        m.sensorValues[{3, 1}] = {QString("Greenhouse"), QString("Temperature")};
        m.sensorValues[{5, 0}] = {std::nullopt, std::nullopt};
        m.modeLabels = {{0, "Unknown"}, {1, "Off"}, {2, "Away"}, {3, "Stay"}, {4, "Night"}};
        m.runtimeLabels = {{0, "Idle"}, {7, "Alarm"}, {8, "Trouble"}};
        m.rfById[5] = "Gate";
        m.rfByCode[123] = "Remote A";
        m.securitySensors[77] = {QString("Window")};
        m.securitySensors[78] = {std::nullopt};
    }
    QString text(const char* in) const { return read(in)->tostring_for_ui(m); }
    FakeModuleView m;
};

// Indices print one-based unless the view has a name: input 2, whose name is nullopt, reads "Input
// 3". A known name replaces the number, even when that name is empty. A missing v or a v of 0
// reads "off", and any other value, even -1, reads "on". A positive "to" adds a "For more than N
// seconds" prefix, and 0 adds nothing. A missing index gives "Invalid type".
TEST_F(ConditionTexts, InEnglish) {
    // Kinds 20, 21 and 22 name temperature, humidity and level meter, and only c of 1 reads "more
    // than". Kind 30 takes the sensor and value names from the view, falling back to "Sensor N"
    // with a blank value name. A value the view lacks gives empty text, keeping only the timeout
    // prefix. Security mode rounds halves away from zero, so 2.5 becomes 3 and reads "Stay".
    // Unlabelled numbers print as they are, and a missing value prints "?".
    const std::pair<const char*, const char*> cases[] = {
        {R"({"t":1,"i":2})", "Input 3 was off "},
        {R"({"t":1,"i":2,"to":10})", "For more than 10 seconds Input 3 was off "},
        {R"({"t":1,"i":9,"v":1})", "Input 10 was on "},
        {R"({"t":1,"i":0,"v":-1,"to":0})", "Input Door was on "},
        {R"({"t":1,"i":1,"v":0})", "Input  was off "},  // an empty name stays empty
        {R"({"t":2,"i":4,"v":1})", "Output Pump was on "},
        {R"({"t":2,"v":1,"to":3})", "For more than 3 seconds Invalid type"},
        {R"({"t":1})", "Invalid type"},
        {R"({"t":20,"v":30,"c":1})", "Temperature is more than 30.0"},
        {R"({"t":21,"v":24.5})", "Humidity is less than 24.5"},
        {R"({"t":22,"v":"-1","c":0})", "Level meter is less than -1.0"},
        {R"({"t":22})", "Invalid type"},
        {R"({"t":30,"i":3,"i2":1,"v":24.5,"c":1})", "Greenhouse Temperature is more than 24.5"},
        {R"({"t":30,"i":5,"i2":0,"v":2,"c":-1})", "Sensor 5  is less than 2.0"},
        {R"({"t":30,"i":3,"i2":0,"v":2})", ""},  // the module no longer has that value
        {R"({"t":30,"i":3,"v":2,"to":4})", "For more than 4 seconds "},
        {R"({"t":30,"i":3,"i2":1})", "Invalid type"},
        {R"({"t":40,"v":1})", "Internet is connected"},
        {R"({"t":40})", "Internet is not connected"},
        {R"({"t":70,"v":2})", "Security mode is Away"},
        {R"({"t":70,"v":2.5})", "Security mode is Stay"},  // halves away from zero
        {R"({"t":70,"v":0})", "Security mode is Unknown"},
        {R"({"t":70,"v":9})", "Security mode is 9"},
        {R"({"t":70})", "Security mode is ?"},
        {R"({"t":71,"v":7,"to":60})", "For more than 60 seconds Security runtime is Alarm"},
        {R"({"t":71,"v":3})", "Security runtime is 3"},
        {R"({"t":50,"st":3600,"et":7200})", "Time is between 01:00 and 02:00 on Everyday"},
        {R"({"t":50,"st":3600,"et":7200,"dw":65})", "Time is between 01:00 and 02:00 on Sat, Fri"},
        {R"({"t":50,"st":3600,"et":7200,"dw":0})", "Time is between 01:00 and 02:00 on "},
        {R"({"t":50,"st":3659,"et":86400,"dw":2,"inv":1})", "Time is NOT between 01:00 and 24:00 on Sun"},
        {R"({"t":50,"st":0,"et":60,"dw":255,"inv":2})",
         "Time is between 00:00 and 00:01 on Sat, Sun, Mon, Tue, Wed, Thu, Fri"},
        {R"({"t":60,"rid":5})", "RF Gate triggered"},
        {R"({"t":60,"rid":6,"code":123})", "RF RF trigger triggered"},
        {R"({"t":60,"code":123})", "RF Remote A triggered"},
        {R"({"t":60,"code":77})", "RF Window triggered"},
        {R"({"t":60,"code":78})", "RF remote code 78 received"},
        {R"({"t":60,"code":99})", "RF remote code 99 received"},
        {R"({"t":61,"irh":77,"irid":4})", "IR remote code #4 received"},
        {R"({"t":61,"irh":77})", "IR remote hash 77 received"},
    };
    // Time seconds print as HH:MM with minutes truncated: 3659 gives 01:00 and 86400 gives 24:00.
    // The default mask 127 reads "Everyday", and other masks list days from bit 0 as Sat through
    // bit 6 as Fri. So 65 gives "Sat, Fri" and 255 lists all seven days. Only inv 1 adds NOT. An
    // RF remote id looks up its name, or falls back to "RF trigger" when unknown. A code tries the
    // RF names, then named security sensors, then falls back to "remote code N". IR prefers
    // "#irid" over the hash.
    for (const auto& [in, want] : cases) EXPECT_EQ(text(in), QString::fromUtf8(want)) << in;
    // Without a module every condition still has a text.
    EXPECT_EQ(read(R"({"t":2,"i":0})")->tostring_for_ui(AutomationModuleView::none()), "Output 1 was off ");
}

// Rule requests with a raw RF code must stay on the local road.
TEST(Conditions, FindsRawRfConditionsAtAnyDepth) {
    // Maps and lists are searched at any depth, including the nested "iftts" list and a bare
    // top-level list. An entry counts when "t" or "type" gives kind 60, whether as a number,
    // numeric text or "RF_Trigger", even with a null code. An entry with only "rid", or with IR
    // kind 61, does not count. Neither does {} or null.
    const std::pair<const char*, bool> cases[] = {
        {R"({"i":1,"ifs":[[{"t":60,"code":5}]],"thens":[]})", true},
        {R"({"iftts":[{"id":1,"ifs":[[{"t":1,"id":0}],[{"t":"60","rfCode":5}]]}]})", true},
        {R"({"ifs":[[{"type":"RF_Trigger","rf_code":5}]]})", true},
        {R"({"ifs":[[{"t":1,"type":60,"code":5}]]})", true},
        {R"({"ifs":[[{"t":60.0,"code":null}]]})", true},
        {R"({"i":1,"ifs":[[{"t":60,"rid":3}]]})", false},
        {R"({"ifs":[[{"t":61,"code":5}]]})", false},
        {R"({"thens":[{"t":1,"code":5}]})", false},
        {R"([[[{"t":60,"code":1}]]])", true},
        {R"({})", false},
        {R"(null)", false},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(containsRawRfCondition(J(in)), want) << in;
}

}  // namespace
