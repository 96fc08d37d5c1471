// The number fields of the condition editor and the action editors, saved with one field typed: the
// typed value goes out, every other field leaves exactly as the module stored it (all decimals, the
// same number form). A field that does not read as a number (cleared, or letters) keeps the stored
// value, or, where it must hold one (a threshold, a ring length), stops the save with its error so
// that nothing is written over the stored value.
#include <gtest/gtest.h>

#include <functional>

#include "ConditionModuleFixtures.h"
#include "automation/IftIfState.h"
#include "automation/RuleEditorLogic.h"
#include "models/ModuleVMAutomation.h"

using namespace conditionfixtures;

namespace {

// The condition editor opened on `stored`, one edit made as the fields would make it, then saved.
std::string savedGroup(const char* stored, const std::function<void(IftIfState&)>& edit) {
    const ModuleVM module = fullModule();
    IftIfState state;
    state.hydrateFromIff(group(stored));
    ensureCardRows(state, module, conditionCardsOf(module));
    edit(state);
    const IftIfState::SaveResult r = state.save();
    if (r.error) return "error: " + r.error->toStdString();
    return T(written(r.conditions));
}

DioFieldState& row(IftIfState& s, IfType kind, int64_t id, std::optional<int64_t> index = std::nullopt) {
    return *s.field(IftIfState::key(kind, id, index));
}

// An action editor opened on `stored`, its fields as the user left them, then saved.
std::string savedSwitch(const char* stored, const char* duration, const char* delay) {
    auto action = std::unique_ptr<ThenBase>(ThenBase::fromMap(J(stored)));
    auto& sw = static_cast<ThenSwitch&>(*action);
    const rule_edit::EditorErrors e =
        rule_edit::saveSwitch(sw, {sw.i, sw.s, QString::fromUtf8(duration), QString::fromUtf8(delay)});
    if (!e.ok()) return "error";
    return T(sw.toMap());
}

std::string savedCall(const char* stored, const char* phone, const char* ring) {
    auto action = std::unique_ptr<ThenBase>(ThenBase::fromMap(J(stored)));
    auto& call = static_cast<ThenCall&>(*action);
    const rule_edit::EditorErrors e =
        rule_edit::saveCall(call, {QString::fromUtf8(phone), true, QString::fromUtf8(ring)});
    if (!e.ok()) return e.duration ? "error: " + e.duration->toStdString() : "error";
    return T(call.toMap());
}

const char* kSensor = R"([{"t":30,"i":3,"i2":0,"v":21.375000000000004,"c":1,"to":7}])";

TEST(EditorNumberFields, OneFieldEditedTheRestLeaveAsStored) {
    const IfType sensor = IfType::Sensor;
    const IfType internet = IfType::IntertnetConnection_Trigger;
    struct Case {
        const char* name;
        std::function<std::string()> save;
        const char* expected;  // a JSON form, or "error: ..."
    };
    const Case cases[] = {
        // Condition editor: thresholds and hold times.
        {"sensor hold typed, threshold untouched with all its decimals",
         [&] { return savedGroup(kSensor, [&](IftIfState& s) { row(s, sensor, 3, 0).hold = "9"; }); },
         R"([{"t":30,"i":3,"i2":0,"v":21.375000000000004,"c":1,"to":9}])"},
        {"sensor threshold typed, hold untouched",
         [&] { return savedGroup(kSensor, [&](IftIfState& s) { row(s, sensor, 3, 0).threshold = "19.5"; }); },
         R"([{"t":30,"i":3,"i2":0,"v":19.5,"c":1,"to":7}])"},
        {"sensor threshold cleared stops the save",
         [&] { return savedGroup(kSensor, [&](IftIfState& s) { row(s, sensor, 3, 0).threshold = ""; }); },
         "error: Enter a number for each sensor threshold."},
        {"sensor threshold of letters stops the save",
         [&] { return savedGroup(kSensor, [&](IftIfState& s) { row(s, sensor, 3, 0).threshold = "abc"; }); },
         "error: Enter a number for each sensor threshold."},
        {"sensor hold cleared keeps the stored one",
         [&] { return savedGroup(kSensor, [&](IftIfState& s) { row(s, sensor, 3, 0).hold = ""; }); },
         R"([{"t":30,"i":3,"i2":0,"v":21.375000000000004,"c":1,"to":7}])"},
        {"Internet hold cleared keeps the stored one",
         [&] {
             return savedGroup(R"([{"t":40,"i":0,"v":1,"to":5}])",
                               [&](IftIfState& s) { row(s, internet, 0).hold = ""; });
         },
         R"([{"t":40,"i":0,"i2":null,"v":1.0,"to":5}])"},
        {"a stored hold of 0 (shown empty) stays 0",
         [&] { return savedGroup(R"([{"t":40,"i":0,"v":0,"to":0}])", [](IftIfState&) {}); },
         R"([{"t":40,"i":0,"i2":null,"v":0.0,"to":0}])"},
        {"security mode hold cleared keeps the stored one",
         [&] {
             return savedGroup(R"([{"t":70,"i":0,"i2":0,"v":2.0,"to":30}])",
                               [](IftIfState& s) { s.securityModeHold = ""; });
         },
         R"([{"t":70,"i":0,"i2":0,"v":2.0,"to":30}])"},
        {"alarm hold typed",
         [&] {
             return savedGroup(R"([{"t":71,"i":0,"i2":0,"v":1.0,"to":30}])",
                               [](IftIfState& s) { s.alarmHold = "45"; });
         },
         R"([{"t":71,"i":0,"i2":0,"v":1.0,"to":45}])"},
        {"a new sensor row with nothing typed has no value to keep",
         [&] {
             return savedGroup(
                 "[]", [&](IftIfState& s) { s.switchSensorRow(IftIfState::key(sensor, 3, 0), true); });
         },
         "error: Enter a number for each sensor threshold."},
        // Switch action: duration and delay.
        {"switch duration typed, delay untouched",
         [] { return savedSwitch(R"({"t":1,"i":1,"s":1,"dur":10,"del":2})", "45", "2"); },
         R"({"t":1,"i":1,"s":1,"dur":45,"del":2})"},
        {"switch delay cleared keeps the stored one",
         [] { return savedSwitch(R"({"t":1,"i":1,"s":1,"dur":10,"del":2})", "45", ""); },
         R"({"t":1,"i":1,"s":1,"dur":45,"del":2})"},
        {"switch duration cleared keeps the stored one",
         [] { return savedSwitch(R"({"t":1,"i":1,"s":1,"dur":10,"del":2})", " ", "3"); },
         R"({"t":1,"i":1,"s":1,"dur":10,"del":3})"},
        {"switch fields left empty on an action without them add nothing",
         [] { return savedSwitch(R"({"t":1,"i":1,"s":0})", "", ""); }, R"({"t":1,"i":1,"s":0})"},
        // Call action: the ring length.
        {"call number typed, ring untouched",
         [] { return savedCall(R"({"t":4,"ph":"+1","dur":20})", "+49 30 1", "20"); },
         R"({"t":4,"ph":"+49 30 1","dur":20})"},
        {"call ring cleared stops the save",
         [] { return savedCall(R"({"t":4,"ph":"+1","dur":20})", "+1", ""); }, "error: Enter a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string expected =
            std::string(c.expected).rfind("error", 0) == 0 ? std::string(c.expected) : N(c.expected);
        EXPECT_EQ(c.save(), expected);
    }
}

}  // namespace
