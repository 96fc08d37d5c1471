// The signed-in session and the saved secrets across a lost relay socket, with the whole program
// started as a user starts it, against the fake backend.
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "account/AppUpdatePolicyService.h"
#include "account/Auth.h"
#include "account/DemoModeService.h"
#include "api/HttpClient.h"
#include "daos/StateDao.h"
#include "home/ModuleListModel.h"
#include "link/HubRoads.h"
#include "link/LocalAuthService.h"
#include "link/LocalLinkState.h"
#include "link/LocalNetworkAccess.h"
#include "link/ModuleReach.h"
#include "link/WsBackendRoad.h"
#include "link/WsHub.h"
#include "link/WsLocalRoad.h"
#include "models/ModuleVM.h"
#include "models/StateM.h"
#include "peers/FakeBackend.h"
#include "peers/FakeModule.h"
#include "platform/Clock.h"
#include "platform/MDNS_Service.h"
#include "platform/PrefContainer.h"
#include "platform/SecureStore.h"
#include "registry/Registry.h"
#include "startup/PacketCallback.h"
#include "startup/Startup.h"
#include "testkit/FreshState.h"
#include "testkit/Reconnects.h"
#include "testkit/TestUtil.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

// Discovery that counts its scans and finds nothing.
class CountingDiscovery final : public LocalNetworkAccess {
public:
    explicit CountingDiscovery(int& scans) : _scans(scans) {}
    QCoro::Task<std::vector<MDNSClient>> scanClients(std::chrono::milliseconds) override {
        ++_scans;
        co_return std::vector<MDNSClient>{};
    }

private:
    int& _scans;
};

const Json kUser{{"_id", "u1"}, {"name", "Sam"}, {"phone", "+989121234567"}, {"token", "tok-1"}};

class RelayDropTest : public FreshStateTest {
protected:
    // The test holds the clock: a reconnect waits for the test to move it (passReconnects).
    void SetUp() override {
        FreshStateTest::SetUp();
        Clock::setFake(Clock::now());
        backend.onRestCall("/auth/login_with_sms", [](const FakeBackend::RestCall&) {
            return FakeBackend::RestReply{200, Json{{"data", kUser}}, {}};
        });
        backend.rpcHandlers["module.list_for_user"] = [](const Json&) { return Json::array(); };
    }
    void TearDown() override {
        FreshStateTest::TearDown();
        Clock::useSystem();
    }

    // One start of the program, up to the home screen starting the module link.
    void start() {
        runTask(PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault)));
        runTask(PrefContainer::open(QStringLiteral("dev")))
            ->write(QStringLiteral("state.server_url"), json::toStd(backend.baseUrl()));
        runTask(_initializeApplication([](const QString&) {}), 30000);
    }
    // The module link as the home screen starts it; discovery finds nothing on the machine's network.
    void startLink() {
        Registry::I().add<LocalNetworkAccess>(std::make_unique<CountingDiscovery>(scans));
        runTask(startModuleLink(), 20000);
        ASSERT_TRUE(waitUntil([&] { return Registry::I().get<WsHub>().isBackendConnected(); }, 10000));
    }
    // The program ends; what it left on disk stays.
    void stop() { resetGlobalState(); }

    // Answers the relayed commands received from `from` on as the backend does, then answers later
    // ones at once again.
    void answerRelayed(size_t from) {
        const std::vector<Json> held(backend.envelopes().begin() + static_cast<std::ptrdiff_t>(from),
                                     backend.envelopes().end());
        backend.script.answerEnvelopes = true;
        for (const Json& msg : held) {
            const Json& h = msg["header"];
            const Json dst = h.value("dst", Json());
            const QString mid =
                dst.is_string() ? json::toQString(dst.get<std::string>()) : json::dumpText(dst);
            backend.push({{"header",
                           {{"type", "RESP"},
                            {"src", dst},
                            {"dst", h.value("src", Json())},
                            {"seq", h.value("seq", Json())},
                            {"cid", h.value("cid", Json())}}},
                          {"payload", backend.relay(mid, msg.value("payload", Json()))}});
        }
    }
    // What the relay's connect started has ended: a reconnect from here on starts its own refresh of
    // the account's modules.
    static bool connectSettled() {
        return waitUntil([] { return !Registry::I().get<WsBackendRoad>().isRefreshingAccountAccess(); });
    }
    // The relay's socket, taken before the test drops it: passReconnects brings the relay back.
    static LostSocket relaySocket() {
        return LostSocket([] { return Registry::I().get<WsBackendRoad>().socket(); });
    }
    Auth& auth() { return Registry::I().get<Auth>(); }
    // The account holds one module, R1, reached only through the relay: each state asked for is
    // counted and answered with `live` as it is then.
    void relayOnlyR1(int& stateRequests, const Json& live) {
        backend.rpcHandlers["module.list_for_user"] = [](const Json&) {
            return Json::array({Json{{"module", {{"mid", "R1"}}}}});
        };
        backend.relay = [&stateRequests, &live](const QString& mid, const Json& payload) -> Json {
            if (mid == QLatin1String("R1") && payload.value("method", std::string()) == "status.get") {
                ++stateRequests;
                return {{"params", live}};
            }
            return {{"error", {{"code", -32601}, {"message", "Method not found"}}}};
        };
    }
    qint64 storeSize() const { return QFile(SecureStore::storePath()).size(); }

    FakeBackend backend;
    int scans = 0;
};

