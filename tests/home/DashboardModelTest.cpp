/*
 * Tests the read-only dashboard model in Dashboard. resolveRef turns a stored DashboardItemRef
 * into a display item, using the current module list and a reachability callback. The other
 * helpers choose module labels and security status, sort modules by purpose, list control and
 * available refs, order and fill sections, size the tile grid and find pump outputs and water
 * readings. Every test builds modules in memory with the dashboard_test builders; fixture()
 * supplies one protocol-1 module with an item of each kind plus a legacy level module. kAll and
 * kNone are the two fixed reachability answers.
 */
#include <gtest/gtest.h>

#include "DashboardTestData.h"
#include "home/DashboardModel.h"
#include "testkit/FreshState.h"

namespace {

using namespace dashboard_test;

// The second id selects a value within a sensor: ref("sensor", "M1", 7, 0) is value 0 of sensor 7.
DashboardItemRef ref(const char* type, const char* mid, std::optional<int64_t> id = std::nullopt,
                     std::optional<int64_t> id2 = std::nullopt) {
    return DashboardItemRef{QString::fromLatin1(type), QString::fromLatin1(mid), id, id2};
}

// Fixed reachability callbacks, so resolved items don't depend on any hub state.
const DashboardReach kAll = [](const ModuleVM&) { return true; };
const DashboardReach kNone = [](const ModuleVM&) { return false; };

// One protocol-1 module "M1" with an item of every kind, and a legacy level module "L0".
ModuleVmList fixture() {
    auto m = module(QStringLiteral("M1"), QStringLiteral("Garden"));
    // The part number becomes the subtitle of M1's module item ("HM9-P").
    m->part_number = QStringLiteral("HM9-P");
    // Output 2 is the hidden one (it resolves to nothing below), and output 3 resolves as a locked
    // padlock with no tap.
    m->douts = std::vector<ModuleDOut>{out(0, 1, QStringLiteral("Pump")), out(1, 0), out(2, 1, {}, 1),
                                       out(3, 1, QStringLiteral("Gate"), {}, 1)};
    m->dins = {in(0, 1, QStringLiteral("Door")), in(4, 0)};
    // Sensor 8 has no name, so its item is titled by the kind of its value ("Humidity"), with the
    // value shown to one decimal.
    m->sensors_v1 = std::vector<SensorVM1>{sensor(7, QStringLiteral("Greenhouse"), {{2, 21.5}, {3, 40}}),
                                           sensor(8, {}, {{3, 55}}), sensor(9, {}, {{0, 1}})};
    m->scenes = list<SceneM>({scene(5, QStringLiteral("Evening")), scene(6)});
    m->scheds = list<ScheduleM>({schedule(11, QStringLiteral("Morning"), true), schedule(12, {}, false)});
    m->security_state = SSState::away;
    // L0 has no name, so its label is its id. As a legacy module its one level reading is reached
    // as sensor id 1 and shows 123.45 as "123.5 cm".
    auto legacy = module(QStringLiteral("L0"), {}, 5);
    legacy->api_version = 0;
    legacy->sensors_v0 = std::vector<ModuleSensorV0>{level(123.45, 5)};
    return modules({m, legacy});
}

// Each case lists the full resolved item expected for one reference; unnamed outputs, inputs,
// scenes and schedules get a generic title with a number.
TEST(DashboardResolve, EveryKindResolvesToItsTitleValueIconAndTap) {
    struct Case {
        DashboardItemRef ref;
        QString title, subtitle, value;
        DashboardIcon icon;
        bool active;
        DashboardTap tap;
        int64_t tapId;
    };
    const QString garden = QStringLiteral("Garden");
    const std::vector<Case> cases = {
        {ref("output", "M1", 0), "Pump", garden, "On", DashboardIcon::power, true, DashboardTap::switchOutput,
         0},
        {ref("output", "M1", 1), "Output 2", garden, "Off", DashboardIcon::power, false,
         DashboardTap::switchOutput, 1},
        {ref("output", "M1", 3), "Gate", garden, "Locked", DashboardIcon::padlock, true, DashboardTap::none,
         0},
        {ref("input", "M1", 0), "Door", garden, "On", DashboardIcon::input, true, DashboardTap::none, 0},
        {ref("input", "M1", 4), "Input 5", garden, "Off", DashboardIcon::input, false, DashboardTap::none, 0},
        {ref("sensor", "M1", 7, 0), "Greenhouse", garden, "21.5°", DashboardIcon::thermometer, true,
         DashboardTap::none, 0},
        {ref("sensor", "M1", 8, 0), "Humidity", garden, "55.0%", DashboardIcon::humidity, true,
         DashboardTap::none, 0},
        {ref("sensor", "L0", 1), "Water level", "L0", "123.5 cm", DashboardIcon::waterDrop, true,
         DashboardTap::none, 0},
        {ref("scene", "M1", 5), "Evening", garden, "Run", DashboardIcon::scene, true, DashboardTap::runScene,
         5},
        {ref("scene", "M1", 6), "Scene 6", garden, "Run", DashboardIcon::scene, true, DashboardTap::runScene,
         6},
        {ref("security", "M1"), "Security", garden, "Away", DashboardIcon::shield, true,
         DashboardTap::openModule, 0},
        {ref("schedule", "M1", 11), "Morning", garden, "Enabled", DashboardIcon::schedule, true,
         DashboardTap::runSchedule, 11},
        {ref("schedule", "M1", 12), "Schedule 12", garden, "Disabled", DashboardIcon::schedule, false,
         DashboardTap::runSchedule, 12},
        {ref("module", "M1"), "Garden", "HM9-P", "Online", DashboardIcon::board, true,
         DashboardTap::openModule, 0},
        {ref("module", "L0"), "L0", "TARNO", "Online", DashboardIcon::board, true, DashboardTap::openModule,
         0},
    };
    const ModuleVmList ms = fixture();
    for (const Case& c : cases) {
        // Names the reference in any failure message, since all cases share one loop.
        SCOPED_TRACE(c.ref.key().toStdString());
        const auto item = Dashboard::resolveRef(c.ref, ms, kAll);
        ASSERT_TRUE(item.has_value());
        EXPECT_EQ(item->ref, c.ref);
        EXPECT_EQ(item->module->mid, c.ref.mid);
        EXPECT_EQ(item->title, c.title);
        EXPECT_EQ(item->subtitle, c.subtitle);
        EXPECT_EQ(item->value, c.value);
        EXPECT_EQ(item->icon, c.icon);
        EXPECT_EQ(item->active, c.active);
        EXPECT_EQ(item->tap, c.tap);
        // tapId is checked only for taps that act on an item; none and openModule carry no id to
        // compare.
        if (c.tap != DashboardTap::none && c.tap != DashboardTap::openModule) EXPECT_EQ(item->tapId, c.tapId);
        EXPECT_TRUE(item->reachable);
    }
}

TEST(DashboardResolve, ReferencesToWhatIsGoneOrHiddenResolveToNothing) {
    const ModuleVmList ms = fixture();
    const DashboardItemRef gone[] = {
        ref("output", "GONE", 0),    // no such module
        ref("output", "M1", 9),      // no such output
        ref("output", "M1", 2),      // hidden output
        ref("output", "M1"),         // output without an index
        ref("input", "M1"),          // input without an index
        ref("input", "M1", 3),       // no such input
        ref("sensor", "M1", 7, 5),   // no such value, and not the legacy id
        ref("sensor", "M1", 1),      // id 1 on a module without a legacy sensor
        ref("sensor", "L0", 2),      // a legacy module, but not id 1
        ref("scene", "M1", 99),      // no such scene
        ref("scene", "L0", 5),       // a module without scenes
        ref("schedule", "M1", 13),   // no such schedule
        ref("schedule", "L0", 11),   // a module without schedules
        ref("thermostat", "M1", 0),  // unknown kind
        ref("module", "m1"),         // ids compare exactly
    };
    // Each of these must give an empty optional rather than a placeholder item.
    for (const DashboardItemRef& r : gone)
        EXPECT_FALSE(Dashboard::resolveRef(r, ms, kAll).has_value()) << r.key().toStdString();
    // The sensor value wins over the legacy reading for a module that has both.
    auto both = module(QStringLiteral("B"));
    both->sensors_v1 = std::vector<SensorVM1>{sensor(1, QStringLiteral("Tank"), {{5, 80}})};
    both->sensors_v0 = std::vector<ModuleSensorV0>{level(10, 5)};
    // Module B has both a sensor with id 1 and a legacy reading, so this reference could match
    // either; the named sensor value is the one chosen.
    const auto item = Dashboard::resolveRef(ref("sensor", "B", 1, 0), modules({both}), kAll);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title, QStringLiteral("Tank"));
}

