// One reachability rule: for each road to a module (none, its local socket, the relay, both), its
// cloud access (on, off) and what the backend reported of it (nothing yet, offline, online), the home
// page's link status pill, the redesigned card's lock, the dashboard's unreachable alert, the
// connectivity sheet's headline and rows, the module settings' identity chip, the device info's chip
// and the command path agree. A module shown unreachable is exactly one that a command would find no
// road to; the pill and the alert give the same cause; the cloud road every screen shows is the one
// a command takes.
#include "cards/DeviceLinkStatus.h"
#include "devices/ConnectivitySheet.h"
#include "handlers/HandlerSupport.h"
#include "home/DashboardAlerts.h"
#include "models/BStatM.h"
#include "modsettings/ModuleIdentityCard.h"
#include "modsettings/ModuleInfoV.h"
#include "modsettings/ModuleSettingsV.h"
#include "ui/home/HomeFixture.h"
#include "wids/Glyph.h"

namespace home_test {
namespace {

constexpr int64_t kWifiOn = 256 | 512;

// What the backend reported of the module's own cloud link.
enum class Reported { nothing, offline, online };

struct RoadRow {
    const char* name;
    bool local;        // the hub holds a proved local socket to the module
    bool relay;        // the backend socket is connected
    bool cloudAccess;  // the module's cloud access is on (its own status flags say so)
    Reported reported = Reported::nothing;
};

// The program's home page over the store, the hub and a fake backend; the module "Garden" (M1) with
// its cloud access on or off.
class ReachFixture : public HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        backend.relay = [](const QString&, const Json& payload) -> Json {
            if (payload.value("method", std::string()) == "sw.set") return {{"params", {{"ok", 1}}}};
            return {{"error", {{"code", -32601}, {"message", "Method not found"}}}};
        };
        runTask(PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault)))
            ->write(QStringLiteral("app_state"), Json{{"module_section_redesign", true}});
    }
    // The relay road comes up once the home page starts the link; without it the backend's address
    // answers nothing.
    void useRelay(bool relay) {
        runTask(PrefContainer::open(QStringLiteral("dev")))
            ->write(QStringLiteral("state.server_url"),
                    relay ? json::toStd(backend.baseUrl()) : std::string("http://127.0.0.1:1"));
    }
    // The module's records as the store holds them; the module itself answers the same.
    static Json config() { return {{"type", 20}, {"nodeName", "Garden"}, {"v", "4.41+124"}}; }
    static Json state(bool cloudAccess) {
        return {{"douts", 0}, {"s", kWifiOn | (cloudAccess ? StatusFlags::kRemoteEnabled : 0)}};
    }
    void startLocalModule(bool cloudAccess) {
        module = std::make_unique<FakeModule>(QStringLiteral("M1"));
        const Json records = config();
        for (auto it = records.begin(); it != records.end(); ++it) module->config[it.key()] = it.value();
        module->state = state(cloudAccess);
        module->script.handlers["sw.set"] = [](const Json&) { return Json{{"ok", 1}}; };
    }
    void storeModule(bool cloudAccess) {
        auto& db = Registry::I().get<IDb>();
        Json c = config();
        c["t"] = "config";
        c["mid"] = "M1";
        runTask(db.setData(QStringLiteral("datas"), c, QStringLiteral("M1-config")));
        Json s = state(cloudAccess);
        s["mid"] = "M1";
        runTask(db.setData(QStringLiteral("states"), s, QStringLiteral("M1")));
        runTask(
            db.setData(QStringLiteral("datas"),
                       Json{{"t", "douts"}, {"mid", "M1"}, {"_c", 1}, {"items", {{{"i", 0}, {"n", "Pump"}}}}},
                       QStringLiteral("M1-douts")));
    }
    int relayed(const std::string& method) const {
        int n = 0;
        for (const Json& msg : backend.envelopes())
            if (msg.value("payload", Json::object()).value("method", std::string()) == method) ++n;
        return n;
    }
    // The backend's report of the module's own cloud link, as the relay pushes it.
    void pushPresence(bool online) {
        backend.push({{"header", {{"type", "NOTIFY"}, {"src", "M1"}}},
                      {"payload",
                       {{"params",
                         {{"t", "bstat"},
                          {"mid", "M1"},
                          {"online", online},
                          {"observedAt", json::toStd(utctime::toIso(utctime::now()))}}}}}});
    }
    // Every text a widget shows, its own and its children's.
    static QStringList textsOf(const QWidget* w) {
        QStringList out;
        for (const QLabel* l : w->findChildren<QLabel*>()) out << l->text();
        return out;
    }
    // The dashboard's unreachable alert of the module, collected as the dashboard collects them.
    std::optional<DashboardAlert> unreachableAlert() const {
        for (const DashboardAlert& a : Dashboard::collectAlerts(list->modules(), Dashboard::isReachable))
            if (a.title == Dashboard::unreachableTitle(QStringLiteral("Garden"))) return a;
        return std::nullopt;
    }

    // The home page over the roads a test names: the module, answering at its address, added by
    // it; the relay up; M1 stored with its cloud access on or off. True once its one section shows.
    bool openOver(bool local, bool relay, bool cloudAccess) {
        useRelay(relay);
        if (local) startLocalModule(cloudAccess);
        openHome(800);
        // The user adds the module by its address; the link started by the home page brings the
        // roads up.
        if (local) runTask(hub->addManualByIp(module->address()));
        if (local && !waitUntil([&] { return hub->isLocalConnected(QStringLiteral("M1")); }, 10000))
            return false;
        if (relay && !waitUntil([&] { return hub->isBackendConnected(); }, 10000)) return false;
        endPacketHandling();
        storeModule(cloudAccess);
        runTask(list->rebuildAndRefresh());
        return waitUntil([&] { return home->sections().size() == 1; });
    }
    // A switch of the module's first output through the command path.
    CommandResult switchOutput(const ModuleVM& vm, int state) {
        return runTask(
            handlers::send(vm, Json{{"method", "sw.set"}, {"params", {{"id", 0}, {"state", state}}}}));
    }
    // The program ends and starts again over the data it stored (the fake peers stay as they are);
    // the clock is the system's again.
    void restart() {
        for (const char* name : {PrefContainer::kDefault, "dev", "ws_hub"})
            if (PrefContainer* prefs = PrefContainer::opened(QString::fromLatin1(name))) prefs->flushNow();
        HomeFixture::TearDown();
        HomeFixture::SetUp();
    }
    // What every screen shows of M1 on the open home page, and what a switch command does.
    struct Seen {
        LinkStatusView pill;
        bool cardReachable = false;
        bool alert = false;
        bool sent = false;
        bool sentByRelay = false;
        bool operator==(const Seen&) const = default;
    };
    Seen see() {
        Seen seen;
        const ModuleVmPtr vm = list->findByMid(QStringLiteral("M1"));
        if (!vm || home->sections().size() != 1) return seen;
        ModuleSectionV* card = home->sections()[0];
        if (auto* pill = card->findChild<DeviceLinkStatus*>()) seen.pill = pill->view();
        seen.cardReachable = card->reachable();
        seen.alert = unreachableAlert().has_value();
        const int relayedBefore = relayed("sw.set");
        seen.sent = switchOutput(*vm, 1).reply.has_value();
        seen.sentByRelay = relayed("sw.set") > relayedBefore;
        return seen;
    }

    FakeBackend backend;
};

