/*
 * Tests the sensor models. SensorState2 packs a status and two connection qualities into one
 * integer word, SensorSM1 holds live values, and SensorCM1 holds configuration records with nested
 * lookup-table and tank records. SensorValueVM builds the display text. Each test reads JSON
 * through fromMap or a word through fromInt, then checks the fields, the written map, or the text
 * forms.
 */
#include <gtest/gtest.h>

#include <limits>

#include "models/SensorCM1.h"
#include "models/SensorSM1.h"
#include "models/SensorVM1.h"
#include "testkit/TestJson.h"

namespace {

using Q = SensorState_ConnectionQuality;
using St = SensorState_Status;

TEST(SensorState2, PackedWordRoundTrips) {
    // Word 0 unpacks to NA for the status and both qualities, with no pulse flag.
    const auto zero = *SensorState2::fromInt(0);
    EXPECT_EQ(zero.status, St::sensorStateStatusNA);
    EXPECT_EQ(zero.conLocal, Q::sensorStateConnectionQualityNA);
    EXPECT_EQ(zero.conRemote, Q::sensorStateConnectionQualityNA);
    EXPECT_EQ(zero.wlPulseRec, 0);

    // From the sum: the status takes the lowest part, local quality is counted in 16s, remote
    // quality in 128s, and the pulse flag is 1024.
    const auto full = *SensorState2::fromInt(1889);  // 1 + 6*16 + 6*128 + 1024
    EXPECT_EQ(full.status, St::sensorStateStatusOK);
    EXPECT_EQ(full.conLocal, Q::sensorStateConnectionQuality75);
    EXPECT_EQ(full.conRemote.percentage(), 100);
    EXPECT_EQ(full.wlPulseRec, 1);
    EXPECT_EQ(full.pack(), 1889);
    EXPECT_EQ(full.toString(),
              "{status:SensorState_Status.sensorStateStatusOK, conLocal:sensorStateConnectionQuality75, "
              "conRemote:sensorStateConnectionQuality75, wlPulseRec:1}");

    // Status 15 lies outside the table, so it reads as NA and packs back to 0, not 15.
    const auto unknown = *SensorState2::fromInt(15);
    EXPECT_EQ(unknown.status, St::sensorStateStatusNA);
    EXPECT_EQ(unknown.pack(), 0);
    EXPECT_FALSE(SensorState2::fromInt(std::nullopt));
    // A default SensorState2 equals the word with both qualities at member 1, not word 0.
    EXPECT_EQ(SensorState2(), *SensorState2::fromInt(1 * 16 + 1 * 128));
    EXPECT_EQ(Q::sensorStateConnectionQuality15.percentage(), 20);
}

TEST(SensorState2, ProblemLabels) {
    struct Case {
        int64_t word;
        const char* label;
    };
    // A remote quality of 1 is reported before any status. Otherwise status 1 gives an empty
    // label, and 2, 3, 4 and 0 each give their own text.
    const Case cases[] = {
        {1 + 6 * 16 + 1 * 128, "Remote Err"},  // remote at the 0 % member wins over the status
        {4 + 6 * 128, "Not Found"},           {1 + 6 * 128, ""}, {2 + 6 * 128, "Error"},
        {3 + 6 * 128, "Disconnected"},        {0, "Unknown"},
    };
    for (const auto& c : cases) EXPECT_EQ(SensorState2::fromInt(c.word)->toStringFa(), c.label) << c.word;
}

TEST(SensorSM1, LiveValuesRoundTrip) {
    // Sensor 3 has a null second value and packed state 1889; "s" takes part in equality, as the
    // 1888 comparison shows.
    const char* live = R"({"i":3,"values":[21.5,null,12.0],"s":1889})";
    const SensorSM1 s = SensorSM1::fromMap(J(live));
    EXPECT_EQ(T(s.toMap()), N(live));
    // toString shows only the first value, and shows it as empty when the list is empty.
    EXPECT_EQ(s.toString(), "{i:3, v1:21.5}");
    // The integer 12 is written back as the real 12.0, and "i" comes out first.
    EXPECT_EQ(T(SensorSM1::fromMap(J(R"({"values":[12],"i":1})")).toMap()), N(R"({"i":1,"values":[12.0]})"));
    EXPECT_EQ(SensorSM1::fromMap(J(R"({"i":1,"values":[]})")).toString(), "{i:1, v1:}");
    EXPECT_EQ(SensorSM1::fromMap(J(live)), s);
    EXPECT_FALSE(SensorSM1::fromMap(J(R"({"i":3,"values":[21.5,null,12.0],"s":1888})")) == s);
}

TEST(SensorCM1, ConfigurationRoundTrips) {
    // A record with every optional part (constraint data, one value, a lookup table and a tarno
    // record) that must write back to the same text.
    const char* virtualSensor = R"({"i":4,"n":"Tank","t":5,"st":41,"p":50,"s":1,"cl":6,"cr":6,"pe":0,
        "cd":{"imx":1023,"imn":0,"omx":100,"omn":0},
        "values":[{"n":"Level","v":42.5,"t":5,"m":1,"lo":0.0,"hi":100.0,"d":0.5,"p":60.0,"j":0.1}],
        "lut":{"x":[0.0,1.0],"y":[0.0,100.0]},"tarno":{"t":2,"max":180.0,"min":10.0,"vol":1000.0,"ts":1.0,"te":2.0}})";
    const SensorCM1 s = SensorCM1::fromMap(J(virtualSensor));
    EXPECT_EQ(T(s.toMap()), N(virtualSensor));
    EXPECT_EQ(s.subtype, SensorSubtype_t::SensorSubtype_WL_CYL_VER);
    EXPECT_EQ(s.toString(),
              "{i:4, n:Tank, t:{v:5, n:WaterLevel_percent}, st:{v:41, n:SensorSubtype_WL_CYL_VER}, "
              "p:50, cd:{imx: 1023, imn: 0, omx: 100, omn: 0}}");

    // Truncating integers, whole reals written as reals, codes outside the tables unset.
    const SensorCM1 loose =
        SensorCM1::fromMap(J(R"({"i":1,"t":9,"st":99,"p":50.9,"values":[{"v":3,"t":77}]})"));
    // "p" 50.9 is truncated to 50 and "v" 3 is written as 3.0. The unknown type 9 and subtype 99
    // are dropped, while the unknown value type 77 is written as null.
    EXPECT_EQ(T(loose.toMap()), N(R"({"i":1,"p":50,"values":[{"v":3.0,"t":null}]})"));
}

