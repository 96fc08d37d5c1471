/*
 * Checks IftIfState, the editor state behind a rule's condition group. The state is filled from
 * saved conditions by hydrateFromIff, given one row per condition card of a module by
 * ensureCardRows, edited through its setters and fields, and turned back into conditions by save.
 * save returns either a list or the first error. Opened runs the two opening steps in that order
 * on fullModule, a module showing every card. Other tests cover the parsers, the card gates, the
 * time-range text and the RF and IR code list loads.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ConditionModuleFixtures.h"
#include "automation/IftIfState.h"
#include "models/ModuleVMAutomation.h"

using namespace conditionfixtures;

namespace {

// The editor's state as the screen opens it: filled from the group, then every card row.
struct Opened {
    // Hydrating before adding card rows puts loaded rows ahead of card rows; ReturnedListOrder and
    // the row keys in StateControls rely on that order.
    explicit Opened(const char* groupJson = "[]", ModuleVM m = fullModule()) : module(std::move(m)) {
        state.hydrateFromIff(group(groupJson));
        ensureCardRows(state, module, conditionCardsOf(module));
    }
    // Fails the test when save reports an error, then returns the written conditions as text to
    // compare with the expected JSON.
    std::string saved() const {
        const auto r = state.save();
        EXPECT_FALSE(r.error) << r.error->toStdString();
        return T(written(r.conditions));
    }
    // "(none)" stands for a save without error, so a test compares one string either way.
    QString error() const { return state.save().error.value_or(QStringLiteral("(none)")); }

    ModuleVM module;
    IftIfState state;
};

// Keys have the form kind:id:index, with an empty index for rows without one, as in DI_Trigger:0:
// and Sensor:3:0.
QString key(IfType kind, int64_t id, std::optional<int64_t> index = std::nullopt) {
    return IftIfState::key(kind, id, index);
}

// What Save writes for each kind of entry.
TEST(ConditionEditorState, SaveWritesEachKind) {
    struct Case {
        const char* name;
        const char* group;
        std::function<void(IftIfState&)> edit;
        const char* expected;
    };
    // The loaded cases show hydration's rules. i2 null and decimal values are added, and seconds
    // are cut to the minute (et 30030 becomes 30000). A sensor without c opens as less than (c
    // -1), rows without an id are dropped while Internet takes id 0, and a loaded mode hold of 0
    // is not written. Alarm 5.4 returns as 5.0, and two conditions on one input merge, keeping the
    // later value and the earlier hold.
    const Case cases[] = {
        {"input index 5 On, hold 5", "[]",
         [](IftIfState& s) {
             // State 1 and hold "5" give v 1.0 and to 5; the next case's empty hold writes no to.
             s.setRowValue(key(IfType::DI_Trigger, 5), 1);
             s.field(key(IfType::DI_Trigger, 5))->hold = QStringLiteral("5");
         },
         R"([{"t":1,"i":5,"i2":null,"v":1.0,"to":5}])"},
        {"output 2 Off, hold empty", "[]",
         [](IftIfState& s) { s.setRowValue(key(IfType::DO_Trigger, 2), 0); },
         R"([{"t":2,"i":2,"i2":null,"v":0.0}])"},
        {"sensor 3 value 1 greater than 24.5, hold 0", "[]",
         [](IftIfState& s) {
             // Switching a sensor row on starts it at greater than, written as c 1; the threshold
             // text is trimmed to 24.5, and hold 0 is written as to 0.
             const QString k = key(IfType::Sensor, 3, 1);
             s.switchSensorRow(k, true);
             s.field(k)->threshold = QStringLiteral(" 24.5 ");
             s.field(k)->hold = QStringLiteral("0");
         },
         R"([{"t":30,"i":3,"i2":1,"v":24.5,"c":1,"to":0}])"},
        {"Internet disconnected", "[]",
         [](IftIfState& s) { s.setRowValue(key(IfType::IntertnetConnection_Trigger, 0), 0); },
         R"([{"t":40,"i":0,"i2":null,"v":0.0}])"},
        {"08:00-18:00 Saturday and Sunday inverted", "[]",
         [](IftIfState& s) {
             // The default range is 08:00 to 18:00 (st 28800, et 64800 seconds) with days 0 to 6
             // set, mask 127. Clearing days 2 to 6 leaves bits 0 and 1, so dw is 3.
             s.trEnabled = true;
             for (int day = 2; day < 7; ++day) s.toggleDay(day);
             s.trInverted = true;
         },
         R"([{"t":50,"st":28800,"et":64800,"dw":3,"inv":1}])"},
        {"security Away, hold 30", "[]",
         [](IftIfState& s) {
             // Security and alarm both write i 0 and i2 0, with the chosen mode or status as v.
             s.securityModeEnabled = true;
             s.securityMode = 2;
             s.securityModeHold = QStringLiteral("30");
         },
         R"([{"t":70,"i":0,"i2":0,"v":2.0,"to":30}])"},
        {"alarm Trouble", "[]",
         [](IftIfState& s) {
             s.alarmEnabled = true;
             s.alarm = 8;
         },
         R"([{"t":71,"i":0,"i2":0,"v":8.0}])"},
        {"new RF, code with remote id 7", "[]",
         [](IftIfState& s) {
             // pickRf takes a code's identity: its remote id 7, written as rid, when it has one;
             // otherwise its raw code, as the next case does with 123.
             s.rfEnabled = true;
             s.rfCodes = {RFCodeM::fromMap(J(R"({"c":555,"rid":7,"n":"Gate"})"))};
             s.pickRf(7);
         },
         R"([{"t":60,"rid":7}])"},
        {"new RF, code without remote id, raw 123", "[]",
         [](IftIfState& s) {
             s.rfEnabled = true;
             s.rfCodes = {RFCodeM::fromMap(J(R"({"c":123,"n":"Door"})"))};
             s.pickRf(123);
         },
         R"([{"t":60,"code":123}])"},
        {"IR code id 4, hash 77", "[]",
         [](IftIfState& s) {
             s.irEnabled = true;
             s.irCodes = {IRCodeM::fromMap(J(R"({"id":4,"hash":77,"n":"TV"})"))};
             s.pickIr(4);
         },
         R"([{"t":61,"irh":77,"irid":4}])"},
        {"loaded temperature condition", R"([{"t":20,"i":1,"v":30.5,"c":-1,"to":10}])", [](IftIfState&) {},
         R"([{"t":20,"i":1,"i2":null,"v":30.5,"c":-1,"to":10}])"},
        {"loaded humidity and level meter keep threshold and comparison",
         R"([{"t":21,"i":0,"v":0,"c":1},{"t":22,"i":2,"i2":4,"v":-1.5}])", [](IftIfState&) {},
         R"([{"t":21,"i":0,"i2":null,"v":0.0,"c":1},{"t":22,"i":2,"i2":4,"v":-1.5}])"},
        {"end earlier than start is saved", R"([{"t":50,"st":72000,"et":3600,"dw":127}])", [](IftIfState&) {},
         R"([{"t":50,"st":72000,"et":3600,"dw":127}])"},
        {"day mask 255 stays 255", R"([{"t":50,"st":0,"et":60,"dw":255}])", [](IftIfState&) {},
         R"([{"t":50,"st":0,"et":60,"dw":255}])"},
        {"seconds within the minute are dropped", R"([{"t":50,"st":30000,"et":30030,"dw":1}])",
         [](IftIfState&) {}, R"([{"t":50,"st":30000,"et":30000,"dw":1}])"},
        {"loaded row the module no longer shows is returned",
         R"([{"t":1,"i":9,"v":1},{"t":30,"i":8,"i2":2,"v":5,"c":1}])", [](IftIfState&) {},
         R"([{"t":1,"i":9,"i2":null,"v":1.0},{"t":30,"i":8,"i2":2,"v":5.0,"c":1}])"},
        {"loaded sensor without comparison opens as less than", R"([{"t":30,"i":3,"i2":0,"v":25}])",
         [](IftIfState&) {}, R"([{"t":30,"i":3,"i2":0,"v":25.0,"c":-1}])"},
        {"row conditions without an id are left out; Internet takes 0",
         R"([{"t":1,"v":1},{"t":2,"v":0},{"t":30,"v":3},{"t":40,"v":1,"to":4}])", [](IftIfState&) {},
         R"([{"t":40,"i":0,"i2":null,"v":1.0,"to":4}])"},
        {"loaded RF keeps its hold time; a new one gets the default", R"([{"t":60,"rid":5,"to":2000}])",
         [](IftIfState&) {}, R"([{"t":60,"rid":5,"to":2000}])"},
        {"loaded mode Stay with hold 0 is saved without a hold", R"([{"t":70,"i":0,"i2":0,"v":3.0,"to":0}])",
         [](IftIfState& s) { EXPECT_TRUE(s.securityModeHold.isEmpty()); },
         R"([{"t":70,"i":0,"i2":0,"v":3.0}])"},
        {"loaded values outside the choices are written back", R"([{"t":70,"v":0},{"t":71,"v":5.4}])",
         [](IftIfState&) {}, R"([{"t":70,"i":0,"i2":0,"v":0.0},{"t":71,"i":0,"i2":0,"v":5.0}])"},
        {"IR loaded by hash only keeps the hash", R"([{"t":61,"irh":99}])", [](IftIfState&) {},
         R"([{"t":61,"irh":99}])"},
        {"two conditions on one input open as one row; the later wins",
         R"([{"t":1,"i":1,"v":1,"to":3},{"t":1,"i":1,"v":0}])", [](IftIfState&) {},
         R"([{"t":1,"i":1,"i2":null,"v":0.0,"to":3}])"},
        {"two time ranges open as one card holding the last",
         R"([{"t":50,"st":60,"et":120,"dw":1},{"t":50,"st":3600,"et":7200,"dw":2,"inv":1}])",
         [](IftIfState&) {}, R"([{"t":50,"st":3600,"et":7200,"dw":2,"inv":1}])"},
        {"a new group with nothing on", "[]", [](IftIfState&) {}, "[]"},
        {"a group whose conditions are all switched off",
         R"([{"t":1,"i":0,"v":1},{"t":50,"st":0,"et":60,"dw":1},{"t":60,"rid":3}])",
         [](IftIfState& s) {
             // Each loaded condition is switched off, so save has nothing to write and returns an
             // empty list without error.
             s.setRowValue(key(IfType::DI_Trigger, 0), std::nullopt);
             s.trEnabled = false;
             s.rfEnabled = false;
         },
         "[]"},
    };
    // A fresh Opened per case keeps edits from carrying over; SCOPED_TRACE puts the case name on
    // every failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened e(c.group);
        c.edit(e.state);
        EXPECT_EQ(e.saved(), N(c.expected));
    }
}

// Rows loaded from the group come first, then new rows by card order, then time range, security
// mode, alarm, RF and IR.
TEST(ConditionEditorState, ReturnedListOrder) {
    // The IR condition is loaded first but written last. Only loaded row conditions (here output
    // 1, kind 2) keep their place ahead of new rows. The RF and IR cards go to fixed spots after
    // time range (50), security (70) and alarm (71).
    Opened e(R"([{"t":61,"irh":5,"irid":2},{"t":2,"i":1,"v":1},{"t":60,"code":9}])");
    e.state.setRowValue(key(IfType::IntertnetConnection_Trigger, 0), 1);
    e.state.setRowValue(key(IfType::DI_Trigger, 0), 0);
    e.state.alarmEnabled = true;
    e.state.alarm = 7;
    e.state.securityModeEnabled = true;
    e.state.securityMode = 4;
    e.state.trEnabled = true;
    std::vector<int> kinds;
    for (const Json& c : J(e.saved().c_str())) kinds.push_back(c["t"].get<int>());
    EXPECT_EQ(kinds, (std::vector<int>{2, 1, 40, 50, 70, 71, 60, 61}));
}

// Only the first error shows; after it is mended Save shows the next.
TEST(ConditionEditorState, FirstErrorOnlyThenTheNext) {
    // With two cards unfinished, save reports only the security error and returns no conditions;
    // once a mode is set, the RF error shows.
    Opened e;
    e.state.securityModeEnabled = true;
    e.state.rfEnabled = true;
    EXPECT_EQ(e.error(), QStringLiteral("Pick a security mode."));
    EXPECT_TRUE(e.state.save().conditions.empty());
    e.state.securityMode = 1;
    EXPECT_EQ(e.error(), QStringLiteral("Pick an RF sensor or remote."));

    // Each case opens a fresh state and leaves one thing unfinished, so each message is checked
    // alone; an IR code id with hash 0 is refused too.
    const std::pair<std::function<void(IftIfState&)>, const char*> errors[] = {
        {[](IftIfState& s) { s.field(key(IfType::DI_Trigger, 0))->selected = true; },
         "Pick a state for each enabled condition."},
        {[](IftIfState& s) { s.switchSensorRow(key(IfType::Sensor, 3, 0), true); },
         "Enter a number for each sensor threshold."},
        {[](IftIfState& s) {
             s.trEnabled = true;
             s.trDays = 0;
         },
         "Time range needs at least one day selected."},
        {[](IftIfState& s) { s.alarmEnabled = true; }, "Pick an alarm status."},
        {[](IftIfState& s) {
             s.irEnabled = true;
             s.irCodeId = 4;
             s.irHash = 0;
         },
         "Select IR code"},
    };
    for (const auto& [edit, text] : errors) {
        Opened one;
        edit(one.state);
        EXPECT_EQ(one.error(), QString::fromUtf8(text));
    }
}

// Thresholds: finite decimal numbers only, the same in every locale.
TEST(ConditionEditorState, ThresholdAndHoldParsing) {
    // Thresholds use plain decimal syntax whatever the locale. Commas, hex, words, inner spaces,
    // nan, inf and overflow (1e999) give no value. Digits in Arabic script, and the Arabic decimal
    // separator, are accepted.
    const std::pair<const char*, std::optional<double>> thresholds[] = {
        {"24.5", 24.5},
        {" -3 ", -3.0},
        {"+1e3", 1000.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"2.5E-1", 0.25},
        {"", std::nullopt},
        {"24,5", std::nullopt},
        {"abc", std::nullopt},
        {"1e999", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"0x10", std::nullopt},
        {"1 2", std::nullopt},
        {"١٢", 12.0},
        {"۲۵٫۵", 25.5},
    };
    for (const auto& [text, expected] : thresholds)
        EXPECT_EQ(IftIfState::parseThreshold(QString::fromUtf8(text)), expected) << text;
    // Holds are whole numbers: surrounding spaces are trimmed, 1.5 and words are refused, and
    // Arabic-script digits for 30 give 30.
    const std::pair<const char*, std::optional<int64_t>> holds[] = {
        {"", std::nullopt},    {" 30 ", 30},        {"0", 0},   {"999999999", 999999999},
        {"1.5", std::nullopt}, {"x", std::nullopt}, {"۳۰", 30},
    };
    for (const auto& [text, expected] : holds)
        EXPECT_EQ(IftIfState::parseInt(QString::fromUtf8(text)), expected);
}

// The pills and switches of the rows.
TEST(ConditionEditorState, StateControls) {
    // Tapping the selected pill clears the row, tapping the other one selects it.
    EXPECT_EQ(IftIfState::tapPill(std::nullopt, 1), 1);
    // tapPill returns the new state: the tapped value, or nothing when that pill was already
    // selected.
    EXPECT_EQ(IftIfState::tapPill(1, 1), std::nullopt);
    EXPECT_EQ(IftIfState::tapPill(1, 0), 0);
    EXPECT_EQ(IftIfState::tapPill(0, 0), std::nullopt);

    // A loaded less-than (c -1) opens as pill 0, and the threshold 20 is shown as the text 20.0.
    Opened e(R"([{"t":30,"i":3,"i2":1,"v":20,"c":-1,"to":7}])");
    const QString k = key(IfType::Sensor, 3, 1);
    EXPECT_EQ(e.state.field(k)->value, 0);  // less than
    EXPECT_EQ(e.state.field(k)->threshold, QStringLiteral("20.0"));
    e.state.switchSensorRow(k, false);
    EXPECT_FALSE(e.state.field(k)->selected);
    // Switching back on resets the comparison to greater than but keeps the loaded hold of 7.
    e.state.switchSensorRow(k, true);
    EXPECT_EQ(e.state.field(k)->value, 1);  // starts again at greater than
    EXPECT_EQ(e.state.field(k)->hold, QStringLiteral("7"));
    // Only the loaded key counts; Sensor:3:0 is an unselected card row.
    EXPECT_EQ(e.state.selectedCount({k, key(IfType::Sensor, 3, 0)}), 1);

    // Card rows follow the loaded ones, in card order; a sensor with two values gives two rows.
    std::vector<QString> keys;
    // The loaded Sensor:3:1 row leads. Card rows follow for inputs 0, 1 and 5, outputs 0 to 2, the
    // sensor's other value 0 and Internet. Sensor:3:1 is not added twice.
    for (const auto& row : e.state.rows()) keys.push_back(row.key);
    EXPECT_EQ(keys, (std::vector<QString>{k, "DI_Trigger:0:", "DI_Trigger:1:", "DI_Trigger:5:",
                                          "DO_Trigger:0:", "DO_Trigger:1:", "DO_Trigger:2:", "Sensor:3:0",
                                          "IntertnetConnection_Trigger:0:"}));
}

TEST(ConditionEditorState, CardGates) {
    struct Case {
        const char* name;
        std::function<void(ModuleVM&)> change;
        std::function<bool(const ConditionCards&)> card;
        bool shown;
    };
    const auto in = [](const ConditionCards& c) { return c.input; };
    const auto out = [](const ConditionCards& c) { return c.output; };
    const auto sensor = [](const ConditionCards& c) { return c.sensor; };
    const auto security = [](const ConditionCards& c) { return c.security; };
    const auto ir = [](const ConditionCards& c) { return c.ir; };
    // Each case changes one field of fullModule. Both a missing and an empty output list hide the
    // output card, and Internet shows even on an empty ModuleVM. Security shows with the
    // capability flag or with security_system_enabled; with the default flags, versions 4.35+119
    // and 4.36+120 pass and 4.35+118 fails. IR hides when the flags hold kIr together with
    // kIrTransmit.
    const Case cases[] = {
        {"inputs listed", [](ModuleVM&) {}, in, true},
        {"no inputs", [](ModuleVM& m) { m.dins.clear(); }, in, false},
        {"outputs listed", [](ModuleVM&) {}, out, true},
        {"empty output list", [](ModuleVM& m) { m.douts->clear(); }, out, false},
        {"no output list", [](ModuleVM& m) { m.douts.reset(); }, out, false},
        {"protocol-1 sensor values", [](ModuleVM&) {}, sensor, true},
        {"no sensor values", [](ModuleVM& m) { m.sensors_v1.reset(); }, sensor, false},
        {"Internet always", [](ModuleVM& m) { m = ModuleVM(); },
         [](const ConditionCards& c) { return c.internet; }, true},
        {"sc 1", [](ModuleVM&) {}, [](const ConditionCards& c) { return c.timeRange; }, true},
        {"sc 0", [](ModuleVM& m) { m.sched_enabled = 0; },
         [](const ConditionCards& c) { return c.timeRange; }, false},
        {"security with 4.35+119", [](ModuleVM&) {}, security, true},
        {"security with 4.36+120", [](ModuleVM& m) { m.v = QStringLiteral("4.36+120"); }, security, true},
        {"security with 4.35+118", [](ModuleVM& m) { m.v = QStringLiteral("4.35+118"); }, security, false},
        {"no security capability", [](ModuleVM& m) { m.config_flags = ConfigFlags(0); }, security, false},
        {"security switched on in the configuration",
         [](ModuleVM& m) {
             m.config_flags = ConfigFlags(0);
             m.security_system_enabled = 1;
         },
         security, true},
        {"RF library flag", [](ModuleVM&) {}, [](const ConditionCards& c) { return c.rf; }, true},
        {"no RF library flag",
         [](ModuleVM& m) { m.config_flags = ConfigFlags(ConfigFlags::kSecuritySystem); },
         [](const ConditionCards& c) { return c.rf; }, false},
        {"IR receive", [](ModuleVM&) {}, ir, true},
        {"IR without transmit", [](ModuleVM& m) { m.config_flags = ConfigFlags(ConfigFlags::kIr); }, ir,
         true},
        {"IR transmit only",
         [](ModuleVM& m) { m.config_flags = ConfigFlags(ConfigFlags::kIr | ConfigFlags::kIrTransmit); }, ir,
         false},
    };
    for (const Case& c : cases) {
        ModuleVM m = fullModule();
        c.change(m);
        EXPECT_EQ(c.card(conditionCardsOf(m)), c.shown) << c.name;
    }
}

TEST(ConditionEditorState, TimeRangeSummary) {
    IftIfState s;
    // The day count follows the set bits (64 is one day, 3 is two), and both the default 127 and
    // 255 read daily.
    EXPECT_EQ(s.timeRangeSummary(), QStringLiteral("08:00 – 18:00 · daily"));
    const std::pair<int64_t, const char*> days[] = {
        {0, "0 days"}, {64, "1 day"}, {3, "2 days"}, {255, "daily"}};
    for (const auto& [mask, text] : days) {
        s.trDays = mask;
        EXPECT_EQ(s.timeRangeSummary(), QStringLiteral("08:00 – 18:00 · ") + QString::fromUtf8(text)) << mask;
    }
    s.trInverted = true;
    s.trStart = {7, 5};
    EXPECT_EQ(s.timeRangeSummary(), QStringLiteral("07:05 – 18:00 · daily Inverted"));
    // From 127, clearing days 0 and 6 takes away 1 and 64, leaving 62.
    s.trDays = 127;
    s.toggleDay(0);
    s.toggleDay(6);
    EXPECT_EQ(s.trDays, 62);
}

// RF: the current choice is offered even when the fetched list lacks it, and picking it keeps it.
TEST(ConditionEditorState, RfChoices) {
    // The loaded remote id 7 is not in the fetched list, so shownRfCodes adds an entry for it
    // after the two fetched codes.
    Opened e(R"([{"t":60,"rid":7}])");
    e.state.finishRfLoad({std::vector<RFCodeM>{RFCodeM::fromMap(J(R"({"c":11,"rid":1,"n":"Gate"})")),
                                               RFCodeM::fromMap(J(R"({"c":22,"n":" "})"))},
                          {}},
                         e.module.rfcodes);
    const auto shown = e.state.shownRfCodes();
    ASSERT_EQ(shown.size(), 3u);
    // A blank name falls back to RF and the raw code.
    EXPECT_EQ(shown[1].displayName(), QStringLiteral("RF 22"));
    EXPECT_EQ(shown[2].displayName(), QStringLiteral("RF 7"));
    EXPECT_EQ(IftIfState::rfIdentity(shown[2]), 7);
    e.state.pickRf(7);  // the entry standing for the current choice
    EXPECT_EQ(e.saved(), N(R"([{"t":60,"rid":7}])"));
    // Once another code is picked, the entry for the old choice is no longer offered, leaving the
    // two fetched codes.
    e.state.pickRf(22);
    EXPECT_EQ(e.saved(), N(R"([{"t":60,"code":22}])"));
    EXPECT_EQ(e.state.shownRfCodes().size(), 2u);
    e.state.pickRf(1);
    EXPECT_EQ(e.saved(), N(R"([{"t":60,"rid":1}])"));
}

// IR: a loaded hash finds its code's id once the list is loaded; else the hash line shows.
TEST(ConditionEditorState, IrChoices) {
    const std::vector<IRCodeM> codes = {IRCodeM::fromMap(J(R"({"id":3,"hash":50,"n":"TV"})")),
                                        IRCodeM::fromMap(J(R"({"id":4,"hash":77,"n":"Fan"})"))};
    Opened found(R"([{"t":61,"irh":77}])");
    // Until the list loads, the hash shows as eight hex digits: 77 is 0x4D.
    EXPECT_EQ(found.state.irHashLine(), QStringLiteral("Hash 0x0000004D"));
    // Loading finds the code whose hash is 77 and takes its id 4, which hides the hash line.
    found.state.finishIrLoad({codes, {}});
    EXPECT_EQ(found.state.irCodeId, 4);
    EXPECT_FALSE(found.state.irHashLine());
    EXPECT_EQ(found.saved(), N(R"([{"t":61,"irh":77,"irid":4}])"));

    // Hash 99 (0x63) matches no code, so no id is set and only the hash is saved.
    Opened missing(R"([{"t":61,"irh":99}])");
    missing.state.finishIrLoad({codes, {}});
    EXPECT_FALSE(missing.state.irCodeId);
    EXPECT_EQ(missing.state.irHashLine(), QStringLiteral("Hash 0x00000063"));
    EXPECT_EQ(missing.saved(), N(R"([{"t":61,"irh":99}])"));

    // A chosen id the list lacks stays offered as "IR Remote" with its hash.
    Opened extra(R"([{"t":61,"irh":12,"irid":9}])");
    extra.state.finishIrLoad({codes, {}});
    const auto shown = extra.state.shownIrCodes();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2].displayName(), QStringLiteral("IR Remote"));
    EXPECT_EQ(shown[2].hash, 12);
    // Picking a listed code writes that code's hash, 50, in place of the loaded 12.
    extra.state.pickIr(3);
    EXPECT_EQ(extra.saved(), N(R"([{"t":61,"irh":50,"irid":3}])"));
}

// The loads' starts and ends: RF needs the proved local socket; a failed RF load offers the
// stored codes, a failed IR load keeps its list.
TEST(ConditionEditorState, CodeListLoads) {
    const std::vector<RFCodeM> stored = {RFCodeM::fromMap(J(R"({"c":5,"n":"Stored","rh":1})"))};
    IftIfState s;
    s.rfCodes = {RFCodeM::fromMap(J(R"({"c":1})"))};
    // Without the local socket the load is refused before sending: an error is set, nothing is
    // loading and the current list stays.
    EXPECT_EQ(s.beginRfLoad(false), IftIfState::LoadStart::refused);
    EXPECT_EQ(s.rfError, QStringLiteral("Local connection required"));
    EXPECT_FALSE(s.rfLoading);
    EXPECT_EQ(s.rfCodes.size(), 1u);

    EXPECT_EQ(s.beginRfLoad(true), IftIfState::LoadStart::send);
    EXPECT_TRUE(s.rfLoading);
    EXPECT_FALSE(s.rfError);
    // A second start while a load is running is ignored, so callers send nothing more.
    EXPECT_EQ(s.beginRfLoad(true), IftIfState::LoadStart::ignored);
    // A failed RF load drops the Exception: prefix from its message and replaces the list with the
    // stored codes.
    s.finishRfLoad({std::nullopt, QStringLiteral("Exception: Connection error")}, stored);
    EXPECT_FALSE(s.rfLoading);
    EXPECT_EQ(s.rfError, QStringLiteral("Connection error"));
    ASSERT_EQ(s.rfCodes.size(), 1u);
    EXPECT_EQ(s.rfCodes[0].name, QStringLiteral("Stored"));  // the stored list, as stored

    s.irCodes = {IRCodeM::fromMap(J(R"({"id":1,"hash":2})"))};
    EXPECT_EQ(s.beginIrLoad(), IftIfState::LoadStart::send);
    EXPECT_EQ(s.beginIrLoad(), IftIfState::LoadStart::ignored);
    // A failed IR load keeps its list. The next start clears the error, and a successful empty
    // load empties the list.
    s.finishIrLoad({std::nullopt, QStringLiteral("404")});
    EXPECT_EQ(s.irError, QStringLiteral("404"));
    EXPECT_EQ(s.irCodes.size(), 1u);
    EXPECT_EQ(s.beginIrLoad(), IftIfState::LoadStart::send);
    EXPECT_FALSE(s.irError);
    s.finishIrLoad({std::vector<IRCodeM>{}, {}});
    EXPECT_TRUE(s.irCodes.empty());
}

}  // namespace