class ReachabilityRuleTest : public ReachFixture, public ::testing::WithParamInterface<RoadRow> {};

TEST_P(ReachabilityRuleTest, UnreachableOnEveryScreenIsWhatTheCommandPathRefuses) {
    const RoadRow row = GetParam();
    ASSERT_TRUE(openOver(row.local, row.relay, row.cloudAccess));
    // What the backend reports of the module's own cloud link, through the relay.
    if (row.reported != Reported::nothing) {
        pushPresence(row.reported == Reported::online);
        const CloudPresence expected =
            row.reported == Reported::online ? CloudPresence::connected : CloudPresence::disconnected;
        ASSERT_TRUE(waitUntil([&] {
            const ModuleVmPtr m = list->findByMid(QStringLiteral("M1"));
            return m && m->cloudPresence() == expected;
        }));
    }
    ModuleSectionV* card = home->sections()[0];
    ASSERT_TRUE(card->redesigned());
    const ModuleVmPtr vm = list->findByMid(QStringLiteral("M1"));
    ASSERT_TRUE(vm);
    ASSERT_EQ(vm->isCloudAccessEnabled(), row.cloudAccess || row.reported == Reported::online);
    EXPECT_EQ(hub->isLocalConnected(QStringLiteral("M1")), row.local);
    EXPECT_EQ(hub->isBackendConnected(), row.relay);
    // The relay is a road when the module's cloud access is on or the backend reported it online;
    // what the backend reported of the module does not close it.
    const bool cloudRoad = row.relay && (row.cloudAccess || row.reported == Reported::online);

    // The command path: a switch either reaches the module by a road or is refused with no request.
    const int localBefore = row.local ? module->rpcCount("sw.set") : 0;
    const int relayedBefore = relayed("sw.set");
    const std::optional<Json> reply = switchOutput(*vm, 1).reply;
    const bool sentLocally = row.local && module->rpcCount("sw.set") > localBefore;
    const bool sentByRelay = relayed("sw.set") > relayedBefore;
    const bool sent = sentLocally || sentByRelay;
    EXPECT_EQ(reply.has_value(), sent);
    const bool refused = !sent;
    EXPECT_EQ(refused, !row.local && !cloudRoad);
    EXPECT_EQ(sentByRelay, !row.local && cloudRoad);

    // The pill on the card's header.
    auto* pill = card->findChild<DeviceLinkStatus*>();
    ASSERT_TRUE(pill);
    EXPECT_EQ(pill->view().chip == LinkChip::unreachable, refused);
    // The redesigned card's lock.
    EXPECT_EQ(card->reachable(), !refused);
    EXPECT_EQ(card->body()->isEnabled(), !refused);
    // The dashboard's unreachable alert, which names the failed roads and why in the pill's words.
    const std::optional<DashboardAlert> alert = unreachableAlert();
    EXPECT_EQ(alert.has_value(), refused);
    if (refused && alert) {
        EXPECT_EQ(alert->message, pill->view().cause);
        EXPECT_EQ(pill->view().cause,
                  row.cloudAccess || row.reported == Reported::online
                      ? QStringLiteral("Module unreachable on the local network and through the cloud")
                      : QStringLiteral("No local connection to this module, and its cloud access is off"));
    }

    // The connectivity sheet: its headline and its two reach rows tell the same roads.
    auto* sheet = new ConnectivitySheet(window.get(), vm);
    const QStringList shown = textsOf(sheet);
    EXPECT_EQ(sheet->verdict() == ReachVerdict::unreachable, refused);
    EXPECT_EQ(sheet->verdict() == ReachVerdict::cloud, !row.local && cloudRoad);
    EXPECT_EQ(sheet->verdict() == ReachVerdict::local || sheet->verdict() == ReachVerdict::localOnly,
              row.local);
    EXPECT_EQ(shown.contains(QStringLiteral("Direct, over your local network")), row.local);
    EXPECT_EQ(shown.contains(QStringLiteral("Connected — reachable from anywhere")), cloudRoad)
        << shown.join('|').toStdString();
    if (cloudRoad)
        EXPECT_FALSE(shown.contains(QStringLiteral("Not connected — no access from outside this network")));
    delete sheet;

    // The identity chip of the module settings and of the device info.
    using module_settings::Badge;
    const Badge expected = refused                                          ? Badge::unreachable
                           : row.local && cloudRoad                         ? Badge::connectedCloud
                           : row.local && row.reported == Reported::offline ? Badge::localOnly
                           : row.local                                      ? Badge::connectedLocal
                                                                            : Badge::online;
    ModuleSettingsV settings(vm, window.get());
    EXPECT_EQ(settings.identityCard()->chip()->badge(), expected);
    ModuleInfoV info(vm, window.get());
    ASSERT_TRUE(info.identityCard());
    EXPECT_EQ(info.identityCard()->chip()->badge(), expected);
    endPacketHandling();
}

