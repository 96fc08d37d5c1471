// The module-link hub: its chain, start, resume and reset, the device list and its storage, the
// user's operations against the fake module, and discovery through the test responder.
#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QTranslator>
#include <stdexcept>

#include "daos/AppStateDao.h"
#include "link/HubRoads.h"
#include "link/LocalAddress.h"
#include "link/LocalNetworkAccess.h"
#include "link/ModuleCacheClearer.h"
#include "link/WsHub.h"
#include "models/ConfigM.h"
#include "peers/FakeMdnsResponder.h"
#include "peers/FakeModule.h"
#include "platform/Clock.h"
#include "platform/MDNS_Service.h"
#include "platform/PrefContainer.h"
#include "registry/Registry.h"
#include "shell/AppLifecycle.h"
#include "shell/AppNotice.h"
#include "startup/Registration.h"
#include "testkit/GlobalState.h"
#include "testkit/TestLog.h"
#include "testkit/TestUtil.h"
#include "utils/BidiText.h"
#include "utils/Json.h"

namespace {

using namespace std::chrono_literals;

// Records each call the hub makes on the local road, so the tests can assert counts and arguments.
// Every query returns the answer of a road with no clients: no address, no socket, no status,
// revision zero.
struct FakeLocalRoad final : LocalRoad {
    // One element per reconcile call, holding the expected scan generation it was given. The
    // discovery test looks for hub->scanGeneration() among these.
    std::vector<std::optional<int>> reconciles;
    // The mid list of each backoff reset, in call order. The resume test reads the last element
    // and the discovery test reads the first.
    std::vector<QStringList> resets;
    QStringList nudged;
    int nudgedAll = 0;
    int closedAll = 0;
    int promptWindowsForgotten = 0;
    // The mid to address map that verifiedLocalIpFor answers from. A test fills it to let
    // refreshConfigFor reach a module.
    std::map<QString, QString> verified;

    // Records the call and completes without suspending, so the hub's await on it returns at once.
    QCoro::Task<void> reconcile(std::optional<int> expected) override {
        reconciles.push_back(expected);
        co_return;
    }
    QCoro::Task<void> resetLocalRetryBackoffs(QStringList mids) override {
        resets.push_back(mids);
        co_return;
    }
    void nudgeLocalSocket(const QString& mid) override { nudged.append(mid); }
    void nudgeAllLocalSockets() override { ++nudgedAll; }
    void closeAllLocked() override { ++closedAll; }
    void forgetPromptWindows() override { ++promptWindowsForgotten; }
    // An mid missing from `verified` gives nullopt, which the hub takes as having no verified
    // address.
    std::optional<QString> verifiedLocalIpFor(const QString& mid) const override {
        const auto it = verified.find(mid);
        if (it == verified.end()) return std::nullopt;
        return it->second;
    }
    void publishLocalConnectivity(const QString&) override {}
    // No sockets: the link state of a road without clients.
    WebsocketAuto* verifiedLocalWebSocketFor(const QString&) const override { return nullptr; }
    std::optional<WSReconnectStatus> localConnectionStatusFor(const QString&) const override {
        return std::nullopt;
    }
    PhoneDirectConnectionState phoneDirectConnectionStateFor(const QString&) const override {
        return PhoneDirectConnectionState::unavailable;
    }
    ConnectivityRevision* localConnectivityRevisionFor(const QString&) override { return nullptr; }
    int globalConnectivityRevision() const override { return 0; }
    QCoro::Task<void> retryLocalConnection(QString) override { co_return; }
    QStringList localClientMids() const override { return {}; }
    std::vector<LocalClientFacts> localClientFacts() const override { return {}; }
};

// Counts the hub's calls on the backend road. Every status query answers as a road that never
// connected.
struct FakeBackendRoad final : BackendRoad {
    int connects = 0;
    int ensures = 0;
    int closes = 0;
    int nudges = 0;
    int accessCleared = 0;

    // The 20 ms sleep keeps a start suspended. That lets a second init, or the hub's removal,
    // happen while the first start is still running.
    QCoro::Task<void> connectBackend() override {
        ++connects;
        co_await QCoro::sleepFor(20ms);  // a start that takes a moment
    }
    QCoro::Task<void> ensureBackendConnected() override {
        ++ensures;
        co_return;
    }
    QCoro::Task<void> closeBackend() override {
        ++closes;
        co_return;
    }
    void nudgeBackend() override { ++nudges; }
    // The reset test expects two of these per reset sequence: one from the cleared database and
    // one from the reset itself.
    void clearAccountAccess() override { ++accessCleared; }
    QCoro::Task<void> handleAccountDeviceListChanged(AccountDeviceListChange) override { co_return; }
    // No socket: the status and relay of a road that never connected.
    WSReconnectStatus status() const override { return WSReconnectStatus::disconnected; }
    std::optional<WSReconnectStatus> socketStatus() const override { return std::nullopt; }
    std::optional<QDateTime> backendSessionStart() const override { return std::nullopt; }
    QCoro::Task<std::optional<Json>> sendRpcToBackend(Json, QString, int) override { co_return std::nullopt; }
    void sendToBackend(const Json&) override {}
    QCoro::Task<void> refreshLocalActorToken(QString) override { co_return; }
    Json localActorContext(const QString&) const override { return Json::object(); }
    QCoro::Task<RemoteAccountAccessState> reconcileRemotePermissionDenied(QString) override {
        co_return RemoteAccountAccessState::unavailable;
    }
};

// The local network as a test scripts its discovery: nothing is found unless `scan` says otherwise.
struct ScriptedNetwork final : LocalNetworkAccess {
    // A test-supplied coroutine factory. Left empty, scanClients finds nothing. An exception
    // thrown by it reaches the hub's scan.
    std::function<QCoro::Task<std::vector<MDNSClient>>(std::chrono::milliseconds)> scan;

