/*
 * Checks the controller model AutomaticControlM. Reading from a map is strict, and writing uses a
 * fixed key order that reads back unchanged. Also covered are the threshold view derived from
 * setpoint and hysteresis, equality and hashing, copying with a new name, the debug text, and the
 * kind labels of AC_t. An unknown kind code is kept rather than rejected.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "FakeModuleView.h"
#include "automation/AutomaticControlM.h"
#include "utils/Json.h"

namespace {

// Keys are written in one fixed order, whatever order they were read in. "i" and "t" are written
// in every case, with "i" as null when it is missing. A null or empty name and a null setpoint are
// left out. Whole setpoints and hysteresis values are written as doubles, so 1 becomes 1.0.
TEST(Controllers, ReadAndWriteInTableOrder) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"st":30,"h":1,"s":21.0,"oin":1,"io":3,"i2":0,"i1":2,"t":1,"e":1,"n":"Heater","i":1})",
         R"({"i":1,"n":"Heater","e":1,"t":1,"i1":2,"i2":0,"io":3,"oin":1,"s":21.0,"h":1.0,"st":30})"},
        {R"({"i":2,"t":1,"s":20,"h":2})", R"({"i":2,"t":1,"s":20.0,"h":2.0})"},
        {R"({"t":2,"n":""})", R"({"i":null,"t":2})"},
        {R"({"i":null,"t":0,"n":null,"s":null})", R"({"i":null,"t":0})"},
        // A kind newer than this client is kept and written back as it came.
        {R"({"i":1,"t":7,"s":1.5})", R"({"i":1,"t":7,"s":1.5})"},
    };
    for (const auto& [in, out] : cases) {
        const auto c = AutomaticControlM::fromMap(J(in));
        EXPECT_EQ(T(c.toMap()), T(J(out))) << in;
        EXPECT_EQ(T(AutomaticControlM::fromMap(c.toMap()).toMap()), T(J(out))) << in;
    }
    // Code 7 is unlisted, so fromInt gives nullopt. Reading still keeps it as a type whose label
    // is its number.
    const auto unknown = AutomaticControlM::fromMap(J(R"({"i":1,"t":7})"));
    ASSERT_TRUE(unknown.type);
    EXPECT_FALSE(unknown.type->isListed());
    EXPECT_EQ(AC_t::fromInt(7), std::nullopt);
    EXPECT_EQ(unknown.type->toLocalizedString(), "7");
    EXPECT_EQ(AutomaticControlM::fromMap(J(R"({"t":1,"n":"x"})")),
              AutomaticControlM::fromMap(J(R"({"n":"x","t":1})")));
}

// Reading fails without "t" or with a "t" that is not an integer; null, text and 1.0 all fail.
// Every other field must have its exact JSON type, "st" must be whole, and the top level must be a
// map.
TEST(Controllers, StrictReadingFails) {
    const char* cases[] = {
        R"({"i":1})",         R"({"i":1,"t":"1"})",  R"({"t":null})",       R"({"t":1.0})",
        R"({"i":"1","t":1})", R"({"t":1,"n":3})",    R"({"t":1,"e":true})", R"({"t":1,"s":"20"})",
        R"({"t":1,"h":[1]})", R"({"t":1,"st":1.5})", R"({"t":1,"io":"3"})", R"([1])",
    };
    for (const char* c : cases) EXPECT_THROW(AutomaticControlM::fromMap(J(c)), JsonTypeError) << c;
}

// Thresholds are the setpoint minus and plus the hysteresis, so 20 and 2 give 18 and 22.
// setThresholds sets the midpoint and half the span: 18 and 24 give 21 and 3, and 20.3 and 30 give
// 25.15 and 4.85. Reversed bounds give a negative hysteresis.
TEST(Controllers, Thresholds) {
    AutomaticControlM c = AutomaticControlM::fromMap(J(R"({"i":2,"t":1,"s":20,"h":2})"));
    EXPECT_EQ(c.lowerThreshold(), 18.0);
    EXPECT_EQ(c.upperThreshold(), 22.0);
    EXPECT_TRUE(c.setThresholds(18, 24));
    EXPECT_EQ(c.setpoint, 21.0);
    EXPECT_EQ(c.hysteresis, 3.0);
    EXPECT_TRUE(c.setThresholds(24, 18));
    EXPECT_EQ(c.setpoint, 21.0);
    EXPECT_EQ(c.hysteresis, -3.0);
    EXPECT_TRUE(c.setThresholds(20.3, 30));
    EXPECT_DOUBLE_EQ(*c.setpoint, 25.15);
    EXPECT_DOUBLE_EQ(*c.hysteresis, 4.85);
    // A threshold that is not a finite number changes nothing.
    EXPECT_FALSE(c.setThresholds(std::numeric_limits<double>::quiet_NaN(), 30));
    EXPECT_FALSE(c.setThresholds(1, std::numeric_limits<double>::infinity()));
    // Both bounds are finite here, yet the call is still rejected, and the setpoint keeps 25.15.
    EXPECT_FALSE(c.setThresholds(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()));
    EXPECT_DOUBLE_EQ(*c.setpoint, 25.15);
    // Without both a setpoint and a hysteresis, there are no thresholds.
    EXPECT_EQ(AutomaticControlM{}.lowerThreshold(), std::nullopt);
    EXPECT_EQ((AutomaticControlM{.setpoint = 1.0}.upperThreshold()), std::nullopt);
}

// A copy compares equal and hashes the same. Changing output_inverted or the kind breaks equality.
// copyWith replaces only the name, and copyWith with no argument keeps it. toString shows a null
// name as "null" and the kind by its name() form.
TEST(Controllers, EqualityCopyAndDebugText) {
    const AutomaticControlM a = AutomaticControlM::fromMap(
        J(R"({"i":1,"e":1,"t":1,"i1":2,"i2":0,"io":3,"oin":1,"s":21.0,"h":1.0,"st":30})"));
    AutomaticControlM b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    b.output_inverted = 0;
    EXPECT_NE(a, b);
    EXPECT_NE(a, AutomaticControlM::fromMap(
                     J(R"({"i":1,"e":1,"t":8,"i1":2,"i2":0,"io":3,"oin":1,"s":21.0,"h":1.0,"st":30})")));

    const AutomaticControlM renamed = a.copyWith(QString("Fan"));
    EXPECT_EQ(renamed.name, "Fan");
    EXPECT_EQ(renamed.copyWith().name, "Fan");
    EXPECT_EQ(renamed.setpoint, a.setpoint);

    EXPECT_EQ(a.toString(),
              "AutomaticcontrolM{id: 1, name: null, enabled: 1, type: BANG BANG, i1: 2, i2: 0, oid: 3, "
              "setpoint: 21.0, hysteresis: 1.0, stable_time_s: 30}");
}

// name() gives the enumerator spelling with a space, while toLocalizedString gives the English
// label.
TEST(Controllers, KindLabelsInEnglish) {
    EXPECT_EQ(AC_t(AC_t::NA).toLocalizedString(), "N/A");
    EXPECT_EQ(AC_t(AC_t::BANG_BANG).toLocalizedString(), "Bang-Bang");
    EXPECT_EQ(AC_t(AC_t::PID).toLocalizedString(), "PID");
    EXPECT_EQ(AC_t(AC_t::BANG_BANG).name(), "BANG BANG");
    EXPECT_EQ(AC_t::fromInt(2), AC_t(AC_t::PID));
}

}  // namespace
