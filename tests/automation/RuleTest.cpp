/*
 * Tests that an automation rule read from a JSON map writes back in two forms: a current form with
 * short keys, and a legacy form that uses "id" and "id2" and leaves out nulls. Each test builds
 * rules only through IFTTM::fromMap. It then compares toMap or toMap_v0 against an expected map,
 * with both sides passed through the same helpers so that key order and number spelling cannot
 * cause a mismatch. Other tests cover the inputs that must throw, equality by id, and the kinds
 * and order kept for conditions and actions.
 */
#include <gtest/gtest.h>

#include "FakeModuleView.h"
#include "automation/IFTTM.h"
#include "utils/Json.h"

namespace {

// Two condition groups, the second a time-range condition with st/et and all seven bits of dw set,
// and three actions; the legacy twin below differs only in "id" for "i" and in dropping "i2":null.
constexpr const char* kExample =
    R"({"i":3,"ifs":[[{"t":1,"i":0,"i2":null,"v":1.0}],[{"t":50,"st":3600,"et":7200,"dw":127}]],)"
    R"("thens":[{"t":1,"i":2,"s":1},{"t":20,"del":60},{"t":1,"i":2,"s":0}],"e":1,"rp":300})";
constexpr const char* kExampleLegacy =
    R"({"id":3,"ifs":[[{"t":1,"id":0,"v":1.0}],[{"t":50,"st":3600,"et":7200,"dw":127}]],)"
    R"("thens":[{"t":1,"id":2,"s":1},{"t":20,"del":60},{"t":1,"id":2,"s":0}],"e":1,"rp":300})";

// Both directions are checked: current to legacy, and legacy back to current, so neither form
// loses a field the other keeps.
TEST(Rules, BothFormsOfTheExample) {
    const IFTTM r = IFTTM::fromMap(J(kExample));
    EXPECT_EQ(T(r.toMap()), T(J(kExample)));
    EXPECT_EQ(T(r.toMap_v0()), T(J(kExampleLegacy)));
    // A module's legacy list reads back into the same rule.
    EXPECT_EQ(T(IFTTM::fromMap(J(kExampleLegacy)).toMap()), T(J(kExample)));
}

TEST(Rules, WrittenForms) {
    struct Case {
        const char* in;
        const char* current;
        const char* legacy;
    };
    // Each row is one input and its two expected written forms.
    const Case cases[] = {
        // Keys out of order come back in the table's order; rp 0 and negative are not written.
        {R"({"rp":0,"e":0,"n":"Night","thens":[],"ifs":[],"i":1})",
         R"({"i":1,"ifs":[],"thens":[],"n":"Night","e":0})",
         R"({"id":1,"ifs":[],"thens":[],"n":"Night","e":0})"},
        {R"({"i":2,"ifs":[],"repeatPeriod":-5})", R"({"i":2,"ifs":[],"thens":[]})",
         R"({"id":2,"ifs":[],"thens":[]})"},
        // One empty group stays in both forms.
        {R"({"i":3,"ifs":[[]]})", R"({"i":3,"ifs":[[]],"thens":[]})", R"({"id":3,"ifs":[[]],"thens":[]})"},
        // Legacy: nulls go at every depth, "i2" 0 stays as "id2".
        {R"({"ifs":[[{"t":30,"i":1,"i2":0,"v":2},{"t":2,"i":4}]],"thens":[{"t":1,"i":1},{"t":2}]})",
         R"({"i":null,"ifs":[[{"t":30,"i":1,"i2":0,"v":2.0},{"t":2,"i":4,"i2":null,"v":null}]],)"
         R"("thens":[{"t":1,"i":1,"s":null},{"t":2,"message":null}]})",
         R"({"ifs":[[{"t":30,"id":1,"id2":0,"v":2.0},{"t":2,"id":4}]],"thens":[{"t":1,"id":1},{"t":2}]})"},
        // Aliases and numbers as text.
        {R"({"id":"7","ifs":[],"repeatPeriod":"60"})", R"({"i":7,"ifs":[],"thens":[],"rp":60})",
         R"({"id":7,"ifs":[],"thens":[],"rp":60})"},
        // Unreadable numbers leave the field empty instead of failing.
        {R"({"i":"x","ifs":[],"rp":"y"})", R"({"i":null,"ifs":[],"thens":[]})", R"({"ifs":[],"thens":[]})"},
    };
    // Every input is parsed once and written twice, and the input text is attached to any failure.
    for (const auto& c : cases) {
        const IFTTM r = IFTTM::fromMap(J(c.in));
        EXPECT_EQ(T(r.toMap()), T(J(c.current))) << c.in;
        EXPECT_EQ(T(r.toMap_v0()), T(J(c.legacy))) << c.in;
    }
}

// Each input must throw JsonTypeError: "e" given as a boolean or a fraction, "ifs" absent, null,
// an object or not a list of lists, a condition of type 3, a non-string name, "thens" not a list
// of objects, an action of type 6, or a bare string.
TEST(Rules, MalformedRulesFail) {
    const char* cases[] = {
        R"({"i":1,"ifs":[],"e":true})",
        R"({"i":1,"ifs":[],"e":1.0})",
        R"({"i":1})",
        R"({"ifs":null})",
        R"({"ifs":{}})",
        R"({"ifs":[{}]})",
        R"({"ifs":[[1]]})",
        R"({"ifs":[[{"t":3}]]})",
        R"({"ifs":[],"n":5})",
        R"({"ifs":[],"thens":{}})",
        R"({"ifs":[],"thens":[1]})",
        R"({"ifs":[],"thens":[{"t":6}]})",
        R"("rule")",
    };
    for (const char* c : cases) EXPECT_THROW(IFTTM::fromMap(J(c)), JsonTypeError) << c;
}

// Equality looks only at the id: the two rules differ in name, key spelling and conditions, yet
// compare equal because both have id 4.
TEST(Rules, SameRuleBySameId) {
    const IFTTM a = IFTTM::fromMap(J(R"({"i":4,"n":"A","ifs":[]})"));
    const IFTTM b = IFTTM::fromMap(J(R"({"id":4,"n":"B","ifs":[[{"t":40}]]})"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(IFTTM{}, IFTTM{});
    EXPECT_NE(a, IFTTM{});
}

// Type 50 reads back as TimeRange_Trigger and type 20 as DELAY. With no module view, the action on
// output 2 is named by its index plus one, "Output 3".
TEST(Rules, ConditionsAndActionsKeepTheirKindsAndOrder) {
    const IFTTM r = IFTTM::fromMap(J(kExample));
    ASSERT_EQ(r.ifs.size(), 2u);
    EXPECT_EQ(r.ifs[1][0]->type(), IfType::TimeRange_Trigger);
    ASSERT_EQ(r.thens.size(), 3u);
    EXPECT_EQ(r.thens[1]->getType(), ThenType::DELAY);
    EXPECT_EQ(r.thens[2]->to_string_for_ui(AutomationModuleView::none()), "Turn output Output 3 Off");
}

}  // namespace
