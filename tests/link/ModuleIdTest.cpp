// Module ids that peers hand the client (an identity answer on a local socket, a configuration, a
// discovery name, a login check, the backend's module lists) are checked for form and length before
// anything keeps them, and entries that nothing but sightings vouch for are capped and expire.
#include <QSignalSpy>

#include "LinkRoadsFixture.h"
#include "link/WsDeviceList.h"
#include "models/ConfigM.h"

namespace {

// Ids no peer may get stored, with what they stand for.
struct BadId {
    const char* what;
    QString mid;
};
std::vector<BadId> badIds() {
    return {{"64 KB long", QString(65536, QLatin1Char('A'))},
            {"one over the limit", QString(kMaxModuleIdLength + 1, QLatin1Char('B'))},
            {"a space", QStringLiteral("A1 B2")},
            {"a path", QStringLiteral("A1/../x")},
            {"a line end", QStringLiteral("A1\nB2")},
            {"a quote and brace", QStringLiteral("A1\"}")},
            {"a letter outside ASCII", QStringLiteral("\u00c41")}};
}

// Discovery that reports what the test says, and a probe that finds nothing at any address.
class ScriptedDiscovery final : public LocalNetworkAccess {
public:
    QCoro::Task<std::vector<MDNSClient>> scanClients(std::chrono::milliseconds) override { co_return found; }
    QCoro::Task<std::optional<Json>> sendLocalCommand(Json, QString) override { co_return std::nullopt; }
    std::vector<MDNSClient> found;
};

class ModuleIdTest : public LinkRoadsFixture {
protected:
    // Every module id kept anywhere the link keeps them: the device list, the route leases, the
    // stored device list and the secure store's keys.
    QStringList keptIds() {
        QStringList out = hub->devices().mids();
        for (const auto& lease : hub->routes().leases()) out << lease.mid;
        runTask(hub->forRoads().saveDevices());
        const auto stored =
            runTask(PrefContainer::open(QStringLiteral("ws_hub")))->read(QStringLiteral("ws_devices_v1"));
        if (stored && stored->is_array())
            for (const Json& e : *stored) out << json::toQString(e.value("mid", std::string()));
        out << runTask(getSecureStorage().readAll()).keys();
        return out;
    }
};

TEST(ModuleIdCheck, FormAndLength) {
    EXPECT_TRUE(isValidModuleId(QStringLiteral("A1B2C3")));
    EXPECT_TRUE(isValidModuleId(QStringLiteral("DEMO-HM9_001")));
    EXPECT_TRUE(isValidModuleId(QString(kMaxModuleIdLength, QLatin1Char('F'))));
    EXPECT_FALSE(isValidModuleId(QString()));
    for (const auto& bad : badIds()) EXPECT_FALSE(isValidModuleId(bad.mid)) << bad.what;
    EXPECT_EQ(moduleIdForLog(QString(65536, QLatin1Char('A'))).size(), kMaxModuleIdLength + 22);
}

TEST_F(ModuleIdTest, AnIdentityAnswerWithAMalformedIdIsKeptNowhere) {
    for (const auto& bad : badIds()) {
        SCOPED_TRACE(bad.what);
        LogA::clearForTests();
        FakeModule other(bad.mid);  // answers on the address A1 is expected at
        addModule("A1", other.address());
        ASSERT_TRUE(waitUntil([&] {
            return logged(QStringLiteral("[WS] local identity mismatch @ ") + other.address()) ||
                   logged(QStringLiteral("[WS] local identity verification timed out for A1"));
        }));
        // The socket goes in the same step on the hub's chain that records what it answered.
        ASSERT_TRUE(waitUntil([&] { return local->localClients().empty(); }));
        // A1 in the device list and the stored list; the address held by an unnamed owner.
        for (const QString& kept : keptIds())
            EXPECT_TRUE(kept == "A1" || kept == LocalRouteTable::kMalformedOwner)
                << kept.left(80).toStdString();
        EXPECT_EQ(hub->devices().mids(), QStringList{"A1"});
        hub->devices().remove("A1");
        reconcile();
    }
}

TEST_F(ModuleIdTest, DiscoveryNamesAndConfigurationsWithMalformedIdsAreKeptNowhere) {
    auto* discovery = Registry::I().add<LocalNetworkAccess>(std::make_unique<ScriptedDiscovery>());
    auto& found = static_cast<ScriptedDiscovery&>(*discovery).found;
    for (const auto& bad : badIds())
        found.push_back({QStringLiteral("10.0.0.5"), QStringLiteral("tavik-") + bad.mid});
    found.push_back({QStringLiteral("10.0.0.6"), QStringLiteral("tavik-GOOD1")});
    runTask(hub->setMdnsEnabled(true));
    EXPECT_EQ(hub->devices().mids(), QStringList{"GOOD1"});

    Registry::I().add<LocalNetworkAccess>(std::make_unique<SilentDiscovery>());
    for (const auto& bad : badIds()) {
        SCOPED_TRACE(bad.what);
        FakeModule module(QStringLiteral("M7"));
        module.config["mid"] = json::toStd(bad.mid);
        runTask(hub->addManualByIp(module.address()));
        ASSERT_EQ(module.rpcCount("config.get"), 1);
        EXPECT_EQ(keptIds(), (QStringList{"GOOD1", "GOOD1", "GOOD1"}));  // list, lease, stored list
    }
}

TEST_F(ModuleIdTest, ALoginAnsweredWithAMalformedIdStoresNoCredentials) {
    for (const auto& bad : badIds()) {
        SCOPED_TRACE(bad.what);
        FakeModule module(bad.mid);
        module.script.password = QStringLiteral("pw");
        EXPECT_FALSE(runTask(auth->login(module.address(), QStringLiteral("pw"), QString())));
        EXPECT_EQ(module.rpcCount("local_auth.login"), 1);
        EXPECT_TRUE(runTask(getSecureStorage().readAll()).isEmpty());
    }
}

TEST_F(ModuleIdTest, TheBackendsModuleListsKeepNoMalformedIds) {
    FakeBackend server;
    server.rpcHandlers["module.list_for_user"] = [](const Json&) {
        Json list = Json::array();
        for (const auto& bad : badIds()) list.push_back({{"module", {{"mid", json::toStd(bad.mid)}}}});
        list.push_back({{"module", {{"mid", "A1"}}}});
        return list;
    };
    signIn(server);
    runTask(backend->ensureBackendConnected());
    ASSERT_TRUE(waitUntil([&] { return backend->policy().accountModulesKnown(); }));
    EXPECT_TRUE(backend->policy().isAccountModule("A1"));
    for (const auto& bad : badIds()) {
        SCOPED_TRACE(bad.what);
        EXPECT_FALSE(backend->policy().isAccountModule(normalizeAccountModuleId(bad.mid)));
        runTask(hub->handleAccountDeviceListChanged(
            {QStringLiteral("added"), normalizeAccountModuleId(bad.mid)}));
        EXPECT_FALSE(backend->policy().isAccountModule(normalizeAccountModuleId(bad.mid)));
    }
}

TEST_F(ModuleIdTest, StoredEntriesWithMalformedIdsAreLeftOutAtLoad) {
    Json list = Json::array();
    for (const auto& bad : badIds())
        list.push_back({{"mid", json::toStd(bad.mid)},
                        {"ip", "10.0.0.5"},
                        {"detection", "mdns"},
                        {"show", true},
                        {"firstSeen", "2024-05-01T10:00:00.000Z"},
                        {"lastUpdated", "2024-05-01T10:00:00.000Z"}});
    runTask(PrefContainer::open(QStringLiteral("ws_hub")))->write(QStringLiteral("ws_devices_v1"), list);
    runTask(hub->init([]() -> QCoro::Task<void> { co_return; }));
    EXPECT_EQ(hub->devices().size(), 0);
    EXPECT_EQ(loggedContaining(QStringLiteral("Failed to load devices: ")).size(),
              static_cast<int>(badIds().size()));
}

WsListEntry entry(const QString& mid, const QDateTime& updated, std::optional<bool> show = std::nullopt) {
    WsListEntry e;
    e.mid = mid;
    e.ip = QStringLiteral("10.0.0.5");
    e.detection = Detection::mdns;
    e.show = show;
    e.firstSeen = e.lastUpdated = updated;
    return e;
}

TEST(UnprovedEntries, AreCappedAndTheOldestMakeRoom) {
    const QDateTime t0(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
    WsDeviceList list;
    list.put(entry(QStringLiteral("MINE"), t0.addDays(-30), true));  // decided by the user: never dropped
    WsListEntry configured = entry(QStringLiteral("CONF"), t0.addDays(-30));
    configured.config = std::make_shared<const ConfigM>();
    list.put(configured);
    for (int i = 0; i < WsDeviceList::kMaxUnproved + 8; ++i)
        list.put(entry(QStringLiteral("U%1").arg(i), t0.addSecs(i)));

    EXPECT_EQ(list.unprovedCount(), WsDeviceList::kMaxUnproved);
    EXPECT_EQ(list.size(), WsDeviceList::kMaxUnproved + 2);
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(list.contains(QStringLiteral("U%1").arg(i))) << i;
    EXPECT_TRUE(list.contains(QStringLiteral("U8")));
    EXPECT_TRUE(list.contains(QStringLiteral("MINE")));
    EXPECT_TRUE(list.contains(QStringLiteral("CONF")));
    // Every kept entry is still found under its id.
    for (const auto& e : list.entries()) EXPECT_EQ(list.get(e.mid), &e);

    // A decision proves an entry; the cutoff then removes only the unproved entries older than it.
    list.put(list.get(QStringLiteral("U8"))->copyWith(t0.addSecs(8), {.show = std::optional<bool>(false)}));
    EXPECT_EQ(list.expireUnproved(t0.addSecs(20)), 11);  // U9 .. U19
    EXPECT_TRUE(list.contains(QStringLiteral("U8")));
    EXPECT_TRUE(list.contains(QStringLiteral("U20")));
    EXPECT_FALSE(list.contains(QStringLiteral("U19")));
}

TEST_F(ModuleIdTest, UnprovedEntriesNotSeenForAWeekExpireAtLoad) {
    Clock::setFake(QDateTime(QDate(2024, 5, 10), QTime(12, 0), Qt::UTC));
    Json list = Json::array();
    // Loaded entries are connected to: their address refuses on this machine.
    const auto stored = [](const char* mid, const char* updated, Json show) {
        return Json{{"mid", mid},
                    {"ip", "127.0.0.1:1"},
                    {"detection", "mdns"},
                    {"show", show},
                    {"firstSeen", "2024-04-01T10:00:00.000Z"},
                    {"lastUpdated", updated}};
    };
    list.push_back(stored("OLD", "2024-05-03T11:59:00.000Z", nullptr));
    list.push_back(stored("RECENT", "2024-05-03T12:01:00.000Z", nullptr));
    list.push_back(stored("KEPT", "2024-04-01T10:00:00.000Z", true));
    runTask(PrefContainer::open(QStringLiteral("ws_hub")))->write(QStringLiteral("ws_devices_v1"), list);
    runTask(hub->init([]() -> QCoro::Task<void> { co_return; }));
    EXPECT_EQ(hub->devices().mids(), (QStringList{"RECENT", "KEPT"}));
}

}  // namespace
