// The backend road against the fake backend: the relay socket and its URL, request envelopes and
// replies, the account's module list and "DeviceListChanged" notices, and local actor tokens.
#include <QSignalSpy>
#include <QUrlQuery>

#include "LinkRoadsFixture.h"
#include "link/WebsocketAuto.h"
#include "link/WsError.h"
#include "utils/Async.h"

namespace {

// The fake backend answers the account list with accountModules. Its relay answers local actor
// token requests, counting each one and refusing with 403 while deniedTokens is set, and echoes
// every other payload along with the target mid.
class BackendRoadTest : public LinkRoadsFixture {
protected:
    void SetUp() override {
        LinkRoadsFixture::SetUp();
        server.rpcHandlers["module.list_for_user"] = [this](const Json&) {
            Json list = Json::array();
            for (const auto& mid : accountModules) list.push_back({{"module", {{"mid", json::toStd(mid)}}}});
            return list;
        };
        server.relay = [this](const QString& mid, const Json& payload) -> Json {
            if (payload.value("method", std::string()) == "auth.local_actor_token_get") {
                ++tokenRequests;
                if (deniedTokens) return {{"error", {{"code", 403}, {"reason", "permission_denied"}}}};
                // The expiry is in seconds, one week ahead, so a later refreshLocalActorToken
                // finds more than a day left and sends no request.
                return {{"params",
                         {{"a", "app"},
                          {"p", "windows"},
                          {"ar", "role-" + json::toStd(mid)},
                          {"exp", Clock::nowMs() / 1000 + 7 * 86400},
                          {"sig", "sig"}}}};
            }
            // The echo lets a test check that request params crossed the relay intact.
            return {{"params", {{"mid", json::toStd(mid)}, {"echo", payload}}}};
        };
    }

    void connect() {
        // Signing in comes first because ensureBackendConnected skips when no user is signed in.
        // waitUntil covers the socket opening after the call has returned.
        signIn(server, token);
        runTask(backend->ensureBackendConnected());
        ASSERT_TRUE(waitUntil([&] { return hub->isBackendConnected(); }));
    }

