/*
 * Checks that the home page follows rebuilds of the module list in place: each test writes config,
 * outputs, sensors and state rows to the store, rebuilds the list, then compares the page's
 * sections, cards and dashboard tiles against QPointer and WidgetIdentity snapshots taken before.
 * A QPointer going null shows that a widget was deleted. A WidgetIdentity reports whether a
 * subtree still holds the same widgets. The app state written by setAppState picks the classic,
 * redesigned or dashboard layout, so each test or loop pass writes it before openHome. The looping
 * tests delete the page at the end of each pass, but the store keeps its rows between passes.
 */
#include <QLabel>
#include <QScrollArea>

#include "cards/DeviceCard.h"
#include "cards/OneLineLabel.h"
#include "cards/RedesignedOutputTile.h"
#include "daos/DashboardPrefsDao.h"
#include "dashboard/DashboardTiles.h"
#include "dashboard/HomeDashboardV.h"
#include "module/DeviceCard3.h"
#include "platform/PrefContainer.h"
#include "shell/RefreshNotifier.h"
#include "ui/WidgetIdentity.h"
#include "ui/home/HomeFixture.h"

namespace home_test {
namespace {

// Output indexes 0 and 1 ("Lamp", "Fan"); a state row with douts 1 is expected below to turn on
// output 0 only.
const Json kOutputs = Json::array({Json{{"i", 0}, {"n", "Lamp"}}, Json{{"i", 1}, {"n", "Fan"}}});
// One sensor at index 7 with two value entries; sensorState supplies its two readings in the same
// order.
const Json kSensors = Json::array(
    {Json{{"i", 7}, {"n", "Greenhouse"}, {"values", Json::array({Json{{"t", 2}}, Json{{"t", 3}}})}}});

// The first reading is the temperature the sensor card must show, so 21.5 is looked for as the
// text "21.5".
Json sensorState(double temperature) {
    return Json::array({Json{{"i", 7}, {"s", 1}, {"values", Json::array({temperature, 40})}}});
}

// The home page following the module list's change notices: what a packet for one module changes,
// and what modules that come and go change.
class HomeFollowsListTest : public HomeFixture {
protected:
    // Written before openHome in every test that uses it, so the page is built in the chosen
    // layout.
    void setAppState(const Json& state) {
        runTask(PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault)))
            ->write(QStringLiteral("app_state"), state);
    }
    // A module with two outputs and a temperature sensor, in this state, as a packet stores it.
    void putSensorModule(const QString& mid, const QString& name, int outputs, double temperature) {
        // putModule first writes a states row with douts 0; the states write below must come after
        // it, or that row would replace the outputs and sensor readings.
        putModule(mid, name, kOutputs);
        auto& db = Registry::I().get<IDb>();
        const std::string m = mid.toStdString();
        runTask(db.setData(QStringLiteral("datas"),
                           Json{{"t", "sensors"}, {"mid", m}, {"_c", 1}, {"items", kSensors}},
                           mid + QStringLiteral("-sensors")));
        runTask(db.setData(QStringLiteral("states"),
                           Json{{"mid", m}, {"douts", outputs}, {"sensors", sensorState(temperature)}}, mid));
    }
    void dropModule(const QString& mid) {
        // The range runs from mid to mid followed by char 1, so it takes only the states row keyed
        // exactly mid; the "-config" and "-douts" rows stay, and the test still expects the module
        // to leave the list.
        runTask(Registry::I().get<IDb>().deleteKeyRange(QStringLiteral("states"), mid, mid + QChar(1)));
    }
    // Returns null while a section is not built yet, so waitUntil lambdas can call it safely.
    ModuleSectionV* sectionOf(const QString& mid) const {
        for (ModuleSectionV* s : home->sections())
            if (s->module()->mid == mid) return s;
        return nullptr;
    }
    // Uses fullText for a OneLineLabel and text otherwise, and matches by substring, so "21.5" is
    // found inside a longer label.
    static bool shows(QWidget* root, const QString& text) {
        for (QLabel* label : root->findChildren<QLabel*>()) {
            const auto* one = qobject_cast<const OneLineLabel*>(label);
            if ((one ? one->fullText() : label->text()).contains(text)) return true;
        }
        return false;
    }
};

