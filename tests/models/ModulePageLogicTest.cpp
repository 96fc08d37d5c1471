/*
 * Checks stateless module-page helpers in table form: reservoir fill percent from a distance
 * reading, gauge bar height and text, scene activity against output states, the shown security
 * mode, grid columns and card sizes, and sensor type labels. Each table row builds its own inputs
 * and makes one helper call, so rows share no state and their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "models/ModulePageLogic.h"
#include "models/ModuleTarno.h"
#include "models/ModuleVM.h"
#include "models/SceneM.h"
#include "models/SensorCM1.h"

namespace {

// The full and empty distances go into min and max. A smaller reading means a fuller reservoir, so
// in a valid layout full sits below empty.
ModuleSensorV0 reservoir(double d, std::optional<double> full, std::optional<double> empty,
                         std::optional<TarnoType> type) {
    ModuleSensorV0 s;
    s.value = d;
    s.min = full;
    s.max = empty;
    s.type = type;
    return s;
}

// Worked row: a reading of 70 between full 20 and empty 120 gives (120 - 70) / (120 - 20) = 50%,
// and 10 between 5 and 105 gives 95. Readings past either end clamp for the flat-sided shapes.
// Equal ends, or any missing bound or shape, give no percent.
TEST(ModuleTarno, FillPercentageByShapeAndClamping) {
    struct Case {
        double d;
        std::optional<double> full, empty;
        std::optional<TarnoType> type;
        std::optional<double> expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {70, 20, 120, TarnoType::CUBIC, 50.0},
        {70, 20, 120, TarnoType::CYL_VER, 50.0},
        {70, 20, 120, TarnoType::NA, 50.0},
        {70, 20, 120, TarnoType::CYL_HOR, M_PI * 0.5 / 3.1415 * 100},      // about 50.0015
        {10, 20, 120, TarnoType::CUBIC, 100.0},                            // closer than full
        {10, 20, 120, TarnoType::CYL_HOR, 2 * M_PI * 0.5 / 3.1415 * 100},  // about 100.003, not clamped
        {500, 20, 120, TarnoType::CUBIC, 0.0},                             // farther than empty
        {500, 20, 120, TarnoType::CYL_HOR, 0.0},
        {nan, 20, 120, TarnoType::CUBIC, 100.0},  // not a number counts as full
        {10, 5, 105, TarnoType::CUBIC, 95.0},
        {70, 50, 50, TarnoType::CUBIC, std::nullopt},
        {70, std::nullopt, 120, TarnoType::CUBIC, std::nullopt},
        {70, 20, std::nullopt, TarnoType::CUBIC, std::nullopt},
        {70, 20, 120, std::nullopt, std::nullopt},
    };
    // Presence is asserted first, so the dereference below runs only when both sides hold a
    // number.
    for (const Case& c : cases) {
        const auto got = ModuleTarno::getTarnosorPercent(reservoir(c.d, c.full, c.empty, c.type));
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.d;
        if (c.expected) EXPECT_NEAR(*got, *c.expected, 1e-9) << c.d;
    }
    // These pin the horizontal-cylinder results to plain decimals, apart from how the table
    // computes them, with wider tolerances.
    EXPECT_NEAR(*ModuleTarno::getTarnosorPercent(reservoir(70, 20, 120, TarnoType::CYL_HOR)), 50.0015, 1e-4);
    EXPECT_NEAR(*ModuleTarno::getTarnosorPercent(reservoir(10, 20, 120, TarnoType::CYL_HOR)), 100.003, 1e-3);
}

TEST(WaterLevelGaugeRules, ShownPercentBarAndText) {
    struct Case {
        std::optional<double> input;
        double bar;
        const char* text;
    };
    const Case cases[] = {
        {37.5, 52.5, "38%"},
        {150, 140, "100%"},
        {-5, 0, "0%"},
        {std::nullopt, 0, "—"},
        {std::numeric_limits<double>::infinity(), 0, "—"},
        {std::numeric_limits<double>::quiet_NaN(), 0, "—"},
        {62.5, 87.5, "63%"},  // halves away from zero
    };
    for (const Case& c : cases) {
        const auto shown = module_page::gaugePercent(c.input);
        EXPECT_DOUBLE_EQ(module_page::gaugeBarHeight(shown, 140), c.bar);
        EXPECT_EQ(module_page::gaugeText(shown), QString::fromUtf8(c.text));
    }
}

ModuleDOut dout(int64_t id, int state) {
    ModuleDOut o;
    o.id = id;
    o.state = state;
    return o;
}

// Each target pair becomes one output entry with index i and value v, and t is set to 1 on every
// entry.
SceneM sceneOf(std::vector<std::pair<int64_t, int64_t>> targets) {
    SceneM s;
    s.id = 1;
    for (auto [i, v] : targets) {
        SceneOutputM o;
        o.i = i;
        o.v = v;
        o.t = 1;
        s.outputs.push_back(o);
    }
    return s;
}

// A scene counts as active only if it names at least one output and every named index exists among
// the module outputs with a state equal to its target. Outputs the scene does not name are not
// checked.
TEST(SceneActivity, ActiveWhileEveryNamedOutputStandsAsSet) {
    struct Case {
        std::vector<std::pair<int64_t, int64_t>> scene;
        std::optional<std::vector<ModuleDOut>> outputs;
        bool active;
    };
    const std::vector<ModuleDOut> onOff{dout(1, 1), dout(2, 0), dout(3, 0)};
    const Case cases[] = {
        {{}, onOff, false},               // a scene without outputs
        {{{1, 1}}, std::nullopt, false},  // a module without outputs
        {{{1, 1}}, std::vector<ModuleDOut>{}, false},
        {{{9, 1}}, onOff, false},         // unknown index
        {{{1, 1}, {2, 0}}, onOff, true},  // 1 on and 2 off
        {{{1, 1}, {2, 0}},
         std::vector<ModuleDOut>{dout(1, 1), dout(2, 0), dout(3, 1)},
         true},  // a third ignored
        {{{1, 1}, {2, 0}}, std::vector<ModuleDOut>{dout(1, 0), dout(2, 0), dout(3, 0)}, false},
        {{{1, 1}, {2, 0}}, std::vector<ModuleDOut>{dout(1, 1), dout(2, 1), dout(3, 0)}, false},
    };
    for (const Case& c : cases) {
        ModuleVM m;
        m.douts = c.outputs;
        EXPECT_EQ(module_page::sceneIsActive(sceneOf(c.scene), m), c.active);
    }
}

// Night is folded into stay, and an undefined or absent state reads as off.
TEST(SecurityShownMode, NightAndStayShowStayAndTheRestOff) {
    EXPECT_EQ(module_page::shownSecurityMode(SSState::night), SSState::stay);
    EXPECT_EQ(module_page::shownSecurityMode(SSState::stay), SSState::stay);
    EXPECT_EQ(module_page::shownSecurityMode(SSState::away), SSState::away);
    EXPECT_EQ(module_page::shownSecurityMode(SSState::off), SSState::off);
    EXPECT_EQ(module_page::shownSecurityMode(SSState::undefined), SSState::off);
    EXPECT_EQ(module_page::shownSecurityMode(std::nullopt), SSState::off);
}

// Columns are the width divided by the minimum card width, floored, then held between 2 and 6. For
// example, 1400 / 220 is about 6.36, which floors to 6. Card sizes for widths 300, 400 and 1000
// are 160x80, 184x90 and 260x90.
TEST(ModulePageLayout, GridColumnsAndSceneCardSizes) {
    EXPECT_EQ(module_page::gridColumns(419, 210), 2);  // 1, raised to 2
    EXPECT_EQ(module_page::gridColumns(1400, 220), 6);
    EXPECT_EQ(module_page::gridColumns(2000, 220), 6);  // not 9
    EXPECT_EQ(module_page::gridColumns(840, 210), 4);
    EXPECT_EQ(module_page::sceneCardRowSize(300), QSize(160, 80));
    EXPECT_EQ(module_page::sceneCardRowSize(1000), QSize(260, 90));
    EXPECT_EQ(module_page::sceneCardRowSize(400), QSize(184, 90));
}

// Labels come from the debug name of each sensor type code. The explicit string shows the type
// prefix dropped and the underscore turned into a space. Text not shaped like an enum name gives
// no label.
TEST(SensorTypeLabels, HumanizedDebugNames) {
    const std::pair<int, const char*> rows[] = {
        {0, "NA"},       {1, "TemperatureHumidity"}, {2, "Temperature"}, {3, "Humidity"},
        {4, "Distance"}, {5, "Water level"},         {6, "Liters"},      {7, "WaterLevel power"},
        {50, "Test"}};
    for (const auto& [code, label] : rows)
        EXPECT_EQ(module_page::humanizeEnumName(SensorType_t::fromInt(code)->toString()),
                  QString::fromLatin1(label))
            << code;
    EXPECT_EQ(module_page::humanizeEnumName(QStringLiteral("SensorType.Sensor_Type_water_level")),
              QStringLiteral("Water level"));
    EXPECT_EQ(module_page::humanizeEnumName(QStringLiteral("{v:1, n:_}")), std::nullopt);
}

}  // namespace