    // Calls `scan` once per scan and awaits its result.
    QCoro::Task<std::vector<MDNSClient>> scanClients(std::chrono::milliseconds window) override {
        if (!scan) co_return std::vector<MDNSClient>{};
        QCoro::Task<std::vector<MDNSClient>> scanning = scan(window);
        co_return co_await std::move(scanning);
    }
};

// The notices the user would see, in order: (text, duration).
struct NoticeLog final : NoticeMessenger {
    void clearNotices() override {}
    // Keeps only the text and duration. The notice type is dropped, and clearNotices never empties
    // `shown`, so only a test clears it.
    void showNotice(const QString& text, AppNoticeType, int durationMs) override {
        shown.emplace_back(text, durationMs);
    }
    // Appended in the order the hub shows notices. HubTest::notices aliases this vector.
    std::vector<std::pair<QString, int>> shown;
};

// A sign-out clearing of the module records that counts its runs and fails when told to.
struct CountingCacheClearer final : ModuleCacheClearer {
    // Counts every call, including one that throws.
    int runs = 0;
    bool fail = false;
    QCoro::Task<void> clearModuleCache() override {
        ++runs;
        // Throws only after counting, so a failing clear still shows as a run: the sign-out test
        // expects 2 after one success and one failure.
        if (fail) throw std::runtime_error("disk full");
        co_return;
    }
};

// The hub as start-up registers it, driving fake roads.
class HubTest : public ::testing::Test {
protected:
    // Order matters. Global state and notices are reset first. The hub's pref container is erased
    // so a device list stored by an earlier test is not loaded. The link is registered, then the
    // scripted network is added, and the fake roads are attached before any init.
    void SetUp() override {
        resetGlobalState();
        AppNotice::resetForTests();
        AppNotice::setMessenger(&noticeLog);
        // Opening and erasing `ws_hub` leaves the hub with no stored devices and no stored
        // switches.
        runTask(PrefContainer::open(QStringLiteral("ws_hub")))->erase();
        auto& r = Registry::I();
        registerLink(r);
        network = r.add<LocalNetworkAccess>(std::make_unique<ScriptedNetwork>());
        hub = &r.get<WsHub>();
        hub->setLocalRoad(&road);
        hub->setBackendRoad(&backend);
    }
    // Undoes state the tests change: the background state set by the failing-scan test and the
    // fake clocks set by several tests.
    void TearDown() override {
        AppNotice::setMessenger(nullptr);
        setAppInForeground(true);
        resetGlobalState();
        Clock::useSystem();
    }

    // A packet callback that does nothing, for starts where packets are not examined.
    static QCoro::Task<void> noPackets() { co_return; }

