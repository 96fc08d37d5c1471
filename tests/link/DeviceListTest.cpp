// The hub's device list as an index by module id: look-ups hand out the stored entry itself, the
// order of first addition survives replacing and removing, and loading the stored list announces
// one change.
#include <QSignalSpy>
#include <functional>

#include "LinkRoadsFixture.h"
#include "link/WsDeviceList.h"

namespace {

// Builds an entry with show set to true, unlike the unproved entries later whose show is left
// empty; both times are one fixed UTC moment, so no result depends on the wall clock.
WsListEntry decided(const QString& mid, const QString& ip) {
    WsListEntry e;
    e.mid = mid;
    e.ip = ip;
    e.show = true;
    e.firstSeen = e.lastUpdated = QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
    return e;
}

TEST(WsDeviceListTest, LookUpsHandOutTheStoredEntryAndKeepTheOrderOfFirstAddition) {
    WsDeviceList list;
    QSignalSpy changes(&list, &WsDeviceList::changed);
    // Four distinct ids are added, and each put raises changed once, which gives the count of 4
    // below.
    for (const char* mid : {"C", "A", "B", "D"})
        list.put(decided(QString::fromLatin1(mid), QStringLiteral("10.0.0.5")));
    EXPECT_EQ(changes.count(), 4);
    // B was added third, so it sits at index 2, and the pointer comparison shows that get returns
    // the address of the stored slot itself.
    EXPECT_EQ(list.get("B"), &list.entries()[2]);  // the entry itself, not a copy
    EXPECT_EQ(list.get("X"), nullptr);

    // Putting a known id again replaces that entry where it stands, so A keeps its second place
    // but now carries the new address.
    list.put(decided(QStringLiteral("A"), QStringLiteral("10.0.0.9")));  // replaced in place
    EXPECT_EQ(list.mids(), (QStringList{"C", "A", "B", "D"}));
    EXPECT_EQ(list.get("A")->ip, QStringLiteral("10.0.0.9"));

    // remove reports whether something went: true for the present C, then false once it is gone.
    EXPECT_TRUE(list.remove("C"));
    EXPECT_FALSE(list.remove("C"));
    EXPECT_EQ(list.mids(), (QStringList{"A", "B", "D"}));
    // Removing the first entry shifts the others, so each look-up must still return the address of
    // that entry's current slot in entries().
    for (const auto& e : list.entries()) EXPECT_EQ(list.get(e.mid), &e) << e.mid.toStdString();
    EXPECT_FALSE(list.contains("C"));

    // An id containing a space is refused: put returns false and the size stays at 3.
    EXPECT_FALSE(list.put(decided(QStringLiteral("bad id"), QStringLiteral("10.0.0.5"))));
    EXPECT_EQ(list.size(), 3);
    list.clear();
    EXPECT_EQ(list.get("A"), nullptr);
    EXPECT_EQ(list.size(), 0);
}

// Each change names the entries it touched and whether one came or went, so a reader updates just
// those.
TEST(WsDeviceListTest, AChangeNamesTheEntriesItTouchedAndWhetherTheShapeChanged) {
    // Same as decided, but lastUpdated falls at the given minute past ten, so the entries can be
    // told apart by age.
    const auto at = [](const char* mid, int minute) {
        WsListEntry e = decided(QString::fromLatin1(mid), QStringLiteral("10.0.0.5"));
        e.lastUpdated = QDateTime(QDate(2024, 5, 1), QTime(10, minute), Qt::UTC);
        return e;
    };
    // Built from a placeholder id that is then overwritten; clearing show marks the entry as
    // unproved, which is what the cap case counts.
    const auto unproved = [&](const QString& mid, int minute) {
        WsListEntry e = at("X", minute);
        e.mid = mid;
        e.show = std::nullopt;
        return e;
    };
    // mids is the expected id list after sorting, and shape says whether an entry was added or
    // removed rather than only updated.
    struct Case {
        const char* name;
        std::function<void(WsDeviceList&)> change;
        QStringList mids;
        bool shape;
    };
    const Case cases[] = {
        {"a new entry", [&](WsDeviceList& l) { l.put(at("D", 0)); }, {"D"}, true},
        {"an entry put again", [&](WsDeviceList& l) { l.put(at("B", 5)); }, {"B"}, false},
        {"put all, one new",
         [&](WsDeviceList& l) {
             // A and C are already known and E is new, so all three are named and the shape
             // changes.
             l.putAll({at("A", 5), at("E", 0), at("C", 5)});
         },
         {"A", "C", "E"},
         true},
        {"put all, all known",
         [&](WsDeviceList& l) {
             l.putAll({at("A", 5), at("C", 5)});
         },
         {"A", "C"},
         false},
        {"a removal", [](WsDeviceList& l) { l.remove("B"); }, {"B"}, true},
        {"clearing", [](WsDeviceList& l) { l.clear(); }, {"A", "B", "C"}, true},
        {"a new unproved entry past the cap pushes out the oldest",
         [&](WsDeviceList& l) {
             // Fills the cap with unproved U0 upward at minutes 10 onward; U99 at minute 55 then
             // pushes out U0, the oldest. A, B and C are older still but decided, so they stay,
             // and the last signal names only U0 and U99.
             for (int i = 0; i < WsDeviceList::kMaxUnproved; ++i)
                 l.put(unproved(QStringLiteral("U%1").arg(i), 10 + i));
             l.put(unproved(QStringLiteral("U99"), 55));
         },
         {"U0", "U99"},
         true},
    };
    // Each case gets a fresh list seeded with A, B and C, and the spy is attached after seeding,
    // so the seeding's own signals are not checked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WsDeviceList list;
        list.putAll({at("A", 0), at("B", 0), at("C", 0)});
        QSignalSpy spy(&list, &WsDeviceList::entriesChanged);
        c.change(list);
        // A case may emit several times, as the cap case does once per put, so only the last
        // emission is compared.
        ASSERT_GE(spy.count(), 1);
        // Argument 0 is the list of touched ids and argument 1 is the shape flag; the ids are
        // sorted because their order is not checked.
        QStringList mids = spy.last().at(0).toStringList();
        mids.sort();
        EXPECT_EQ(mids, c.mids);
        EXPECT_EQ(spy.last().at(1).toBool(), c.shape);
    }
}