// Only module items show reachability in their value and active flag; other items keep them and
// just carry the flag.
TEST(DashboardResolve, ReachabilityOnlyChangesModuleItems) {
    const ModuleVmList ms = fixture();
    const auto moduleItem = Dashboard::resolveRef(ref("module", "M1"), ms, kNone);
    ASSERT_TRUE(moduleItem);
    EXPECT_FALSE(moduleItem->reachable);
    EXPECT_EQ(moduleItem->value, QStringLiteral("Unreachable"));
    EXPECT_FALSE(moduleItem->active);
    // copyWithReachable recomputes the module item's value and active flag: false gives
    // "Unreachable" and inactive, true gives back "Online" and active.
    const DashboardResolvedItem back = moduleItem->copyWithReachable(true);
    EXPECT_TRUE(back.reachable);
    EXPECT_EQ(back.value, QStringLiteral("Online"));
    EXPECT_TRUE(back.active);

    const auto output = Dashboard::resolveRef(ref("output", "M1", 0), ms, kAll);
    ASSERT_TRUE(output);
    const DashboardResolvedItem lost = output->copyWithReachable(false);
    EXPECT_FALSE(lost.reachable);
    // An output marked unreachable keeps its "On" value and active flag.
    EXPECT_EQ(lost.value, QStringLiteral("On"));
    EXPECT_TRUE(lost.active);
}