    // Reads `ws_devices_v1` straight from the container. A missing key gives a null Json, which
    // the reset test checks with is_null.
    Json storedDevices() {
        const auto v =
            runTask(PrefContainer::open(QStringLiteral("ws_hub")))->read(QStringLiteral("ws_devices_v1"));
        return v ? *v : Json();
    }
    // Writes straight into the container, bypassing the hub, to seed what the next init loads.
    void store(const Json& list) {
        runTask(PrefContainer::open(QStringLiteral("ws_hub")))->write(QStringLiteral("ws_devices_v1"), list);
    }
    // A minimal well-formed entry: mdns detection, shown, and both timestamps in millisecond form
    // with a Z suffix.
    static Json entryJson(const std::string& mid, const std::string& ip) {
        return {{"mid", mid},
                {"ip", ip},
                {"detection", "mdns"},
                {"show", true},
                {"firstSeen", "2024-05-01T10:00:00.000Z"},
                {"lastUpdated", "2024-05-01T10:00:00.000Z"}};
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    ScopedDataDir dir;
    FakeLocalRoad road;
    FakeBackendRoad backend;
    NoticeLog noticeLog;
    // A reference rather than a copy, so notices.clear() empties the log the messenger writes to.
    std::vector<std::pair<QString, int>>& notices = noticeLog.shown;
    LocalNetworkAccess* network = nullptr;
    WsHub* hub = nullptr;

    // An unchecked downcast. It holds only while the network registered in SetUp is the
    // ScriptedNetwork.
    ScriptedNetwork& scripted() { return static_cast<ScriptedNetwork&>(*network); }
};

// Three actions are queued before any runs. The first sleeps 30 ms, yet the second and third wait
// for it, so the order is 1, 2, 3. The second's exception reaches only its own task, and the third
// still runs.
TEST_F(HubTest, ChainRunsActionsInOrderAndAFailureStopsOnlyItsCaller) {
    std::vector<int> order;
    HubForRoads& chain = hub->forRoads();
    auto first = chain.serializeLocalMutation(std::function<QCoro::Task<void>()>([&]() -> QCoro::Task<void> {
        co_await QCoro::sleepFor(30ms);
        order.push_back(1);
    }));
    // This overload takes a plain function. It records its step and then throws.
    auto second = chain.serializeLocalMutation(std::function<void()>([&] {
        order.push_back(2);
        throw std::runtime_error("boom");
    }));
    auto third = chain.serializeLocalMutation(std::function<void()>([&] { order.push_back(3); }));
    // Running only the third task also completes the first two, since the expected order already
    // holds three entries.
    runTask(std::move(third));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    // The second action's failure is held for its own caller and rethrown when that task is run.
    EXPECT_THROW(runTask(std::move(second)), std::runtime_error);
    runTask(std::move(first));
}

TEST_F(HubTest, LoadKeepsEveryGoodEntryAndSaveWritesThemBack) {
    // The clock is set 10 s after A1's lastMdnsSeen, so A1 counts as freshly sighted and yields
    // the one mdns lease checked below.
    Clock::setFake(QDateTime(QDate(2024, 5, 1), QTime(12, 0, 10), Qt::UTC));
    Json a = entryJson("A1", "10.0.0.5");
    a["lastMdnsSeen"] = "2024-05-01T12:00:00.000Z";  // 10 s ago: a fresh sighting
    a["config"] = {{"mid", "A1"}, {"type", 20}};
    Json broken = entryJson("B2", "10.0.0.6");
    // Without firstSeen the entry is rejected: B2 is missing from the loaded mids.
    broken.erase("firstSeen");
    // Has no show and no manualIp key, second-precision timestamps and an unparsable crash time.
    // It still loads: manualIp is taken from ip and the coredump warning is dropped.
    Json legacy = {{"mid", "C3"},
                   {"ip", "10.0.0.7"},
                   {"detection", "manualIp"},
                   {"firstSeen", "2024-05-01T10:00:00Z"},
                   {"lastUpdated", "2024-05-01T10:00:00Z"},
                   {"coredumpWarning", {{"crashAt", "not a time"}}}};
    // A blank manualIp loads as no manual address, but the entry itself is kept.
    Json emptyManual = entryJson("D4", "10.0.0.8");
    emptyManual["detection"] = "manualIp";
    emptyManual["manualIp"] = "  ";
    Json futureConfig = entryJson("E5", "10.0.0.9");
    futureConfig["config"] = {{"mid", "E5"}, {"type", 9999}};  // a model this client does not know
    // The string element is skipped. The loaded mids keep the stored order minus the rejected
    // ones: A1, C3, D4, E5.
    store(Json::array({a, broken, legacy, "not an entry", emptyManual, futureConfig}));

    runTask(hub->init(noPackets));  // the start loads the stored list
    EXPECT_EQ(hub->devices().mids(), (QStringList{"A1", "C3", "D4", "E5"}));
    const auto c3 = hub->devices().get("C3");
    EXPECT_EQ(c3->manualIp, QStringLiteral("10.0.0.7"));  // stored before the key existed
    EXPECT_FALSE(c3->coredumpWarning.has_value());
    EXPECT_FALSE(hub->devices().get("D4")->manualIp.has_value());
    EXPECT_FALSE(hub->devices().get("E5")->config);  // the cache is dropped, the entry kept
    ASSERT_TRUE(hub->devices().get("A1")->config);
    // A1 is the only entry with a sighting time, so it is the only lease.
    ASSERT_EQ(hub->routes().leases().size(), 1u);
    EXPECT_EQ(hub->routes().leases()[0].ip, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(hub->routes().leases()[0].source, LocalIpLeaseSource::mdns);

    runTask(hub->forRoads().saveDevices());
    const Json saved = storedDevices();
    ASSERT_EQ(saved.size(), 4u);
    std::vector<std::string> keys;
    // saved[1] is C3, because B2 was dropped. All twelve keys are written in this fixed order even
    // where C3 has no value; config is written as null.
    for (auto it = saved[1].begin(); it != saved[1].end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"mid", "ip", "manualIp", "detection", "show", "lastMdnsSeen",
                                              "firstSeen", "lastUpdated", "config", "configUpdatedAt",
                                              "coredumpWarning", "coredumpCheckedAt"}));
    EXPECT_TRUE(saved[1]["config"].is_null());
    // The stored second-precision time comes back in millisecond form: 10:00:00Z becomes
    // 10:00:00.000Z.
    EXPECT_EQ(saved[1]["firstSeen"], "2024-05-01T10:00:00.000Z");
    EXPECT_EQ(saved[0]["config"]["mid"], "A1");