    FakeBackend server;
    QStringList accountModules{"A1"};
    // The token holds a space, '+', '/' and '=', so the relay query must percent-encode it. The
    // log check can then look for both a raw fragment and an encoded one.
    QString token = QStringLiteral("acc +/=token");
    int tokenRequests = 0;
    bool deniedTokens = false;
};

TEST_F(BackendRoadTest, TheRelayUrlCarriesTheTokenOnlyInItsQueryAndIsLoggedWithout) {
    // http maps to ws and https to wss, and any base path is kept. The token is query-encoded, so
    // "a b+c" gives "a+b%2Bc". _redactUrl below replaces the whole query with "redacted=1" and
    // leaves a URL without a query unchanged.
    EXPECT_EQ(WsBackendRoad::backendUrl("http://127.0.0.1:1", "a b+c"),
              "ws://127.0.0.1:1/api/v1?type=phone&token=a+b%2Bc&ch=app&p=windows");
    EXPECT_EQ(WsBackendRoad::backendUrl("https://h", "t"),
              "wss://h/api/v1?type=phone&token=t&ch=app&p=windows");
    EXPECT_EQ(WsBackendRoad::backendUrl("https://example.com/httpsx", "t"),
              "wss://example.com/httpsx/api/v1?type=phone&token=t&ch=app&p=windows");
    // Plain http to another host would carry the token in clear: no relay address at all.
    EXPECT_EQ(WsBackendRoad::backendUrl("http://10.0.0.9:8080", "t"), std::nullopt);
    EXPECT_EQ(WsBackendRoad::_redactUrl("ws://h/api/v1?token=secret&p=w"), "ws://h/api/v1?redacted=1");
    EXPECT_EQ(WsBackendRoad::_redactUrl("ws://h/api/v1"), "ws://h/api/v1");

    server.script.requiredToken = token;
    QSignalSpy statuses(hub, &WsHub::backendStatusChanged);
    connect();
    ASSERT_EQ(server.relayQueries().size(), 1u);
    const QUrlQuery& q = server.relayQueries().front();
    EXPECT_EQ(q.queryItemValue("type"), "phone");
    EXPECT_EQ(FakeBackend::relayToken(q), token);
    EXPECT_EQ(q.queryItemValue("ch"), "app");
    EXPECT_EQ(q.queryItemValue("p"), "windows");
    EXPECT_TRUE(hub->backendSessionStart().has_value());
    EXPECT_GE(statuses.count(), 2);
    // Every log line is scanned for a raw or an encoded fragment of the token.
    for (const QString& message : loggedMessages())
        EXPECT_FALSE(message.contains("acc") || message.contains("%3Dtoken")) << message.toStdString();
    EXPECT_TRUE(logged("_connectBackend: connecting to ws://127.0.0.1:" + QString::number(server.port()) +
                       "/api/v1?redacted=1"));

    // Closing also clears the session start that connecting set.
    runTask(hub->closeBackend());
    EXPECT_FALSE(hub->isBackendConnected());
    EXPECT_FALSE(hub->backendSessionStart().has_value());
}

// There are two skip paths, one with no signed-in user and one with a token that is only
// whitespace. In both, no socket exists and a relayed request resolves to nullopt instead of
// throwing.
TEST_F(BackendRoadTest, NoSocketWithoutAUserOrAToken) {
    runTask(backend->ensureBackendConnected());
    EXPECT_TRUE(logged("ensureBackendConnected: skipping (no user)"));
    token = QStringLiteral("   ");
    signIn(server, token);
    runTask(backend->ensureBackendConnected());
    EXPECT_TRUE(logged("_connectBackend: skipping (missing auth token)"));
    EXPECT_EQ(backend->socket(), nullptr);
    EXPECT_EQ(runTask(hub->sendRpcToBackend({{"method", "config.get"}}, "A1", 1000)), std::nullopt);
}

// The request travels in an envelope whose header has type REQ, dst set to the module and src
// "u1:phone". The reply comes back whole, so the echo sits under payload.params.
TEST_F(BackendRoadTest, TheRelayCarriesARequestEnvelopeAndReturnsItsReply) {
    connect();
    const auto reply =
        runTask(hub->sendRpcToBackend({{"method", "status.get"}, {"params", {{"x", 1}}}}, "A1", 2000));
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["payload"]["params"]["mid"], "A1");
    EXPECT_EQ((*reply)["payload"]["params"]["echo"]["params"]["x"], 1);
    ASSERT_FALSE(server.envelopes().empty());
    const Json& sent = server.envelopes().back();
    EXPECT_EQ(sent["header"]["type"], "REQ");
    EXPECT_EQ(sent["header"]["dst"], "A1");
    EXPECT_EQ(sent["header"]["src"], "u1:phone");
    EXPECT_EQ(sent["payload"]["method"], "status.get");

    // An error reply is raised with the whole reply.
    server.relay = [](const QString&, const Json&) -> Json { return {{"error", {{"code", 5}}}}; };
    EXPECT_THROW(runTask(hub->sendRpcToBackend({{"method", "x"}}, "A1", 2000)), WsReplyError);
    // A legacy frame is written as it is.
    hub->sendToBackend({{"method", "sw.set"}, {"dst", "A1"}, {"src", "u1:phone"}});
}

