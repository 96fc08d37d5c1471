/*
 * Tests the home-locations preferences: how HomeLocationsPrefs parses and normalizes a stored
 * document, how its copy-returning edits keep it consistent, and how rows of a scope are filtered
 * and sorted. It also tests how HomeLocationsPrefsDao stores the document per account, marks sync
 * as pending and applies a backend copy. The fixture fixes the clock at kNow, records each
 * syncedPartChanged emission in _calls, and gives the DAO a function returning _user, which some
 * tests change between calls.
 */
#include <gtest/gtest.h>

#include <functional>

#include "daos/HomeLocationsPrefsDao.h"
#include "platform/Clock.h"
#include "testkit/FreshState.h"
#include "utils/Json.h"

namespace {

const int64_t kNow = 1'700'000'000'000;

HomeLocationsPrefs prefsOf(const char* text) { return HomeLocationsPrefs::fromMap(Json::parse(text)); }

// Gives each location as name:order, so one comparison checks both the list order and the
// renumbered order fields.
QStringList namesOf(const QList<HomeLocation>& locations) {
    QStringList out;
    for (const auto& l : locations) out << l.name + ":" + QString::number(l.order);
    return out;
}

class HomeLocationsPrefsTest : public DefaultPrefsTest {
protected:
    void SetUp() override {
        // The fake clock is set before the base setup and restored after its teardown, so the
        // whole test runs at kNow unless advanced.
        Clock::setFake(QDateTime::fromMSecsSinceEpoch(kNow, Qt::UTC));
        DefaultPrefsTest::SetUp();
        QObject::connect(&_dao, &HomeLocationsPrefsDao::syncedPartChanged, [this] { _calls << false; });
    }
    void TearDown() override {
        DefaultPrefsTest::TearDown();
        Clock::useSystem();
    }
    Json storedDoc() const { return prefs->read("home_locations_prefs_v2.U1").value_or(Json()); }
    std::optional<Json> pendingFlag() const { return prefs->read("home_locations_sync_pending_v1.U1"); }

    // Padded with spaces; the DAO trims it, which is why storedDoc and pendingFlag read the ".U1"
    // keys.
    QString _user = " U1 ";
    QList<bool> _calls;
    // The DAO asks this function for the user on each call, so changing _user, as in the
    // account-switch case, takes effect on the next call.
    HomeLocationsPrefsDao _dao{[this] { return _user; }};
};

const char* kTwoLocations = R"({
    "locations": [{"id":"loc-1","name":"Home","order":0,"createdAtMs":1,"updatedAtMs":1},
                  {"id":"loc-2","name":"Farm","order":1,"createdAtMs":2,"updatedAtMs":2}],
    "moduleLocationIdsByMid": {"A":["loc-1"],"B":["loc-1","loc-2"]},
    "selectedLocationId": "loc-1"
})";

TEST_F(HomeLocationsPrefsTest, ParsesLocationsLeniently) {
    const auto p = prefsOf(R"({"locations":[
        {"id":"x","name":"b","order":2}, {"id":"y","name":"  c  ","order":5}, {"id":"z","name":"A","order":"2"},
        {"id":"x","name":"dup"}, {"id":"all","name":"All"}, {"id":"w","name":"   "}, {"name":"no id"}, 5]})");
    // Three of eight entries remain: the second "x", the reserved id "all", the blank name, the
    // missing id and the bare 5 are dropped. Names are trimmed, and the survivors come out as A,
    // b, c with orders renumbered 0, 1, 2.
    EXPECT_EQ(namesOf(p.locations), (QStringList{"A:0", "b:1", "c:2"}));
    EXPECT_EQ(p.locations[0].createdAtMs, kNow);  // missing times read as now
    EXPECT_EQ(p.version, 1);
    EXPECT_EQ(p.updatedAtMs, 0);
    EXPECT_TRUE(prefsOf(R"({"locations":{"id":"x"}})").locations.isEmpty());
}