using ReachFollowsTest = ReachFixture;

// The module's own state opens the cloud road (its cloud access turns on, pushed through the relay):
// the pill, the card, the dashboard alert and an open connectivity sheet follow without a new page.
TEST_F(ReachFollowsTest, AStateThatTurnsTheCloudAccessOnOpensTheRelayRoadOnEveryScreen) {
    useRelay(true);
    storeModule(false);
    openHome(800);
    ASSERT_TRUE(waitUntil([&] { return hub->isBackendConnected(); }, 10000));
    ASSERT_EQ(home->sections().size(), 1);
    ModuleSectionV* card = home->sections()[0];
    auto* pill = card->findChild<DeviceLinkStatus*>();
    ASSERT_TRUE(pill);
    auto* sheet = new ConnectivitySheet(window.get(), list->findByMid(QStringLiteral("M1")));
    EXPECT_EQ(pill->view().chip, LinkChip::unreachable);
    EXPECT_FALSE(card->reachable());
    EXPECT_TRUE(unreachableAlert().has_value());
    EXPECT_EQ(sheet->verdict(), ReachVerdict::unreachable);

    Json pushed = state(true);
    pushed["t"] = "state";
    backend.push({{"header", {{"type", "NOTIFY"}, {"src", "M1"}}}, {"payload", {{"params", pushed}}}});
    ASSERT_TRUE(waitUntil([&] { return card->reachable(); }, 10000));
    EXPECT_NE(pill->view().chip, LinkChip::unreachable);
    EXPECT_FALSE(unreachableAlert().has_value());
    EXPECT_EQ(sheet->verdict(), ReachVerdict::cloud);
    delete sheet;
    endPacketHandling();
}

