// One reachability rule: for each road to a module (none, its local socket, the relay, both) and its
// cloud access (on, off), the home page's link status pill, the redesigned card's lock, the
// dashboard's unreachable alert and the command path agree. A module shown unreachable is exactly
// one that a command would find no road to; the pill and the alert give the same cause.
#include "cards/DeviceLinkStatus.h"
#include "devices/ConnectivitySheet.h"
#include "handlers/HandlerSupport.h"
#include "home/DashboardAlerts.h"
#include "ui/home/HomeFixture.h"

namespace home_test {
namespace {

constexpr int64_t kWifiOn = 256 | 512;

struct RoadRow {
    const char* name;
    bool local;        // the hub holds a proved local socket to the module
    bool relay;        // the backend socket is connected
    bool cloudAccess;  // the module's cloud access is on (its own status flags say so)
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
    // The dashboard's unreachable alert of the module, collected as the dashboard collects them.
    std::optional<DashboardAlert> unreachableAlert() const {
        for (const DashboardAlert& a : Dashboard::collectAlerts(list->modules(), Dashboard::isReachable))
            if (a.title == Dashboard::unreachableTitle(QStringLiteral("Garden"))) return a;
        return std::nullopt;
    }

    FakeBackend backend;
};

class ReachabilityRuleTest : public ReachFixture, public ::testing::WithParamInterface<RoadRow> {};

TEST_P(ReachabilityRuleTest, UnreachableOnEveryScreenIsWhatTheCommandPathRefuses) {
    const RoadRow row = GetParam();
    useRelay(row.relay);
    if (row.local) startLocalModule(row.cloudAccess);
    openHome(800);
    // The user adds the module by its address.
    if (row.local) runTask(hub->addManualByIp(module->address()));
    // The home page starts the link: the roads the row names come up.
    if (row.local) ASSERT_TRUE(waitUntil([&] { return hub->isLocalConnected(QStringLiteral("M1")); }, 10000));
    if (row.relay) ASSERT_TRUE(waitUntil([&] { return hub->isBackendConnected(); }, 10000));
    endPacketHandling();
    storeModule(row.cloudAccess);
    runTask(list->rebuildAndRefresh());
    ASSERT_TRUE(waitUntil([&] { return home->sections().size() == 1; }));
    ModuleSectionV* card = home->sections()[0];
    ASSERT_TRUE(card->redesigned());
    const ModuleVmPtr vm = list->findByMid(QStringLiteral("M1"));
    ASSERT_TRUE(vm);
    // No presence report of the backend: the cloud road is open or closed by the module's setting.
    ASSERT_EQ(vm->cloudPresence(), CloudPresence::unknown);
    ASSERT_EQ(vm->isCloudAccessEnabled(), row.cloudAccess);
    EXPECT_EQ(hub->isLocalConnected(QStringLiteral("M1")), row.local);
    EXPECT_EQ(hub->isBackendConnected(), row.relay);

    // The command path: a switch either reaches the module by a road or is refused with no request.
    const int localBefore = row.local ? module->rpcCount("sw.set") : 0;
    const int relayedBefore = relayed("sw.set");
    const std::optional<Json> reply =
        runTask(handlers::send(*vm, Json{{"method", "sw.set"}, {"params", {{"id", 0}, {"state", 1}}}})).reply;
    const bool sent =
        (row.local && module->rpcCount("sw.set") > localBefore) || relayed("sw.set") > relayedBefore;
    EXPECT_EQ(reply.has_value(), sent);
    const bool refused = !sent;
    EXPECT_EQ(refused, !row.local && !(row.relay && row.cloudAccess));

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
                  row.cloudAccess
                      ? QStringLiteral("Module unreachable on the local network and through the cloud")
                      : QStringLiteral("No local connection to this module, and its cloud access is off"));
    }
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

INSTANTIATE_TEST_SUITE_P(Roads, ReachabilityRuleTest,
                         ::testing::Values(RoadRow{"none_cloudOn", false, false, true},
                                           RoadRow{"none_cloudOff", false, false, false},
                                           RoadRow{"local_cloudOn", true, false, true},
                                           RoadRow{"local_cloudOff", true, false, false},
                                           RoadRow{"relay_cloudOn", false, true, true},
                                           RoadRow{"relay_cloudOff", false, true, false},
                                           RoadRow{"both_cloudOn", true, true, true},
                                           RoadRow{"both_cloudOff", true, true, false}),
                         [](const ::testing::TestParamInfo<RoadRow>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace home_test