// A relayed request still waiting at shutdown fails then, and its caller finishes while the hub and
// the services it touches still exist.
TEST_F(BackendRoadTest, ARequestWaitingAtShutdownEndsBeforeTheHubGoes) {
    connect();
    // With envelopes left unanswered and a 60-second timeout, only shutdown can end the request.
    // The coroutine records whether the hub is still registered when it resumes.
    server.script.answerEnvelopes = false;
    const size_t before = server.envelopes().size();
    std::optional<bool> hubThere;
    auto waiting = [](WsHub* h, std::optional<bool>* out) -> QCoro::Task<void> {
        QCoro::Task<std::optional<Json>> sending =
            h->sendRpcToBackend({{"method", "status.get"}}, "A1", 60000);
        try {
            co_await std::move(sending);
        } catch (const std::exception&) {
            // failed as the socket ended
        }
        *out = Registry::I().has<WsHub>();
    };
    spawn(waiting(hub, &hubThere));
    // Waiting for the envelope to reach the server makes sure the request is in flight before
    // shutdown begins.
    ASSERT_TRUE(waitUntil([&] { return server.envelopes().size() > before; }));
    EXPECT_FALSE(hubThere.has_value());
    Registry::I().shutdown();
    ASSERT_TRUE(hubThere.has_value());
    EXPECT_TRUE(*hubThere);
}

TEST_F(BackendRoadTest, TheAccountListAndDeviceListNoticesDecideWhichModulesGetTokens) {
    // The list names "tavik-a1" and the notice below names "tavik-b2" with the action " Added ".
    // The checks for "A1" and "B2" show that prefix, case and padding are normalized before
    // matching.
    accountModules = {"tavik-a1"};
    connect();
    auto& policy = backend->policy();
    ASSERT_TRUE(waitUntil([&] { return policy.accountModulesKnown(); }));
    EXPECT_TRUE(policy.isAccountModule("A1"));
    EXPECT_FALSE(policy.isAccountModule("B2"));

    // "added": the module joins the account and its token is fetched and kept in the secure store.
    server.push({{"method", "DeviceListChanged"}, {"params", {{"action", " Added "}, {"mid", "tavik-b2"}}}});
    // tokenRequests == 1 shows that the added module caused exactly one token fetch.
    ASSERT_TRUE(waitUntil([&] { return policy.isAccountModule("B2") && tokenRequests == 1; }));
    // The secure-store key combines the uid and the module id.
    const QString keyB2 = "local_actor:u1:B2";
    ASSERT_TRUE(waitUntil([&] { return runTask(getSecureStorage().read(keyB2)).has_value(); }));
    EXPECT_EQ(hub->localActorContext("B2")["ar"], "role-B2");
    EXPECT_EQ(hub->localActorContext("B2")["sig"], "sig");
    EXPECT_TRUE(hub->localActorContext("B2")["exp"].is_number_integer());

    // A token with more than a day left is not asked for again.
    runTask(hub->refreshLocalActorToken("B2"));
    EXPECT_EQ(tokenRequests, 1);

    // "removed": the module leaves the account and its token is deleted.
    server.push({{"method", "DeviceListChanged"}, {"params", {{"action", "removed"}, {"mid", "B2"}}}});
    ASSERT_TRUE(waitUntil([&] { return !policy.isAccountModule("B2"); }));
    ASSERT_TRUE(waitUntil([&] { return !runTask(getSecureStorage().read(keyB2)).has_value(); }));
    // Once the token is deleted, the context falls back to the base fields without a role, an
    // expiry or a signature.
    EXPECT_EQ(hub->localActorContext("B2"), (Json{{"a", "app"}, {"p", "windows"}}));

    // A notice that does not parse is dropped with a warning.
    server.push({{"method", "DeviceListChanged"}, {"params", {{"action", "renamed"}, {"mid", "A1"}}}});
    // "renamed" is not an accepted action, so the whole notice is dropped and A1 stays in the
    // account.
    ASSERT_TRUE(waitUntil([&] { return logged("[PacketRouter] invalid DeviceListChanged payload"); }));
    EXPECT_TRUE(policy.isAccountModule("A1"));
}

