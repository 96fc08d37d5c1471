/*
 * Checks the home page's pure layout rules and its module ordering. The first tests cover window
 * width against page width, gutter and column count, output grid columns, sensor card width, count
 * badge text and display names. The rest build modules with a chosen mid, name and local
 * reachability, and preferences holding one location, "Garden". With these they check how
 * homeModulesInScope filters and sorts by location scope. They also check that HomeScopeOrder
 * either keeps its order while taking in new objects (follow) or leaves itself untouched so the
 * caller places the list again.
 */
#include <gtest/gtest.h>

#include <functional>

#include "home/HomeLayout.h"
#include "models/ModuleType.h"

namespace {

// Each width sits on one side of a breakpoint (719/720, 1099/1100, 1499/1500), so moving any
// threshold by one fails a case. Below 720 the page is as wide as the window, with an 8 gutter and
// one column. From 1500 up the page stays at 1280, as 2400 shows.
TEST(HomeLayoutTest, BodyPerWidthClass) {
    struct Case {
        double width;
        double page;
        int gutter;
        bool two;
    };
    const Case cases[] = {{360, 360, 8, false},   {719, 719, 8, false},   {720, 960, 16, true},
                          {1099, 960, 16, true},  {1100, 1120, 24, true}, {1499, 1120, 24, true},
                          {1500, 1280, 32, true}, {2400, 1280, 32, true}};
    for (const Case& c : cases) {
        const HomeBodyLayout b = HomeLayout::bodyFor(c.width);
        EXPECT_EQ(b.pageWidth, c.page) << c.width;
        EXPECT_EQ(b.gutter, c.gutter) << c.width;
        EXPECT_EQ(b.twoColumns, c.two) << c.width;
    }
}

TEST(HomeLayoutTest, OutputColumnsAndSensorWidths) {
    // The table pins both ends: 100 and 419 still give 2 columns, and 5000 gives no more than 1300
    // does, 6. The steps in between are checked at 420, 630 and 1259.
    const std::pair<double, int> cols[] = {{100, 2},  {419, 2},  {420, 2}, {630, 3},
                                           {1259, 5}, {1300, 6}, {5000, 6}};
    for (const auto& [w, n] : cols) EXPECT_EQ(HomeLayout::outputColumns(w), n) << w;
    // At 860 the sensor card drops from the full width to 424, so two cards (848) fit side by
    // side; one pixel less keeps a single card of 859.
    EXPECT_EQ(HomeLayout::sensorCardWidth(859), 859);
    EXPECT_EQ(HomeLayout::sensorCardWidth(860), 424);
}

TEST(HomeLayoutTest, CountBadge) {
    // Zero and negative counts show no badge at all (an empty string), and anything above 99 is
    // capped to "99+" rather than shown in full.
    const std::pair<int64_t, const char*> cases[] = {{-1, ""},   {0, ""},      {1, "1"},    {7, "7"},
                                                     {99, "99"}, {100, "99+"}, {150, "99+"}};
    for (const auto& [n, text] : cases)
        EXPECT_EQ(HomeLayout::countBadgeText(n), QString::fromLatin1(text)) << n;
}

TEST(HomeLayoutTest, DisplayNameFallsBackToShortenedMid) {
    // The mid has 19 characters, so the fallback is visibly cut to its first 16; a mid of 9
    // ("SHORT-MID") comes back whole.
    const QString mid19 = QStringLiteral("tavik-ABCDEF1234567");
    ASSERT_EQ(mid19.size(), 19);
    EXPECT_EQ(HomeLayout::moduleDisplayName(std::nullopt, mid19), mid19.left(16));
    // A name of spaces only counts as absent, and a real name is trimmed ("  Garden " gives
    // "Garden").
    EXPECT_EQ(HomeLayout::moduleDisplayName(QStringLiteral("   "), mid19), mid19.left(16));
    EXPECT_EQ(HomeLayout::moduleDisplayName(std::nullopt, QStringLiteral("SHORT-MID")),
              QStringLiteral("SHORT-MID"));
    EXPECT_EQ(HomeLayout::moduleDisplayName(QStringLiteral("  Garden "), mid19), QStringLiteral("Garden"));
}

// The type is fixed so that only name and reachability differ between modules; `local` picks the
// status that `reachable` below reads.
ModuleVmPtr module(const QString& mid, const QString& name, bool local = false) {
    auto m = std::make_shared<ModuleVM>();
    m->mid = mid;
    m->name = name;
    m->type = ModuleType::HM9;
    m->local_status = local ? WSReconnectStatus::connected : WSReconnectStatus::disconnected;
    return m;
}

// Compares lists by the order of their mids, since the modules themselves are fresh objects.
QStringList mids(const ModuleVmList& list) {
    QStringList out;
    for (const auto& m : list) out << m->mid;
    return out;
}

// One location, "Garden", holding B and C.
HomeLocationsPrefs gardenWithBAndC() {
    // Preferences are edited by value: each call returns a new value, which must be assigned back
    // or the edit is lost.
    HomeLocationsPrefs prefs;
    prefs = prefs.upsertLocation({QStringLiteral("loc-1"), QStringLiteral("Garden"), 0, 1, 1}, 1);
    // B is stored under its prefixed mid "tavik-B"; the scope filters and manual orders below
    // still match it when it is written as "B".
    prefs = prefs.setModuleLocationIds(QStringLiteral("tavik-B"), {QStringLiteral("loc-1")});
    return prefs.setModuleLocationIds(QStringLiteral("C"), {QStringLiteral("loc-1")});
}

// A "zeta", B "Beta" (reachable), C "alpha".
ModuleVmList threeModules() {
    return {module(QStringLiteral("A"), QStringLiteral("zeta")),
            module(QStringLiteral("tavik-B"), QStringLiteral("Beta"), true),
            module(QStringLiteral("C"), QStringLiteral("alpha"))};
}

// True for B alone among threeModules().
bool reachable(const ModuleVM& m) { return m.local_status == WSReconnectStatus::connected; }

TEST(HomeLayoutTest, ScopeFilterAndSortModes) {
    const HomeLocationsPrefs prefs = gardenWithBAndC();
    const ModuleVmList all = threeModules();

    struct Case {
        QString scope;
        std::optional<HomeLocationSortMode> mode;
        QStringList manual;
        QStringList expected;
    };
    // The name sort is case-insensitive: alpha (C), Beta (B), zeta (A). A plain code-point sort
    // would put "Beta" first. The manual order names "B" without the prefix and still places
    // tavik-B second. Unassigned keeps A, the only module with no location.
    const Case cases[] = {
        {HomeLocationScope::all, std::nullopt, {}, {"A", "tavik-B", "C"}},
        {HomeLocationScope::all, HomeLocationSortMode::name, {}, {"C", "tavik-B", "A"}},
        {QStringLiteral("loc-1"), std::nullopt, {}, {"tavik-B", "C"}},
        {QStringLiteral("loc-1"), HomeLocationSortMode::manual, {"C", "B"}, {"C", "tavik-B"}},
        {QStringLiteral("loc-1"), HomeLocationSortMode::status, {}, {"tavik-B", "C"}},
        {HomeLocationScope::unassigned, std::nullopt, {}, {"A"}},
    };
    for (const Case& c : cases) {
        // Each case starts from the same base preferences, so a sort mode or manual order set by
        // one case cannot leak into the next.
        HomeLocationsPrefs p = prefs;
        if (c.mode) p = p.withSortMode(c.scope, *c.mode);
        if (!c.manual.isEmpty()) p = p.withManualOrder(c.scope, c.manual);
        EXPECT_EQ(mids(homeModulesInScope(all, p, c.scope, reachable)), c.expected) << c.scope.toStdString();
    }
    // A location scope is labelled with its name. A scope id that matches no location falls back
    // to the "All" label instead of failing.
    EXPECT_EQ(homeLocationScopeLabel(prefs, QStringLiteral("loc-1")), QStringLiteral("Garden"));
    EXPECT_EQ(homeLocationScopeLabel(prefs, HomeLocationScope::unassigned), QStringLiteral("Unassigned"));
    EXPECT_EQ(homeLocationScopeLabel(prefs, QStringLiteral("loc-gone")), QStringLiteral("All"));
}

// A new object of the module `mid` of `list`, edited by `edit`, in its place.
ModuleVmList withNewObject(const ModuleVmList& list, const QString& mid,
                           const std::function<void(ModuleVM&)>& edit) {
    ModuleVmList out = list;
    for (ModuleVmPtr& m : out)
        if (m->mid == mid) {
            // The copy leaves the object held in `all` untouched, so the old and the new pointer
            // differ. That difference is how the test tells a new object from the one it replaces.
            auto copy = std::make_shared<ModuleVM>(*m);
            edit(*copy);
            m = std::move(copy);
        }
    return out;
}

TEST(HomeLayoutTest, ScopeOrderTakesNewObjectsInPlaceAndPlacesAgainWhenARowChanges) {
    const HomeLocationsPrefs prefs = gardenWithBAndC();
    const ModuleVmList all = threeModules();
    // api_version is read by none of the sort modes used here, so the follow call is expected to
    // accept it; the other edits change a field that some case's sort reads.
    const auto values = [](ModuleVM& m) { m.api_version = 7; };
    const auto rename = [](const QString& name) { return [name](ModuleVM& m) { m.name = name; }; };

    struct Case {
        const char* what;
        QString scope;
        HomeLocationSortMode mode;
        QString mid;
        std::function<void(ModuleVM&)> edit;
        bool inPlace;  // the new object takes the old one's place without the others being placed again
        QStringList expected;
    };
    // follow accepts only edits that cannot move a row: new values, or a change to a module
    // outside the scope (A under loc-1). A rename is refused even under the manual mode. Under the
    // type sort, a part number of "AAA" moves A to the front. Losing reach under the status sort
    // moves B behind C.
    const Case cases[] = {
        {"new values",
         HomeLocationScope::all,
         HomeLocationSortMode::name,
         "C",
         values,
         true,
         {"C", "tavik-B", "A"}},
        {"new values, out of the scope",
         QStringLiteral("loc-1"),
         HomeLocationSortMode::manual,
         "A",
         values,
         true,
         {"tavik-B", "C"}},
        {"renamed, sorted by name",
         HomeLocationScope::all,
         HomeLocationSortMode::name,
         "C",
         rename("omega"),
         false,
         {"tavik-B", "C", "A"}},
        {"renamed, in the list's order",
         HomeLocationScope::all,
         HomeLocationSortMode::manual,
         "A",
         rename("Zed"),
         false,
         {"A", "tavik-B", "C"}},
        {"another model, sorted by type",
         HomeLocationScope::all,
         HomeLocationSortMode::type,
         "A",
         [](ModuleVM& m) { m.part_number = QStringLiteral("AAA"); },
         false,
         {"A", "C", "tavik-B"}},
        {"out of reach, sorted by status",
         QStringLiteral("loc-1"),
         HomeLocationSortMode::status,
         "tavik-B",
         [](ModuleVM& m) { m.local_status = WSReconnectStatus::disconnected; },
         false,
         {"C", "tavik-B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HomeLocationsPrefs p = prefs.withSortMode(c.scope, c.mode);
        HomeScopeOrder order;
        // place must come first: follow works against the order that place recorded.
        order.place(all, p, c.scope, reachable);
        const ModuleVmList before = order.modules();
        const ModuleVmList next = withNewObject(all, c.mid, c.edit);
        // Only the mids named as changed are checked against the old order; the rest of `next` is
        // taken by identity of position.
        const bool followed = order.follow(next, {c.mid}, reachable);
        EXPECT_EQ(followed, c.inPlace);
        if (!followed) {
            // Nothing changed: the caller places the new list.
            EXPECT_EQ(order.modules(), before);
            order.place(next, p, c.scope, reachable);
        }
        // Either way the page shows what placing the new list from scratch shows, new objects included.
        EXPECT_EQ(order.modules(), homeModulesInScope(next, p, c.scope, reachable));
        EXPECT_EQ(mids(order.modules()), c.expected);
        // indexOf must agree with modules() for every module, including the one just replaced.
        for (const ModuleVmPtr& m : order.modules()) EXPECT_EQ(order.modules()[order.indexOf(m->mid)], m);
    }
}

TEST(HomeLayoutTest, ScopeOrderPlacesAgainWhatItCannotFollow) {
    const ModuleVmList all = {module(QStringLiteral("A"), QStringLiteral("zeta")),
                              module(QStringLiteral("B"), QStringLiteral("Beta"))};
    const auto values = [](ModuleVM& m) { m.api_version = 7; };
    HomeScopeOrder order;
    // Nothing placed yet.
    EXPECT_FALSE(order.follow(all, {QStringLiteral("A")}, {}));
    // An empty reachability predicate is passed, since the only sort here is the default one.
    order.place(all, HomeLocationsPrefs(), HomeLocationScope::all, {});
    EXPECT_TRUE(order.follow(withNewObject(all, QStringLiteral("A"), values), {QStringLiteral("A")}, {}));
    // A module it never placed, a list of another length, or reachability gone stale.
    EXPECT_FALSE(order.follow(all, {QStringLiteral("X")}, {}));
    // A list of one module against two placed is refused even though A is in both.
    EXPECT_FALSE(order.follow({all[0]}, {QStringLiteral("A")}, {}));
    // After invalidate the next follow is refused even for an edit it accepted before.
    order.invalidate();
    EXPECT_FALSE(order.follow(withNewObject(all, QStringLiteral("B"), values), {QStringLiteral("B")}, {}));
    // A list that names a module twice is placed whole every time.
    order.place({all[0], all[1], all[0]}, HomeLocationsPrefs(), HomeLocationScope::all, {});
    // With a duplicated mid the position of a module is ambiguous, so follow is expected to refuse
    // even a module (B) that appears once.
    EXPECT_FALSE(order.follow({all[0], all[1], all[0]}, {QStringLiteral("B")}, {}));
    EXPECT_EQ(order.indexOf(QStringLiteral("nobody")), -1);
}

}  // namespace