// What runs while the relay goes away.
enum class During { idle, signIn, tokenRefresh, passwordSave };

struct DropCase {
    bool abrupt;  // no close frame
    During during;
};

class RelayDropCases : public RelayDropTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(RelayDropCases, TheSessionAndEverySavedSecretSurviveTheReconnect) {
    const DropCase c = GetParam();
    FakeModule module(QStringLiteral("M1"));
    module.script.password = QStringLiteral("pw-1");
    // The account holds a module reached only through the relay, whose state the client holds: once
    // the reconnect's module list is taken in, its state is asked for again, and that request tells
    // the test the list was handled.
    backend.rpcHandlers["module.list_for_user"] = [](const Json&) {
        return Json::array({Json{{"module", {{"mid", "R1"}}}}});
    };
    const auto relayedStateRequests = std::make_shared<int>(0);
    backend.relay = [relayedStateRequests](const QString& mid, const Json& payload) -> Json {
        if (mid == QLatin1String("R1") && payload.value("method", std::string()) == "status.get") {
            ++*relayedStateRequests;
            return {{"params", {{"douts", 1}}}};
        }
        return {{"error", {{"code", -32601}, {"message", "Method not found"}}}};
    };

    // First run: sign in, save a module password, start the link; then a second run restores it.
    start();
    runTask(auth().signinWithSmsCode(QStringLiteral("+989121234567"), 123456));
    ASSERT_TRUE(runTask(Registry::I().get<LocalAuthService>().login(module.address(), "pw-1", "M1")));
    startLink();
    stop();
    start();
    ASSERT_TRUE(auth().currentUser());
    startLink();
    // The relay pushed the module's state once, so the client holds it and asks for it again.
    backend.push({{"header", {{"type", "NOTIFY"}, {"src", "R1"}}},
                  {"payload", {{"params", {{"t", "state"}, {"douts", 1}}}}}});
    ASSERT_TRUE(waitUntil(
        [] { return runTask(Registry::I().get<StateDao>().get(QStringLiteral("R1"))).has_value(); }));
    ASSERT_TRUE(connectSettled());
    const size_t listsBefore = backend.rpcRequests().size();
    const int accepted = backend.upgradesAccepted();
    const int stateRequestsBefore = *relayedStateRequests;

