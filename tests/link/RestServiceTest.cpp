/*
 * Tests RestService, the HTTP JSON-RPC client for modules, against LocalModuleStub and
 * PacedHttpPeer. It covers which addresses the client will post to, how a 401 leads to one login
 * with a stored password and one retry, and how error replies, non-map replies and malformed
 * credential fields are rejected. It also checks which calls never unlock, and that a 401 cut
 * short never asks for a password. The fixture installs a FakeRoutes as the LocalRouteVerifier, so
 * each test sets the address the hub has proved for a mid; clearing it takes the path with no hub.
 * A final test checks HttpClient::isBackendUrl.
 */
#include "LocalAuthFixture.h"
#include "link/RestService.h"
#include "link/WsError.h"
#include "models/ConfigM.h"
#include "models/LConfigM.h"
#include "models/WifiNetworkM.h"
#include "peers/PacedHttpPeer.h"
#include "platform/Clock.h"
#include "testkit/TestLog.h"
#include "utils/Errors.h"
#include "utils/HttpError.h"
#include "utils/LogA.h"

namespace {

class RestServiceTest : public LocalAuthFixture {
protected:
    void SetUp() override {
        LocalAuthFixture::SetUp();
        // Each test starts with a verifier that knows no routes; a test adds entries to
        // routes.routes to prove an address for a mid.
        LocalRouteVerifier::set(&routes);
    }
    FakeRoutes routes;
};

// Runs the task and returns what() of an E it throws, or "no failure" if it completes. Exceptions
// of other types propagate to the test.
template <class E>
std::string failureOf(QCoro::Task<void> task) {
    try {
        runTask(std::move(task));
    } catch (const E& e) {
        return e.what();
    }
    return "no failure";
}

// Drops a task's result, so calls that return values fit failureOf's Task<void> parameter.
template <class T>
QCoro::Task<void> discardAny(QCoro::Task<T> t) {
    co_await std::move(t);
}
// A non-template overload for Json, so a Task<Json> argument needs no explicit template argument.
QCoro::Task<void> discard(QCoro::Task<Json> t) { return discardAny(std::move(t)); }

TEST_F(RestServiceTest, AddressPlaceholderMeansTheModulesAccessPoint) {
    EXPECT_EQ(RestService("(IP unset)").address(), "192.168.4.1");
    EXPECT_EQ(RestService("10.0.0.4", "A1").address(), "10.0.0.4");
}

TEST_F(RestServiceTest, PostsOnlyToTheProvedAddressOfTheModule) {
    LocalModuleStub module("A1");
    const QString host = module.address();
    const Json ping = {{"method", "config.get"}};

    // The hub knows no address for the module, or another one: nothing is sent.
    RestService client(host, "A1");
    // No route is recorded for A1 yet, so the post is refused before sending, with a StateError
    // naming the mid and host.
    EXPECT_EQ(failureOf<StateError>(discard(client.jrpc_post(ping))),
              ("Refusing unverified local HTTP route for A1 @ " + host).toStdString());
    // A route proved to a different address is refused in the same way.
    routes.routes["A1"] = "10.9.9.9";
    EXPECT_THROW(runTask(client.jrpc_post(ping)), StateError);
    // Neither refused call reached the stub.
    EXPECT_TRUE(module.received().empty());

    routes.routes["A1"] = host;
    EXPECT_EQ(runTask(client.jrpc_post(ping))["params"]["mid"], "A1");
    // Without a module id, or without a hub, there is nothing to check.
    EXPECT_EQ(runTask(RestService(host).jrpc_post(ping))["params"]["mid"], "A1");
    LocalRouteVerifier::set(nullptr);
    // With the verifier cleared, even the mismatched mid B2 is posted. The count of 3 is the three
    // successful posts.
    EXPECT_EQ(runTask(RestService(host, "B2").jrpc_post(ping))["params"]["mid"], "A1");
    EXPECT_EQ(module.received().size(), 3u);
}

TEST_F(RestServiceTest, UnauthorizedIsUnlockedOnceAndRetriedWithTheNewToken) {
    LocalModuleStub module("A1");
    module.password = "pw";
    const QString host = module.address();
    routes.routes["A1"] = host;
    seed(tokenKey("A1"), "stale");
    seed(passwordKey("A1"), "pw");
    auth->noteIdentityAnswer(host, "A1");
    module.handlers["status.get"] = [](const Json&) { return Json{{"params", {{"on", 1}}}}; };
    const Json request = {{"method", "status.get"}};

    // Without prompting the 401 is raised at once.
    try {
        // The second argument false forbids unlocking, so the stale token's 401 surfaces and no
        // login is attempted.
        runTask(RestService(host, "A1", "Pump").jrpc_post(request, false));
        FAIL() << "expected a failure";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.statusCode(), 401);
    }
    EXPECT_EQ(module.count("local_auth.login"), 0);

