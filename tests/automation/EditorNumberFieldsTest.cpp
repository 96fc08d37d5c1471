// The number fields of the condition editor and the action editors, each saved four ways: untouched,
// cleared, holding text that does not read as a number, and holding 0. Each field sends what its own
// screen promises for an empty or unreadable text: a hold time or a switch timing is left out (no "to",
// no "dur", no "del"); a sensor threshold and a ring length must hold a number, so the save stops with
// their error and nothing is written. A typed 0 goes out as 0. An untouched field sends the value as
// the module stored it (all decimals, the same number form), and every other field too.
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

// A switch action editor opened on `stored`: its fields start with the stored timings as the page shows
// them; `edit` sets the duration or the delay text, then the action is saved.
std::string savedSwitch(const char* stored, const std::function<void(rule_edit::SwitchInput&)>& edit) {
    auto action = std::unique_ptr<ThenBase>(ThenBase::fromMap(J(stored)));
    auto& sw = static_cast<ThenSwitch&>(*action);
    rule_edit::SwitchInput in{sw.i, sw.s, rule_edit::secondsText(sw.dur), rule_edit::secondsText(sw.del)};
    edit(in);
    const rule_edit::EditorErrors e = rule_edit::saveSwitch(sw, in);
    if (!e.ok()) return "error";
    return T(sw.toMap());
}

std::string savedCall(const char* stored, const QString& ring) {
    auto action = std::unique_ptr<ThenBase>(ThenBase::fromMap(J(stored)));
    auto& call = static_cast<ThenCall&>(*action);
    const rule_edit::EditorErrors e = rule_edit::saveCall(call, {QStringLiteral("+1"), true, ring});
    if (!e.ok()) return e.duration ? "error: " + e.duration->toStdString() : "error";
    return T(call.toMap());
}

std::string expectedForm(const char* expected) {
    return std::string(expected).rfind("error", 0) == 0 ? std::string(expected) : N(expected);
}

const char* kSensor = R"([{"t":30,"i":3,"i2":0,"v":21.375000000000004,"c":1,"to":7}])";
const char* kSwitch = R"({"t":1,"i":1,"s":1,"dur":10,"del":2})";