TEST_F(HomeFollowsListTest, APacketForOneModuleUpdatesItsSectionInPlaceAndLeavesTheOthers) {
    // The same flow runs twice, once per section layout; SCOPED_TRACE names the pass in any
    // failure.
    for (const bool redesigned : {false, true}) {
        SCOPED_TRACE(redesigned ? "redesigned" : "classic");
        setAppState(Json{{"module_section_redesign", redesigned}});
        // In the second pass these calls reset the rows the first pass left at douts 1 and 23.5.
        putSensorModule(QStringLiteral("A1"), QStringLiteral("Alpha"), 0, 21.5);
        putSensorModule(QStringLiteral("B2"), QStringLiteral("Bravo"), 0, 18.0);
        // Rebuilt before the page opens, so the page starts with both modules already listed.
        runTask(list->rebuild());
        openHome(1000);
        ASSERT_TRUE(
            waitUntil([&] { return sectionOf(QStringLiteral("A1")) && sectionOf(QStringLiteral("B2")); }));
        // Held as QPointer so that a section torn down and rebuilt would make the equality check
        // below fail.
        QPointer<ModuleSectionV> alpha = sectionOf(QStringLiteral("A1"));
        ASSERT_EQ(alpha->redesigned(), redesigned);
        // Snapshot of every widget under Bravo's section, compared after Alpha's packet.
        const WidgetIdentity bravo(sectionOf(QStringLiteral("B2")));
        QPointer<DeviceCard3> sensor = alpha->findChild<DeviceCard3*>();
        ASSERT_TRUE(sensor);
        EXPECT_TRUE(shows(sensor, QStringLiteral("21.5")));
        // The redesigned tile is found by its object name, mid and output index; the classic page
        // takes its first DeviceCard.
        QPointer<QWidget> pump =
            redesigned
                ? static_cast<QWidget*>(alpha->findChild<RedesignedOutputTile*>(QStringLiteral("out-A1-0")))
                : static_cast<QWidget*>(alpha->findChildren<DeviceCard*>().value(0));
        ASSERT_TRUE(pump);

        // A packet for Alpha: its first output on and a new reading.
        putSensorModule(QStringLiteral("A1"), QStringLiteral("Alpha"), 1, 23.5);
        // Unlike the rebuild above, this one also has to reach the open page as a change notice.
        runTask(list->rebuildAndRefresh());
        // The check also needs the sensor card to stay alive, so a replaced card keeps the wait
        // from passing.
        EXPECT_TRUE(waitUntil([&] { return sensor && shows(sensor, QStringLiteral("23.5")); }));
        // Alpha's section, its sensor card and its tile are the same objects with the new values.
        EXPECT_EQ(sectionOf(QStringLiteral("A1")), alpha.data());
        ASSERT_TRUE(alpha && pump);
        // The section keeps its widget but now points at the new module object from the rebuilt
        // list.
        EXPECT_EQ(alpha->module(), list->findByMid(QStringLiteral("A1")));
        if (redesigned)
            EXPECT_TRUE(static_cast<RedesignedOutputTile*>(pump.data())->isOn());
        else
            EXPECT_TRUE(static_cast<DeviceCard*>(pump.data())->spec().on);
        // Every widget of Bravo's section is the one it was.
        EXPECT_TRUE(bravo.same());
        // Deleted here so the next pass builds a fresh page in the other layout; home is cleared
        // for the fixture's TearDown.
        delete home;
        home = nullptr;
    }
}