    std::optional<bool> sideDone;
    auto side = [&]() -> QCoro::Task<void> {
        switch (c.during) {
            case During::signIn: {
                QCoro::Task<SmsSignInResult> again =
                    auth().signinWithSmsCode(QStringLiteral("+989121234567"), 123456);
                co_await std::move(again);
                break;
            }
            case During::passwordSave: {
                module.script.requiredToken.reset();
                module.script.password = QStringLiteral("pw-2");
                QCoro::Task<bool> saving =
                    Registry::I().get<LocalAuthService>().login(module.address(), "pw-2", "M1");
                co_await std::move(saving);
                break;
            }
            case During::tokenRefresh:  // the reconnect's account list renews the token
                backend.rpcReplyHeaders = {{"newToken", "tok-2"}};
                break;
            case During::idle:
                break;
        }
        sideDone = true;
    };
    const LostSocket relay = relaySocket();
    spawn(side());
    if (c.abrupt) {
        backend.abortClients();
    } else {
        backend.closeClients(1001, QStringLiteral("going away"));
    }
    ASSERT_TRUE(waitUntil([&] { return sideDone.has_value(); }, 10000));
    ASSERT_TRUE(passReconnects({relay}));
    ASSERT_TRUE(waitUntil([&] { return backend.upgradesAccepted() > accepted; }, 10000));
    ASSERT_TRUE(waitUntil([&] { return Registry::I().get<WsHub>().isBackendConnected(); }, 10000));
    // The reconnect asks for the account's modules again; its answer is taken in.
    ASSERT_TRUE(waitUntil([&] { return backend.rpcRequests().size() > listsBefore; }, 10000));
    auto& hub = Registry::I().get<WsHub>();
    ASSERT_TRUE(waitUntil(
        [&] {
            return *relayedStateRequests > stateRequestsBefore && hub.isStateCurrent(QStringLiteral("R1"));
        },
        10000));
    ASSERT_TRUE(auth().currentUser());  // never signed out while running
    stop();

    // The next run: still signed in, with the module's password and its local token.
    start();
    ASSERT_TRUE(auth().currentUser());
    EXPECT_EQ(auth().currentUser()->id(), QStringLiteral("u1"));
    if (c.during == During::tokenRefresh) EXPECT_EQ(auth().currentUser()->token, QStringLiteral("tok-2"));
    const QMap<QString, QString> secrets = runTask(getSecureStorage().readAll());
    EXPECT_EQ(secrets.value(QStringLiteral("localAuthPassword.mid.M1")),
              c.during == During::passwordSave ? QStringLiteral("pw-2") : QStringLiteral("pw-1"));
    EXPECT_FALSE(secrets.value(QStringLiteral("localAuthToken.mid.M1")).isEmpty());
}

// A module reached only through the relay: what changed while the socket was down is asked for at the
// reconnect and stored, so the screens show it; before that the stored values stay as they were.
TEST_F(RelayDropTest, TheStateIsAskedForAgainAfterAReconnect) {
    Json live = {{"douts", 1}, {"rssi", -50}};
    int stateRequests = 0;
    relayOnlyR1(stateRequests, live);
    start();
    runTask(auth().signinWithSmsCode(QStringLiteral("+989121234567"), 123456));
    startLink();
    auto stored = [] { return runTask(Registry::I().get<StateDao>().get(QStringLiteral("R1"))); };
    backend.push({{"header", {{"type", "NOTIFY"}, {"src", "R1"}}},
                  {"payload", {{"params", {{"t", "state"}, {"douts", 1}}}}}});
    ASSERT_TRUE(waitUntil([&] { return stored() && stored()->douts == 1; }));
    EXPECT_EQ(stateRequests, 0);  // the first connect asks for nothing

    auto& hub = Registry::I().get<WsHub>();
    // The drop is seen by its signal: the socket may be back before a poll would see it down.
    int drops = 0;
    QObject context;
    QObject::connect(&hub, &WsHub::backendStatusChanged, &context, [&](WSReconnectStatus status) {
        if (status != WSReconnectStatus::connected) ++drops;
    });
    ASSERT_TRUE(connectSettled());
    live["douts"] = 6;  // switched while the relay is down; no push reaches the client
    // The relayed commands after the reconnect wait for their answers until the test sends them.
    const size_t heldFrom = backend.envelopes().size();
    backend.script.answerEnvelopes = false;
    const LostSocket relay = relaySocket();
    backend.abortClients();
    ASSERT_TRUE(waitUntil([&] { return drops > 0; }));
    EXPECT_EQ(stored()->douts, std::optional<int64_t>(1));
    ASSERT_TRUE(passReconnects({relay}));
    // From the reconnect until the answer is stored the values are last known.
    ASSERT_TRUE(waitUntil([&] { return !hub.isStateCurrent(QStringLiteral("R1")); }, 10000));
    auto stateAsked = [&] {
        for (size_t i = heldFrom; i < backend.envelopes().size(); ++i) {
            const Json& msg = backend.envelopes()[i];
            if (msg["header"].value("dst", Json()) == Json("R1") &&
                msg.value("payload", Json::object()).value("method", std::string()) == "status.get")
                return true;
        }
        return false;
    };
    ASSERT_TRUE(waitUntil(stateAsked));
    EXPECT_FALSE(hub.isStateCurrent(QStringLiteral("R1")));
    EXPECT_EQ(stored()->douts, std::optional<int64_t>(1));
    answerRelayed(heldFrom);
    ASSERT_TRUE(waitUntil([&] { return hub.isStateCurrent(QStringLiteral("R1")); }, 10000));
    EXPECT_EQ(stored()->douts, std::optional<int64_t>(6));
    EXPECT_EQ(stateRequests, 1);
}

