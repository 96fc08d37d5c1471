// The hub's device list as an index by module id: look-ups hand out the stored entry itself, the
// order of first addition survives replacing and removing, and loading the stored list announces
// one change.
#include <QSignalSpy>

#include "LinkRoadsFixture.h"
#include "link/WsDeviceList.h"

namespace {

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
    for (const char* mid : {"C", "A", "B", "D"})
        list.put(decided(QString::fromLatin1(mid), QStringLiteral("10.0.0.5")));
    EXPECT_EQ(changes.count(), 4);
    EXPECT_EQ(list.get("B"), &list.entries()[2]);  // the entry itself, not a copy
    EXPECT_EQ(list.get("X"), nullptr);

    list.put(decided(QStringLiteral("A"), QStringLiteral("10.0.0.9")));  // replaced in place
    EXPECT_EQ(list.mids(), (QStringList{"C", "A", "B", "D"}));
    EXPECT_EQ(list.get("A")->ip, QStringLiteral("10.0.0.9"));

    EXPECT_TRUE(list.remove("C"));
    EXPECT_FALSE(list.remove("C"));
    EXPECT_EQ(list.mids(), (QStringList{"A", "B", "D"}));
    for (const auto& e : list.entries()) EXPECT_EQ(list.get(e.mid), &e) << e.mid.toStdString();
    EXPECT_FALSE(list.contains("C"));

    EXPECT_FALSE(list.put(decided(QStringLiteral("bad id"), QStringLiteral("10.0.0.5"))));
    EXPECT_EQ(list.size(), 3);
    list.clear();
    EXPECT_EQ(list.get("A"), nullptr);
    EXPECT_EQ(list.size(), 0);
}

using DeviceListLoadTest = LinkRoadsFixture;

// What makes the stored list worth writing: anything but the sighting times at once, the sighting
// times only once one is ten minutes or more behind.
TEST(WsDeviceListTest, TheListIsWrittenOnlyWhenItChanged) {
    const auto entry = [](const char* seen, const char* updated, const char* ip = "127.0.0.1") {
        return Json{
            {"mid", "A1"}, {"ip", ip}, {"show", true}, {"lastMdnsSeen", seen}, {"lastUpdated", updated}};
    };
    const Json stored = Json::array({entry("2026-03-01T09:00:00.000Z", "2026-03-01T09:00:00.000Z")});
    struct Case {
        const char* name;
        std::optional<Json> stored;
        Json next;
        bool write;
    };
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

TEST_F(DeviceListLoadTest, LoadingTheStoredListAnnouncesOneChange) {
    Json list = Json::array();
    for (int i = 0; i < 50; ++i) {
        WsListEntry hidden = decided(QStringLiteral("M%1").arg(i), QStringLiteral("10.0.0.5"));
        hidden.show = false;  // no socket is planned for them
        list.push_back(hidden.toJson());
    }
    runTask(PrefContainer::open(QStringLiteral("ws_hub")))->write(QStringLiteral("ws_devices_v1"), list);
    QSignalSpy changes(&hub->devices(), &WsDeviceList::changed);
    runTask(hub->init([]() -> QCoro::Task<void> { co_return; }));
    EXPECT_EQ(hub->devices().size(), 50);
    EXPECT_EQ(changes.count(), 1);
}

}  // namespace