// Starts from a reset global state, in which there is no hub.
class DashboardHubless : public FreshStateTest {};

TEST_F(DashboardHubless, WithoutAHubNothingIsReachable) {
    const ModuleVmList ms = fixture();
    // With no hub, isReachable answers false even for a well-formed module.
    EXPECT_FALSE(Dashboard::isReachable(*ms[0]));
}

// The label is the name, else the part number, else the module id. Presence decides, not content:
// an empty name gives an empty label, not "C".
TEST(DashboardLabels, ModuleLabelAndSecurityStatus) {
    auto named = module(QStringLiteral("A"), QStringLiteral("Shed"));
    auto productOnly = module(QStringLiteral("B"));
    productOnly->part_number = QStringLiteral("ZT9-X");
    auto emptyProduct = module(QStringLiteral("C"), QStringLiteral(""));
    emptyProduct->part_number = QStringLiteral("");
    auto bare = module(QStringLiteral("D"));
    EXPECT_EQ(Dashboard::moduleLabel(*named), QStringLiteral("Shed"));
    EXPECT_EQ(Dashboard::moduleLabel(*productOnly), QStringLiteral("ZT9-X"));
    EXPECT_EQ(Dashboard::moduleLabel(*emptyProduct), QString());
    EXPECT_EQ(Dashboard::moduleLabel(*bare), QStringLiteral("D"));

    auto m = module(QStringLiteral("S"));
    // Both the default and the undefined armed state read "Ready". A set armed state shows its own
    // label, an idle runtime state doesn't replace it, and an alarm runtime state does.
    EXPECT_EQ(Dashboard::securityStatus(*m), QStringLiteral("Ready"));
    m->security_state = SSState::undefined;
    EXPECT_EQ(Dashboard::securityStatus(*m), QStringLiteral("Ready"));
    m->security_state = SSState::stay;
    EXPECT_EQ(Dashboard::securityStatus(*m), SSState::stay.localizedLabel());
    m->security_runtime_state = SSRuntimeState::idle;
    EXPECT_EQ(Dashboard::securityStatus(*m), SSState::stay.localizedLabel());
    m->security_runtime_state = SSRuntimeState::alarm;
    EXPECT_EQ(Dashboard::securityStatus(*m), SSRuntimeState::alarm.localizedLabel());
}