// The account's module list a reconnect would take never arrives for it: a sign-in ends its session
// while the list is on its way, or the list of the connect before is still asked for when the relay
// comes back, and then fails. The states of the relayed module are asked for again all the same.
TEST_F(RelayDropTest, TheStatesAreAskedForAgainWhenTheReconnectsAccountListIsLost) {
    enum class Lost { bySignIn, byTheEarlierListFailing };
    for (const Lost lost : {Lost::bySignIn, Lost::byTheEarlierListFailing}) {
        SCOPED_TRACE(lost == Lost::bySignIn ? "a sign-in" : "the earlier list failing");
        int stateRequests = 0;
        const Json live = {{"douts", 1}};
        relayOnlyR1(stateRequests, live);
        const auto asksForTheList = [](const Json& request) {
            return request.value("method", std::string()) == "module.list_for_user";
        };
        start();
        runTask(auth().signinWithSmsCode(QStringLiteral("+989121234567"), 123456));
        const size_t listsBeforeConnect = backend.rpcRequests().size();
        // The first connect's list is not answered until the relay is back.
        if (lost == Lost::byTheEarlierListFailing) backend.rpcSilent = asksForTheList;
        startLink();
        auto& hub = Registry::I().get<WsHub>();
        backend.push({{"header", {{"type", "NOTIFY"}, {"src", "R1"}}},
                      {"payload", {{"params", {{"t", "state"}, {"douts", 1}}}}}});
        ASSERT_TRUE(waitUntil(
            [] { return runTask(Registry::I().get<StateDao>().get(QStringLiteral("R1"))).has_value(); }));
        if (lost == Lost::bySignIn) {
            ASSERT_TRUE(connectSettled());
            backend.rpcHold = asksForTheList;
        } else {
            ASSERT_TRUE(waitUntil([&] { return backend.rpcRequests().size() > listsBeforeConnect; }));
            backend.rpcSilent = nullptr;
        }
        const int asked = stateRequests;
        const LostSocket relay = relaySocket();
        backend.abortClients();
        ASSERT_TRUE(passReconnects({relay}));
        if (lost == Lost::bySignIn) {
            ASSERT_TRUE(waitUntil([&] { return backend.heldCount() > 0; }));
            runTask(auth().signinWithSmsCode(QStringLiteral("+989121234567"), 123456));
            backend.rpcHold = nullptr;
            backend.releaseHeld();
        } else {
            backend.answerHeld(500);
        }
        EXPECT_TRUE(
            waitUntil([&] { return stateRequests > asked && hub.isStateCurrent(QStringLiteral("R1")); }));
        stop();
        backend.relay = nullptr;
    }
}

