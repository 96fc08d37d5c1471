#include <gtest/gtest.h>

#include <QLabel>

#include "DashboardFixture.h"
#include "dashboard/DashboardAlertsView.h"
#include "dashboard/DashboardCards.h"
#include "dashboard/DashboardTiles.h"
#include "home/DashboardAlerts.h"
#include "module/WSS_ON_OFF.h"
#include "wids/AppCard.h"

namespace {

using namespace dashboard_test;

class DashboardTilesTest : public DashboardFixture {
protected:
    // A tile of `ref` on `m`, recording its taps and long presses.
    DashboardItemTile* tileOf(const ModuleVmPtr& m, const DashboardItemRef& ref) {
        const auto item = Dashboard::resolveRef(
            ref, modules_of(m), [](const ModuleVM& vm) { return Dashboard::isReachable(vm); });
        EXPECT_TRUE(item.has_value());
        auto* tile = new DashboardItemTile(
            *item, [this](const DashboardResolvedItem& i) { taps << i.ref.key(); }, [this] { ++longPresses; },
            window.get());
        tile->resize(300, 80);
        tile->show();
        return tile;
    }
    static ModuleVmList modules_of(const ModuleVmPtr& m) { return ModuleVmList{m}; }

    QStringList taps;
    int longPresses = 0;
};

TEST_F(DashboardTilesTest, AnOutputTileFollowsItsModulesLinkWithoutARebuild) {
    useHub();
    auto m = module(QStringLiteral("M"), QStringLiteral("Barn"));
    m->douts = std::vector<ModuleDOut>{out(0, 1, QStringLiteral("Pump"))};
    DashboardItemTile* tile = tileOf(m, DashboardItemRef{"output", "M", 0, std::nullopt});

    EXPECT_FALSE(tile->shown().reachable);
    EXPECT_EQ(tile->stateText(), QStringLiteral("Unreachable"));
    EXPECT_TRUE(tile->showsBadge());
    EXPECT_EQ(tile->toolTip(), QStringLiteral("Barn is unreachable"));
    EXPECT_FALSE(tile->tapEnabled());
    QTest::mouseClick(tile->card(), Qt::LeftButton);
    EXPECT_TRUE(taps.isEmpty());
    QTest::mousePress(tile->card(), Qt::RightButton);  // the long press still works
    EXPECT_EQ(longPresses, 1);

    links.setDirect(QStringLiteral("M"), true);
    EXPECT_TRUE(tile->shown().reachable);
    EXPECT_EQ(tile->stateText(), QStringLiteral("On"));
    EXPECT_FALSE(tile->showsBadge());
    EXPECT_TRUE(tile->toolTip().isEmpty());
    QTest::mouseClick(tile->card(), Qt::LeftButton);
    EXPECT_EQ(taps, (QStringList{"output|M|0|"}));
    QTest::keyClick(tile, Qt::Key_Menu);
    EXPECT_EQ(longPresses, 2);

    links.setDirect(QStringLiteral("M"), false);
    EXPECT_EQ(tile->stateText(), QStringLiteral("Unreachable"));
}

TEST_F(DashboardTilesTest, ModuleTilesKeepTheirTapAndTilesWithoutAnActionIgnoreTaps) {
    useHub();
    auto m = module(QStringLiteral("M"), QStringLiteral(""));
    m->douts = std::vector<ModuleDOut>{out(0, 1, QStringLiteral("Gate"), {}, 1)};
    m->dins = {in(0, 1)};
    DashboardItemTile* moduleTile = tileOf(m, DashboardItemRef{"module", "M", {}, {}});
    EXPECT_EQ(moduleTile->stateText(), QStringLiteral("Unreachable"));
    EXPECT_FALSE(moduleTile->shown().active);
    EXPECT_EQ(moduleTile->toolTip(),
              QStringLiteral("M is unreachable"));  // the id stands in for a blank name
    moduleTile->tap();
    EXPECT_EQ(taps, (QStringList{"module|M||"}));

    links.setDirect(QStringLiteral("M"), true);
    DashboardItemTile* locked = tileOf(m, DashboardItemRef{"output", "M", 0, {}});
    DashboardItemTile* input = tileOf(m, DashboardItemRef{"input", "M", 0, {}});
    EXPECT_EQ(locked->stateText(), QStringLiteral("Locked"));
    EXPECT_TRUE(moduleTile->shown().active);
    EXPECT_EQ(moduleTile->stateText(), QStringLiteral("Online"));
    for (DashboardItemTile* t : {locked, input}) {
        EXPECT_TRUE(t->shown().reachable);
        EXPECT_FALSE(t->tapEnabled());
        t->tap();
    }
    EXPECT_EQ(taps.size(), 1);
}

TEST_F(DashboardTilesTest, WithoutAHubTilesShowTheItemAsResolved) {
    auto m = module(QStringLiteral("M"), QStringLiteral("Barn"));
    m->douts = std::vector<ModuleDOut>{out(0, 1, QStringLiteral("Pump"))};
    DashboardItemTile* tile = tileOf(m, DashboardItemRef{"output", "M", 0, {}});
    EXPECT_FALSE(tile->shown().reachable);
    EXPECT_EQ(tile->stateText(), QStringLiteral("Unreachable"));
    EXPECT_FALSE(tile->tapEnabled());
}

TEST_F(DashboardTilesTest, TheGridGivesEqualCellsAcrossTheWidth) {
    struct Case {
        int width;
        double minTile;
        int columns;
        int cellWidth;
    };
    const Case cases[] = {{1000, 168, 4, 244}, {150, 168, 1, 150}, {500, 240, 2, 246}};
    for (const Case& c : cases) {
        QWidget box(window.get());
        auto* grid = DashboardGridLayout::responsive(&box, c.minTile);
        std::vector<QLabel*> cells;
        for (int i = 0; i < 5; ++i) {
            cells.push_back(new QLabel(QStringLiteral("cell"), &box));
            grid->addWidget(cells.back());
        }
        box.resize(c.width, 400);
        box.show();
        grid->activate();
        grid->setGeometry(QRect(0, 0, c.width, 400));
        EXPECT_EQ(grid->columnsFor(c.width), c.columns) << c.width;
        EXPECT_EQ(cells[0]->width(), c.cellWidth) << c.width;
        // The cell after the first full row starts the next row.
        EXPECT_EQ(cells[static_cast<size_t>(c.columns) < cells.size() ? c.columns : 0]->x(), 0) << c.width;
        if (c.columns > 1) EXPECT_EQ(cells[1]->x(), c.cellWidth + 8) << c.width;
    }
}

TEST_F(DashboardTilesTest,
       TheAlertListFollowsTheLinkKeepsTheTilesOfAlertsThatStayAndDrawsNothingWithoutAlerts) {
    useHub();
    auto m = module(QStringLiteral("M"), QStringLiteral("Barn"));
    auto n = module(QStringLiteral("N"), QStringLiteral("Shed"));
    links.setDirect(QStringLiteral("M"), true);
    links.setDirect(QStringLiteral("N"), true);
    const ModuleVmList ms{m, n};
    DashboardAlertsView view([&ms]() -> const ModuleVmList& { return ms; },
                             [](const ModuleVM& vm) { return Dashboard::isReachable(vm); }, window.get());
    view.show();
    EXPECT_TRUE(view.alerts().isEmpty());
    EXPECT_TRUE(view.tiles().isEmpty());
    EXPECT_TRUE(view.findChildren<DashboardSection*>().isEmpty());

    links.setDirect(QStringLiteral("M"), false);
    ASSERT_EQ(view.tiles().size(), 1);
    EXPECT_EQ(view.tiles()[0]->alert().title, QStringLiteral("Barn is unreachable"));
    ASSERT_EQ(view.findChildren<DashboardSection*>().size(), 1);
    EXPECT_EQ(view.findChildren<DashboardSection*>()[0]->titleLabel()->text(),
              QStringLiteral("Important alerts"));
    const QPointer<DashboardAlertTile> barn = view.tiles()[0];

    // A second alert comes: the first one's tile stays the same object.
    links.setDirect(QStringLiteral("N"), false);
    ASSERT_EQ(view.tiles().size(), 2);
    EXPECT_TRUE(view.tiles().contains(barn.data()));
    const QPointer<DashboardAlertTile> shed = view.tiles()[0] == barn ? view.tiles()[1] : view.tiles()[0];
    EXPECT_EQ(shed->alert().title, QStringLiteral("Shed is unreachable"));
    // The first one goes: only its tile goes.
    links.setDirect(QStringLiteral("M"), true);
    EXPECT_FALSE(barn);
    EXPECT_EQ(view.tiles(), (QList<DashboardAlertTile*>{shed.data()}));
    // No alert left: nothing is drawn.
    links.setDirect(QStringLiteral("N"), true);
    EXPECT_TRUE(view.tiles().isEmpty());
    EXPECT_FALSE(view.isVisible());
}

// The list keeps each module's alerts with the object they were read from. Through packets (new
// objects for some modules, the refresh told which places or not) and link changes it must show
// exactly what collecting every module again shows: the critical alerts first, cut to the limit,
// nothing stale.
TEST_F(DashboardTilesTest, TheAlertListReadsAgainWhatPacketsAndLinksChangedAndMatchesAFullCollection) {
    useHub();
    for (const bool atPlaces : {false, true}) {
        SCOPED_TRACE(atPlaces ? "told the places" : "told nothing");
        ModuleVmList current;
        for (const char* mid : {"A", "B", "C", "D", "E", "F", "G", "H", "I"}) {
            current.push_back(module(QString::fromLatin1(mid), QStringLiteral("Box ") + QLatin1String(mid)));
            links.setDirect(QString::fromLatin1(mid), true);
        }
        const DashboardReach reach = [](const ModuleVM& vm) { return Dashboard::isReachable(vm); };
        DashboardAlertsView view([&current]() -> const ModuleVmList& { return current; }, reach,
                                 window.get());
        view.show();
        // A packet: module `i` comes as a new object, changed by `change`; the dashboard asks for a refresh.
        auto packet = [&](size_t i, const std::function<void(ModuleVM&)>& change) {
            auto next = std::make_shared<ModuleVM>(*current[i]);
            change(*next);
            current[i] = next;
            if (atPlaces)
                view.refreshAt({i});
            else
                view.refresh();
        };
        auto setLinks = [&](const char* mids, bool up) {
            for (const char* c = mids; *c; ++c) links.setDirect(QString(QLatin1Char(*c)), up);
        };
        struct Step {
            const char* what;
            std::function<void()> run;
            qsizetype count;
            const char* first;  // the first alert's title, or nothing
        };
        const Step steps[] = {
            {"all reachable", [] {}, 0, nullptr},
            {"eight links go: the warnings are cut", [&] { setLinks("ABCDEFGH", false); }, 6,
             "Box A is unreachable"},
            {"the last module's siren: it comes first and pushes a warning out",
             [&] {
                 packet(8, [](ModuleVM& m) {
                     m.douts = std::vector<ModuleDOut>{out(0, 1, QStringLiteral("Siren"))};
                     withSiren(m, 0);
                 });
             },
             6, "Box I siren is active"},
            {"a bad level on an unreachable module",
             [&] { packet(1, [](ModuleVM& m) { m.sensors_v0 = std::vector<ModuleSensorV0>{level(1, 2)}; }); },
             6, "Box I siren is active"},
            {"the siren stops", [&] { packet(8, [](ModuleVM& m) { m.douts->at(0).state = 0; }); }, 6,
             "Box A is unreachable"},
            {"four links come back", [&] { setLinks("ABCD", true); }, 5, "Box B water sensor"},
            {"new values that change no alert", [&] { packet(5, [](ModuleVM& m) { m.rssi = -70; }); }, 5,
             "Box B water sensor"},
            {"an unreachable module is renamed",
             [&] { packet(4, [](ModuleVM& m) { m.name = QStringLiteral("Barn"); }); }, 5,
             "Box B water sensor"},
            {"every link comes back", [&] { setLinks("EFGH", true); }, 1, "Box B water sensor"},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.run();
            const QList<DashboardAlert> expected = Dashboard::collectAlerts(current, reach);
            EXPECT_EQ(view.alerts(), expected);
            ASSERT_EQ(view.alerts().size(), step.count);
            if (step.first) EXPECT_EQ(view.alerts()[0].title, QString::fromLatin1(step.first));
            EXPECT_EQ(view.tiles().size(), step.count);
        }
    }
}

TEST_F(DashboardTilesTest, SecurityCardShowsWhatTheModuleHas) {
    auto plain = module(QStringLiteral("P"), QStringLiteral("Shed"));
    for (int i = 0; i < 8; ++i)
        plain->dins.push_back(
            in(i, i == 1 ? 1 : 0, i == 2 ? std::optional<QString>() : QStringLiteral("Zone %1").arg(i)));
    int favourites = 0;
    DashboardSecurityCard card(
        plain, [&] { ++favourites; }, window.get());
    EXPECT_EQ(card.statusLabel()->text(), QStringLiteral("Ready"));
    EXPECT_EQ(card.armingControl(), nullptr);
    EXPECT_EQ(card.findChild<DashboardMiniAction*>(QStringLiteral("siren")), nullptr);
    const auto pills = card.findChildren<DashboardStatePill*>();
    ASSERT_EQ(pills.size(), 6);
    EXPECT_EQ(pills[2]->label(), QStringLiteral("Input 3"));
    EXPECT_TRUE(pills[1]->active());
    card.findChild<QWidget*>(QStringLiteral("favorite"))->setFocus();
    QTest::mouseClick(card.findChild<QWidget*>(QStringLiteral("favorite")), Qt::LeftButton);
    EXPECT_EQ(favourites, 1);

    auto sirenOn = module(QStringLiteral("S"), QStringLiteral("House"));
    sirenOn->douts = std::vector<ModuleDOut>{out(0, 1, {}, {}, 1)};
    withSiren(*sirenOn, 0);
    sirenOn->security_state = SSState::away;
    DashboardSecurityCard locked(
        sirenOn, [] {}, window.get());
    EXPECT_EQ(locked.statusLabel()->text(), QStringLiteral("Away"));
    auto* siren = locked.findChild<DashboardMiniAction*>(QStringLiteral("siren"));
    ASSERT_NE(siren, nullptr);
    EXPECT_EQ(siren->label(), QStringLiteral("Siren"));
    EXPECT_EQ(siren->value(), QStringLiteral("On"));
    EXPECT_TRUE(siren->active());
    EXPECT_FALSE(siren->hasTap());  // locked by the security system
}

TEST_F(DashboardTilesTest, WaterAndWateringCardsPickTheirValuesChipsAndLongPresses) {
    QStringList favourites, menus;
    auto fav = [&](const DashboardItemRef& r) { favourites << r.key(); };
    auto menu = [&](const DashboardItemRef& r) { menus << r.key(); };

    auto dry = module(QStringLiteral("D"), QStringLiteral("Well"), 5);
    dry->douts = std::vector<ModuleDOut>{
        out(0, 0, QStringLiteral("Garden Valve")), out(1, 1, QStringLiteral("WATER tank")),
        out(2, 0, QStringLiteral("Pumpkin lights")), out(3, 0, QStringLiteral("pump 4"))};
    DashboardWaterCard water(dry, fav, menu, window.get());
    EXPECT_NE(water.findChild<QLabel*>(QStringLiteral("no-water-value")), nullptr);
    const auto pumps = water.findChildren<DashboardMiniAction*>();
    ASSERT_EQ(pumps.size(), 3);
    EXPECT_EQ(pumps[1]->value(), QStringLiteral("On"));
    pumps[2]->longPress();
    EXPECT_EQ(menus, (QStringList{"output|D|2|"}));
    auto* header = water.findChild<DashboardModuleCardHeader*>();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->pillText(), QStringLiteral("Unreachable"));  // no hub