    // The saved list reads back to the same entries; a list stored as JSON text reads too.
    store(Json(json::toStd(json::dumpText(saved))));
    WsHub again;
    runTask(again.init(noPackets));
    EXPECT_EQ(again.devices().mids(), hub->devices().mids());
    EXPECT_EQ(again.devices().get("C3")->toJson(), hub->devices().get("C3")->toJson());
}

// The module reports its mid as "tavik-M7", but the entry is keyed "M7". setShow accepts the
// prefixed form for that same entry.
TEST_F(HubTest, AddByAddressStoresTheModuleUnderItsIdAndKeepsHiddenModulesHidden) {
    FakeModule module(QStringLiteral("M7"));
    module.config["mid"] = "tavik-M7";
    runTask(hub->addManualByIp(module.address()));
    // Adding by address asks the module for its configuration exactly once.
    ASSERT_EQ(module.rpcCount("config.get"), 1);
    auto e = hub->devices().get("M7");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->show, true);
    EXPECT_EQ(e->detection, Detection::manualIp);
    EXPECT_EQ(e->manualIp, module.address());
    EXPECT_EQ(e->config->nodeName, QStringLiteral("Fake M7"));
    // One add leads to one reconcile, and the list is stored at once.
    EXPECT_EQ(road.reconciles.size(), 1u);
    EXPECT_FALSE(storedDevices().empty());

    // Hiding the module and adding it again keeps it hidden: a re-add does not reset show to true,
    // and neither add shows a notice.
    runTask(hub->setShow("tavik-M7", false));
    runTask(hub->addManualByIp(module.address()));
    EXPECT_EQ(hub->devices().get("M7")->show, false);
    EXPECT_TRUE(notices.empty());
}

// Four candidates: the module's real address, which answers status 500; an octet of 300; a host
// with a path and query; and port 0. Each ends with the same 5000 ms notice, with the address
// wrapped by BidiText::ltr.
TEST_F(HubTest, AddByAddressRefusesBadAddressesAndSilentModulesWithTheNotice) {
    FakeModule module(QStringLiteral("M7"));
    module.script.rpcStatus = 500;
    for (const QString& address : {module.address(), QStringLiteral("10.0.0.300"),
                                   QStringLiteral("evil.example/x?"), QStringLiteral("127.0.0.1:0")}) {
        notices.clear();
        runTask(hub->addManualByIp(address));
        // Only the valid address is asked; its failed answer is told as a connection error first.
        const bool asked = address == module.address();
        // The asked address gets two notices, "Connection error" then the configuration notice.
        // Each refused address gets only the final one.
        ASSERT_EQ(notices.size(), asked ? 2u : 1u) << address.toStdString();
        if (asked) EXPECT_EQ(notices[0].first, QStringLiteral("Connection error"));
        EXPECT_EQ(notices.back().first,
                  QStringLiteral("Configuration is not available from ") + BidiText::ltr(address));
        EXPECT_EQ(notices.back().second, 5000);
    }
    EXPECT_EQ(module.rpcCount("config.get"), 1);  // only the valid address was asked
    EXPECT_EQ(hub->devices().size(), 0);
}

// validateAndSetManualIp asks the new address for its configuration. When a different mid answers,
// it returns false, shows a 3000 ms notice and leaves the entry's ip unchanged.
TEST_F(HubTest, ManualAddressChangeIsRefusedForAnotherDevice) {
    FakeModule other(QStringLiteral("OTHER"));
    FakeModule mine(QStringLiteral("M7"));
    runTask(hub->addManualByIp(mine.address()));
    notices.clear();

    EXPECT_FALSE(runTask(hub->validateAndSetManualIp("M7", other.address())));
    ASSERT_EQ(notices.size(), 1u);
    // The other device's id sits between directional isolate characters, U+2066 and U+2069.
    EXPECT_EQ(notices[0].first, QStringLiteral("The new IP belongs to another device (\u2066OTHER\u2069)"));
    EXPECT_EQ(notices[0].second, 3000);
    EXPECT_EQ(hub->devices().get("M7")->ip, mine.address());

    // A 404 answer gives two notices: "Connection error", then "No configuration received from"
    // the address.
    other.script.rpcStatus = 404;
    EXPECT_FALSE(runTask(hub->validateAndSetManualIp("M7", other.address())));
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[1].first, QStringLiteral("Connection error"));
    EXPECT_EQ(notices.back().first,
              QStringLiteral("No configuration received from ") + BidiText::ltr(other.address()));

    // A module reporting the same mid at a new address is accepted silently: manualIp moves to it
    // and no notice is added.
    FakeModule moved(QStringLiteral("M7"));
    EXPECT_TRUE(runTask(hub->validateAndSetManualIp("M7", moved.address())));
    EXPECT_EQ(hub->devices().get("M7")->manualIp, moved.address());
    EXPECT_EQ(notices.size(), 3u);
    FakeModule unknown(QStringLiteral("NEW"));
    // An mid with no entry returns false before any notice is shown.
    EXPECT_FALSE(runTask(hub->validateAndSetManualIp("NEW", unknown.address())));  // no entry, no notice
    EXPECT_EQ(notices.size(), 3u);
}