// A module reached over its local socket: the socket drops and the module's outputs change meanwhile.
// From the reconnect its values are last known, until the state asked for again over the new socket
// is stored; then they are current and show the change.
TEST_F(RelayDropTest, TheStateIsAskedForAgainAfterALocalReconnect) {
    FakeModule module(QStringLiteral("L1"));
    module.state = {{"douts", 1}};
    start();
    runTask(auth().signinWithSmsCode(QStringLiteral("+989121234567"), 123456));
    startLink();
    auto& hub = Registry::I().get<WsHub>();
    runTask(hub.addManualByIp(module.address()));
    ASSERT_TRUE(waitUntil([&] { return hub.isLocalConnected(QStringLiteral("L1")); }, 10000));
    auto stored = [] { return runTask(Registry::I().get<StateDao>().get(QStringLiteral("L1"))); };
    module.push(module.statePacket({{"douts", 1}}));
    ASSERT_TRUE(waitUntil([&] { return stored() && stored()->douts == 1; }));
    EXPECT_TRUE(hub.isStateCurrent(QStringLiteral("L1")));
    const int asked = module.rpcCount("status.get");

    const LostSocket local([] {
        const auto client = Registry::I().get<WsLocalRoad>().localClientFor(QStringLiteral("L1"));
        return client ? client->socket : nullptr;
    });
    module.abortClients();
    ASSERT_TRUE(waitUntil([&] { return !hub.isLocalConnected(QStringLiteral("L1")); }));
    module.state["douts"] = 6;  // switched while the socket was down; no push reaches the client
    // The state asked for after the reconnect is answered when the test says.
    module.hold = [](const Json& request) { return request.value("method", std::string()) == "status.get"; };
    ASSERT_TRUE(passReconnects({local}));
    ASSERT_TRUE(waitUntil([&] { return hub.isLocalConnected(QStringLiteral("L1")); }, 10000));
    ASSERT_TRUE(waitUntil([&] { return module.heldCount() > 0; }, 10000));
    // Reconnected, and not yet current: the old values are shown as last known.
    EXPECT_FALSE(hub.isStateCurrent(QStringLiteral("L1")));
    EXPECT_EQ(stored()->douts, std::optional<int64_t>(1));
    module.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return hub.isStateCurrent(QStringLiteral("L1")); }, 10000));
    EXPECT_EQ(stored()->douts, std::optional<int64_t>(6));
    EXPECT_EQ(module.rpcCount("status.get"), asked + 1);
}

// Home's modules come from the local network, from addresses the user added and from the records
// the client holds; the account's module list serves support only. So signing in shows no module the
// client never held, and a relay reconnect (whose state refresh walks the account list) adds none:
// home holds the same modules before the drop, after the reconnect and at the next start.
TEST_F(RelayDropTest, HomeHoldsTheSameModulesBeforeAndAfterARelayReconnect) {
    // C1 is on the account only; H1 is on the account too and the relay pushed its state once.
    backend.rpcHandlers["module.list_for_user"] = [](const Json&) {
        return Json::array({Json{{"module", {{"mid", "C1"}}}}, Json{{"module", {{"mid", "H1"}}}}});
    };
    std::map<QString, std::map<std::string, int>> asked;  // module → method → requests
    backend.relay = [&asked](const QString& mid, const Json& payload) -> Json {
        const std::string method = payload.value("method", std::string());
        ++asked[mid][method];
        if (method == "status.get") return {{"params", {{"douts", 1}, {"rssi", -50}}}};
        if (method == "config.get")
            return {{"params",
                     {{"mid", json::toStd(mid)}, {"type", 20}, {"nodeName", "Relay " + json::toStd(mid)}}}};
        return {{"error", {{"code", -32601}, {"message", "Method not found"}}}};
    };
    auto homeMids = [] {
        QStringList mids;
        for (const auto& m : Registry::I().get<ModuleListModel>().modules()) mids << m->mid;
        mids.sort();
        return mids;
    };
    const QStringList held{QStringLiteral("H1")};

    start();
    runTask(auth().signinWithSmsCode(QStringLiteral("+989121234567"), 123456));
    const size_t listsAtSignIn = backend.rpcRequests().size();
    startLink();
    backend.push({{"header", {{"type", "NOTIFY"}, {"src", "H1"}}},
                  {"payload", {{"params", {{"t", "state"}, {"douts", 1}}}}}});
    ASSERT_TRUE(waitUntil([&] { return homeMids() == held; }, 10000)) << homeMids().join(',').toStdString();
    // The connect's account list was taken in and asked nothing of the account's modules.
    ASSERT_TRUE(waitUntil([&] { return backend.rpcRequests().size() > listsAtSignIn; }, 10000));
    EXPECT_EQ(asked[QStringLiteral("C1")].size(), 0u);

    auto& hub = Registry::I().get<WsHub>();
    int drops = 0;
    QObject context;
    QObject::connect(&hub, &WsHub::backendStatusChanged, &context, [&](WSReconnectStatus status) {
        if (status != WSReconnectStatus::connected) ++drops;
    });
    ASSERT_TRUE(connectSettled());
    const int heldAsked = asked[QStringLiteral("H1")]["status.get"];
    const size_t listsBeforeDrop = backend.rpcRequests().size();
    const LostSocket relay = relaySocket();
    backend.abortClients();
    ASSERT_TRUE(waitUntil([&] { return drops > 0; }));
    ASSERT_TRUE(passReconnects({relay}));
    ASSERT_TRUE(waitUntil([&] { return hub.isBackendConnected(); }, 10000));
    ASSERT_TRUE(waitUntil([&] { return backend.rpcRequests().size() > listsBeforeDrop; }, 10000));
    // The held module's state is asked for again over the relay (C1 comes first in the account's
    // list, so by now it would have been asked too) and is current once stored.
    ASSERT_TRUE(waitUntil(
        [&] {
            return asked[QStringLiteral("H1")]["status.get"] > heldAsked &&
                   hub.isStateCurrent(QStringLiteral("H1"));
        },
        10000));
    EXPECT_EQ(asked[QStringLiteral("C1")].size(), 0u);
    EXPECT_EQ(homeMids(), held);
    stop();

    // The next start shows what the store holds: the same modules.
    start();
    startLink();
    // What the home page does as it opens.
    runTask(Registry::I().get<ModuleListModel>().rebuild());
    EXPECT_EQ(homeMids(), held);
    EXPECT_EQ(asked[QStringLiteral("C1")].size(), 0u);
}

