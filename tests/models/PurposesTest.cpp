/*
 * Checks how a ModuleVM works out its four dashboard purposes (security, water, watering and home
 * control) from a module's config, state and item collections, and how it labels and rates the
 * security-system state. Each table row builds a view model through withCollections, or through
 * the v0 or v1 helpers, and compares the four flags as one Purposes value. A failure therefore
 * prints all four flags next to the row name. The rows show several rules: declared purposes in
 * "dp" take over from guessed ones, and keywords count inside any output name. They also show that
 * watering guessed from a name needs both the schedule capability and a schedule.
 */
#include <gtest/gtest.h>

#include "ViewModelTestUtil.h"
#include "automation/ScheduleM.h"
#include "models/DoutM1.h"
#include "models/GroupM.h"
#include "models/SceneM.h"
#include "models/SensorCM1.h"

namespace {

// The four purpose flags as one value, so each row needs a single EXPECT_EQ; the defaulted ==
// compares them field by field.
struct Purposes {
    bool security, water, watering, homeControl;
    bool operator==(const Purposes&) const = default;
};

// Lets gtest print a mismatched Purposes as named flags rather than as raw bytes.
std::ostream& operator<<(std::ostream& os, const Purposes& p) {
    return os << "{security " << p.security << ", water " << p.water << ", watering " << p.watering
              << ", home control " << p.homeControl << "}";
}

// Reads the four hasDashboard…Purpose answers in the same field order as Purposes.
Purposes of(const ModuleVM& vm) {
    return {vm.hasDashboardSecurityPurpose(), vm.hasDashboardWaterPurpose(), vm.hasDashboardWateringPurpose(),
            vm.hasDashboardHomeControlPurpose()};
}

// Builds a protocol-1 view model that is disconnected, with nullptr as the fifth argument, from
// config text, state text and the given collections.
ModuleVM withCollections(const char* config, const char* state, const ModuleVM::Collections& c) {
    return ModuleVM::from_config_state_v1(cfg(config), st(state), WSReconnectStatus::disconnected, nullptr,
                                          c);
}

TEST(DashboardPurposes, DeclaredOrGuessed) {
    // Each Collections below holds an output, schedule, scene or sensor for module "M", and its
    // name or fields steer one guess.
    ModuleVM::Collections relay;
    relay.douts = coll<DoutM1>(R"({"t":"douts","mid":"M","items":[{"i":0,"n":"Lamp"}]})");
    ModuleVM::Collections ozone;
    ozone.douts = coll<DoutM1>(R"({"t":"douts","mid":"M","items":[{"i":0,"n":"Ozone generator"}]})");
    ModuleVM::Collections spiral;
    spiral.douts = coll<DoutM1>(R"({"t":"douts","mid":"M","items":[{"i":0,"n":"Spiral lamp"}]})");
    ModuleVM::Collections pumpkin;
    pumpkin.douts = coll<DoutM1>(R"({"t":"douts","mid":"M","items":[{"i":0,"n":"Pumpkin light"}]})");
    pumpkin.scheds = coll<ScheduleM>(R"({"t":"scheds","mid":"M","items":[{"i":1,"n":"Evening"}]})");
    // Copying pumpkin keeps its "Evening" schedule and replaces only the outputs, so the pumps row
    // still has a schedule.
    ModuleVM::Collections pumps = pumpkin;
    pumps.douts = coll<DoutM1>(R"({"t":"douts","mid":"M","items":[{"i":0,"n":"Garden-pumps"}]})");
    ModuleVM::Collections sirenNumbered;
    sirenNumbered.douts = coll<DoutM1>(R"({"t":"douts","mid":"M","items":[{"i":0,"n":"Siren2"}]})");
    ModuleVM::Collections pump;
    pump.douts = coll<DoutM1>(R"({"t":"douts","mid":"M","items":[{"i":0,"n":"Main PUMP"}]})");
    ModuleVM::Collections pumpScheduled = pump;
    pumpScheduled.scheds = coll<ScheduleM>(R"({"t":"scheds","mid":"M","items":[{"i":1,"n":"Morning"}]})");
    ModuleVM::Collections hiddenOnly;
    // An output with "hd" set and no name; on its own it gives no purpose at all, as the "only
    // hidden outputs" row expects.
    hiddenOnly.douts = coll<DoutM1>(R"({"t":"douts","mid":"M","items":[{"i":0,"hd":1}]})");
    ModuleVM::Collections scenes = hiddenOnly;
    // Adds one scene with an empty "o" list to the hidden output; that scene alone is enough for
    // home control.
    scenes.scenes = coll<SceneM>(R"({"t":"scenes","mid":"M","items":[{"i":1,"o":[]}]})");
    ModuleVM::Collections level;
    // A sensor whose value entry carries "t":6; the "litre sensor value" row pairs it with a live
    // value in the state and expects the water purpose.
    level.sensors = coll<SensorCM1>(R"({"t":"sensors","mid":"M","items":[{"i":1,"values":[{"t":6}]}]})");

    // One row: a name printed on failure, the config and state JSON, the collections, and the
    // expected flags.
    struct Case {
        const char* name;
        const char* config;
        const char* state;
        ModuleVM::Collections c;
        Purposes expected;
    };
    // In these rows, home control from a visible output shows up only when nothing else is found.
    // Once a keyword, a capability in "cf", the model "type" or a level sensor gives another
    // purpose, home control drops out, and "dp" sets the purposes outright.
    const std::vector<Case> cases = {
        {"relay with a visible output",
         R"({"mid":"M","type":2})",
         R"({"mid":"M"})",
         relay,
         {false, false, false, true}},
        {"declared security",
         R"({"mid":"M","type":2,"dp":1})",
         R"({"mid":"M"})",
         relay,
         {true, false, false, false}},
        {"security and home control",
         R"({"mid":"M","type":2,"dp":9})",
         R"({"mid":"M"})",
         relay,
         {true, false, false, true}},
        {"name ends in PIR",
         R"({"mid":"M","type":2,"nodeName":"Hall PIR"})",
         R"({"mid":"M"})",
         {},
         {true, false, false, false}},
        // Keywords count anywhere in the names, also inside longer words.
        {"zone inside ozone",
         R"({"mid":"M","type":2})",
         R"({"mid":"M"})",
         ozone,
         {true, false, false, false}},
        {"pir inside spiral",
         R"({"mid":"M","type":2})",
         R"({"mid":"M"})",
         spiral,
         {true, false, false, false}},
        {"pump inside pumpkin",
         R"({"mid":"M","type":2,"cf":4})",
         R"({"mid":"M"})",
         pumpkin,
         {false, false, true, false}},
        {"plural pumps after a hyphen",
         R"({"mid":"M","type":2,"cf":4})",
         R"({"mid":"M"})",
         pumps,
         {false, false, true, false}},
        {"keyword before a digit",
         R"({"mid":"M","type":2})",
         R"({"mid":"M"})",
         sirenNumbered,
         {true, false, false, false}},
        {"security capability",
         R"({"mid":"M","type":2,"cf":32})",
         R"({"mid":"M"})",
         {},
         {true, false, false, false}},
        {"HM9 without schedules",
         R"({"mid":"M","type":20})",
         R"({"mid":"M"})",
         {},
         {false, false, true, false}},
        {"pump with schedules",
         R"({"mid":"M","type":2,"cf":4})",
         R"({"mid":"M"})",
         pumpScheduled,
         {false, false, true, false}},
        {"pump without schedules",
         R"({"mid":"M","type":2,"cf":4})",
         R"({"mid":"M"})",
         pump,
         {false, false, false, true}},
        {"pump scheduled without capability",
         R"({"mid":"M","type":2})",
         R"({"mid":"M"})",
         pumpScheduled,
         {false, false, false, true}},
        {"water-level model", R"({"mid":"M","type":51})", R"({"mid":"M"})", {}, {false, true, false, false}},
        {"legacy level sensor",
         R"({"mid":"M","type":2})",
         R"({"mid":"M","sensor0":3})",
         {},
         {false, true, false, false}},
        {"litre sensor value",
         R"({"mid":"M","type":2})",
         R"({"mid":"M","sensors":[{"i":1,"values":[5]}]})",
         level,
         {false, true, false, false}},
        {"only hidden outputs",
         R"({"mid":"M","type":2})",
         R"({"mid":"M"})",
         hiddenOnly,
         {false, false, false, false}},
        {"scenes", R"({"mid":"M","type":2})", R"({"mid":"M"})", scenes, {false, false, false, true}},
        {"IR", R"({"mid":"M","type":2,"cf":1024})", R"({"mid":"M"})", {}, {false, false, false, true}},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so every failing row is reported under its
    // own name.
    for (const auto& c : cases) EXPECT_EQ(of(withCollections(c.config, c.state, c.c)), c.expected) << c.name;
}

// German names join words: the keyword inside a compound still gives the purpose.
TEST(DashboardPurposes, KeywordsInsideCompoundWords) {
    struct Case {
        const char* output;
        bool scheduled;  // the module has the schedule capability and one schedule
        Purposes expected;
    };
    // The two "Wasserpumpe" rows differ only in scheduling. With the capability and a schedule the
    // name gives watering; without them the output falls back to home control.
    const Case cases[] = {
        {"Alarmanlage", false, {true, false, false, false}},
        {"Sirene Flur", false, {true, false, false, false}},
        {"Sicherheitszone", false, {true, false, false, false}},
        {"Gartenpumpe", true, {false, false, true, false}},
        {"Wasserpumpe", true, {false, false, true, false}},
        {"Magnetventil", true, {false, false, false, true}},  // "Ventil" is no keyword
        {"Wasserpumpe", false, {false, false, false, true}},  // watering by name needs schedules
        {"Licht", true, {false, false, false, true}},
    };
    for (const Case& c : cases) {
        ModuleVM::Collections collections;
        // Sets "n" on the parsed Json instead of splicing it into text, so any name gives valid
        // JSON; dump then produces the text that coll reads.
        Json douts = Json::parse(R"({"t":"douts","mid":"M","items":[{"i":0}]})");
        douts["items"][0]["n"] = c.output;
        collections.douts = coll<DoutM1>(douts.dump().c_str());
        if (c.scheduled)
            collections.scheds =
                coll<ScheduleM>(R"({"t":"scheds","mid":"M","items":[{"i":1,"n":"Abends"}]})");
        // "cf":4 goes with the scheduled flag, so that the capability and the schedule are always
        // present together or absent together.
        const char* config = c.scheduled ? R"({"mid":"M","type":2,"cf":4})" : R"({"mid":"M","type":2})";
        EXPECT_EQ(of(withCollections(config, R"({"mid":"M"})", collections)), c.expected)
            << c.output << (c.scheduled ? " scheduled" : "");
    }
}

// Protocol 0 carries input names inside the config's "inputs" list. The "Siren" keyword there is
// enough for security without any collections.
TEST(DashboardPurposes, ProtocolZeroInputNamesCount) {
    const auto vm =
        ModuleVM::from_config_state_v0(cfg(R"({"mid":"M","type":2,"ic":1,"inputs":[{"n":"Siren test"}]})"),
                                       st(R"({"mid":"M"})"), WSReconnectStatus::disconnected);
    EXPECT_TRUE(vm.hasDashboardSecurityPurpose());
}

TEST(SecuritySummary, LabelAndActivity) {
    struct Case {
        std::optional<int> runtime, mode;
        const char* label;
        bool active;
    };
    // "ssr" is the runtime state and "sss" the mode. Runtime 7 and 8 set the label whatever the
    // mode is. Alarm is active even without a mode, while activity under trouble follows the mode:
    // away is active, off is not.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, "Ready", false},
        {0, 0, "Ready", false},
        {0, 1, "Off", false},
        {std::nullopt, 2, "Away", true},
        {0, 3, "Stay", true},
        {0, 4, "Night", true},
        {7, 1, "Alarm", true},
        {7, std::nullopt, "Alarm", true},
        {8, 2, "Trouble", true},
        {8, 1, "Trouble", false},
    };
    for (const auto& c : cases) {
        // Each key is added only when the row sets it, so an absent key is tested separately from
        // a zero.
        Json state{{"mid", "M"}};
        if (c.runtime) state["ssr"] = *c.runtime;
        if (c.mode) state["sss"] = *c.mode;
        const auto vm = v1(R"({"mid":"M","type":2})", state.dump().c_str());
        EXPECT_EQ(vm.securityStatusLabel(), c.label) << state.dump();
        EXPECT_EQ(vm.isSecurityActiveOrPending(), c.active) << state.dump();
    }
}

}  // namespace