TEST(EditorNumberFields, EachFieldSendsWhatItsScreenSaysForEmptyUnreadableAndZero) {
    const IfType sensor = IfType::Sensor;
    // What the field holds at save; none: left as it opened.
    using Save = std::function<std::string(const std::optional<QString>&)>;
    const auto holdOf = [](const char* stored, IfType kind, int64_t id,
                           std::optional<int64_t> index) -> Save {
        return [=](const std::optional<QString>& text) {
            return savedGroup(stored, [&](IftIfState& s) {
                if (text) row(s, kind, id, index).hold = *text;
            });
        };
    };
    const auto securityHold = [](const char* stored, QString IftIfState::*hold) -> Save {
        return [=](const std::optional<QString>& text) {
            return savedGroup(stored, [&](IftIfState& s) {
                if (text) s.*hold = *text;
            });
        };
    };
    const auto switchField = [](QString rule_edit::SwitchInput::*field) -> Save {
        return [=](const std::optional<QString>& text) {
            return savedSwitch(kSwitch, [&](rule_edit::SwitchInput& in) {
                if (text) in.*field = *text;
            });
        };
    };
    struct Case {
        const char* field;
        Save save;
        const char* untouched;
        const char* cleared;
        const char* unreadable;  // "abc"
        const char* zero;        // "0"
    };
    const Case cases[] = {
        {"input hold", holdOf(R"([{"t":1,"i":1,"v":1,"to":7}])", IfType::DI_Trigger, 1, std::nullopt),
         R"([{"t":1,"i":1,"i2":null,"v":1.0,"to":7}])", R"([{"t":1,"i":1,"i2":null,"v":1.0}])",
         R"([{"t":1,"i":1,"i2":null,"v":1.0}])", R"([{"t":1,"i":1,"i2":null,"v":1.0,"to":0}])"},
        {"output hold", holdOf(R"([{"t":2,"i":2,"v":0,"to":7}])", IfType::DO_Trigger, 2, std::nullopt),
         R"([{"t":2,"i":2,"i2":null,"v":0.0,"to":7}])", R"([{"t":2,"i":2,"i2":null,"v":0.0}])",
         R"([{"t":2,"i":2,"i2":null,"v":0.0}])", R"([{"t":2,"i":2,"i2":null,"v":0.0,"to":0}])"},
        {"sensor hold", holdOf(kSensor, sensor, 3, 0), kSensor,
         R"([{"t":30,"i":3,"i2":0,"v":21.375000000000004,"c":1}])",
         R"([{"t":30,"i":3,"i2":0,"v":21.375000000000004,"c":1}])",
         R"([{"t":30,"i":3,"i2":0,"v":21.375000000000004,"c":1,"to":0}])"},
        {"Internet hold",
         holdOf(R"([{"t":40,"i":0,"v":1,"to":7}])", IfType::IntertnetConnection_Trigger, 0, std::nullopt),
         R"([{"t":40,"i":0,"i2":null,"v":1.0,"to":7}])", R"([{"t":40,"i":0,"i2":null,"v":1.0}])",
         R"([{"t":40,"i":0,"i2":null,"v":1.0}])", R"([{"t":40,"i":0,"i2":null,"v":1.0,"to":0}])"},
        {"security mode hold",
         securityHold(R"([{"t":70,"i":0,"i2":0,"v":2.0,"to":7}])", &IftIfState::securityModeHold),
         R"([{"t":70,"i":0,"i2":0,"v":2.0,"to":7}])", R"([{"t":70,"i":0,"i2":0,"v":2.0}])",
         R"([{"t":70,"i":0,"i2":0,"v":2.0}])", R"([{"t":70,"i":0,"i2":0,"v":2.0,"to":0}])"},
        {"alarm status hold",
         securityHold(R"([{"t":71,"i":0,"i2":0,"v":7.0,"to":7}])", &IftIfState::alarmHold),
         R"([{"t":71,"i":0,"i2":0,"v":7.0,"to":7}])", R"([{"t":71,"i":0,"i2":0,"v":7.0}])",
         R"([{"t":71,"i":0,"i2":0,"v":7.0}])", R"([{"t":71,"i":0,"i2":0,"v":7.0,"to":0}])"},
        {"sensor threshold",
         [](const std::optional<QString>& text) {
             return savedGroup(kSensor, [&](IftIfState& s) {
                 if (text) row(s, IfType::Sensor, 3, 0).threshold = *text;
             });
         },
         kSensor, "error: Enter a number for each sensor threshold.",
         "error: Enter a number for each sensor threshold.",
         R"([{"t":30,"i":3,"i2":0,"v":0.0,"c":1,"to":7}])"},
        {"switch duration", switchField(&rule_edit::SwitchInput::duration), kSwitch,
         R"({"t":1,"i":1,"s":1,"del":2})", R"({"t":1,"i":1,"s":1,"del":2})",
         R"({"t":1,"i":1,"s":1,"dur":0,"del":2})"},
        {"switch delay", switchField(&rule_edit::SwitchInput::delay), kSwitch,
         R"({"t":1,"i":1,"s":1,"dur":10})", R"({"t":1,"i":1,"s":1,"dur":10})",
         R"({"t":1,"i":1,"s":1,"dur":10,"del":0})"},
        {"call ring",
         [](const std::optional<QString>& text) {
             return savedCall(R"({"t":4,"ph":"+1","dur":20})", text.value_or(QStringLiteral("20")));
         },
         R"({"t":4,"ph":"+1","dur":20})", "error: Enter a number", "error: Enter a number",
         "error: Enter a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(c.save(std::nullopt), expectedForm(c.untouched)) << "untouched";
        EXPECT_EQ(c.save(QString()), expectedForm(c.cleared)) << "cleared";
        EXPECT_EQ(c.save(QStringLiteral(" ")), expectedForm(c.cleared)) << "blank";
        EXPECT_EQ(c.save(QStringLiteral("abc")), expectedForm(c.unreadable)) << "unreadable";
        EXPECT_EQ(c.save(QStringLiteral("0")), expectedForm(c.zero)) << "zero";
    }
}

// Values a field shows differently from how the module stored them.
TEST(EditorNumberFields, UntouchedFieldsLeaveAsStored) {
    const auto nothing = [](rule_edit::SwitchInput&) {};
    // A hold of 0 shows an empty field, so it goes without "to" (0 and none hold the same).
    EXPECT_EQ(savedGroup(R"([{"t":40,"i":0,"v":0,"to":0}])", [](IftIfState&) {}),
              N(R"([{"t":40,"i":0,"i2":null,"v":0.0}])"));
    // Timings the page cannot read back from its own text go out as stored unless they are edited.
    EXPECT_EQ(savedSwitch(R"({"t":1,"i":1,"s":1,"dur":-1,"del":12345678901})", nothing),
              N(R"({"t":1,"i":1,"s":1,"dur":-1,"del":12345678901})"));
    EXPECT_EQ(savedSwitch(R"({"t":1,"i":1,"s":0})", nothing), N(R"({"t":1,"i":1,"s":0})"));
    // Typed in Persian digits, read as ASCII.
    EXPECT_EQ(savedSwitch(kSwitch, [](rule_edit::SwitchInput& in) { in.duration = QStringLiteral("۴۵"); }),
              N(R"({"t":1,"i":1,"s":1,"dur":45,"del":2})"));
    // A new sensor row with nothing typed has no threshold.
    EXPECT_EQ(
        savedGroup("[]",
                   [](IftIfState& s) { s.switchSensorRow(IftIfState::key(IfType::Sensor, 3, 0), true); }),
        "error: Enter a number for each sensor threshold.");
}

}  // namespace