using DeviceListLoadTest = LinkRoadsFixture;

// What makes the stored list worth writing: anything but the sighting times at once, the sighting
// times only once one is ten minutes or more behind.
TEST(WsDeviceListTest, TheListIsWrittenOnlyWhenItChanged) {
    const auto entry = [](const char* seen, const char* updated, const char* ip = "127.0.0.1") {
        return Json{
            {"mid", "A1"}, {"ip", ip}, {"show", true}, {"lastMdnsSeen", seen}, {"lastUpdated", updated}};
    };
    // The baseline, with both times at 09:00:00, against which each case's next list is weighed.
    const Json stored = Json::array({entry("2026-03-01T09:00:00.000Z", "2026-03-01T09:00:00.000Z")});
    struct Case {
        const char* name;
        std::optional<Json> stored;
        Json next;
        bool write;
    };
    // Sighting times 9 min 59 s ahead do not write, while 10 min ahead do. A stored time that
    // cannot be read, such as "x", also forces a write, as do a change of address, an extra entry
    // or a list kept as a JSON string.
    const Case cases[] = {
        {"nothing stored", std::nullopt, stored, true},
        {"the same list", stored, stored, false},
        {"sightings 30 s later", stored,
         Json::array({entry("2026-03-01T09:00:30.000Z", "2026-03-01T09:00:30.000Z")}), false},
        {"sightings 9 min 59 s later", stored,
         Json::array({entry("2026-03-01T09:09:59.000Z", "2026-03-01T09:00:00.000Z")}), false},
        {"sightings 10 min later", stored,
         Json::array({entry("2026-03-01T09:10:00.000Z", "2026-03-01T09:00:00.000Z")}), true},
        {"a sighting where none was", Json::array({entry("2026-03-01T09:00:00.000Z", "x")}),
         Json::array({entry("2026-03-01T09:00:00.000Z", "2026-03-01T09:00:00.000Z")}), true},
        {"another address", stored,
         Json::array({entry("2026-03-01T09:00:00.000Z", "2026-03-01T09:00:00.000Z", "127.0.0.2")}), true},
        {"one more entry", stored, Json::array({stored[0], stored[0]}), true},
        {"an older text form", Json(stored.dump()), stored, true},
    };
    for (const Case& c : cases) EXPECT_EQ(WsDeviceList::needsWrite(c.stored, c.next), c.write) << c.name;
}

// Fifty hidden entries are written straight into the store before init, so init has to load them.
TEST_F(DeviceListLoadTest, LoadingTheStoredListAnnouncesOneChange) {
    Json list = Json::array();
    for (int i = 0; i < 50; ++i) {
        WsListEntry hidden = decided(QStringLiteral("M%1").arg(i), QStringLiteral("10.0.0.5"));
        hidden.show = false;  // no socket is planned for them
        list.push_back(hidden.toJson());
    }
    runTask(PrefContainer::open(QStringLiteral("ws_hub")))->write(QStringLiteral("ws_devices_v1"), list);
    QSignalSpy changes(&hub->devices(), &WsDeviceList::changed);
    // The callback passed to init completes at once, so nothing else delays the load.
    runTask(hub->init([]() -> QCoro::Task<void> { co_return; }));
    EXPECT_EQ(hub->devices().size(), 50);
    // Loading the fifty entries as one batch raises changed once, not once per entry.
    EXPECT_EQ(changes.count(), 1);
}

}  // namespace
