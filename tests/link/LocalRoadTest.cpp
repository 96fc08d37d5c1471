// The local road against fake modules: one socket per shown module, identity proof, mismatch and
// silence, recovery after a refused token, the local endpoint on the proved route, and a module
// that goes away and comes back.
#include <QSignalSpy>
#include <algorithm>

#include "LinkRoadsFixture.h"
#include "link/PacketM.h"
#include "link/RestService.h"
#include "link/WebsocketService.h"
#include "models/ConfigM.h"
#include "ports/LocalPasswordPrompt.h"
#include "support/SupportObservations.h"
#include "utils/Errors.h"
#include "utils/HttpError.h"

namespace {

using LocalRoadTest = LinkRoadsFixture;

TEST_F(LocalRoadTest, AShownModuleGetsOneSocketThatCountsOnlyAfterItsIdentityAnswer) {
    Clock::setFake(Clock::now());  // the identity answer's window waits on the test clock
    FakeModule module(QStringLiteral("A1"));
    module.script.holdIdentity = true;
    ConnectivityRevision* revision = hub->localConnectivityRevisionFor("tavik-A1");
    QSignalSpy revisions(revision, &ConnectivityRevision::changed);

    addModule("A1", module.address());
    ASSERT_TRUE(waitUntil([&] { return module.clientCount() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !module.wsReceived().isEmpty(); }));
    // Connected, but the module has not answered yet.
    ASSERT_EQ(ModuleLinkFacts::current()->localClients().size(), 1u);
    EXPECT_TRUE(ModuleLinkFacts::current()->localClients()[0].identityProbeSentAt.has_value());
    EXPECT_FALSE(hub->isLocalConnected("A1"));
    EXPECT_EQ(hub->localConnectionStatusFor("A1"), WSReconnectStatus::connecting);
    EXPECT_EQ(hub->phoneDirectConnectionStateFor("A1"), PhoneDirectConnectionState::reconnecting);
    EXPECT_EQ(hub->verifiedLocalIpFor("A1"), std::nullopt);
    try {
        hub->requireVerifiedLocalIp("tavik-A1");
        FAIL() << "expected a failure";
    } catch (const StateError& e) {
        EXPECT_STREQ(e.what(), "No MID-verified local route is available for tavik-A1");
    }

    Clock::advanceMs(300);  // the module answers 300 ms after the probe
    module.releaseIdentity();
    ASSERT_TRUE(waitUntil([&] { return hub->isLocalConnected("tavik-A1"); }));
    EXPECT_EQ(hub->phoneDirectConnectionStateFor("A1"), PhoneDirectConnectionState::connected);
    EXPECT_EQ(hub->requireVerifiedLocalIp("tavik-A1"), module.address());
    EXPECT_EQ(hub->verifiedLocalIpFor("A1"), module.address());
    EXPECT_GE(revisions.count(), 2);
    EXPECT_TRUE(logged("[WS] verified local identity A1 @ " + module.address()));
    // The identity request carried the negated install serial.
    ASSERT_FALSE(module.wsReceived().empty());
    const Json request = Json::parse(module.wsReceived().front().toStdString());
    EXPECT_EQ(request["method"], "config.get");
    EXPECT_LT(request["id"].get<int>(), 0);

    // The module list and the support observations see the proved socket.
    const auto facts = ModuleLinkFacts::current()->localClients();
    ASSERT_EQ(facts.size(), 1u);
    EXPECT_TRUE(facts[0].identityVerified);
    EXPECT_FALSE(facts[0].identityProbeSentAt.has_value());
    EXPECT_EQ(facts[0].identityVerificationSource, "config.get");
    EXPECT_EQ(facts[0].identityVerificationDurationMs, 300);  // measured from probe to answer
    const Json observed = SupportObservations::supportDeviceObservations(*hub);
    ASSERT_FALSE(observed.empty());
    EXPECT_EQ(observed[0]["localConnection"]["connected"], true);

    // Planning again changes nothing: still one socket, one upgrade.
    reconcile();
    reconcile();
    EXPECT_EQ(module.upgradesAccepted(), 1);
    EXPECT_EQ(local->localClients().size(), 1u);

    // The identity answer reached the packet router as the module's configuration.
    ASSERT_TRUE(waitUntil([] { return !PacketLogger::getLogs().empty(); }));
    const PacketM& first = *PacketLogger::getLogs().front();
    EXPECT_EQ(first.src, "local");
    EXPECT_EQ(first.data()["method"], "NotifyConfig");
    EXPECT_EQ(first.data()["src"], "A1");
    EXPECT_EQ(first.data()["params"]["mid"], "A1");
}

TEST_F(LocalRoadTest, ASocketNamingAnotherModuleIsDroppedAndThatModuleRecorded) {
    FakeModule other(QStringLiteral("B2"));  // answers on the address A1 is expected at
    addModule("A1", other.address());
    ASSERT_TRUE(waitUntil([&] { return hub->devices().contains("B2"); }));
    EXPECT_FALSE(hub->isLocalConnected("A1"));
    EXPECT_FALSE(hub->isLocalConnected("B2"));  // found, but not shown
    EXPECT_TRUE(logged("[WS] local identity mismatch @ " + other.address() + ": expected=A1 actual=B2"));
    const auto b2 = hub->devices().get("B2");
    EXPECT_EQ(b2->show, std::nullopt);
    EXPECT_EQ(b2->detection, Detection::mdns);
    const auto lease = hub->routes()._actionableLeaseForIp(other.address());
    ASSERT_TRUE(lease);
    EXPECT_EQ(lease->mid, "B2");
    EXPECT_EQ(lease->source, LocalIpLeaseSource::identity);
    // A1's route is held by B2 now: no socket for it.
    ASSERT_TRUE(waitUntil([&] { return local->localClients().empty(); }));
    EXPECT_EQ(hub->phoneDirectConnectionStateFor("A1"), PhoneDirectConnectionState::reconnecting);
}

TEST_F(LocalRoadTest, ASilentSocketIsDroppedAndTriedAgain) {
    Clock::setFake(Clock::now());  // the identity answer's window runs on the test clock
    FakeModule module(QStringLiteral("A1"));
    module.script.answerIdentity = false;
    const auto probes = [&module] { return module.wsReceived().filter(QStringLiteral("config.get")).size(); };
    addModule("A1", module.address());
    // The window passes without an answer: the socket is dropped and another one opened.
    ASSERT_TRUE(waitUntil([&] { return probes() == 1; }));
    Clock::advanceMs(local->timings().identityWindow.count());
    ASSERT_TRUE(waitUntil([&] { return module.upgradesAccepted() >= 2 && probes() == 2; }));
    EXPECT_TRUE(logged("[WS] local identity verification timed out for A1 @ " + module.address()));
    EXPECT_FALSE(hub->isLocalConnected("A1"));

    // Once the module answers, the next socket is proved.
    module.script.answerIdentity = true;
    Clock::advanceMs(local->timings().identityWindow.count());
    ASSERT_TRUE(waitUntil([&] { return hub->isLocalConnected("A1"); }));
}

TEST_F(LocalRoadTest, ARefusedTokenIsRecoveredWithTheSavedPasswordAndTheNewTokenIsUsed) {
    FakeModule module(QStringLiteral("A1"));
    module.script.password = QStringLiteral("pw");
    module.script.requiredToken = QStringLiteral("old-token");
    saveCredentials("A1", "old-token", "pw");
    addModule("A1", module.address());
    ASSERT_TRUE(waitUntil([&] { return hub->isLocalConnected("A1"); }));

    // The module restarts and forgets its token; the socket comes back to a 401.
    module.script.requiredToken = QStringLiteral("forgotten");
    module.abortClients();
    ASSERT_TRUE(waitUntil([&] { return !hub->isLocalConnected("A1"); }));
    local->nudgeLocalSocket("A1");
    ASSERT_TRUE(waitUntil([&] { return module.issuedTokens() == 1 && hub->isLocalConnected("A1"); }, 8000));
    const QString fresh = *module.script.requiredToken;
    EXPECT_EQ(fresh, "tok-A1-1");
    EXPECT_EQ(runTask(getSecureStorage().read("localAuthToken.mid.A1")), fresh);
    EXPECT_GE(module.upgradesRefused(), 1);
    // The login proved the module with the new token before anything was stored; after it, the
    // socket proved again only asks for the module's state.
    const std::vector<Json>& requests = module.rpcRequests();
    const auto proof = std::find_if(requests.rbegin(), requests.rend(), [](const Json& r) {
        return r.value("method", std::string()) == "config.get";
    });
    ASSERT_NE(proof, requests.rend());
    for (auto later = requests.rbegin(); later != proof; ++later)
        EXPECT_EQ(later->value("method", std::string()), "status.get");
    EXPECT_EQ(module.lastRpcToken(), fresh);
}

TEST_F(LocalRoadTest, ARefusalWithoutEvidenceOfTheModuleTriesNoPassword) {
    FakeModule module(QStringLiteral("A1"));
    module.script.password = QStringLiteral("pw");
    module.script.requiredToken = QStringLiteral("other");
    saveCredentials("A1", "old-token", "pw");
    addModule("A1", module.address());  // a manual address only: no lease, no sighting, no window
    ASSERT_TRUE(waitUntil([&] { return module.upgradesRefused() >= 1; }));
    ASSERT_TRUE(waitUntil(
        [&] { return logged("[WS] skipping local auth recovery without current MID evidence for A1"); }));
    EXPECT_EQ(module.rpcCount("local_auth.login"), 0);
}

// A password dialog that types the given password.
class TypingPrompt final : public LocalPasswordPrompt {
public:
    QCoro::Task<bool> show(QString label, QString details, Submit submit) override {
        shown << label + QStringLiteral(" / ") + details;
        QCoro::Task<bool> attempt = submit(password);
        co_return co_await std::move(attempt);
    }
    QString password;
    QStringList shown;
};

TEST_F(LocalRoadTest, AfterTheUsersRetryARefusedSocketAsksForThePasswordOnce) {
    FakeModule module(QStringLiteral("A1"));
    module.script.password = QStringLiteral("pw");
    module.script.requiredToken = QStringLiteral("unknown");
    TypingPrompt prompt;
    prompt.password = QStringLiteral("pw");
    LocalPasswordPrompt::set(&prompt);
    addModule("A1", module.address());
    ASSERT_TRUE(waitUntil(
        [&] { return logged("skipping local auth recovery without current MID evidence for A1"); }));
    EXPECT_TRUE(prompt.shown.isEmpty());

    runTask(hub->retryLocalConnection("tavik-A1"));
    ASSERT_TRUE(waitUntil([&] { return hub->isLocalConnected("A1"); }, 8000));
    EXPECT_EQ(prompt.shown, QStringList{"Device A1 / ID: A1 | IP: " + module.address()});
    EXPECT_EQ(module.issuedTokens(), 1);
    EXPECT_EQ(runTask(getSecureStorage().read("localAuthPassword.mid.A1")), "pw");
    LocalPasswordPrompt::set(nullptr);
}

TEST_F(LocalRoadTest, HidingAModuleKeepsItsProvedSocketUntilItDrops) {
    FakeModule module(QStringLiteral("A1"));
    addModule("A1", module.address());
    ASSERT_TRUE(waitUntil([&] { return hub->isLocalConnected("A1"); }));
    runTask(hub->setShow("A1", false));
    EXPECT_TRUE(hub->isLocalConnected("A1"));
    EXPECT_EQ(local->localClients().size(), 1u);
    module.script.answerIdentity = false;
    module.abortClients();
    ASSERT_TRUE(waitUntil([&] { return !hub->isLocalConnected("A1"); }));
    reconcile();
    EXPECT_TRUE(local->localClients().empty());
    EXPECT_EQ(hub->phoneDirectConnectionStateFor("A1"), PhoneDirectConnectionState::unavailable);
}

TEST_F(LocalRoadTest, TheLocalEndpointIsUsedOnlyOnTheProvedRouteAndUnlocksOnce) {
    FakeModule module(QStringLiteral("A1"));
    module.script.password = QStringLiteral("pw");
    module.script.requiredToken = QStringLiteral("old-token");
    module.script.holdIdentity = true;
    Clock::setFake(Clock::now());  // the identity answer's window waits on the test clock
    module.script.handlers["status.get"] = [](const Json&) { return Json{{"on", 1}}; };
    saveCredentials("A1", "old-token", "pw");
    addModule("A1", module.address());
    const Json request = {{"method", "status.get"}};

    // Not proved yet: refused before anything is sent.
    ASSERT_TRUE(waitUntil([&] { return module.clientCount() == 1; }));
    EXPECT_THROW(runTask(RestService(module.address(), "A1").jrpc_post(request)), StateError);
    EXPECT_EQ(module.rpcCount("status.get"), 0);

    ASSERT_TRUE(waitUntil([&] { return !module.wsReceived().isEmpty(); }));
    module.releaseIdentity();
    ASSERT_TRUE(waitUntil([&] { return hub->isLocalConnected("A1"); }));
    // The module forgets its token: the post meets a 401, unlocks with the saved password and is
    // sent once more with the new token.
    module.script.requiredToken = QStringLiteral("forgotten");
    const Json reply = runTask(RestService(module.address(), "A1", "Pump").jrpc_post(request));
    EXPECT_EQ(reply["params"]["on"], 1);
    EXPECT_EQ(module.rpcCount("status.get"), 2);
    EXPECT_EQ(module.rpcCount("local_auth.login"), 1);
    EXPECT_EQ(module.lastRpcToken(), "tok-A1-1");
}

TEST_F(LocalRoadTest, LegacyWritesGoOnlyToTheProvedSocket) {
    Clock::setFake(Clock::now());  // the identity answer's window waits on the test clock
    FakeModule module(QStringLiteral("A1"));
    module.script.holdIdentity = true;
    addModule("A1", module.address());
    ConfigM config;
    config.nodeName = QStringLiteral("Pump");
    ASSERT_TRUE(waitUntil([&] { return module.clientCount() == 1; }));
    try {
        runTask(WebsocketService::local_config_set("A1", config));
        FAIL() << "expected a failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "verified local client not connected: A1");
    }
    ASSERT_TRUE(waitUntil([&] { return !module.wsReceived().isEmpty(); }));
    module.releaseIdentity();
    ASSERT_TRUE(waitUntil([&] { return hub->isLocalConnected("A1"); }));
    runTask(WebsocketService::local_config_set("A1", config));
    ASSERT_TRUE(waitUntil([&] { return module.wsReceived().size() >= 2; }));
    const Json sent = Json::parse(module.wsReceived().back().toStdString());
    EXPECT_EQ(sent["method"], "config.set");
    EXPECT_EQ(sent["params"]["nodeName"], "Pump");
    EXPECT_EQ(sent["params"]["reset"], false);
}

TEST_F(LocalRoadTest, AModuleThatGoesAwayAndComesBackIsReconnected) {
    Clock::setFake(Clock::now());  // the socket's retry waits on the test clock
    auto module = std::make_unique<FakeModule>(QStringLiteral("A1"));
    const quint16 port = module->port();
    addModule("A1", module->address());
    ASSERT_TRUE(waitUntil([&] { return hub->isLocalConnected("A1"); }));
    const int before = hub->localConnectivityRevisionFor("A1")->value();
    const int globalBefore = hub->globalConnectivityRevision();

    const LostSocket socket(localSocket("A1"));
    module.reset();  // the module goes away
    ASSERT_TRUE(waitUntil([&] { return !hub->isLocalConnected("A1"); }));
    EXPECT_EQ(hub->phoneDirectConnectionStateFor("A1"), PhoneDirectConnectionState::reconnecting);
    EXPECT_GT(hub->localConnectivityRevisionFor("A1")->value(), before);
    EXPECT_GT(hub->globalConnectivityRevision(), globalBefore);
    // Its identity lease keeps the address for the freshness window after the socket dropped.
    EXPECT_EQ(hub->routes()._actionableLeaseForIp(QStringLiteral("127.0.0.1:%1").arg(port))->mid, "A1");

    // It comes back on the same address; the socket's own retry brings the link back.
    module = std::make_unique<FakeModule>(QStringLiteral("A1"), nullptr, port);
    ASSERT_TRUE(passReconnects({socket}));
    ASSERT_TRUE(waitUntil([&] { return hub->isLocalConnected("A1"); }));
    EXPECT_EQ(hub->phoneDirectConnectionStateFor("A1"), PhoneDirectConnectionState::connected);
}

}  // namespace