TEST(DashboardSections, PurposeModulesAndHomeControlLimits) {
    // A relay board with 8 outputs (one hidden) and 5 scenes: home control only.
    auto relay = module(QStringLiteral("R"), QStringLiteral("Lights"));
    std::vector<ModuleDOut> outs;
    for (int i = 0; i < 8; ++i) outs.push_back(out(i, 0, QStringLiteral("Lamp %1").arg(i), i == 1 ? 1 : 0));
    relay->douts = outs;
    relay->scenes = list<SceneM>({scene(1), scene(2), scene(3), scene(4), scene(5)});
    // Security (an output named like a siren) and watering (type ZT9): not in home control.
    auto both = module(QStringLiteral("SW"), QStringLiteral("Yard"), 7);
    both->douts = std::vector<ModuleDOut>{out(0, 0, QStringLiteral("Siren"))};
    // The same with the home-control bit declared.
    auto declared = module(QStringLiteral("SD"), QStringLiteral("Yard 2"), 7);
    declared->douts = std::vector<ModuleDOut>{out(0, 0, QStringLiteral("Siren"))};
    declared->dashboard_purpose = 8;
    auto tank = module(QStringLiteral("T"), QStringLiteral("Tank"), 5);
    const ModuleVmList ms = modules({relay, both, declared, tank});

    // The same module can sit in several purpose lists: SW and SD are in both security and
    // watering, and only the declared SD joins R in controls.
    const DashboardPurposeModules p = Dashboard::purposeModules(ms);
    auto mids = [](const ModuleVmList& l) {
        QStringList out;
        for (const auto& m : l) out << m->mid;
        return out;
    };
    EXPECT_EQ(mids(p.security), (QStringList{"SW", "SD"}));
    EXPECT_EQ(mids(p.water), (QStringList{"T"}));
    EXPECT_EQ(mids(p.watering), (QStringList{"SW", "SD"}));
    EXPECT_EQ(mids(p.controls), (QStringList{"R", "SD"}));

    auto keys = [](const QList<DashboardItemRef>& refs) {
        QStringList out;
        for (const auto& r : refs) out << r.key();
        return out;
    };
    // With true each module gives up to six visible outputs and four scenes. R skips hidden output
    // 1, so outputs 0 and 2 to 6 pass, output 7 is cut, and scene 5 is cut.
    EXPECT_EQ(
        keys(Dashboard::controlRefs(ms, true)),
        (QStringList{"output|R|0|", "output|R|2|", "output|R|3|", "output|R|4|", "output|R|5|", "output|R|6|",
                     "scene|R|1|", "scene|R|2|", "scene|R|3|", "scene|R|4|", "output|SD|0|"}));
    // With false the limits drop to four outputs and two scenes per module; SD's single output is
    // under either limit.
    EXPECT_EQ(keys(Dashboard::controlRefs(ms, false)),
              (QStringList{"output|R|0|", "output|R|2|", "output|R|3|", "output|R|4|", "scene|R|1|",
                           "scene|R|2|", "output|SD|0|"}));
}

TEST(DashboardSections, AvailableItemsInOrderWithoutRepeats) {
    auto m = module(QStringLiteral("M"), QStringLiteral("Alarm box"));
    m->douts = std::vector<ModuleDOut>{out(0), out(1, 0, {}, 1), out(2)};
    m->dins = {in(0)};
    m->sensors_v1 = std::vector<SensorVM1>{sensor(4, {}, {{2, 1}, {3, 2}})};
    m->scenes = list<SceneM>({scene(3)});
    m->scheds = list<ScheduleM>({schedule(9, {}, true)});
    auto legacy = module(QStringLiteral("L"), {}, 5);
    legacy->api_version = 0;
    legacy->sensors_v0 = std::vector<ModuleSensorV0>{level(1, 5)};
    QStringList keys;
    // M is passed twice yet its refs appear once. Per module the order is module, security,
    // visible outputs, inputs, one ref per sensor value (id2 is the value's index), scenes,
    // schedules. A legacy module adds sensor|L|1|.
    for (const auto& r : Dashboard::availableRefs(modules({m, legacy, m}))) keys << r.key();
    EXPECT_EQ(keys, (QStringList{"module|M||", "security|M||", "output|M|0|", "output|M|2|", "input|M|0|",
                                 "sensor|M|4|0", "sensor|M|4|1", "scene|M|3|", "schedule|M|9|", "module|L||",
                                 "sensor|L|1|"}));
}

TEST(DashboardSections, ShownSectionsFollowTheStoredOrderWithoutHiddenEmptyOrUnknownKeys) {
    DashboardPrefs p;
    p.sectionOrder = {"rooms", "nonsense", "favorites", "alerts", "allModules", "favorites"};
    p.hiddenSections = {"alerts"};
    const QSet<QString> nonEmpty{"alerts", "favorites", "allModules", "security"};
    // Unknown keys and the second favorites are dropped, hidden alerts are dropped, and rooms is
    // dropped because it isn't in nonEmpty.
    EXPECT_EQ(Dashboard::visibleSections(p, nonEmpty), (QStringList{"favorites", "allModules"}));
    EXPECT_EQ(Dashboard::visibleSections(DashboardPrefs{}, nonEmpty),
              (QStringList{"alerts", "favorites", "security", "allModules"}));
    EXPECT_EQ(Dashboard::sectionLabel(QStringLiteral("controls")), QStringLiteral("Home control"));
    // Known keys map to a display label; an unknown key comes back unchanged.
    EXPECT_EQ(Dashboard::sectionLabel(QStringLiteral("other")), QStringLiteral("other"));
}