// Signed in, the backend reports a module online before the client holds anything of it; minutes
// later the user adds the module by its address (its own state says nothing of its cloud access),
// and then it leaves the local network. Its status on every screen and the road a command takes are
// what they are after a restart, when the backend reports it online as the relay connects.
TEST_F(ReachFollowsTest, APresenceReportedBeforeTheModuleWasAddedCountsAsAfterARestart) {
    Clock::setFake(QDateTime::currentDateTimeUtc());
    useRelay(true);
    startLocalModule(false);
    openHome(800);
    ASSERT_TRUE(waitUntil([&] { return hub->isBackendConnected(); }, 10000));
    pushPresence(true);
    ASSERT_TRUE(waitUntil(
        [&] { return !runTask(Registry::I().get<DataDao>().queryBStats(QStringLiteral("M1"))).empty(); }));
    EXPECT_TRUE(home->sections().empty());
    Clock::advanceMs(5 * 60 * 1000);
    runTask(hub->addManualByIp(module->address()));
    ASSERT_TRUE(waitUntil([&] { return hub->isLocalConnected(QStringLiteral("M1")); }, 10000));
    module->push(module->statePacket(module->state));
    ASSERT_TRUE(waitUntil([&] { return home->sections().size() == 1; }, 10000));
    endPacketHandling();
    module.reset();
    ASSERT_TRUE(waitUntil([&] { return !hub->isLocalConnected(QStringLiteral("M1")); }, 10000));
    const Seen before = see();
    EXPECT_TRUE(before.sentByRelay);
    EXPECT_TRUE(before.cardReachable);
    EXPECT_NE(before.pill.chip, LinkChip::unreachable);
    endPacketHandling();

    restart();
    Clock::setFake(QDateTime::currentDateTimeUtc().addSecs(10 * 60));
    openHome(800);
    ASSERT_TRUE(waitUntil([&] { return hub->isBackendConnected(); }, 10000));
    pushPresence(true);
    ASSERT_TRUE(waitUntil([&] {
        const ModuleVmPtr m = list->findByMid(QStringLiteral("M1"));
        return m && m->cloudPresence() == CloudPresence::connected;
    }));
    ASSERT_EQ(home->sections().size(), 1);
    EXPECT_EQ(see(), before);
    endPacketHandling();
}

// The module's socket lingers after the module left its address (no ping has gone unanswered yet):
// the first command that finds nobody at the address gives the local road up, and the pill shows it
// as that command ends, with the road the command took next (the relay, or none).
struct DropRow {
    const char* name;
    bool relay;
    bool cloudAccess;
};