// refreshConfigFor contacts only the address road.verifiedLocalIpFor gives. With none, no request
// is sent.
TEST_F(HubTest, RefreshConfigUsesOnlyTheVerifiedAddress) {
    FakeModule module(QStringLiteral("M7"));
    runTask(hub->addManualByIp(module.address()));
    const int before = module.rpcCount("config.get");
    runTask(hub->refreshConfigFor("M7"));  // no verified address: nothing sent
    EXPECT_EQ(module.rpcCount("config.get"), before);

    // Once an address is verified, a refresh pulls the changed nodeName into the entry.
    road.verified["M7"] = module.address();
    module.config["nodeName"] = "Renamed";
    runTask(hub->refreshConfigFor("M7"));
    EXPECT_EQ(hub->devices().get("M7")->config->nodeName, QStringLiteral("Renamed"));

    // When the verified address starts reporting X9, the refresh shows the other-device notice
    // built from the ltr-wrapped address and the isolated id.
    module.config["mid"] = "X9";
    runTask(hub->refreshConfigFor("M7"));
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back().first, QStringLiteral("IP %1 belongs to another device (\u2066X9\u2069)")
                                        .arg(BidiText::ltr(module.address())));
}

// Two inits begin before either is run. They share one start: the backend connects once and the
// scan timer is armed. The kept packet callback is the second one, since calling it sets only
// secondCalled.
TEST_F(HubTest, TwoStartsAtOnceShareOneFullStart) {
    bool firstCalled = false;
    bool secondCalled = false;
    auto a = hub->init([&]() -> QCoro::Task<void> {
        firstCalled = true;
        co_return;
    });
    auto b = hub->init([&]() -> QCoro::Task<void> {
        secondCalled = true;
        co_return;
    });
    runTask(std::move(a));
    runTask(std::move(b));
    EXPECT_TRUE(hub->isInitialized());
    EXPECT_EQ(backend.connects, 1);
    // packetCallback() returns the callback the hub kept. Running it shows which of the two was
    // stored.
    runTask(hub->packetCallback()());
    EXPECT_TRUE(secondCalled);
    EXPECT_FALSE(firstCalled);
    EXPECT_TRUE(hub->scanTimerActive());

    // A later start only ensures the roads and reconciles.
    const auto reconciles = road.reconciles.size();
    // A start after the hub is initialized neither connects again nor replaces anything. It
    // ensures the backend once and adds one reconcile.
    runTask(hub->init([]() -> QCoro::Task<void> { co_return; }));
    EXPECT_EQ(backend.connects, 1);
    EXPECT_EQ(backend.ensures, 1);
    EXPECT_EQ(road.reconciles.size(), reconciles + 1);
}

// The init runs eagerly up to connectBackend's 20 ms sleep, so connects is already 1 before the
// task is run.
TEST_F(HubTest, AStartThatOutlivesItsHubEndsWithoutTouchingIt) {
    // The backend road takes a moment to connect; the hub goes away meanwhile.
    auto start = hub->init(noPackets);
    EXPECT_EQ(backend.connects, 1);
    Registry::I().clearForTests();
    hub = nullptr;
    // Once its hub is gone, the start's result is nullptr.
    EXPECT_EQ(runTask(std::move(start)), nullptr);
}

// A resume before any start does nothing: no ensure and no socket nudge.
TEST_F(HubTest, ResumeWorksOnlyAfterStartAndResetErasesTheHubContainer) {
    runTask(hub->handleAppResumed());
    EXPECT_EQ(backend.ensures, 0);
    EXPECT_EQ(road.nudgedAll, 0);

    runTask(hub->init([]() -> QCoro::Task<void> { co_return; }));
    runTask(hub->setMdnsEnabled(false));
    // The entry is put straight into the in-memory list. Its mid is what the resume's backoff
    // reset must name.
    hub->devices().put(WsListEntry::fromJson(entryJson("A1", "10.0.0.5")));
    runTask(hub->handleAppResumed());
    ASSERT_FALSE(road.resets.empty());
    EXPECT_EQ(road.resets.back(), QStringList{"A1"});
    // After a start, a resume resets the known mids' backoffs, nudges the backend once and nudges
    // all local sockets once.
    EXPECT_EQ(backend.nudges, 1);
    EXPECT_EQ(road.nudgedAll, 1);

    // Saving first gives the reset a stored list to erase, which the is_null check then confirms.
    runTask(hub->forRoads().saveDevices());
    // The reset must raise the local enablement generation by exactly one.
    const int generation = hub->localEnablementGeneration();
    runTask(hub->reset());
    EXPECT_FALSE(hub->isInitialized());
    EXPECT_EQ(hub->devices().size(), 0);
    EXPECT_TRUE(storedDevices().is_null());
    EXPECT_TRUE(runTask(hub->isMdnsEnabled()));  // the switch is gone, so it reads as on
    EXPECT_FALSE(hub->localConnectionsEnabled());
    EXPECT_EQ(hub->localEnablementGeneration(), generation + 1);
    EXPECT_FALSE(hub->scanningEnabled());
    EXPECT_EQ(road.closedAll, 1);
    EXPECT_EQ(backend.closes, 1);
    EXPECT_EQ(backend.accessCleared, 2);  // by the cleared database and by the reset
}