TEST_F(HomeLocationsPrefsTest, NormalizesAssignmentsScopesAndOrders) {
    // Mids lose the tavik- prefix and spaces; repeated and unknown location ids go, and a mid left
    // with none, a value that is not a list, or an empty mid is dropped. Sort mode 3 reads as
    // status and an unknown name as manual; manual orders lose prefixes, repeats and empties, and
    // scopes of gone locations or with empty lists go. Version 2.7 reads as 2 and "55" as 55.
    const auto p = prefsOf(R"({
        "locations": [{"id":"loc-1","name":"Home"}],
        "moduleLocationIdsByMid": {"tavik-M1":["loc-1","loc-gone","loc-1"], " M2 ":["loc-gone"], "M3":"loc-1",
                                   "":["loc-1"], "M4":[null, "loc-1"]},
        "sortModeByScope": {"loc-1":"name", "loc-gone":"type", "all":3, "unassigned":"bogus"},
        "manualOrderByScope": {"all":["tavik-B","A","B",""], "loc-gone":["A"], "loc-1":[]},
        "version": 2.7, "updatedAtMs": "55"
    })");
    EXPECT_EQ(p.toMap(), Json::parse(R"({
        "version": 2,
        "locations": [{"id":"loc-1","name":"Home","order":0,"createdAtMs":1700000000000,"updatedAtMs":1700000000000}],
        "moduleLocationIdsByMid": {"M1":["loc-1"], "M4":["loc-1"]},
        "selectedLocationId": "all",
        "sortModeByScope": {"loc-1":"name", "all":"status", "unassigned":"manual"},
        "manualOrderByScope": {"all":["B","A"]},
        "updatedAtMs": 55
    })"));
    EXPECT_EQ(p.locationIdsForModule("tavik-M1"), QStringList{"loc-1"});
}

TEST_F(HomeLocationsPrefsTest, SelectedScopeFallsBackToAll) {
    // unassigned stays selected only when some location exists; an unknown id falls back to all.
    EXPECT_EQ(prefsOf(R"({"selectedLocationId":"unassigned"})").selectedLocationId, "all");
    EXPECT_EQ(prefsOf(R"({"locations":[{"id":"l","name":"n"}],"selectedLocationId":"unassigned"})")
                  .selectedLocationId,
              "unassigned");
    EXPECT_EQ(
        prefsOf(R"({"locations":[{"id":"l","name":"n"}],"selectedLocationId":"gone"})").selectedLocationId,
        "all");
    const auto p = prefsOf(kTwoLocations);
    EXPECT_EQ(p.effectiveSelectedLocationId(), "loc-1");
    // Even when copyWith is handed an unknown id, effectiveSelectedLocationId gives all.
    EXPECT_EQ(p.copyWith({}, {}, QString("gone")).effectiveSelectedLocationId(), "all");
}

TEST_F(HomeLocationsPrefsTest, DeletingSelectedLocationSelectsAllAndUnassignsModules) {
    // Deleting the selected location drops its sort mode and manual order, unassigns A (its only
    // location) while B keeps loc-2, renumbers Farm to 0 and stamps the document 10 ms after kNow.
    auto p = prefsOf(kTwoLocations)
                 .withSortMode("loc-1", HomeLocationSortMode::name)
                 .withManualOrder("loc-1", {"A"});
    Clock::advanceMs(10);
    p = p.deleteLocation("loc-1");
    EXPECT_EQ(p.selectedLocationId, "all");
    EXPECT_EQ(namesOf(p.locations), QStringList{"Farm:0"});
    EXPECT_EQ(p.moduleLocationIdsByMid.find("A"), nullptr);
    EXPECT_EQ(*p.moduleLocationIdsByMid.find("B"), QStringList{"loc-2"});
    EXPECT_EQ(p.sortModeByScope.find("loc-1"), nullptr);
    EXPECT_TRUE(p.manualOrderForScope("loc-1").isEmpty());
    EXPECT_TRUE(p.moduleMatchesScope("A", "unassigned"));
    EXPECT_FALSE(p.moduleMatchesScope("B", "unassigned"));
    EXPECT_EQ(p.updatedAtMs, kNow + 10);
}