TEST_F(HomeFollowsListTest, ModulesThatComeAndGoLeaveTheOtherSectionsAndTheRefreshSignalAloneChangesNothing) {
    putModule(QStringLiteral("A1"), QStringLiteral("Alpha"), kOutputs);
    putModule(QStringLiteral("B2"), QStringLiteral("Bravo"), kOutputs);
    openHome(1000);
    ASSERT_EQ(sectionNames(), (QStringList{"Alpha", "Bravo"}));
    // The page's body (the title bar's badges follow the hub's own signals).
    const WidgetIdentity whole(home->scrollArea()->widget());
    // The app-wide refresh without any change rebuilds nothing.
    RefreshNotifier::notify();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(whole.same());

    QPointer<ModuleSectionV> alpha = sectionOf(QStringLiteral("A1"));
    QPointer<ModuleSectionV> bravo = sectionOf(QStringLiteral("B2"));
    // Both snapshots are taken before Charlie joins, so the checks below cover both the arrival
    // and the removal.
    const WidgetIdentity alphaWidgets(alpha);
    const WidgetIdentity bravoWidgets(bravo);
    // A module comes: its section joins, the others stay as they were.
    putModule(QStringLiteral("C3"), QStringLiteral("Charlie"), kOutputs);
    runTask(list->rebuildAndRefresh());
    EXPECT_TRUE(waitUntil([&] { return sectionNames() == QStringList{"Alpha", "Bravo", "Charlie"}; }));
    EXPECT_TRUE(alphaWidgets.same());
    EXPECT_TRUE(bravoWidgets.same());
    // A module goes: its section goes with it, the others stay.
    QPointer<ModuleSectionV> charlie = sectionOf(QStringLiteral("C3"));
    const WidgetIdentity charlieWidgets(charlie);
    // Only Bravo's state row goes; the rebuild below must then drop its section.
    dropModule(QStringLiteral("B2"));
    runTask(list->rebuildAndRefresh());
    // The null QPointer proves Bravo's section was deleted, not just hidden.
    EXPECT_TRUE(waitUntil([&] { return sectionNames() == QStringList{"Alpha", "Charlie"} && !bravo; }));
    // Order comes from the list: A1 then C3.
    EXPECT_EQ(home->listedModules(), (QStringList{"A1", "C3"}));
    EXPECT_TRUE(alphaWidgets.same());
    EXPECT_TRUE(charlieWidgets.same());
}

TEST_F(HomeFollowsListTest, OnTheDashboardAPacketForOneModuleUpdatesItsTilesAndLeavesEveryTileOfTheOthers) {
    // The dashboard layout; its favourites section is what the tiles are read from.
    setAppState(Json{{"home_ui_mode", "dashboardPreview"}});
    putModule(QStringLiteral("A1"), QStringLiteral("Alpha"), kOutputs);
    putModule(QStringLiteral("B2"), QStringLiteral("Bravo"), kOutputs);
    // Both outputs of both modules are favourites.
    auto& r = Registry::I();
    // The DAO is registered only when the registry lacks one, so the fixture's own instance, if
    // any, is reused.
    if (!r.tryGet<DashboardPrefsDao>()) r.add(std::make_unique<DashboardPrefsDao>());
    // Four favourites: outputs 0 and 1 of each module, in that order.
    DashboardPrefs prefs;
    for (const char* mid : {"A1", "B2"})
        for (int64_t o : {0, 1})
            prefs.favorites << DashboardItemRef{QStringLiteral("output"), QString::fromLatin1(mid), o,
                                                std::nullopt};
    runTask(r.get<DashboardPrefsDao>().set(prefs));
    openHome(1000);
    // The tiles exist only once the dashboard has finished loading.
    EXPECT_TRUE(waitUntil([&] { return home->dashboard() && !home->dashboard()->loading(); }));
    QCoreApplication::processEvents();
    HomeDashboardV* dashboard = home->dashboard();
    // Keeps the favourites tiles of one module as QPointers, so a deleted tile shows up as null
    // and breaks the list comparison at the end.
    const auto tilesOf = [&](const QString& mid) {
        QList<QPointer<DashboardItemTile>> out;
        for (DashboardItemTile* t : dashboard->tilesIn(QStringLiteral("favorites")))
            if (t->item().module->mid == mid) out << t;
        return out;
    };
    const QList<QPointer<DashboardItemTile>> alphaTiles = tilesOf(QStringLiteral("A1"));
    ASSERT_EQ(alphaTiles.size(), 2);
    std::vector<std::unique_ptr<WidgetIdentity>> bravo;
    for (const QPointer<DashboardItemTile>& t : tilesOf(QStringLiteral("B2")))
        bravo.push_back(std::make_unique<WidgetIdentity>(t.data()));
    ASSERT_EQ(bravo.size(), 2u);
    const QPointer<DashboardSection> favorites = dashboard->section(QStringLiteral("favorites"));

    // Only Alpha's state changes: douts 1 means output 0 on, output 1 off.
    runTask(Registry::I().get<IDb>().setData(QStringLiteral("states"), Json{{"mid", "A1"}, {"douts", 1}},
                                             QStringLiteral("A1")));
    runTask(list->rebuildAndRefresh());
    // Alpha's first tile is the same object and shows the output on.
    ASSERT_TRUE(waitUntil([&] {
        // The tile must be the same object and must also hold the module object from the rebuilt
        // list, which proves it took the new item in place.
        return alphaTiles[0] && alphaTiles[0]->item().module == list->findByMid(QStringLiteral("A1"));
    }));
    EXPECT_TRUE(alphaTiles[0]->item().active);
    EXPECT_FALSE(alphaTiles[1]->item().active);
    EXPECT_EQ(home->dashboard(), dashboard);
    EXPECT_EQ(dashboard->section(QStringLiteral("favorites")), favorites.data());
    // Same tiles in the same order, none recreated.
    EXPECT_EQ(tilesOf(QStringLiteral("A1")), alphaTiles);
    for (const auto& identity : bravo) EXPECT_TRUE(identity->same());
}

