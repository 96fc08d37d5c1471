/*
 * Tests HomeLocationsEditor, which edits location preferences by value: adding locations with ids
 * taken from a time, reordering by a drop index, ticking modules into one location and saving a
 * manual order. Its apply path is also covered: it reads the stored preferences through
 * HomeLocationsPrefsDao, applies an edit, writes the result back and sends one refresh notice. The
 * fixture registers that DAO for the user "u1" and counts refresh notices, so tests can check both
 * the stored value and the notice.
 */
#include <gtest/gtest.h>

#include "daos/HomeLocationsPrefsDao.h"
#include "home/HomeLocationsEditor.h"
#include "registry/Registry.h"
#include "shell/RefreshNotifier.h"
#include "testkit/FreshState.h"

namespace {

class HomeLocationsEditorTest : public FreshStateTest {
protected:
    void SetUp() override {
        FreshStateTest::SetUp();
        // The registry takes ownership of the DAO; the raw pointer stays usable until
        // FreshStateTest tears the registry down.
        dao = Registry::I().add(std::make_unique<HomeLocationsPrefsDao>([] { return QStringLiteral("u1"); }));
        // Counts every refresh notice so tests can check that an edit sent exactly one.
        _sub = RefreshNotifier::listen([this](PageToRefresh) { ++refreshes; });
    }
    void TearDown() override {
        // Cancelled before the base teardown so no notice reaches `this` once the fixture is being
        // dismantled.
        _sub.cancel();
        FreshStateTest::TearDown();
    }
    HomeLocationsPrefsDao* dao = nullptr;
    int refreshes = 0;

private:
    RefreshNotifier::Subscription _sub;
};

// All three share the time 1000, so the editor must bump a taken id: loc-1000, loc-1001, loc-1002.
// The first name is stored trimmed.
TEST_F(HomeLocationsEditorTest, LocationsMadeInOneMillisecondGetDistinctIds) {
    HomeLocationsPrefs p;
    p = HomeLocationsEditor::addLocation(p, QStringLiteral(" Garden "), 1000);
    p = HomeLocationsEditor::addLocation(p, QStringLiteral("House"), 1000);
    p = HomeLocationsEditor::addLocation(p, QStringLiteral("Shed"), 1000);
    QStringList ids, names;
    for (const HomeLocation& l : p.orderedLocations()) {
        ids << l.id;
        names << l.name;
    }
    EXPECT_EQ(ids, (QStringList{"loc-1000", "loc-1001", "loc-1002"}));
    EXPECT_EQ(names, (QStringList{"Garden", "House", "Shed"}));
}

TEST_F(HomeLocationsEditorTest, AnEditKeepsWhatArrivedWhileThePageWasOpen) {
    // The page opened with one location.
    runTask(dao->set(HomeLocationsEditor::addLocation({}, QStringLiteral("Garden"), 1000)));
    const HomeLocationsPrefs seenByPage = runTask(dao->get());
    // Meanwhile the account's copy brought a second one.
    runTask(dao->set(HomeLocationsEditor::addLocation(seenByPage, QStringLiteral("From phone"), 2000)));

    // The page renames its location: the other stays.
    const HomeLocationsPrefs stored = runTask(HomeLocationsEditor::apply([](const HomeLocationsPrefs& p) {
        HomeLocation l = p.locations.first();
        return p.upsertLocation(l.copyWith(QStringLiteral("Back garden")), 3000);
    }));
    const HomeLocationsPrefs read = runTask(dao->get());
    QStringList names;
    for (const HomeLocation& l : read.orderedLocations()) names << l.name;
    EXPECT_EQ(names, (QStringList{"Back garden", "From phone"}));
    EXPECT_EQ(stored.locations.size(), 2);
    // The apply path sends its refresh notice asynchronously, so the test waits for the count to
    // reach one.
    EXPECT_TRUE(waitUntil([&] { return refreshes == 1; }));
}

HomeLocationsPrefs threeLocations() {
    HomeLocationsPrefs p;
    // All three are added at time 1000, so their ids follow the bump rule above.
    for (const char* name : {"A", "B", "C"})
        p = HomeLocationsEditor::addLocation(p, QString::fromLatin1(name), 1000);
    return p;
}

QStringList orderedNames(const HomeLocationsPrefs& p) {
    QStringList out;
    // Each name carries its order number, so the expectations also check that orders are
    // renumbered 0..n-1 with no gaps.
    for (const HomeLocation& l : p.orderedLocations()) out << l.name + QString::number(l.order);
    return out;
}

TEST_F(HomeLocationsEditorTest, ReorderingMovesByTheReportedDropIndexAndRenumbers) {
    struct Case {
        int from, to;
        QStringList names;
    };
    // `to` is a drop index into the list before the item is removed. For 0 to 3, dropping after C
    // gives B, C, A. For 0 to 2, dropping before C gives B, A, C, one place down. Dropping 1 at 1
    // leaves the order as it was.
    const Case cases[] = {
        {0, 3, {"B0", "C1", "A2"}},  // the first dragged below the last
        {2, 0, {"C0", "A1", "B2"}},  // the last to the top
        {0, 2, {"B0", "A1", "C2"}},  // one place down (Alt+Down reports i + 2)
        {1, 1, {"A0", "B1", "C2"}},  // dropped where it was
    };
    const HomeLocationsPrefs p = threeLocations();
    QStringList ids;
    for (const HomeLocation& l : p.orderedLocations()) ids << l.id;
    for (const Case& c : cases) {
        const HomeLocationsPrefs next =
            HomeLocationsEditor::reorderLocations(p, HomeLocationsEditor::movedItem(ids, c.from, c.to));
        EXPECT_EQ(orderedNames(next), c.names) << c.from << "->" << c.to;
        EXPECT_EQ(next.locations.size(), 3);
    }
    // A location that arrived meanwhile and is not in the page's sequence follows it.
    HomeLocationsPrefs grown = HomeLocationsEditor::addLocation(p, QStringLiteral("D"), 2000);
    const HomeLocationsPrefs next =
        HomeLocationsEditor::reorderLocations(grown, HomeLocationsEditor::movedItem(ids, 0, 3));
    EXPECT_EQ(orderedNames(next), (QStringList{"B0", "C1", "A2", "D3"}));
}

TEST_F(HomeLocationsEditorTest, AssigningTouchesOnlyTheListedModulesAndThisLocation) {
    HomeLocationsPrefs p = threeLocations();
    const QString a = p.orderedLocations()[0].id, b = p.orderedLocations()[1].id;
    p = p.setModuleLocationIds(QStringLiteral("M1"), {a, b});
    p = p.setModuleLocationIds(QStringLiteral("M2"), {a});
    // OUT shares location `a` but is not in the page's list, so the assignment below must leave it
    // alone.
    p = p.setModuleLocationIds(QStringLiteral("OUT"), {a});  // not in the page's list
    // The list holds one id with the prefix; M2 is unticked, M3 ticked.
    const QStringList mids{QStringLiteral("tavik-M1"), QStringLiteral("M2"), QStringLiteral("M3")};
    // Counts M1 (matched through "tavik-M1") and M2 for `a`; OUT does not count because it is not
    // in `mids`.
    EXPECT_EQ(HomeLocationsEditor::assignedCount(p, mids, a), 2);
    const HomeLocationsPrefs next =
        HomeLocationsEditor::assignModules(p, mids, a, {QStringLiteral("M1"), QStringLiteral("M3")});
    EXPECT_EQ(next.locationIdsForModule(QStringLiteral("M1")), (QStringList{a, b}));
    EXPECT_EQ(next.locationIdsForModule(QStringLiteral("M3")), QStringList{a});
    // M2's only location went: its entry is gone and it counts as unassigned.
    EXPECT_EQ(next.moduleLocationIdsByMid.find(QStringLiteral("M2")), nullptr);
    EXPECT_TRUE(next.moduleMatchesScope(QStringLiteral("M2"), HomeLocationScope::unassigned));
    EXPECT_EQ(next.locationIdsForModule(QStringLiteral("OUT")), QStringList{a});
    EXPECT_EQ(HomeLocationsEditor::assignedCount(next, mids, a), 2);
    EXPECT_EQ(HomeLocationsEditor::assignedCount(next, mids, b), 1);
}

TEST_F(HomeLocationsEditorTest, ManualOrderIsStoredNormalisedWithTheManualMode) {
    HomeLocationsPrefs p = threeLocations().withSortMode(HomeLocationScope::all, HomeLocationSortMode::name);
    // The stored order drops the "tavik-" prefix, the surrounding spaces and the empty entry.
    // Saving also switches the scope from the name sort to the manual mode.
    p = HomeLocationsEditor::saveManualOrder(p, HomeLocationScope::all,
                                             {QStringLiteral("tavik-C"), QStringLiteral(" A "), QString()});
    EXPECT_EQ(p.manualOrderForScope(HomeLocationScope::all), (QStringList{"C", "A"}));
    EXPECT_EQ(p.sortModeForScope(HomeLocationScope::all), HomeLocationSortMode::manual);
    const QString loc = p.orderedLocations()[1].id;
    // An empty order for a location is still stored as an entry, not dropped, and still sets that
    // scope to the manual mode.
    p = HomeLocationsEditor::saveManualOrder(p, loc, {});
    EXPECT_EQ(p.manualOrderForScope(loc), QStringList());
    EXPECT_NE(p.manualOrderByScope.find(loc), nullptr);
    EXPECT_EQ(p.sortModeForScope(loc), HomeLocationSortMode::manual);
}

}  // namespace