TEST(DashboardSections, FilledSectionsFollowTheModulesAndTheStoredRooms) {
    const QSet<QString> always{"favorites", "allModules"};
    // With no modules and no rooms only the two sections that are always filled remain.
    EXPECT_EQ(Dashboard::filledSections({}, DashboardPrefs{}, true), always);
    DashboardPrefs withRoom;
    withRoom.rooms << DashboardRoom{QStringLiteral("1"), QStringLiteral("Hall"), {}};
    // A stored room fills the rooms section even though it has no items.
    EXPECT_EQ(Dashboard::filledSections({}, withRoom, true), (always + QSet<QString>{"rooms"}));
    // "M1" is a home-control board, "L0" a water-level module.
    EXPECT_EQ(Dashboard::filledSections(fixture(), DashboardPrefs{}, false),
              (always + QSet<QString>{"alerts", "water", "controls"}));
    // A module whose only outputs are hidden and that has no scenes leaves home control empty.
    auto hidden = module(QStringLiteral("H"), QStringLiteral("Hidden"));
    // Only output 0 exists and it is hidden, so even with dashboard_purpose 8 the controls section
    // stays empty.
    hidden->douts = std::vector<ModuleDOut>{out(0, 0, {}, 1)};
    hidden->dashboard_purpose = 8;
    EXPECT_EQ(Dashboard::filledSections(modules({hidden}), DashboardPrefs{}, true),
              (always + QSet<QString>{"alerts"}));
}

TEST(DashboardGrid, ColumnsAndCellWidths) {
    struct Case {
        double available, minTile;
        int columns;
        double cell;
    };
    // The cases fit columns = available / minTile rounded down, kept within 1 to 4, and a cell of
    // (available - 8 × (columns - 1)) / columns. For example 1000 / 168 is 5, capped to 4, and
    // (1000 - 24) / 4 = 244, while 150 / 168 is 0, raised to 1.
    const Case cases[] = {{1000, 168, 4, 244}, {150, 168, 1, 150},     {720, 240, 3, (720 - 16) / 3.0},
                          {336, 168, 2, 164},  {335.9, 168, 1, 335.9}, {5000, 180, 4, (5000 - 24) / 4.0}};
    for (const Case& c : cases) {
        const int columns = Dashboard::gridColumns(c.available, c.minTile);
        EXPECT_EQ(columns, c.columns) << c.available << " / " << c.minTile;
        EXPECT_NEAR(Dashboard::gridCellWidth(c.available, columns), c.cell, 1e-9);
    }
}

TEST(DashboardCardsLogic, PumpOutputsAndWaterValue) {
    auto m = module(QStringLiteral("W"), QStringLiteral("Well"), 5);
    m->douts = std::vector<ModuleDOut>{
        out(0, 0, QStringLiteral("Garden Valve")),  out(1, 0, QStringLiteral("Light")),
        out(2, 0, QStringLiteral("WATER tank"), 1), out(3, 1, QStringLiteral("Pumpkin lights")),
        out(4, 0, QStringLiteral("pump 2")),        out(5, 0, QStringLiteral("valve 9"))};
    QList<int64_t> ids;
    for (const ModuleDOut& o : Dashboard::pumpOutputs(*m)) ids << o.id;
    // Matching ignores case and finds words inside longer names: "pump 2" and "Pumpkin lights"
    // both match, "Light" doesn't.
    EXPECT_EQ(ids, (QList<int64_t>{0, 3, 4}));

    // With neither legacy readings nor sensor values there is no water metric.
    EXPECT_FALSE(Dashboard::waterMetric(*m).has_value());
    m->sensors_v0 = std::vector<ModuleSensorV0>{level(42.34, 5)};
    auto metric = Dashboard::waterMetric(*m);
    ASSERT_TRUE(metric);
    // The legacy reading is shown to one decimal, 42.34 giving 42.3 cm, under the legacy sensor id
    // 1.
    EXPECT_EQ(metric->value, QStringLiteral("42.3 cm"));
    EXPECT_EQ(metric->ref.key(), QStringLiteral("sensor|W|1|"));
    m->sensors_v1 = std::vector<SensorVM1>{sensor(3, {}, {{2, 20}, {5, 64}})};
    metric = Dashboard::waterMetric(*m);
    ASSERT_TRUE(metric);
    // Once a sensor value is present the metric points at it instead of the legacy reading: value
    // index 1 of sensor 3, the second of its two values.
    EXPECT_EQ(metric->ref.key(), QStringLiteral("sensor|W|3|1"));
}

}  // namespace