TEST_F(HomeLocationsPrefsTest, ChangesKeepTheReceiverAndNormalizeMids) {
    const auto base = prefsOf(kTwoLocations);
    // Edits return a new value and leave base alone. " tavik-C " is stored as "C", and the unknown
    // loc-9 and the repeated loc-2 are dropped; setting only unknown ids removes the entry.
    auto p = base.setModuleLocationIds(" tavik-C ", {"loc-2", "loc-9", "loc-2"});
    EXPECT_EQ(*p.moduleLocationIdsByMid.find("C"), QStringList{"loc-2"});
    EXPECT_EQ(base.moduleLocationIdsByMid.find("C"), nullptr);
    p = p.setModuleLocationIds("C", {"loc-9"});
    EXPECT_EQ(p.moduleLocationIdsByMid.find("C"), nullptr);

    // withManualOrder already drops the prefix and the empty entry, leaving B, A; removeModule
    // with the prefixed id then takes A out of the order and the assignments.
    p = base.withManualOrder("all", {"tavik-B", "", "A"}).removeModule("tavik-A");
    EXPECT_EQ(p.manualOrderForScope("all"), QStringList{"B"});
    EXPECT_EQ(p.moduleLocationIdsByMid.find("A"), nullptr);

    // A new location with order -1 goes first and the rest are renumbered; the time 99 stamps both
    // it and the document. Upserting an existing id replaces it in place, and without a time kNow
    // is used.
    p = base.upsertLocation(HomeLocation{"loc-3", "Barn", -1, 5, 5}, 99);
    EXPECT_EQ(namesOf(p.locations), (QStringList{"Barn:0", "Home:1", "Farm:2"}));
    EXPECT_EQ(p.locations[0].updatedAtMs, 99);
    EXPECT_EQ(p.updatedAtMs, 99);
    p = p.upsertLocation(p.locations[0].copyWith(QString("Shed")));
    EXPECT_EQ(p.locations.size(), 3);
    EXPECT_EQ(p.locations[0].name, "Shed");
    EXPECT_EQ(p.locations[0].updatedAtMs, kNow);
}

