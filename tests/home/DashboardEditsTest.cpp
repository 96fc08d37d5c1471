/*
 * Tests DashboardEdits, whose edit functions each take a DashboardPrefs and return an edited copy
 * without changing the input. They cover favourites, rooms, section order and section visibility.
 * Results are compared through key() strings or toMap(). apply runs such an edit against the
 * stored layout. The DashboardStore fixture registers a DashboardPrefsDao, so apply reads what is
 * stored now, edits it and writes the result back. The storeless test resets global state, so
 * apply edits the shown prefs and load returns defaults.
 */
#include <gtest/gtest.h>

#include "daos/DashboardPrefsDao.h"
#include "home/DashboardEdits.h"
#include "platform/PrefContainer.h"
#include "registry/Registry.h"
#include "testkit/FreshState.h"
#include "utils/Json.h"

namespace {

// key() renders a reference as type|mid|id|id2 with empty fields for missing ids, e.g.
// ref("module", "M") gives "module|M||".
DashboardItemRef ref(const char* type, const char* mid, std::optional<int64_t> id = std::nullopt) {
    return DashboardItemRef{QString::fromLatin1(type), QString::fromLatin1(mid), id, std::nullopt};
}

QStringList keys(const QList<DashboardItemRef>& refs) {
    QStringList out;
    for (const auto& r : refs) out << r.key();
    return out;
}

// Prefs holding just one room, used to seed the store.
DashboardPrefs withRoom(const QString& id, const QString& name, QList<DashboardItemRef> items = {}) {
    DashboardPrefs p;
    p.rooms << DashboardRoom{id, name, std::move(items)};
    return p;
}

// Toggling removes an entry that is present and appends a missing one at the end, not at its old
// place.
TEST(DashboardEdits, FavouritesToggleAtTheEnd) {
    DashboardPrefs p;
    p.favorites = {ref("output", "M", 0), ref("scene", "M", 1)};
    const DashboardPrefs removed = DashboardEdits::toggleFavorite(p, ref("output", "M", 0));
    EXPECT_EQ(keys(removed.favorites), (QStringList{"scene|M|1|"}));
    const DashboardPrefs again = DashboardEdits::toggleFavorite(removed, ref("output", "M", 0));
    EXPECT_EQ(keys(again.favorites), (QStringList{"scene|M|1|", "output|M|0|"}));
    // Only the first of two equal entries goes.
    p.favorites << ref("output", "M", 0);
    EXPECT_EQ(keys(DashboardEdits::toggleFavorite(p, ref("output", "M", 0)).favorites),
              (QStringList{"scene|M|1|", "output|M|0|"}));
}

TEST(DashboardEdits, RoomsGetDistinctIdsTrimmedNamesAndKeepTheirItemsOnce) {
    DashboardPrefs p;
    // Names are trimmed. Ids start from the given millisecond value and go up by one while taken,
    // so three rooms at 1000 get 1000, 1001 and 1002.
    p = DashboardEdits::addRoom(p, QStringLiteral("  Kitchen "), 1000);
    p = DashboardEdits::addRoom(p, QStringLiteral("Hall"), 1000);  // the same millisecond
    p = DashboardEdits::addRoom(p, QStringLiteral("Attic"), 1000);
    ASSERT_EQ(p.rooms.size(), 3);
    EXPECT_EQ(p.rooms[0].id, QStringLiteral("1000"));
    EXPECT_EQ(p.rooms[1].id, QStringLiteral("1001"));
    EXPECT_EQ(p.rooms[2].id, QStringLiteral("1002"));
    EXPECT_EQ(p.rooms[0].name, QStringLiteral("Kitchen"));
    // A name that is blank after trimming adds no room, so the prefs compare equal.
    EXPECT_EQ(DashboardEdits::addRoom(p, QStringLiteral("   "), 2000).toMap(), p.toMap());

    p = DashboardEdits::renameRoom(p, QStringLiteral("1001"), QStringLiteral(" Hallway "));
    EXPECT_EQ(p.rooms[1].name, QStringLiteral("Hallway"));
    // A blank new name is ignored and leaves the room's old name.
    EXPECT_EQ(DashboardEdits::renameRoom(p, QStringLiteral("1001"), QStringLiteral(" ")).toMap(), p.toMap());

    p = DashboardEdits::addItemToRoom(p, QStringLiteral("1000"), ref("output", "M", 1));
    const DashboardPrefs twice =
        DashboardEdits::addItemToRoom(p, QStringLiteral("1000"), ref("output", "M", 1));
    // Adding an item the room already holds changes nothing.
    EXPECT_EQ(twice.toMap(), p.toMap());
    p = DashboardEdits::addItemToRoom(p, QStringLiteral("1000"), ref("module", "M"));
    // Items go to the end of the named room only; the other room stays empty.
    EXPECT_EQ(keys(p.rooms[0].items), (QStringList{"output|M|1|", "module|M||"}));
    EXPECT_TRUE(p.rooms[1].items.isEmpty());

    // Appended directly, which skips the duplicate check, so room 1000 now holds output|M|1|
    // twice.
    p.rooms[0].items << ref("output", "M", 1);  // a repeat stored elsewhere
    p = DashboardEdits::removeItemFromRoom(p, QStringLiteral("1000"), ref("output", "M", 1));
    // Removal drops every matching entry from the room, unlike toggleFavorite, which drops only
    // the first.
    EXPECT_EQ(keys(p.rooms[0].items), (QStringList{"module|M||"}));

    p.favorites << ref("module", "M");
    // Deleting a room keeps the others in order and leaves favourites untouched even when they
    // name the room's items.
    p = DashboardEdits::deleteRoom(p, QStringLiteral("1000"));
    ASSERT_EQ(p.rooms.size(), 2);
    EXPECT_EQ(p.rooms[0].id, QStringLiteral("1001"));
    EXPECT_EQ(keys(p.favorites), (QStringList{"module|M||"}));
}

TEST(DashboardEdits, SectionsShowHideAndMoveByOnePlace) {
    DashboardPrefs p;
    // In the default order favorites sits just before rooms, so moving rooms up by one swaps the
    // two.
    p = DashboardEdits::moveSection(p, QStringLiteral("rooms"), -1);
    EXPECT_EQ(p.sectionOrder.mid(0, 3), (QStringList{"alerts", "rooms", "favorites"}));
    // The first section can't move up, the last (allModules) can't move down, and an unknown key
    // is ignored; each returns the order unchanged.
    EXPECT_EQ(DashboardEdits::moveSection(p, QStringLiteral("alerts"), -1).sectionOrder, p.sectionOrder);
    EXPECT_EQ(DashboardEdits::moveSection(p, QStringLiteral("allModules"), 1).sectionOrder, p.sectionOrder);
    EXPECT_EQ(DashboardEdits::moveSection(p, QStringLiteral("unknown"), 1).sectionOrder, p.sectionOrder);
    // In the default order controls comes right after watering, so moving watering down swaps
    // them.
    EXPECT_EQ(DashboardEdits::moveSection(p, QStringLiteral("watering"), 1).sectionOrder.mid(5, 2),
              (QStringList{"controls", "watering"}));

    p = DashboardEdits::setSectionShown(p, QStringLiteral("alerts"), false);
    // Hiding an already hidden section adds no second entry; showing it again removes the entry.
    p = DashboardEdits::setSectionShown(p, QStringLiteral("alerts"), false);
    EXPECT_EQ(p.hiddenSections, (QStringList{"alerts"}));
    p = DashboardEdits::setSectionShown(p, QStringLiteral("alerts"), true);
    EXPECT_TRUE(p.hiddenSections.isEmpty());
}

// Adds the prefs DAO to the registry after the base fixture's setup. stored() runs the DAO's read
// to completion and returns what is stored now.
class DashboardStore : public DefaultPrefsTest {
protected:
    void SetUp() override {
        DefaultPrefsTest::SetUp();
        Registry::I().add(std::make_unique<DashboardPrefsDao>());
    }
    DashboardPrefs stored() { return runTask(Registry::I().get<DashboardPrefsDao>().get()); }
};

TEST_F(DashboardStore, AnEditAppliesToWhatIsStoredNowAndKeepsOtherChanges) {
    // The screen shows prefs without the favourite that another window stored meanwhile.
    DashboardPrefs shown;
    DashboardPrefs meanwhile;
    meanwhile.favorites << ref("scene", "OTHER", 2);
    // The store now differs from what the screen shows: it holds a favourite that the shown prefs
    // lack.
    runTask(Registry::I().get<DashboardPrefsDao>().set(meanwhile));

    const DashboardPrefs result = runTask(DashboardEdits::apply(shown, [](const DashboardPrefs& p) {
        return DashboardEdits::toggleFavorite(p, ref("output", "M", 0));
    }));
    // The edit was applied to the stored prefs, not to the shown ones, so the other window's
    // favourite stays and the new one follows it.
    EXPECT_EQ(keys(result.favorites), (QStringList{"scene|OTHER|2|", "output|M|0|"}));
    EXPECT_EQ(stored().toMap(), result.toMap());

    // A room made in the same millisecond as one stored meanwhile still gets its own id.
    runTask(
        Registry::I().get<DashboardPrefsDao>().set(withRoom(QStringLiteral("5000"), QStringLiteral("Den"))));
    // Room id 5000 is already taken in the store, so addRoom at 5000 steps on to 5001.
    const DashboardPrefs rooms = runTask(DashboardEdits::apply(shown, [](const DashboardPrefs& p) {
        return DashboardEdits::addRoom(p, QStringLiteral("Porch"), 5000);
    }));
    ASSERT_EQ(rooms.rooms.size(), 2);
    EXPECT_EQ(rooms.rooms[1].id, QStringLiteral("5001"));
}

// A malformed field of the stored layout reads as its default; the layout is still the store's, so an
// edit starts from it (the screen showed the same defaults).
TEST_F(DashboardStore, AMalformedStoredFieldLoadsAsItsDefaultAndAnEditStartsFromTheStore) {
    // sectionOrder is written as a string where a list is expected, and it is the only field, so
    // the whole load equals the defaults.
    prefs->write(QStringLiteral("dashboard_prefs"), Json::parse(R"({"sectionOrder":"alerts"})"));
    const DashboardPrefs loaded = runTask(DashboardEdits::load());
    EXPECT_EQ(loaded.toMap(), DashboardPrefs{}.toMap());

    DashboardPrefs shown;
    shown.favorites << ref("module", "M");
    // The edit starts from the stored (default) layout, so the favourite that only the shown prefs
    // hold is dropped.
    const DashboardPrefs result = runTask(DashboardEdits::apply(shown, [](const DashboardPrefs& p) {
        return DashboardEdits::setSectionShown(p, QStringLiteral("rooms"), false);
    }));
    EXPECT_TRUE(result.favorites.isEmpty());
    EXPECT_EQ(result.hiddenSections, (QStringList{"rooms"}));
    EXPECT_EQ(stored().toMap(), result.toMap());
}

TEST(DashboardStoreless, WithoutAStoreEditsApplyToWhatIsShown) {
    // With the global state reset no prefs DAO is registered, so apply can only start from the
    // shown prefs.
    resetGlobalState();
    DashboardPrefs shown;
    shown.favorites << ref("module", "M");
    const DashboardPrefs result = runTask(DashboardEdits::apply(shown, [](const DashboardPrefs& p) {
        return DashboardEdits::toggleFavorite(p, ref("module", "N"));
    }));
    EXPECT_EQ(keys(result.favorites), (QStringList{"module|M||", "module|N||"}));
    EXPECT_EQ(runTask(DashboardEdits::load()).toMap(), DashboardPrefs{}.toMap());
}

}  // namespace