    auto levelled = module(QStringLiteral("L"), QStringLiteral("Tank"), 5);
    levelled->sensors_v1 = std::vector<SensorVM1>{sensor(4, {}, {{5, 64}})};
    levelled->sensors_v0 = std::vector<ModuleSensorV0>{level(12, 5)};
    DashboardWaterCard metric(levelled, fav, menu, window.get());
    auto* large = metric.findChild<DashboardLargeMetric*>();
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->value(), QStringLiteral("64.0%"));
    QTest::mouseClick(large->favoriteButton(), Qt::LeftButton);
    EXPECT_EQ(favourites, (QStringList{"sensor|L|4|0"}));

    auto garden = module(QStringLiteral("G"), QStringLiteral("Garden"), 7);
    std::vector<ScheduleM> scheds{schedule(std::nullopt, QStringLiteral("No id"), true)};
    for (int i = 1; i < 5; ++i) scheds.push_back(schedule(i, {}, false));
    garden->scheds = list<ScheduleM>(scheds);
    std::vector<ModuleDOut> outs;
    for (int i = 0; i < 6; ++i) outs.push_back(out(i, 0, {}, i == 0 ? 1 : 0));
    outs.push_back(out(6));
    garden->douts = outs;
    DashboardWateringCard watering(garden, fav, menu, window.get());
    const auto chips = watering.findChildren<DashboardMiniAction*>(QStringLiteral("schedule-chip"));
    ASSERT_EQ(chips.size(), 3);
    EXPECT_EQ(chips[0]->label(), QStringLiteral("No id"));
    EXPECT_FALSE(chips[0]->hasTap());
    EXPECT_EQ(chips[1]->label(), QStringLiteral("Schedule 1"));
    EXPECT_EQ(chips[1]->value(), QStringLiteral("Disabled"));
    EXPECT_TRUE(chips[1]->hasTap());
    chips[1]->longPress();  // a schedule's long press toggles its favourite
    EXPECT_EQ(favourites.last(), QStringLiteral("schedule|G|1|"));
    const auto pills = watering.findChildren<DashboardStatePill*>();
    QStringList labels;
    for (DashboardStatePill* p : pills)
        if (p->objectName() != QLatin1String("link-pill")) labels << p->label();
    EXPECT_EQ(labels,
              (QStringList{"Output 2", "Output 3", "Output 4", "Output 5"}));  // the hidden first is skipped

    auto none = module(QStringLiteral("N"), QStringLiteral("Lawn"), 7);
    DashboardWateringCard empty(none, fav, menu, window.get());
    EXPECT_NE(empty.findChild<QLabel*>(QStringLiteral("no-schedules")), nullptr);
}

}  // namespace