TEST_F(HomeLocationsPrefsTest, FiltersAndSortsRowsOfAScope) {
    using Row = HomeLocationModuleItem<int>;
    const QList<Row> rows = {{1, "A", "alpha", "Pump", false},
                             {2, "B", "Beta", "Valve", true},
                             {3, "C", "beta", "pump", true},
                             {4, "D", "Delta", "Valve", false}};
    auto order = [&](const HomeLocationsPrefs& p, const QString& scope) {
        QList<int> ids;
        for (const auto& r : filterAndSortHomeLocationModules(rows, p, scope)) ids << r.item;
        return ids;
    };
    const auto base = prefsOf(kTwoLocations);
    // A is in loc-1, B in both, and C and D in none, so loc-2 gives only B and unassigned gives C
    // and D; with no locations every scope shows every row.
    EXPECT_EQ(order(base, "all"), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(order(base, "loc-2"), QList<int>{2});
    EXPECT_EQ(order(base, "unassigned"), (QList<int>{3, 4}));
    EXPECT_EQ(order(HomeLocationsPrefs{}, "loc-2"), (QList<int>{1, 2, 3, 4}));  // no locations: every row

    // Listed mids come first (B, then A named by its prefixed form) and the rest follow in row
    // order.
    EXPECT_EQ(order(base.withManualOrder("all", {"B", "tavik-A"}), "all"), (QList<int>{2, 1, 3, 4}));
    // Name and type compare without regard to case, so "Beta" with "beta" and "Pump" with "pump"
    // sit together; status puts rows 2 and 3, whose last field is true, first.
    const std::pair<HomeLocationSortMode, QList<int>> modes[] = {
        {HomeLocationSortMode::name, {1, 2, 3, 4}},
        {HomeLocationSortMode::type, {1, 3, 2, 4}},
        {HomeLocationSortMode::status, {2, 3, 1, 4}},
    };
    for (const auto& [mode, want] : modes)
        EXPECT_EQ(order(base.withSortMode("all", mode), "all"), want)
            << homeLocationSortModeName(mode).toStdString();
}

TEST_F(HomeLocationsPrefsTest, SortModeReadsIndexOrName) {
    EXPECT_EQ(homeLocationSortModeFromStored(2), HomeLocationSortMode::type);
    EXPECT_EQ(homeLocationSortModeFromStored("status"), HomeLocationSortMode::status);
    EXPECT_EQ(homeLocationSortModeFromStored(4), HomeLocationSortMode::manual);
    EXPECT_EQ(homeLocationSortModeFromStored(Json()), HomeLocationSortMode::manual);
}

TEST_F(HomeLocationsPrefsTest, DaoWithoutAccountReadsDefaultsAndWritesNothing) {
    // A user that is blank after trimming reads defaults; neither set nor removeDevice writes a
    // key or emits.
    _user = "  ";
    const auto p = runTask(_dao.get());
    EXPECT_TRUE(p.locations.isEmpty());
    EXPECT_EQ(p.selectedLocationId, "all");
    runTask(_dao.set(prefsOf(kTwoLocations)));
    runTask(_dao.removeDevice("A"));
    EXPECT_TRUE(prefs->keys().isEmpty());
    EXPECT_TRUE(_calls.isEmpty());
}

TEST_F(HomeLocationsPrefsTest, OnlySyncedChangesMarkPendingAndScheduleSync) {
    // The first set marks sync pending and emits once. After the flag is cleared by hand, a change
    // of only the selection and a sort mode is stored but neither sets the flag nor emits;
    // renaming a location does both.
    runTask(_dao.set(prefsOf(kTwoLocations)));
    EXPECT_EQ(pendingFlag(), Json(true));
    EXPECT_EQ(_calls, QList<bool>{false});
    prefs->write("home_locations_sync_pending_v1.U1", false);

    auto p = runTask(_dao.get());
    runTask(_dao.set(p.withSelectedLocation("loc-2").withSortMode("all", HomeLocationSortMode::status)));
    EXPECT_EQ(storedDoc()["selectedLocationId"], "loc-2");
    EXPECT_EQ(pendingFlag(), Json(false));
    EXPECT_EQ(_calls.size(), 1);

    p = runTask(_dao.get());
    runTask(_dao.set(p.upsertLocation(p.locations[1].copyWith(QString("Orchard")))));
    EXPECT_EQ(pendingFlag(), Json(true));
    EXPECT_EQ(_calls, (QList<bool>{false, false}));
    EXPECT_TRUE(runTask(_dao.hasPendingSync("U1")));
    EXPECT_FALSE(runTask(_dao.hasPendingSync("someone-else")));

    runTask(_dao.removeDevice("tavik-B"));
    EXPECT_FALSE(storedDoc()["moduleLocationIdsByMid"].contains("B"));
}

TEST_F(HomeLocationsPrefsTest, BackendCopyAppliesOnlyWhenNothingChangedLocally) {
    runTask(_dao.set(prefsOf(kTwoLocations)));
    const auto stored = runTask(_dao.getForUser("U1"));
    const QString fingerprint = HomeLocationsPrefsDao::syncedFingerprint(stored);
    const Json backend = Json::parse(R"({"version":1,"locations":[{"id":"loc-9","name":"Cabin","order":0,
        "createdAtMs":3,"updatedAtMs":3}],"moduleLocationIdsByMid":{"A":["loc-9"]}})");

    const Json before = storedDoc();
    // A stale fingerprint, or the current one with false while the sync is pending, gives nullopt
    // and leaves the document and the pending flag as they were.
    EXPECT_EQ(runTask(_dao.applySyncedSettingsIfUnchanged("U1", backend, "stale", true)), std::nullopt);
    EXPECT_EQ(runTask(_dao.applySyncedSettingsIfUnchanged("U1", backend, fingerprint, false)), std::nullopt);
    EXPECT_EQ(storedDoc(), before);
    EXPECT_EQ(pendingFlag(), Json(true));

    // With the current fingerprint and true, the backend copy is stored, the flag cleared and true
    // returned.
    EXPECT_EQ(runTask(_dao.applySyncedSettingsIfUnchanged("U1", backend, fingerprint, true)),
              std::optional<bool>(true));
    EXPECT_EQ(pendingFlag(), Json(false));
    const auto applied = runTask(_dao.getForUser("U1"));
    EXPECT_EQ(namesOf(applied.locations), QStringList{"Cabin:0"});
    EXPECT_EQ(applied.selectedLocationId, "all");  // the selected location no longer exists
    EXPECT_EQ(applied.locationIdsForModule("A"), QStringList{"loc-9"});

    const QString again = HomeLocationsPrefsDao::syncedFingerprint(applied);
    EXPECT_EQ(runTask(_dao.applySyncedSettingsIfUnchanged("U1", backend, again, false)),
              std::optional<bool>(false));
}