class LocalDropTest : public ReachFixture, public ::testing::WithParamInterface<DropRow> {};

TEST_P(LocalDropTest, ThePillChangesWhenTheCommandPathGivesUpTheLocalRoad) {
    const DropRow row = GetParam();
    ASSERT_TRUE(openOver(true, row.relay, row.cloudAccess));
    ModuleSectionV* card = home->sections()[0];
    auto* pill = card->findChild<DeviceLinkStatus*>();
    ASSERT_TRUE(pill);
    ASSERT_EQ(pill->view().chip, LinkChip::localPeers);

    // The module is gone from its address; nothing has told the client yet.
    module->script.answerPing = false;
    module->script.answerIdentity = false;
    module->script.rpcAbort = true;
    EXPECT_EQ(pill->view().chip, LinkChip::localPeers);
    const ModuleVmPtr vm = list->findByMid(QStringLiteral("M1"));
    const int relayedBefore = relayed("sw.set");
    const size_t triedBefore = module->rpcRequests().size();
    const CommandResult result = switchOutput(*vm, 1);
    EXPECT_GT(module->rpcRequests().size(), triedBefore);  // it tried the address
    const bool cloudRoad = row.relay && row.cloudAccess;
    EXPECT_EQ(relayed("sw.set") > relayedBefore, cloudRoad);
    EXPECT_EQ(result.reply.has_value(), cloudRoad);
    // As the command ends, the pill and the card show what it found.
    EXPECT_FALSE(ModuleReach::now(QStringLiteral("M1")).direct);
    EXPECT_NE(pill->view().chip, LinkChip::localPeers);
    EXPECT_EQ(pill->view().chip == LinkChip::unreachable, !cloudRoad);
    EXPECT_EQ(card->reachable(), cloudRoad);
    if (!cloudRoad)
        EXPECT_EQ(pill->view().cause,
                  row.cloudAccess
                      ? QStringLiteral("Module unreachable on the local network and through the cloud")
                      : QStringLiteral("No local connection to this module, and its cloud access is off"));
    // The next command takes the road the pill shows, without trying the address again.
    const size_t triedAfter = module->rpcRequests().size();
    const bool sentAgain = switchOutput(*vm, 0).reply.has_value();
    EXPECT_EQ(module->rpcRequests().size(), triedAfter);
    EXPECT_EQ(sentAgain, cloudRoad);
    endPacketHandling();
}

INSTANTIATE_TEST_SUITE_P(Drops, LocalDropTest,
                         ::testing::Values(DropRow{"noRelay_cloudOn", false, true},
                                           DropRow{"relay_cloudOff", true, false},
                                           DropRow{"relay_cloudOn", true, true}),
                         [](const ::testing::TestParamInfo<DropRow>& info) {
                             return std::string(info.param.name);
                         });