    const Json reply = runTask(RestService(host, "A1", "Pump").jrpc_post(request));
    EXPECT_EQ(reply["params"]["on"], 1);
    // The count of 3 is one request from the refused call, then the stale-token attempt and the
    // retry after login. front() is the very first request, which carried "stale".
    ASSERT_EQ(module.count("status.get"), 3);
    EXPECT_EQ(module.received().front().token, "stale");
    EXPECT_EQ(module.received().back().method, "status.get");
    EXPECT_EQ(module.received().back().token, module.lastIssuedToken());

    // A second 401 after unlocking is final: here every token is forgotten right after the login's
    // identity check, so the retry is refused too and no further unlock follows.
    LocalModuleStub* m = &module;
    // The handler is stored in the stub itself, so it captures a pointer rather than the stub by
    // reference. Dropping tokens inside config.get erases the token the login has just issued.
    module.handlers["config.get"] = [m](const Json&) {
        m->dropTokens();
        return Json{{"params", {{"mid", "A1"}}}};
    };
    module.dropTokens();
    const int requestsBefore = module.count("status.get");
    const int loginsBefore = module.count("local_auth.login");
    try {
        runTask(RestService(host, "A1", "Pump").jrpc_post(request));
        FAIL() << "expected a failure";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.statusCode(), 401);
    }
    // Plus 2 means the first attempt and exactly one retry, with exactly one login between them.
    EXPECT_EQ(module.count("status.get"), requestsBefore + 2);
    EXPECT_EQ(module.count("local_auth.login"), loginsBefore + 1);
}

TEST_F(RestServiceTest, AddressPasswordOnlyOnTheProvedRoute) {
    LocalModuleStub module("A1");
    module.password = "legacy-pw";
    const QString host = module.address();
    // The password is stored under the address key, not the mid key used by the other tests.
    seed("localAuthPassword." + host, "legacy-pw");
    auth->noteIdentityAnswer(host, "A1");
    const Json request = {{"method", "config.get"}};

    // No hub: the route is not proved, so the address password stays unused.
    LocalRouteVerifier::set(nullptr);
    // Without a proved route, the address-keyed password is not tried, so the module's 401
    // propagates.
    EXPECT_THROW(runTask(RestService(host, "A1").jrpc_post(request)), HttpError);
    EXPECT_EQ(module.count("local_auth.login"), 0);

    LocalRouteVerifier::set(&routes);
    routes.routes["A1"] = host;
    EXPECT_EQ(runTask(RestService(host, "A1").jrpc_post(request))["params"]["mid"], "A1");
    // Once the route is proved, one login with the address password lets the request succeed.
    EXPECT_EQ(module.count("local_auth.login"), 1);
}

TEST_F(RestServiceTest, RepliesThatAreNotMapsFail) {
    LocalModuleStub module("A1");
    module.handlers["x"] = [](const Json&) { return Json::array({1, 2}); };
    // A JSON array reply is a FormatError even though the HTTP exchange succeeded.
    EXPECT_THROW(runTask(RestService(module.address()).jrpc_post({{"method", "x"}})), FormatError);
}