TEST_F(BackendRoadTest, ARefusedTokenRequestMarksTheModuleAndNoTokenIsUsed) {
    // A 403 "permission_denied" marks A1: canUseActorAssertion turns false, and the second refresh
    // sends no request.
    deniedTokens = true;
    connect();
    ASSERT_TRUE(waitUntil([&] { return backend->policy().accountModulesKnown(); }));
    runTask(hub->refreshLocalActorToken("A1"));
    EXPECT_EQ(tokenRequests, 1);
    EXPECT_FALSE(backend->policy().canUseActorAssertion("A1"));
    EXPECT_TRUE(logged("local actor token refresh permission denied for A1"));
    runTask(hub->refreshLocalActorToken("A1"));
    EXPECT_EQ(tokenRequests, 1);  // refused modules are not asked again
}

// A refusal answered once another account signed in on the relay is the first account's: the access
// of the account signed in now stays as it was.
TEST_F(BackendRoadTest, ARefusalAnsweredForAnEndedSessionLeavesTheNextAccountsAccessAlone) {
    deniedTokens = true;
    connect();
    ASSERT_TRUE(waitUntil([&] { return backend->policy().accountModulesKnown(); }));
    // relayHold keeps the token request on the server so that the account can change while the
    // request is still in flight.
    server.relayHold = [](const Json& envelope) {
        const Json payload = envelope.value("payload", Json());
        return payload.is_object() && payload.value("method", std::string()) == "auth.local_actor_token_get";
    };
    spawn(hub->refreshLocalActorToken("A1"));
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    // The next account holds the module too.
    UserModel next = *account->currentUser();
    // A copy of the current user with another uid starts a new account session without a sign-out.
    next.uid = QStringLiteral("u2");
    account->setCurrentUser(next);

    server.releaseHeld();
    // Either log line ends the wait. Both outcomes must leave A1 requestable with no back-off time
    // set.
    ASSERT_TRUE(waitUntil([&] {
        return logged(
                   "[Session] local actor token failure dropped: it belongs to an earlier account session") ||
               logged("local actor token refresh permission denied for A1");
    }));
    EXPECT_TRUE(backend->policy().canRequestActorAssertion("A1"));
    EXPECT_FALSE(backend->policy().nextAllowedMs("A1").has_value());
}

TEST_F(BackendRoadTest, APermissionRefusalIsReconciledWithTheAccountList) {
    connect();
    // "tavik-B2" is not in the account list, while "a1" is once normalized. Reconciling "a1"
    // restarts the backend session, which shows as one more accepted socket upgrade.
    EXPECT_EQ(runTask(hub->reconcileRemotePermissionDenied("tavik-B2")),
              RemoteAccountAccessState::notInCurrentAccount);
    // A listed module restarts the backend session.
    const auto upgrades = server.upgradesAccepted();
    EXPECT_EQ(runTask(hub->reconcileRemotePermissionDenied("a1")),
              RemoteAccountAccessState::sessionRefreshing);
    ASSERT_TRUE(
        waitUntil([&] { return server.upgradesAccepted() == upgrades + 1 && hub->isBackendConnected(); }));
    // Without the account service's list the answer is "unavailable".
    server.rpcHandlers.erase("module.list_for_user");
    // Once the list handler is removed, the account list cannot be fetched and the state is
    // "unavailable".
    EXPECT_EQ(runTask(hub->reconcileRemotePermissionDenied("A1")), RemoteAccountAccessState::unavailable);
}

TEST_F(BackendRoadTest, SignOutResetClearsAccessAndStoredTokens) {
    connect();
    ASSERT_TRUE(waitUntil([&] { return backend->policy().accountModulesKnown(); }));
    // A token is written under u1's key for A1 so the test can see reset() delete it, along with
    // the socket and the known account list.
    runTask(backend->tokens().write("local_actor:u1:A1",
                                    {{"a", "app"}, {"p", "windows"}, {"ar", 1}, {"exp", 1}, {"sig", 1}}));
    runTask(hub->reset());
    EXPECT_FALSE(hub->isBackendConnected());
    EXPECT_FALSE(backend->policy().accountModulesKnown());
    ASSERT_TRUE(
        waitUntil([&] { return !runTask(getSecureStorage().read("local_actor:u1:A1")).has_value(); }));
}

}  // namespace