TEST_F(HomeFollowsListTest, APacketThatChangesWhatPlacesAModulePlacesItAgainAndOthersKeepTheirPlaces) {
    // Runs once in the classic layout and once on the dashboard.
    for (const bool dashboard : {false, true}) {
        SCOPED_TRACE(dashboard ? "dashboard" : "classic");
        setAppState(Json{{"home_ui_mode", dashboard ? "dashboardPreview" : "classic"}});
        putModule(QStringLiteral("A1"), QStringLiteral("Alpha"), kOutputs);
        putModule(QStringLiteral("B2"), QStringLiteral("Bravo"), kOutputs);
        putModule(QStringLiteral("C3"), QStringLiteral("Charlie"), kOutputs);
        // Sorting by name makes a rename change the order; the initial order Alpha, Bravo, Charlie
        // gives A1, B2, C3.
        setPrefs(HomeLocationsPrefs().withSortMode(HomeLocationScope::all, HomeLocationSortMode::name));
        runTask(list->rebuild());
        openHome(1000);
        // Both layouts must match the list's order; the classic page is checked here by section
        // count only, the dashboard by the mids it was handed, in order.
        const auto placed = [&](const QStringList& mids) {
            if (home->listedModules() != mids) return false;
            if (!dashboard) return sectionNames().size() == mids.size();
            QStringList shown;
            if (home->dashboard())
                for (const ModuleVmPtr& m : home->dashboard()->args().modules) shown << m->mid;
            return shown == mids;
        };
        ASSERT_TRUE(waitUntil([&] { return placed({"A1", "B2", "C3"}); }));
        // Widget snapshots apply only to classic sections; the dashboard is checked by the mids
        // alone.
        std::vector<std::unique_ptr<WidgetIdentity>> others;
        if (!dashboard)
            for (const QString& mid : {QStringLiteral("B2"), QStringLiteral("C3")})
                others.push_back(std::make_unique<WidgetIdentity>(sectionOf(mid)));

        // A configuration packet renames Alpha: sorted by name it goes last.
        putModule(QStringLiteral("A1"), QStringLiteral("Zulu"), kOutputs);
        runTask(list->rebuildAndRefresh());
        EXPECT_TRUE(waitUntil([&] { return placed({"B2", "C3", "A1"}); }));
        if (!dashboard) {
            EXPECT_EQ(sectionNames(), (QStringList{"Bravo", "Charlie", "Zulu"}));
            for (const auto& identity : others) EXPECT_TRUE(identity->same());
        }
        // A state packet for Charlie then keeps that order and shows Charlie's new object.
        runTask(Registry::I().get<IDb>().setData(QStringLiteral("states"), Json{{"mid", "C3"}, {"douts", 1}},
                                                 QStringLiteral("C3")));
        runTask(list->rebuildAndRefresh());
        // Read after the rebuild, so this is C3's new object, which the page must show.
        const ModuleVmPtr charlie = list->findByMid(QStringLiteral("C3"));
        EXPECT_TRUE(waitUntil([&] {
            // In the order B2, C3, A1, Charlie sits at index 1 of the dashboard's modules.
            if (dashboard)
                return home->dashboard() && home->dashboard()->args().modules.size() == 3 &&
                       home->dashboard()->args().modules[1] == charlie;
            return sectionOf(QStringLiteral("C3")) && sectionOf(QStringLiteral("C3"))->module() == charlie;
        }));
        EXPECT_TRUE(placed({"B2", "C3", "A1"}));
        // Deleted so the second pass opens a page in the other layout.
        delete home;
        home = nullptr;
    }
}

}  // namespace
}  // namespace home_test