TEST_F(RestServiceTest, TimeSetCarriesTheWholeSecondsOfNow) {
    LocalModuleStub module("A1");
    module.handlers["time.set"] = [](const Json&) { return Json{{"params", Json::object()}}; };
    // 1700000000999 ms gives unixtime 1700000000: the 999 ms are dropped, not rounded up.
    Clock::setFake(QDateTime::fromMSecsSinceEpoch(1700000000999, Qt::UTC));
    runTask(RestService(module.address()).jrpc_time_set());
    // The system clock is restored right after the call, before any ASSERT can return early.
    Clock::useSystem();
    ASSERT_FALSE(module.received().empty());
    EXPECT_EQ(module.received().back().body,
              (Json{{"method", "time.set"}, {"params", {{"unixtime", 1700000000}}}}));
}

TEST_F(RestServiceTest, SettingsAndClockWritesFailOnAnErrorReply) {
    LocalModuleStub module("A1");
    RestService client(module.address());
    LConfigM settings;
    settings.ssid = "Home";
    const struct {
        Json reply;
        bool fails;
    } cases[] = {
        {Json{{"error", {{"code", -32000}, {"message", "busy"}}}}, true},
        {Json{{"error", "denied"}}, true},
        {Json{{"payload", {{"error", {{"code", 3}}}}}}, true},
        {Json{{"error", nullptr}, {"params", Json::object()}}, false},
        {Json{{"params", Json::object()}}, false},
    };
    for (const auto& c : cases) {
        // Both handlers read the current case by reference and are reassigned on each iteration.
        module.handlers["time.set"] = [&c](const Json&) { return c.reply; };
        module.handlers["lconfig.set"] = [&c](const Json&) { return c.reply; };
        // The first three cases fail: an error object, an error string, and an error nested under
        // payload. A null error or no error at all passes.
        if (c.fails) {
            EXPECT_THROW(runTask(client.jrpc_time_set()), WsReplyError) << c.reply.dump();
            EXPECT_THROW(runTask(client.jrpc_lconfig_set(settings)), WsReplyError) << c.reply.dump();
        } else {
            EXPECT_NO_THROW(runTask(client.jrpc_time_set())) << c.reply.dump();
            EXPECT_NO_THROW(runTask(client.jrpc_lconfig_set(settings))) << c.reply.dump();
        }
    }
}

TEST_F(RestServiceTest, SettingsReadsAndWrites) {
    LocalModuleStub module("A1");
    RestService client(module.address());
    EXPECT_EQ(runTask(client.jrpc_config_get())->mid, "A1");
    module.handlers["config.get"] = [](const Json&) { return Json{{"result", 1}}; };
    // A reply without params gives nullopt rather than an exception.
    EXPECT_EQ(runTask(client.jrpc_config_get()), std::nullopt);

    module.handlers["lconfig.get"] = [](const Json&) {
        return Json{{"params", {{"ssid", "Home"}, {"isAp", 0}}}};
    };
    EXPECT_EQ(runTask(client.jrpc_lconfig_get()).ssid, "Home");
    module.handlers["lconfig.get"] = [](const Json&) { return Json{{"params", "none"}}; };
    // params that is a string rather than a map is a FormatError.
    EXPECT_THROW(runTask(client.jrpc_lconfig_get()), FormatError);

    // The module echoes what it got; the log keeps the reply without the secrets.
    module.handlers["lconfig.set"] = [](const Json& r) { return Json{{"params", r["params"]}}; };
    LConfigM settings;
    settings.ssid = "Home";
    settings.password = "wifi-secret";
    settings.tokenm = "cloudtok-9";
    // Debug level is needed for the result line to be logged at all; Warning is restored right
    // after the call.
    LogA::configure(LogLevel::Debug);
    LogA::clearForTests();
    runTask(client.jrpc_lconfig_set(settings, true));
    LogA::configure(LogLevel::Warning);
    ASSERT_FALSE(module.received().empty());
    const Json& sent = module.received().back().body;
    // Only the log is scrubbed: the request itself still carries the password, and reset is true
    // because of the second argument.
    EXPECT_EQ(sent["params"]["password"], "wifi-secret");
    EXPECT_EQ(sent["params"]["reset"], true);
    bool resultLogged = false;
    for (const QString& message : loggedMessages()) {
        EXPECT_FALSE(message.contains("wifi-secret") || message.contains("cloudtok-9"))
            << message.toStdString();
        resultLogged = resultLogged || message.startsWith("jrpc_config_set result = ");
    }
    EXPECT_TRUE(resultLogged);

    module.handlers["sys.wifi_scan_sync"] = [](const Json&) {
        return Json{
            {"params", {{"items", {{{"ssid", "B"}, {"rssi", -70}}, {{"ssid", "A"}, {"rssi", -40}}}}}}};
    };
    const auto networks = runTask(client.jrpc_wifi_scan_sync());
    ASSERT_EQ(networks.size(), 2u);
    EXPECT_EQ(networks[0].ssid, "A");
    module.handlers["sys.wifi_scan_sync"] = [](const Json&) { return Json::array(); };
    // An array in place of the expected map fails with this exact text.
    EXPECT_EQ(failureOf<FormatError>(discardAny(client.jrpc_wifi_scan_sync())),
              "Invalid Wi-Fi scan response");
}

