/*
 * Tests the pure rule functions of ctl_rules, scene_rules and group_rules, which take module,
 * controller, scene and group models and build new entries, pick free ids, parse threshold text,
 * list save errors and make labels in the active language. The helpers dout, moduleWithSensor and
 * band build the smallest models the rules need. A controller's thresholds are its setpoint minus
 * and plus its hysteresis (band(20, 2) gives 18 and 22), and entering one threshold rebuilds
 * setpoint and hysteresis from the pair. Several tests switch the language, so the fixture
 * switches back to English after each one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "automation/AutomaticControlM.h"
#include "l10n/LanguageResolver.h"
#include "models/GroupM.h"
#include "models/ModuleVM.h"
#include "models/SceneM.h"
#include "models/SensorVM1.h"
#include "rules/ControllerRules.h"
#include "rules/GroupRules.h"
#include "rules/SceneRules.h"
#include "utils/Json.h"

namespace {

// The optional hidden value is stored in hd unchanged; leaving it unset keeps the output offered
// to the pickers below.
ModuleDOut dout(int64_t id, std::optional<QString> name = std::nullopt,
                std::optional<int64_t> hidden = std::nullopt) {
    ModuleDOut o;
    o.id = id;
    o.name = std::move(name);
    o.hd = hidden;
    return o;
}

// A module whose first sensor value (sensor 2, value 0) reads `reading`, with outputs 3 (hidden) and 0.
ModuleVM moduleWithSensor(std::optional<double> reading) {
    ModuleVM m;
    // api_version 1 goes with the data in sensors_v1, the only sensor list this module fills.
    m.api_version = 1;
    SensorVM1 s;
    s.id = 2;
    SensorValue t;
    t.type = SensorType_t::Temperature;
    t.value = reading;
    SensorValue h;
    h.type = SensorType_t::Humidity;
    h.value = 40.0;
    // The temperature is value 0 and the humidity value 1, so a new controller takes sensor 2,
    // value 0, and group pickers can still offer value 1.
    s.values = {t, h};
    m.sensors_v1 = std::vector<SensorVM1>{s};
    // The hidden output 3 is listed first; the expected map in the new-controller test holds 3, so
    // the choice there does not skip hidden outputs.
    m.douts = std::vector<ModuleDOut>{dout(3, std::nullopt, 1), dout(0)};
    return m;
}

AutomaticControlM band(std::optional<double> s, std::optional<double> h) {
    // A bang-bang controller with id 1; either value may be missing, which leaves both thresholds
    // undefined.
    return AutomaticControlM{.id = 1, .type = AC_t::BANG_BANG, .setpoint = s, .hysteresis = h};
}

class ControllerRules : public ::testing::Test {
protected:
    void TearDown() override { applyLanguage(QStringLiteral("en")); }
};

// Entries that are nullopt are ignored, and ids above 99 do not fill the range: {nullopt, 1, 100}
// gives 2. When every id from 1 to 99 is used the result is 100.
TEST_F(ControllerRules, FirstFreeIdTakesTheSmallestUnusedFromOneTo99) {
    std::vector<std::optional<int64_t>> all;
    for (int64_t i = 1; i <= 99; ++i) all.push_back(i);
    const struct {
        std::vector<std::optional<int64_t>> used;
        int64_t expected;
    } cases[] = {
        {{}, 1}, {{1, 2, 4}, 3}, {{2, 3}, 1}, {{1, 3}, 2}, {{std::nullopt, 1, 100}, 2}, {all, 100},
    };
    for (const auto& c : cases) EXPECT_EQ(ctl_rules::firstFreeId(c.used), c.expected);
}

TEST_F(ControllerRules, NewControllerStartsAroundTheFirstSensorValue) {
    const ModuleVM m = moduleWithSensor(21.3);
    const AutomaticControlM c = ctl_rules::newController(m);
    const Json sent = c.toMap();
    // The setpoint is the sensor's reading of 21.3 with a default hysteresis of 1.0, so the labels
    // read 20.3 and 22.3 at one decimal place.
    EXPECT_EQ(sent,
              Json::parse(R"({"i":1,"e":1,"t":1,"i1":2,"i2":0,"io":3,"oin":1,"s":21.3,"h":1.0,"st":0})"));
    EXPECT_EQ(ctl_rules::thresholdLabel(c.lowerThreshold(), {}), QStringLiteral("20.3"));
    EXPECT_EQ(ctl_rules::thresholdLabel(c.upperThreshold(), {}), QStringLiteral("22.3"));

    // Nothing to watch or switch: no sensor, no output, a band around 0.
    ModuleVM bare;
    // With controllers 1 and 2 present the new id is 3. With no sensor or output, the map leaves
    // out the sensor and output keys and the setpoint is 0.0.
    bare.acs = std::make_shared<const std::vector<AutomaticControlM>>(
        std::vector<AutomaticControlM>{{.id = 1, .type = AC_t::PID}, {.id = 2, .type = AC_t::PID}});
    EXPECT_EQ(ctl_rules::newController(bare).toMap(),
              Json::parse(R"({"i":3,"e":1,"t":1,"oin":1,"s":0.0,"h":1.0,"st":0})"));
    // A sensor value without a reading gives 0.0 too.
    EXPECT_EQ(ctl_rules::newController(moduleWithSensor(std::nullopt)).setpoint, 0.0);
}

TEST_F(ControllerRules, ThresholdEntryKeepsTheOtherThresholdOrMakesABandOfOne) {
    const struct {
        std::optional<double> s, h;
        bool upper;
        const char* text;
        bool changed;
        // The cases show that text is trimmed and exponents are read ("1e1" is 10). NaN, infinity,
        // values out of range, a comma decimal, trailing letters and empty text return false and
        // leave the band as it was. When there is no band yet, the typed value becomes one
        // threshold and the other is one away: an upper 10 gives a lower 9.
        double lower, upperValue;  // the thresholds afterwards, when there are any
    } cases[] = {
        {21.3, 1.0, true, "30", true, 20.3, 30.0},
        {std::nullopt, std::nullopt, true, "10", true, 9.0, 10.0},
        {std::nullopt, std::nullopt, false, "10", true, 10.0, 11.0},
        {20.0, 2.0, false, "-2.5", true, -2.5, 22.0},
        {20.0, 2.0, false, " 19 ", true, 19.0, 22.0},
        {20.0, 2.0, true, "1e1", true, 18.0, 10.0},  // below the lower one: stored as typed
        {20.0, 2.0, true, "nan", false, 18.0, 22.0},
        {20.0, 2.0, true, "1e999", false, 18.0, 22.0},
        {20.0, 2.0, true, "inf", false, 18.0, 22.0},
        {20.0, 2.0, true, "1,5", false, 18.0, 22.0},
        {20.0, 2.0, true, "12abc", false, 18.0, 22.0},
        {20.0, 2.0, true, "", false, 18.0, 22.0},
        {std::nullopt, std::nullopt, true, "abc", false, 0, 0},
    };
    for (const auto& c : cases) {
        AutomaticControlM ac = band(c.s, c.h);
        EXPECT_EQ(ctl_rules::enterThreshold(ac, c.upper, QString::fromUtf8(c.text)), c.changed) << c.text;
        // A refused entry on a controller with no setpoint must leave both fields empty; there are
        // no thresholds to compare, so the case ends here.
        if (!c.changed && !c.s) {
            EXPECT_FALSE(ac.setpoint || ac.hysteresis) << c.text;
            continue;
        }
        ASSERT_TRUE(ac.lowerThreshold() && ac.upperThreshold()) << c.text;
        EXPECT_NEAR(*ac.lowerThreshold(), c.lower, 1e-9) << c.text;
        EXPECT_NEAR(*ac.upperThreshold(), c.upperValue, 1e-9) << c.text;
    }
    // Typing 30 as the upper threshold keeps the lower one at 20.3, so the setpoint becomes (20.3
    // + 30) / 2 = 25.15 and the hysteresis (30 − 20.3) / 2 = 4.85.
    AutomaticControlM ac = band(21.3, 1.0);
    ctl_rules::enterThreshold(ac, true, QStringLiteral("30"));
    EXPECT_NEAR(*ac.setpoint, 25.15, 1e-9);
    EXPECT_NEAR(*ac.hysteresis, 4.85, 1e-9);
}

// The messages are compared as English text, so this test relies on the language being English.
TEST_F(ControllerRules, SaveListsEveryProblemInOrder) {
    const QString name = QStringLiteral("Controller name cannot be empty");
    const QString sensor = QStringLiteral("Sensor not selected");
    const QString lowerReq = QStringLiteral("Lower threshold is required");
    const QString upperReq = QStringLiteral("Upper threshold is required");
    const QString order = QStringLiteral("Lower threshold must be less than upper threshold");
    const QString negative = QStringLiteral("Stable time cannot be negative");
    const AutomaticControlM good{.id = 1,
                                 .name = QStringLiteral("G"),
                                 .type = AC_t::BANG_BANG,
                                 .i1 = 2,
                                 .i2 = 0,
                                 .setpoint = 20.0,
                                 .hysteresis = 1.0};
    // Copies the good controller and applies one change, so each case differs from it in a single
    // field.
    auto with = [&](auto change) {
        AutomaticControlM c = good;
        change(c);
        return c;
    };
    const struct {
        AutomaticControlM controller;
        QStringList errors;
    } cases[] = {
        {good, {}},
        {with([](AutomaticControlM& c) { c.oid.reset(); }), {}},  // no output is fine
        {with([](AutomaticControlM& c) { c.i1 = 42; }), {}},      // ids that point nowhere still count
        {with([](AutomaticControlM& c) { c.name = QString(); }), {name}},
        {with([](AutomaticControlM& c) { c.i2.reset(); }), {sensor}},
        {with([](AutomaticControlM& c) { c.hysteresis.reset(); }), {lowerReq, upperReq}},
        {with([](AutomaticControlM& c) { c.hysteresis = 0.0; }), {order}},
        {with([](AutomaticControlM& c) { c.hysteresis = -3.0; }), {order}},
        {with([](AutomaticControlM& c) { c.stable_time_s = -1; }), {negative}},
        {AutomaticControlM{.id = 1, .type = AC_t::BANG_BANG, .stable_time_s = -5},
         {name, sensor, lowerReq, upperReq, negative}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ctl_rules::saveErrors(c.controller), c.errors) << c.controller.toString().toStdString();
}

TEST_F(ControllerRules, CardLabels) {
    auto withOin = [](std::optional<double> h, std::optional<int64_t> oin) {
        AutomaticControlM c = band(25.0, h);
        c.output_inverted = oin;
        return c;
    };
    const struct {
        AutomaticControlM controller;
        const char* rule;
        const char* lower;
        const char* upper;
    } cases[] = {
        {withOin(1.5, 1), "ON below \u206623.5\u2069 / OFF above \u206626.5\u2069", "23.5", "26.5"},
        {withOin(1.5, 0), "ON above \u206626.5\u2069 / OFF below \u206623.5\u2069", "23.5", "26.5"},
        {withOin(1.5, std::nullopt), "ON above \u206626.5\u2069 / OFF below \u206623.5\u2069", "23.5",
         "26.5"},
        {withOin(std::nullopt, 1), "ON below \u2066-\u2069 / OFF above \u2066-\u2069", "-", "-"},
        {withOin(1.0, 1), "ON below \u206624.0\u2069 / OFF above \u206626.0\u2069", "24.0", "26.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ctl_rules::ruleLabel(c.controller), QString::fromUtf8(c.rule));
        EXPECT_EQ(ctl_rules::thresholdLabel(c.controller.lowerThreshold(), QStringLiteral("-")),
                  QString::fromUtf8(c.lower));
        EXPECT_EQ(ctl_rules::thresholdLabel(c.controller.upperThreshold(), QStringLiteral("-")),
                  QString::fromUtf8(c.upper));
    }
    // The editor shows nothing for a missing threshold.
    EXPECT_EQ(ctl_rules::thresholdLabel(std::nullopt, {}), QString());
}

TEST_F(ControllerRules, StableTimeInEachLanguage) {
    const struct {
        const char* lang;
        std::optional<int64_t> seconds;
        const char* text;
    } cases[] = {
        {"en", std::nullopt, "Disabled"},
        {"en", 0, "Disabled"},
        {"en", 1, "1 second"},
        {"en", 45, "45 seconds"},
        {"en", 90, "90 seconds"},
        {"de", 0, "Deaktiviert"},
        {"de", 1, "1 Sekunde"},
        {"de", 45, "45 Sekunden"},
        {"fa", 0, "غیرفعال"},
        {"fa", 1, "1 ثانیه"},
        {"fa", 45, "45 ثانیه"},
        {"ar", 0, "معطّل"},
        {"ar", 1, "ثانية واحدة"},
        {"ar", 45, "45 ثواني"},
    };
    for (const auto& c : cases) {
        // The language is switched per case without restoring it; the fixture's TearDown puts
        // English back after the test.
        applyLanguage(QString::fromLatin1(c.lang));
        EXPECT_EQ(ctl_rules::stableTimeLabel(c.seconds), QString::fromUtf8(c.text)) << c.lang;
    }
}

// The rule line, the save errors and the rule title are sentences of the language in use; the
// thresholds inside them stay left to right.
TEST_F(ControllerRules, RuleTextsAreInTheLanguageInUse) {
    struct Case {
        const char* lang;
        const char* rule;
        const char* lowerRequired;
        const char* title;
        const char* unnamedTitle;
    };
    const Case cases[] = {
        {"en", "ON below \u206623.5\u2069 / OFF above \u206626.5\u2069", "Lower threshold is required",
         "Turn output", "Turn Output 3"},
        {"de", "EIN unter \u206623.5\u2069 / AUS über \u206626.5\u2069",
         "Die untere Schwelle ist erforderlich", "Ausgang schalten", "Ausgang 3 schalten"},
        {"fa", "روشن زیر \u206623.5\u2069 / خاموش بالای \u206626.5\u2069", "آستانه پایین لازم است",
         "روشن و خاموش کردن خروجی", "روشن و خاموش کردن خروجی 3"},
        {"ar", "تشغيل تحت \u206623.5\u2069 / إيقاف فوق \u206626.5\u2069", "الحد الأدنى مطلوب",
         "تشغيل وإيقاف المخرج", nullptr},
    };
    const ModuleDOut unnamed = dout(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        applyLanguage(QString::fromLatin1(c.lang));
        AutomaticControlM controller = band(25.0, 1.5);
        controller.output_inverted = 1;
        EXPECT_EQ(ctl_rules::ruleLabel(controller), QString::fromUtf8(c.rule));
        // The controller has a name and a sensor but no setpoint or hysteresis, so its first save
        // error is the lower threshold message.
        EXPECT_EQ(
            ctl_rules::saveErrors(AutomaticControlM{.name = QStringLiteral("x"), .i1 = 0, .i2 = 0}).value(0),
            QString::fromUtf8(c.lowerRequired));
        // With no output given, the title has no output number or name.
        EXPECT_EQ(ctl_rules::outputRuleTitle(nullptr), QString::fromUtf8(c.title));
        if (c.unnamedTitle)
            EXPECT_EQ(ctl_rules::outputRuleTitle(&unnamed), QString::fromUtf8(c.unnamedTitle));
    }
    // English is set again here because the loop left the last language of the cases active.
    applyLanguage(QStringLiteral("en"));
    const ModuleDOut pump = dout(2, QStringLiteral("Pump"));
    EXPECT_EQ(ctl_rules::outputRuleTitle(&pump), QStringLiteral("Turn output Pump"));
}

TEST_F(ControllerRules, NamesFallBackToNumbersCountedFromOne) {
    SensorValueVM v;
    // A sensor id of 0 is shown as "Sensor 1", and an output id of 2 as "Output 3"; numbers shown
    // to the user count from one.
    v.sensorId = 0;
    EXPECT_EQ(ctl_rules::sensorName(v), QStringLiteral("Sensor 1"));
    EXPECT_EQ(ctl_rules::sensorValueLabel(v), QStringLiteral("Sensor 1 - Value"));
    v.name = QStringLiteral("Soil");
    v.type = SensorType_t::Temperature;
    EXPECT_EQ(ctl_rules::sensorName(v), QStringLiteral("Soil"));
    EXPECT_EQ(ctl_rules::outputName(dout(2)), QStringLiteral("Output 3"));
    // An empty name falls back to the number just as a missing one does.
    EXPECT_EQ(ctl_rules::outputName(dout(2, QString())), QStringLiteral("Output 3"));
}

TEST_F(ControllerRules, AnUnlistedKindIsWrittenBackUnchangedAfterASwitch) {
    const struct {
        const char* stored;
        const char* sent;
    } cases[] = {
        {R"({"i":1,"t":7})", R"({"i":1,"e":1,"t":7})"},
        {R"({"i":1,"e":1,"t":7,"n":"A"})", R"({"i":1,"n":"A","e":0,"t":7})"},
        {R"({"i":1,"e":0,"t":1})", R"({"i":1,"e":1,"t":1})"},
        {R"({"i":1,"e":5,"t":2})", R"({"i":1,"e":1,"t":2})"},
    };
    for (const auto& c : cases) {
        const AutomaticControlM stored = AutomaticControlM::fromMap(Json::parse(c.stored));
        EXPECT_EQ(ctl_rules::toggled(stored).toMap(), Json::parse(c.sent)) << c.stored;
    }
}

// ---- scenes

TEST_F(ControllerRules, SceneOutputsAreKeptInIdOrderAndOfferedOnce) {
    ModuleVM m;
    m.douts = std::vector<ModuleDOut>{dout(0), dout(1), dout(2), dout(3), dout(4, std::nullopt, 1)};
    // A module with no scenes gives id 1, and a scene with its default name gets the title "New
    // Scene".
    SceneM scene = scene_rules::newScene(m);
    EXPECT_EQ(scene.id, 1);
    EXPECT_EQ(scene_rules::editorTitle(scene), QStringLiteral("New Scene"));
    // Outputs are added as 3, 1, 2 and stored sorted by id; output 3 gets value 0 and the others
    // 1.
    for (int64_t id : {3, 1, 2}) scene_rules::addOutput(scene, id, id == 3 ? 0 : 1);
    std::vector<int64_t> ids;
    for (const auto& o : scene.outputs) ids.push_back(*o.i);
    EXPECT_EQ(ids, (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(scene.toMap(),
              Json::parse(R"({"i":1,"e":null,"o":[{"i":1,"v":1},{"i":2,"v":1},{"i":3,"v":0}]})"));

    // Only output 0 is left; the hidden output 4 is never offered.
    auto offered = scene_rules::addableOutputs(scene, m);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].id, 0);
    scene_rules::addOutput(scene, 0, 1);
    EXPECT_TRUE(scene_rules::addableOutputs(scene, m).empty());

    // Removing takes the first equal entry only.
    scene_rules::removeOutput(scene, SceneOutputM{.i = 2, .v = 1});
    // Removing an entry the scene does not hold changes nothing, so four outputs minus output 2
    // leaves three.
    scene_rules::removeOutput(scene, SceneOutputM{.i = 9, .v = 1});
    EXPECT_EQ(scene.outputs.size(), 3u);
    scene.name = QString();
    EXPECT_EQ(scene_rules::editorTitle(scene), QString());

    std::vector<SceneM> full;
    for (int64_t i = 1; i <= 99; ++i) {
        SceneM s;
        s.id = i;
        full.push_back(s);
    }
    m.scenes = std::make_shared<const std::vector<SceneM>>(full);
    // With every id from 1 to 99 taken by a scene, the next id is 100, as with controllers.
    EXPECT_EQ(scene_rules::newScene(m).id, 100);
}

// ---- groups

TEST_F(ControllerRules, GroupPickersLeaveOutWhatTheGroupHolds) {
    ModuleVM m = moduleWithSensor(20.0);
    m.douts = std::vector<ModuleDOut>{dout(1), dout(2), dout(3, std::nullopt, 1)};
    for (int64_t i : {1, 2}) {
        ModuleDIn d;
        d.id = i;
        m.dins.push_back(d);
    }
    GroupM g;
    // The item of kind 1 with id 2 removes output 2 from the output picker but not input 2 from
    // the input picker. The item of kind 3 with value 0 of sensor 2 leaves only value 1 of that
    // sensor.
    g.items = {GroupItemM{.i = 2, .t = 1}, GroupItemM{.i = 2, .t = 3, .i2 = 0}};
    auto outputs = group_rules::outputCandidates(g, m);
    ASSERT_EQ(outputs.size(), 1u);  // 2 is in the group, 3 is hidden
    EXPECT_EQ(outputs[0].id, 1);
    auto inputs = group_rules::inputCandidates(g, m);
    ASSERT_EQ(inputs.size(), 2u);  // input 2 is still offered
    auto values = group_rules::sensorCandidates(g, m);
    ASSERT_EQ(values.size(), 1u);  // the other value of the same sensor
    EXPECT_EQ(values[0].valueIndex, 1);

    GroupM order;
    order.items = {GroupItemM{.i = 0, .t = 1}, GroupItemM{.i = 3, .t = 3, .i2 = 1},
                   GroupItemM{.i = 5, .t = 4}};
    // Moves the item at index 2 to the front; the other items keep their order.
    EXPECT_TRUE(group_rules::moveItem(order, 2, 0));
    EXPECT_EQ(order.toMap()["items"], Json::parse(R"([{"i":5,"t":4},{"i":0,"t":1},{"i":3,"t":3,"i2":1}])"));
    // Index 3 is past the end of a three-item list and −1 is before its start; both are refused
    // with false.
    EXPECT_FALSE(group_rules::moveItem(order, 0, 3));
    EXPECT_FALSE(group_rules::moveItem(order, -1, 0));
}

TEST_F(ControllerRules, DeleteQuestionNamesTheGroupAsItStands) {
    const struct {
        const char* lang;
        const char* name;
        const char* text;
    } cases[] = {
        {"en", "Garden", "Are you sure you want to delete group Garden?"},
        {"en", "<b>x</b> %2", "Are you sure you want to delete group <b>x</b> %2?"},
        {"de", "Garden", "Sind Sie sicher, dass Sie die Gruppe Garden löschen möchten?"},
        {"fa", "Garden", "آیا از حذف گروه Garden اطمینان دارید؟"},
        {"ar", "Garden", "هل أنت متأكد من حذف المجموعة Garden؟"},
    };
    for (const auto& c : cases) {
        applyLanguage(QString::fromLatin1(c.lang));
        EXPECT_EQ(group_rules::deleteQuestion(QString::fromUtf8(c.name)), QString::fromUtf8(c.text))
            << c.lang;
    }
}

}  // namespace