// Runs discovery through the real MDNS_Service::scan_clients against FakeMdnsResponder, with the
// clock held by the test.
class DiscoveryHubTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        // The test holds the clock: a scan ends as soon as the responder's answers are in.
        Clock::setFake(Clock::now());
        // The responder answers for the name tavik-M7 with an address that has no port.
        responder.announce(QStringLiteral("tavik-M7"), QStringLiteral("127.0.0.1"));
        // Added after the base SetUp, so scripted() must not be used in these tests.
        Registry::I().add<LocalNetworkAccess>(std::make_unique<ResponderNetwork>(responder, module));
    }

    // Every browse fails, so whatever the scan finds comes through the responder's sockets.
    struct NoSystemDiscovery final : ServiceDiscovery {
        QCoro::Task<std::vector<Found>> browse(QString, std::chrono::milliseconds) override {
            throw std::runtime_error("no daemon");
            // The unreachable co_return makes browse a coroutine, so the exception is raised when
            // the result is awaited rather than when browse is called.
            co_return {};
        }
    };

    // Discovery through the test responder, without a system daemon. The module answers on its own
    // port of 127.0.0.1; the address discovery reports has none.
    struct ResponderNetwork final : LocalNetworkAccess {
        ResponderNetwork(FakeMdnsResponder& responder, FakeModule& module)
            : discovery(std::make_shared<NoSystemDiscovery>()),
              responder(responder),
              factory(responder.socketFactory()),
              module(module) {}

        // On a fake clock the responder is told to end the coming scan by the test clock. The scan
        // then uses both the failing discovery and the responder's socket factory.
        QCoro::Task<std::vector<MDNSClient>> scanClients(std::chrono::milliseconds window) override {
            if (Clock::isFake()) responder.endNextScanOnTheTestClock(window);
            return MDNS_Service::scan_clients(window, {discovery, factory});
        }
        QCoro::Task<std::optional<Json>> sendLocalCommand(Json packet, QString address) override {
            if (address == QLatin1String("127.0.0.1")) address = module.address();
            return LocalNetworkAccess::sendLocalCommand(std::move(packet), std::move(address));
        }

        std::shared_ptr<NoSystemDiscovery> discovery;
        FakeMdnsResponder& responder;
        DatagramSocketFactory factory;
        FakeModule& module;
    };

    FakeMdnsResponder responder;
    // Its mid matches the announced name tavik-M7 once the prefix is removed.
    FakeModule module{QStringLiteral("M7")};
};

// `hold` keeps every config.get request unanswered until releaseHeld, so the first probe is still
// pending when the second scan sees M7.
TEST_F(DiscoveryHubTest, ScanCreatesAnUndecidedEntryAndProbesItsConfigurationOnce) {
    // The probe is still running when the next scan sees the module: its answer waits for the test.
    module.hold = [](const Json& request) { return request.value("method", std::string()) == "config.get"; };
    // The start's first scan sends one query. It creates M7 with the discovered address, mdns
    // detection, no show decision yet and a sighting time. It resets and nudges M7 and reconciles
    // with the current scan generation.
    runTask(hub->init([]() -> QCoro::Task<void> { co_return; }));
    EXPECT_EQ(responder.queriesReceived(), 1);
    auto e = hub->devices().get("M7");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->ip, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(e->detection, Detection::mdns);
    EXPECT_FALSE(e->show.has_value());
    EXPECT_TRUE(e->lastMdnsSeen.has_value());
    ASSERT_FALSE(road.resets.empty());
    EXPECT_EQ(road.resets.front(), QStringList{"M7"});
    EXPECT_EQ(road.nudged, QStringList{"M7"});
    EXPECT_TRUE(std::find(road.reconciles.begin(), road.reconciles.end(),
                          std::optional<int>(hub->scanGeneration())) != road.reconciles.end());

    // The second scan queries again but starts no second probe: after release, config.get has been
    // counted once.
    runTask(hub->_scanMdnsOnce());
    EXPECT_EQ(responder.queriesReceived(), 2);
    ASSERT_TRUE(waitUntil([&] { return module.heldCount() == 1; }));
    module.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return hub->devices().get("M7")->config != nullptr; }));
    EXPECT_EQ(module.rpcCount("config.get"), 1);
    EXPECT_EQ(hub->devices().get("M7")->config->nodeName, QStringLiteral("Fake M7"));
    // The probed configuration is written to the stored list once it arrives.
    EXPECT_EQ(storedDevices()[0]["config"]["mid"], "M7");
}

// Both scans fail: the one that setMdnsEnabled(true) starts and the explicit one. Only one notice
// appears, made of the prefix and the exception message.
TEST_F(HubTest, AFailingFirstScanShowsItsNoticeOnceAndAStaleScanAppliesNothing) {
    int scans = 0;
    scripted().scan = [&](std::chrono::milliseconds) -> QCoro::Task<std::vector<MDNSClient>> {
        ++scans;
        throw std::runtime_error("no network");
        co_return {};
    };
    runTask(hub->setMdnsEnabled(true));
    runTask(hub->_scanMdnsOnce());
    EXPECT_EQ(scans, 2);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].first, QStringLiteral("Network scan error: no network"));

    // A scan that is running while scanning is switched off changes nothing when it ends.
    scripted().scan = [&](std::chrono::milliseconds) -> QCoro::Task<std::vector<MDNSClient>> {
        co_await QCoro::sleepFor(50ms);
        co_return std::vector<MDNSClient>{{QStringLiteral("10.0.0.5"), QStringLiteral("tavik-LATE")}};
    };
    // The scan starts eagerly and suspends in its 50 ms sleep. Switching discovery off while it
    // waits makes its late result change nothing.
    auto running = hub->_scanMdnsOnce();
    runTask(hub->setMdnsEnabled(false));
    runTask(std::move(running));
    EXPECT_FALSE(hub->devices().contains("LATE"));

    // In the background no scan runs.
    setAppInForeground(false);
    runTask(hub->setMdnsEnabled(true));
    EXPECT_FALSE(hub->devices().contains("LATE"));
}