TEST_F(RestServiceTest, EnrollmentCredentialsAreChecked) {
    LocalModuleStub module("A1");
    RestService client(module.address());
    struct Case {
        const char* name;
        Json reply;
        std::string error;  // empty: accepted
    };
    // The accepted cases show that pbkey and claim are trimmed, and that a numeric claim of
    // 1234567890 becomes its ten digits. A claim of 9 or 11 characters, or a missing key, is
    // invalid. An error reply or a non-map reply is "unavailable", and a map without params is an
    // invalid response.
    const Case cases[] = {
        {"trimmed", {{"params", {{"pbkey", "  KEY== "}, {"claim", " 0123456789 "}}}}, ""},
        {"numeric claim", {{"params", {{"pbkey", "K"}, {"claim", 1234567890}}}}, ""},
        {"claim of 9",
         {{"params", {{"pbkey", "K"}, {"claim", "012345678"}}}},
         "Invalid device enrollment credentials"},
        {"claim of 11",
         {{"params", {{"pbkey", "K"}, {"claim", "01234567890"}}}},
         "Invalid device enrollment credentials"},
        {"no key", {{"params", {{"claim", "0123456789"}}}}, "Invalid device enrollment credentials"},
        {"error", {{"error", {{"code", 5}}}}, "Device enrollment data is unavailable"},
        {"not a map", Json::array(), "Device enrollment data is unavailable"},
        {"no params", {{"result", 1}}, "Invalid device enrollment response"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        module.handlers["auth.pbkey_get"] = [&](const Json&) { return c.reply; };
        try {
            const auto creds = runTask(client.jrpc_enrollment_get());
            EXPECT_EQ(c.error, "");
            EXPECT_FALSE(creds.pbkey.startsWith(' ') || creds.pbkey.endsWith(' '));
            // Every accepted claim is exactly ten characters after trimming.
            EXPECT_EQ(creds.claim.size(), 10);
        } catch (const std::exception& e) {
            EXPECT_EQ(c.error, e.what());
        }
    }
    module.handlers["auth.pbkey_get"] = [](const Json&) {
        return Json{{"params", {{"pbkey", "  KEY== "}, {"claim", " 0123456789 "}}}};
    };
    const auto creds = runTask(client.jrpc_enrollment_get());
    EXPECT_EQ(creds.pbkey, "KEY==");
    EXPECT_EQ(creds.claim, "0123456789");
}

TEST_F(RestServiceTest, LegacyTokenAndSignatureAreChecked) {
    LocalModuleStub module("A1");
    RestService client(module.address());
    const std::string token128(128, 't');
    struct TokenCase {
        Json tokenm;
        bool accepted;
    };
    // Only a string of exactly 128 characters is accepted. 129 characters, an empty string, a
    // number and "local" all fail with the same message.
    const TokenCase tokens[] = {
        {token128, true}, {token128 + "t", false}, {"", false}, {42, false}, {"local", false}};
    for (const auto& c : tokens) {
        module.handlers["lconfig.get"] = [&](const Json&) {
            return Json{{"params", {{"tokenm", c.tokenm}}}};
        };
        try {
            const QString token = runTask(client.legacyMigrationToken());
            ASSERT_TRUE(c.accepted) << c.tokenm.dump();
            EXPECT_EQ(Json(json::toStd(token)), c.tokenm);
        } catch (const FormatError& e) {
            EXPECT_FALSE(c.accepted) << c.tokenm.dump();
            EXPECT_STREQ(e.what(), "Legacy device credentials are unavailable");
        }
    }

    // The good signature is 88 characters: 85 from the standard base64 alphabet, including '+',
    // followed by "==".
    const std::string good = std::string(43, 'A') + std::string(42, 'z') + "+==";
    ASSERT_EQ(good.size(), 88u);
    struct SigCase {
        Json reply;
        std::string error;
    };
    // '-' or '_' in place of '+', a trailing newline, or a non-string is an invalid signature. An
    // error reply, or a reply without params, means the device could not confirm.
    const SigCase sigs[] = {
        {{{"params", {{"sig", good}}}}, ""},
        {{{"params", {{"sig", std::string(85, 'A') + "-=="}}}}, "Invalid cloud upgrade signature"},
        {{{"params", {{"sig", std::string(85, 'A') + "_=="}}}}, "Invalid cloud upgrade signature"},
        {{{"params", {{"sig", good + "\n"}}}}, "Invalid cloud upgrade signature"},
        {{{"params", {{"sig", 7}}}}, "Invalid cloud upgrade signature"},
        {{{"error", "no"}, {"params", Json::object()}}, "Device could not confirm cloud upgrade"},
        {{{"sig", good}}, "Device could not confirm cloud upgrade"},
    };
    for (const auto& c : sigs) {
        module.handlers["auth.sign"] = [&](const Json&) { return c.reply; };
        try {
            EXPECT_EQ(json::toStd(runTask(client.signLegacyMigration("hello"))), good);
            EXPECT_EQ(c.error, "");
        } catch (const FormatError& e) {
            EXPECT_EQ(c.error, e.what());
        }
    }
    ASSERT_FALSE(module.received().empty());
    // The message to sign is sent as params.msg.
    EXPECT_EQ(module.received().back().body["params"], (Json{{"msg", "hello"}}));
}

TEST_F(RestServiceTest, MarkedRequestsNeverUnlock) {
    LocalModuleStub module("A1");
    module.password = "pw";
    seed(passwordKey("A1"), "pw");
    // The stub requires a password and one is stored, with a prompt ready, yet none of the three
    // calls may use them.
    auth->noteIdentityAnswer(module.address(), "A1");
    ScriptedPrompt prompt;
    prompt.passwords = {"pw"};
    LocalPasswordPrompt::set(&prompt);
    RestService client(module.address(), "A1");
    routes.routes["A1"] = module.address();
    EXPECT_THROW(runTask(client.jrpc_enrollment_get()), HttpError);
    EXPECT_THROW(runTask(client.legacyMigrationToken()), HttpError);
    EXPECT_THROW(runTask(client.signLegacyMigration("m")), HttpError);
    // All three 401s surface without a login and without showing the prompt.
    EXPECT_EQ(module.count("local_auth.login"), 0);
    EXPECT_TRUE(prompt.shown.empty());
}

// A 401 whose body stops short of its announced length is a lost link, never a module asking for its
// local password: the network layer sometimes reports such a cut as a whole 401, so it is cut often.
// So is a compressed one whose connection closes before its stream ends, even right after its head.
TEST_F(RestServiceTest, A401CutHalfWayAsksForNoPassword) {
    ScriptedPrompt prompt;
    // The prompt records each time it is shown, so the count in prompt.shown tells whether a 401
    // was taken as a request for the password.
    prompt.passwords = {"pw"};
    LocalPasswordPrompt::set(&prompt);
    // Sends one request to a module that answers 401, whole or cut after half its body (or right after
    // its head), as it is or compressed all the same (with its length, or ended by closing the
    // connection); what failed.
    const auto post = [&](bool cut, bool compressed = false, bool lengthless = false, bool afterHead = false,
                          const QByteArray& coding = "gzip") -> std::unique_ptr<HttpError> {
        PacedHttpPeer module;
        module.script.status = 401;
        // The body is about 6 KB, split into two pieces. sentPieces of -1 sends both, 1 sends only
        // the first half, and 0 sends just the head.
        module.script.body =
            QByteArray(R"({"error":"unauthorized","padding":")") + QByteArray(6000, 'p') + "\"}";
        module.script.pieces = 2;
        module.script.sentPieces = !cut ? -1 : afterHead ? 0 : 1;
        if (compressed) module.script.compress = PacedHttpPeer::Script::Compress::always;
        module.script.coding = coding;
        module.script.lengthless = lengthless;
        // The host comes from the port the peer picked. Recording the route and identity for it
        // lets RestService post there and attempt to unlock.
        const QString host = QStringLiteral("127.0.0.1:%1").arg(module.url(QStringLiteral("/")).port());
        routes.routes["A1"] = host;
        auth->noteIdentityAnswer(host, "A1");
        try {
            runTask(RestService(host, "A1", "Pump").jrpc_post({{"method", "status.get"}}));
        } catch (const HttpError& e) {
            return std::make_unique<HttpError>(e);
        }
        return nullptr;
    };
    // A whole 401 asks.
    const std::unique_ptr<HttpError> whole = post(false);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->statusCode(), 401);
    // The whole 401 shows the prompt once, since no password is stored for this host.
    EXPECT_EQ(prompt.shown.size(), 1u);
    struct Cut {
        bool compressed;
        bool lengthless;
        bool afterHead;
        QByteArray coding;
    };
    const Cut cuts[] = {{false, false, false, "gzip"},
                        {true, false, false, "gzip"},
                        {true, true, false, "gzip"},
                        {true, true, true, "gzip"},
                        {true, true, true, "deflate"}};
    // Each kind of cut is repeated ten times, so an occasional cut reported as a whole 401 would
    // show up as an extra prompt.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        for (const Cut& c : cuts) {
            SCOPED_TRACE(testing::Message() << (c.compressed ? c.coding.constData() : "as it is")
                                            << (c.lengthless ? ", ended by closing" : "")
                                            << (c.afterHead ? " after its head" : ""));
            const std::unique_ptr<HttpError> e =
                post(true, c.compressed, c.lengthless, c.afterHead, c.coding);
            ASSERT_TRUE(e);
            // A cut reply yields an HttpError with neither a response nor a status code.
            EXPECT_FALSE(e->hasResponse());
            EXPECT_FALSE(e->statusCode().has_value());
        }
    }
    // After all fifty cut requests, the prompt is still shown only once.
    EXPECT_EQ(prompt.shown.size(), 1u);
    // A whole compressed 401 is a 401.
    const std::unique_ptr<HttpError> packed = post(false, true);
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->statusCode(), 401);
    // A whole compressed 401 shows the prompt a second time.
    EXPECT_EQ(prompt.shown.size(), 2u);
}

TEST(HttpClientRoutes, OnlyUrlsBelowTheBackendCountAsBackend) {
    const QUrl base("http://127.0.0.1:80");
    struct Case {
        const char* url;
        bool backend;
    };
    const Case cases[] = {
        {"http://127.0.0.1:80/api/v1/rpc", true}, {"http://127.0.0.1/api/v1/rpc", true},
        {"http://127.0.0.1:8080/api/rpc", false}, {"https://127.0.0.1:80/api", false},
        {"http://127.0.0.10:80/api", false},      {"http://127.0.0.1.evil/api", false},
    };
    for (const auto& c : cases) EXPECT_EQ(HttpClient::isBackendUrl(QUrl(c.url), base), c.backend) << c.url;
    const QUrl withPath("https://api.example.com/v2/");
    EXPECT_TRUE(HttpClient::isBackendUrl(QUrl("https://api.example.com/v2/user"), withPath));
    // Path matching works on whole segments: "/v20/user" is not below "/v2/".
    EXPECT_FALSE(HttpClient::isBackendUrl(QUrl("https://api.example.com/v20/user"), withPath));
    EXPECT_FALSE(HttpClient::isBackendUrl(QUrl("https://API.example.com/other"), withPath));
}

}  // namespace