// Home paints the stored modules before the link starts. In the first frame no module reads
// "Unreachable" and the backend is not shown as down: a module no road reaches yet shows as stored,
// its values last known. A module the user hid is hidden from that frame on: by the hidden ids the
// program stored beside its device list, without reading that list before the frame; from a store
// of an older version that has none, by reading the list itself. Once the link has had its chance,
// what it found shows.
class StartupTest : public ReachFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(StartupTest, TheFirstFrameShowsTheStoredModulesAsStoredWithoutTheHiddenOne) {
    const bool hiddenIdsStored = GetParam();
    useRelay(false);
    storeModule(true);
    auto& db = Registry::I().get<IDb>();
    runTask(db.setData(
        QStringLiteral("datas"),
        Json{{"t", "config"}, {"mid", "M2"}, {"type", 20}, {"nodeName", "Shed"}, {"v", "4.41+124"}},
        QStringLiteral("M2-config")));
    runTask(db.setData(QStringLiteral("states"), Json{{"mid", "M2"}, {"douts", 0}, {"s", kWifiOn}},
                       QStringLiteral("M2")));
    // The device list as the link stores it: M1 added by an address that answers nothing, M2 hidden.
    for (const auto& [mid, show] : {std::pair{"M1", true}, std::pair{"M2", false}}) {
        WsListEntry e;
        e.mid = QString::fromLatin1(mid);
        e.ip = e.manualIp.emplace(QStringLiteral("127.0.0.1:1"));
        e.detection = Detection::manualIp;
        e.show = show;
        e.firstSeen = e.lastUpdated = Clock::now().toUTC();
        hub->devices().put(std::move(e));
    }
    runTask(hub->forRoads().saveDevices());
    if (!hiddenIdsStored)
        runTask(PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault)))
            ->remove(QStringLiteral("ws_hidden_mids_v1"));
    restart();

    struct Frame {
        bool linkStarted = false;
        bool deviceListRead = false;
        QStringList names;
        std::vector<LinkChip> chips;
        std::vector<bool> reachable;
        bool alert = false;
        QString backendGlyph;
    };
    const auto frame = [this] {
        Frame f;
        f.linkStarted = hub->isInitialized();
        f.deviceListRead = hub->storedDevicesLoaded();
        f.names = sectionNames();
        for (ModuleSectionV* s : home->sections()) {
            if (auto* pill = s->findChild<DeviceLinkStatus*>()) f.chips.push_back(pill->view().chip);
            f.reachable.push_back(s->reachable());
        }
        f.alert = unreachableAlert().has_value();
        if (auto* b = qobject_cast<GlyphButton*>(home->connectionBadge())) f.backendGlyph = b->glyph();
        return f;
    };
    std::optional<Frame> first;
    home = new HomeView(window.get());
    QObject::connect(home->controller(), &HomeController::drawn, home, [&] { first = frame(); });
    home->resize(800, 800);
    home->show();
    ASSERT_TRUE(waitUntil([&] { return first.has_value(); }));
    EXPECT_FALSE(first->linkStarted);
    EXPECT_EQ(first->deviceListRead, !hiddenIdsStored);
    EXPECT_EQ(first->names, QStringList{QStringLiteral("Garden")});
    EXPECT_EQ(first->chips, std::vector<LinkChip>{LinkChip::lastKnown});
    EXPECT_EQ(first->reachable, std::vector<bool>{true});
    EXPECT_FALSE(first->alert);
    EXPECT_NE(first->backendGlyph, QStringLiteral("cloud_off"));

    // The link had its chance and found no road: now the module reads unreachable, and the hidden
    // one stays hidden.
    ASSERT_TRUE(waitUntil([&] { return hub->isInitialized(); }, 15000));
    const Frame later = frame();
    EXPECT_EQ(later.names, QStringList{QStringLiteral("Garden")});
    EXPECT_EQ(later.chips, std::vector<LinkChip>{LinkChip::unreachable});
    EXPECT_EQ(later.reachable, std::vector<bool>{false});
    EXPECT_TRUE(later.alert);
    endPacketHandling();
}

INSTANTIATE_TEST_SUITE_P(Stores, StartupTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "hiddenIdsStored" : "olderStore");
                         });

// Without the relay no report of the backend comes.
INSTANTIATE_TEST_SUITE_P(
    Roads, ReachabilityRuleTest,
    ::testing::Values(
        RoadRow{"none_cloudOn", false, false, true}, RoadRow{"none_cloudOff", false, false, false},
        RoadRow{"local_cloudOn", true, false, true}, RoadRow{"local_cloudOff", true, false, false},
        RoadRow{"relay_cloudOn", false, true, true}, RoadRow{"relay_cloudOff", false, true, false},
        RoadRow{"relay_cloudOn_offline", false, true, true, Reported::offline},
        RoadRow{"relay_cloudOff_offline", false, true, false, Reported::offline},
        RoadRow{"relay_cloudOn_online", false, true, true, Reported::online},
        RoadRow{"relay_cloudOff_online", false, true, false, Reported::online},
        RoadRow{"both_cloudOn", true, true, true}, RoadRow{"both_cloudOff", true, true, false},
        RoadRow{"both_cloudOn_offline", true, true, true, Reported::offline},
        RoadRow{"both_cloudOff_offline", true, true, false, Reported::offline},
        RoadRow{"both_cloudOn_online", true, true, true, Reported::online},
        RoadRow{"both_cloudOff_online", true, true, false, Reported::online}),
    [](const ::testing::TestParamInfo<RoadRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace home_test