// A module address ending in .0 or .255 is a host in a network wider than /24 and is taken; only
// the network and broadcast addresses of a subnet this computer is on (here the loopback /8) are
// refused, in discovery and when added by address.
TEST_F(HubTest, DiscoveryTakesEveryUnicastHostAddress) {
    scripted().scan = [&](std::chrono::milliseconds) -> QCoro::Task<std::vector<MDNSClient>> {
        co_return std::vector<MDNSClient>{{QStringLiteral("127.0.0.255"), QStringLiteral("tavik-B1")},
                                          {QStringLiteral("127.0.1.0"), QStringLiteral("tavik-B2")},
                                          {QStringLiteral("127.255.255.255"), QStringLiteral("tavik-B3")},
                                          {QStringLiteral("127.0.0.0"), QStringLiteral("tavik-B4")}};
    };
    runTask(hub->setMdnsEnabled(true));
    runTask(hub->_scanMdnsOnce());
    ASSERT_TRUE(hub->devices().contains("B1"));
    EXPECT_EQ(hub->devices().get("B1")->ip, QStringLiteral("127.0.0.255"));
    EXPECT_TRUE(hub->devices().contains("B2"));
    EXPECT_FALSE(hub->devices().contains("B3"));
    EXPECT_FALSE(hub->devices().contains("B4"));
    // The broadcast address is recognised even when a port is appended.
    EXPECT_TRUE(isKnownSubnetEdge(QStringLiteral("127.255.255.255:80")));
    EXPECT_FALSE(isKnownSubnetEdge(QStringLiteral("127.0.0.255")));

    // A manual add of a subnet edge is not sent at all. It returns notAnswered and logs the skip.
    EXPECT_EQ(runTask(hub->addManualByIp(QStringLiteral("127.255.255.255"))), ManualAddResult::notAnswered);
    EXPECT_TRUE(logged(QStringLiteral("probe config_get skipped: not a local address: 127.255.255.255")));
}

// A scan that finds the same modules leaves the stored device list (and the file under it) alone;
// a real change is written at once, and the sighting times only once they are well behind.
TEST_F(HubTest, AnUnchangedDeviceListIsNotRewritten) {
    FakeModule module(QStringLiteral("A1"));
    scripted().scan = [&](std::chrono::milliseconds) -> QCoro::Task<std::vector<MDNSClient>> {
        co_return std::vector<MDNSClient>{{module.address(), QStringLiteral("tavik-A1")}};
    };
    Clock::setFake(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    // The container handle gives flushCount, which shows whether the file under the list was
    // rewritten.
    auto* box = runTask(PrefContainer::open(QStringLiteral("ws_hub")));
    runTask(hub->setMdnsEnabled(true));
    runTask(hub->_scanMdnsOnce());
    // Waits up to 5000 ms for the configuration probe to fill A1's entry, so the baseline below
    // includes the config.
    ASSERT_TRUE(
        waitUntil([&] { return hub->devices().get("A1") && hub->devices().get("A1")->config; }, 5000));
    // Lets queued events run, so any deferred write lands before the baseline is taken.
    QCoreApplication::processEvents();
    const Json first = storedDevices();
    const int flushes = box->flushCount();

    // Three more scans, each finding the same module, leave both the stored JSON and the flush
    // count unchanged.
    for (int i = 0; i < 3; ++i) {
        Clock::advanceMs(10'000);  // the next scans, 10 s apart
        runTask(hub->_scanMdnsOnce());
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(storedDevices(), first);
    EXPECT_EQ(box->flushCount(), flushes);

    // The sighting times, once well behind, are written.
    Clock::advanceMs(WsDeviceList::kSightingsWriteAfterMs);
    runTask(hub->_scanMdnsOnce());
    QCoreApplication::processEvents();
    EXPECT_NE(storedDevices(), first);
    EXPECT_EQ(storedDevices()[0]["lastMdnsSeen"], Json("2026-03-01T09:10:30.000Z"));

    // A real change is written at once.
    const Json later = storedDevices();
    // A visibility change is written without waiting for the sighting interval.
    runTask(hub->setShow(QStringLiteral("A1"), false));
    QCoreApplication::processEvents();
    EXPECT_EQ(storedDevices()[0]["show"], Json(false));
    EXPECT_NE(storedDevices(), later);
}

// With disable_local true in the default container's app_state, enabling discovery runs no scan.
// After flipping it to false, with no other call, the next scan runs. So the switch is read at
// scan time.
TEST_F(HubTest, TheAppStateSwitchKeepsDiscoveryFromScanning) {
    FakeModule module(QStringLiteral("A1"));
    int scans = 0;
    scripted().scan = [&](std::chrono::milliseconds) -> QCoro::Task<std::vector<MDNSClient>> {
        ++scans;
        co_return std::vector<MDNSClient>{{module.address(), QStringLiteral("tavik-A1")}};
    };
    Registry::I().add(std::make_unique<AppStateDao>());
    auto* prefs = runTask(PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault)));
    prefs->write(QStringLiteral("app_state"), Json{{"disable_local", true}});
    runTask(hub->setMdnsEnabled(true));
    EXPECT_EQ(scans, 0);
    EXPECT_FALSE(hub->devices().contains("A1"));

    prefs->write(QStringLiteral("app_state"), Json{{"disable_local", false}});
    runTask(hub->_scanMdnsOnce());
    EXPECT_EQ(scans, 1);
    ASSERT_TRUE(hub->devices().contains("A1"));
    ASSERT_TRUE(waitUntil([&] { return hub->devices().get("A1")->config != nullptr; }, 5000));
}

// Neither a non-object app_state nor fields of the wrong type stop the start or the scans;
// discovery behaves as if local access were on.
TEST_F(HubTest, AMalformedAppStateFallsBackToDefaultsAndDiscoveryRuns) {
    FakeModule module(QStringLiteral("A1"));
    int scans = 0;
    scripted().scan = [&](std::chrono::milliseconds) -> QCoro::Task<std::vector<MDNSClient>> {
        ++scans;
        co_return std::vector<MDNSClient>{{module.address(), QStringLiteral("tavik-A1")}};
    };
    Registry::I().add(std::make_unique<AppStateDao>());
    auto* prefs = runTask(PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault)));
    // Neither a document of the wrong kind nor a field of the wrong kind stops the hub's start or
    // its scans.
    prefs->write(QStringLiteral("app_state"), Json("broken"));
    runTask(hub->init(noPackets));
    // Each stored document is tried with an enable followed by an explicit scan.
    for (const Json& stored : {Json("broken"), Json{{"disable_local", "yes"}, {"static_ip_devices", 7}}}) {
        prefs->write(QStringLiteral("app_state"), stored);
        runTask(hub->setMdnsEnabled(true));
        runTask(hub->_scanMdnsOnce());
    }
    // At least two, because the start and the enables may also scan.
    EXPECT_GE(scans, 2);
    ASSERT_TRUE(hub->devices().contains("A1"));
}