TEST(SensorCM1, NestedRecordRules) {
    // Nested records are lenient: null items in "x" are skipped, a non-array "y" stays unset, and
    // a non-object "tarno" or "lut" leaves that record unset.
    const SensorCM1 s = SensorCM1::fromMap(J(R"({"i":1,"lut":{"x":[1,null,2.5],"y":"no"},"tarno":5})"));
    ASSERT_TRUE(s.lut);
    EXPECT_EQ(*s.lut->x, (std::vector<double>{1.0, 2.5}));
    EXPECT_FALSE(s.lut->y);
    EXPECT_FALSE(s.tarno);
    EXPECT_EQ(s.lut->toString(), "{x:[1.0, 2.5], y:null}");
    EXPECT_FALSE(SensorCM1::fromMap(J(R"({"i":1,"lut":[1,2]})")).lut);
    // An empty LutData writes no keys, while SensorValue writes "v" and "t" and
    // SensorConstrainData writes all four bounds, as null when unset.
    EXPECT_EQ(T(LutData().toMap()), "{}");
    EXPECT_EQ(T(SensorValue::fromMap(J(R"({"n":""})")).toMap()), N(R"({"v":null,"t":null})"));
    EXPECT_EQ(T(SensorConstrainData().toMap()), N(R"({"imx":null,"imn":null,"omx":null,"omn":null})"));

    // Wrong kinds of scalar inside a record still throw, for example a non-object "cd", a string
    // id, a real type, a real bound or a string inside "x".
    for (const char* bad :
         {R"({"i":1,"cd":5})", R"({"i":1,"n":3})", R"({"i":"1"})", R"({"i":1,"t":2.0})", R"({"i":1,"s":"1"})",
          R"({"i":1,"cd":{"imx":1.5}})", R"({"i":1,"values":[{"v":"1"}]})", R"({"i":1,"lut":{"x":["a"]}})",
          R"({"i":1,"tarno":{"max":"1"}})"})
        EXPECT_THROW(SensorCM1::fromMap(J(bad)), JsonTypeError) << bad;
}

TEST(SensorValueVM, ValueTextWithUnit) {
    struct Case {
        std::optional<double> value;
        std::optional<SensorType_t> type;
        const char* text;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Each unit has its own precision: one decimal for temperature and humidity, and two for the
    // raw level in metres. Power has no unit, and both infinity and no value show a dash.
    const Case cases[] = {
        {21.456, SensorType_t::Temperature, "21.5°"},
        {1.234, SensorType_t::WaterLevel_raw, "1.23m"},
        {12, SensorType_t::WaterLevel_liter, "12.0L"},
        {3, std::nullopt, "3.0"},
        {55.55, SensorType_t::Humidity, "55.5%"},
        {1234567.0, SensorType_t::WaterLevel_power, "1234567.0"},
        {20, SensorType_t::TemperatureHumidity, "20.0°C/%"},
        {inf, SensorType_t::Temperature, "—"},
        {std::nullopt, SensorType_t::Temperature, "—"},
    };
    for (const auto& c : cases) {
        SensorValueVM vm;
        vm.value = c.value;
        vm.type = c.type;
        EXPECT_EQ(vm.to_string_for_ui(), QString::fromUtf8(c.text)) << c.text;
    }
    // A type code outside the table prints "?" followed by the code.
    EXPECT_EQ(SensorType_t::toStringFa(9), "?9");
    EXPECT_EQ(SensorType_t::toStringFa(7), "pw");
}

}  // namespace