// For each way the stored document can change, reads before and after the change are compared: the
// change must make a fresh parse differ, and the next read must equal that fresh parse.
TEST_F(HomeLocationsPrefsTest, AReadAfterAnyChangeOfTheStoredDocumentSeesItAndOneWithoutShowsTheSame) {
    runTask(_dao.set(prefsOf(kTwoLocations)));
    const Json cabin = Json::parse(R"({"locations":[{"id":"loc-9","name":"Cabin","order":0,"createdAtMs":3,
        "updatedAtMs":3}],"moduleLocationIdsByMid":{"A":["loc-9"]},"selectedLocationId":"loc-9"})");
    // Each way the signed-in account's document changes, and what a read gives then (as parsed afresh).
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"stored by the access object",
         [&] { runTask(_dao.set(prefsOf(kTwoLocations).withSelectedLocation("loc-2"))); }},
        {"a module removed", [&] { runTask(_dao.removeDevice("B")); }},
        {"the account's copy applied",
         [&] {
             const auto stored = runTask(_dao.getForUser("U1"));
             const QString fingerprint = HomeLocationsPrefsDao::syncedFingerprint(stored);
             runTask(_dao.applySyncedSettingsIfUnchanged("U1", cabin, fingerprint, true));
         }},
        {"written in the container", [&] { prefs->write("home_locations_prefs_v2.U1", cabin); }},
        {"removed from the container", [&] { prefs->remove("home_locations_prefs_v2.U1"); }},
        {"written again", [&] { prefs->write("home_locations_prefs_v2.U1", cabin); }},
        {"container erased", [&] { prefs->erase(); }},
        {"written for another account that signs in",
         [&] {
             prefs->write("home_locations_prefs_v2.U2", Json::parse(kTwoLocations));
             _user = "U2";
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // Read before the change: a read that kept it would give this.
        const HomeLocationsPrefs before = runTask(_dao.get());
        change();
        // The key uses the trimmed user, so after the switch this reads U2's document; anything
        // missing or not an object parses as default prefs.
        const std::optional<Json> stored = prefs->read("home_locations_prefs_v2." + _user.trimmed());
        const HomeLocationsPrefs fresh =
            stored && stored->is_object() ? HomeLocationsPrefs::fromMap(*stored) : HomeLocationsPrefs{};
        ASSERT_NE(before.toMap(), fresh.toMap());
        const HomeLocationsPrefs read = runTask(_dao.get());
        EXPECT_EQ(read.toMap(), fresh.toMap());
        EXPECT_TRUE(read == fresh);
        // Read again without a change: the same, and an edit of one copy leaves the next read alone.
        HomeLocationsPrefs again = runTask(_dao.get());
        EXPECT_TRUE(again == read);
        again.moduleLocationIdsByMid.set("Z", {"loc-1"});
        EXPECT_EQ(runTask(_dao.get()).toMap(), fresh.toMap());
    }
}

}  // namespace