// Each reset runs the module-record clearing once and closes the backend.
TEST_F(HubTest, SignOutResetClearsTheModuleRecordsAndPassesOnTheirFailure) {
    auto* cache = Registry::I().add<ModuleCacheClearer>(std::make_unique<CountingCacheClearer>());
    auto& counting = static_cast<CountingCacheClearer&>(*cache);
    runTask(hub->init(noPackets));
    runTask(hub->reset());
    EXPECT_EQ(counting.runs, 1);
    EXPECT_EQ(backend.closes, 1);

    // A failing clearing (a full disk) still lets the reset close the sockets, and then reaches its
    // caller.
    counting.fail = true;
    // The clearing's exception reaches reset's caller, and the backend close still happens.
    EXPECT_THROW(runTask(hub->reset()), std::runtime_error);
    EXPECT_EQ(counting.runs, 2);
    EXPECT_EQ(backend.closes, 2);
}

// The device-list notices in the three translated languages, as the product text tables give them.
TEST(LinkTexts, NoticesAreTranslated) {
    struct Case {
        const char* lang;
        QString configNotAvailable;
        QString otherDevice;
    };
    // The Arabic other-device text includes a right-to-left mark, U+200F, after its leading words.
    const Case cases[] = {
        {"de", QStringLiteral("Konfiguration ist von 1.2.3.4 nicht verfügbar"),
         QStringLiteral("IP 1.2.3.4 gehört zu einem anderen Gerät (M7)")},
        {"fa", QStringLiteral("پیکربندی از 1.2.3.4 در دسترس نیست"),
         QStringLiteral("IP 1.2.3.4 متعلق به دستگاه دیگری است (M7)")},
        {"ar", QStringLiteral("التهيئة غير متاحة من 1.2.3.4"),
         QStringLiteral("عنوان IP") + QChar(0x200F) + QStringLiteral("1.2.3.4 يعود إلى جهاز آخر (M7)")},
    };
    for (const auto& c : cases) {
        // Each language is loaded from its own resource. It is installed and then removed before
        // the QTranslator goes out of scope at the end of the iteration, so the next language is
        // checked alone.
        QTranslator t;
        ASSERT_TRUE(t.load(QStringLiteral(":/i18n/link_%1.qm").arg(QLatin1String(c.lang)))) << c.lang;
        QCoreApplication::installTranslator(&t);
        EXPECT_EQ(WsHub::tr("Configuration is not available from %1").arg(QStringLiteral("1.2.3.4")),
                  c.configNotAvailable);
        EXPECT_EQ(WsHub::tr("IP %1 belongs to another device (%2)")
                      .arg(QStringLiteral("1.2.3.4"), QStringLiteral("M7")),
                  c.otherDevice);
        // For the other three texts, only the presence of a translation is checked: it must differ
        // from the source.
        for (const char* source : {"No configuration received from %1",
                                   "The new IP belongs to another device (%1)", "Network scan error: %1"})
            EXPECT_NE(WsHub::tr(source), QString::fromLatin1(source)) << c.lang << " " << source;
        QCoreApplication::removeTranslator(&t);
    }
}

}  // namespace