// Demo mode with no server at all: the demo modules are listed by name and reachable, and nothing
// goes out: no backend request, no relay socket, no discovery scan, no module socket.
TEST_F(RelayDropTest, DemoModeLooksLikeAWorkingHomeAndSendsNothing) {
    start();
    // The start-up's update check runs on after start-up; it has ended before the demo begins, so
    // what follows is the demo's own traffic.
    runTask(Registry::I().get<AppUpdatePolicyService>().refresh(false), 10000);
    Registry::I().add<LocalNetworkAccess>(std::make_unique<CountingDiscovery>(scans));
    // A module the device list held before stays untouched.
    FakeModule real(QStringLiteral("REAL1"));
    runTask(auth().signinWithSmsCode(QString::fromLatin1(DemoModeService::kDemoPhone), 1));
    ASSERT_TRUE(auth().currentUser());
    runTask(startModuleLink(), 20000);
    auto& hub = Registry::I().get<WsHub>();
    runTask(hub.triggerMdnsScan());
    runTask(hub.addManualByIp(real.address()));
    auto& list = Registry::I().get<ModuleListModel>();
    runTask(list.rebuild());
    QStringList names;
    for (const auto& m : list.modules()) {
        names << m->name.value_or(QString());
        EXPECT_EQ(hub.phoneDirectConnectionStateFor(m->mid), PhoneDirectConnectionState::connected)
            << m->mid.toStdString();
        EXPECT_TRUE(ModuleReach::isReachable(*m, ModuleReach::now(m->mid)));
        QStringList outputs;
        if (m->douts)
            for (const auto& d : *m->douts) outputs << d.name.value_or(QString());
        EXPECT_EQ(QSet<QString>(outputs.begin(), outputs.end()).size(), outputs.size())
            << outputs.join(",").toStdString();
    }
    names.sort();
    EXPECT_EQ(names.join(","), QStringLiteral("Garden,Living Room"));
    // Nothing is left that could still send later: no socket to the backend or to the module exists,
    // and no request is on its way.
    ASSERT_TRUE(hub.backendRoad());
    EXPECT_EQ(hub.backendRoad()->socketStatus(), std::nullopt);
    EXPECT_EQ(hub.localConnectionStatusFor(QStringLiteral("REAL1")), std::nullopt);
    for (const QNetworkReply* reply : Registry::I().get<HttpClient>().nam().findChildren<QNetworkReply*>())
        EXPECT_TRUE(reply->isFinished()) << reply->url().toString().toStdString();
    EXPECT_EQ(scans, 0);
    EXPECT_TRUE(backend.restCalls().empty());
    EXPECT_TRUE(backend.rpcRequests().empty());
    EXPECT_EQ(backend.upgradesAccepted(), 0);
    EXPECT_EQ(real.upgradesAccepted(), 0);
    EXPECT_TRUE(real.rpcRequests().empty());
}

INSTANTIATE_TEST_SUITE_P(Relay, RelayDropCases,
                         ::testing::Values(DropCase{true, During::idle}, DropCase{false, During::idle},
                                           DropCase{true, During::signIn}, DropCase{false, During::signIn},
                                           DropCase{true, During::tokenRefresh},
                                           DropCase{false, During::tokenRefresh},
                                           DropCase{true, During::passwordSave},
                                           DropCase{false, During::passwordSave}));

}  // namespace
