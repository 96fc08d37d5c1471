// The shared HTTP client's interceptor against two fake peers on 127.0.0.1: one stands for the
// backend, the other for any other origin (a module, a look-alike host).
#include <gtest/gtest.h>

#include "api/AccountSession.h"
#include "api/HttpClient.h"
#include "api/HttpRequestInterceptor.h"
#include "peers/FakeBackend.h"
#include "platform/Clock.h"
#include "registry/Registry.h"
#include "testkit/GlobalState.h"
#include "testkit/TestLog.h"
#include "testkit/TestUtil.h"
#include "utils/LogA.h"

namespace {

// Each sign-in through setCurrentUser takes a fresh id from a counter that only grows, and signing
// out gives 0. Signing in again with identical values therefore still yields a new session id.
// updateToken appends to renewals even with nobody signed in, so renewals counts every token the
// interceptor handed over.
class FakeSession final : public AccountSession {
public:
    const std::optional<UserModel>& currentUser() const override { return user; }
    uint64_t sessionId() const override { return id; }
    void setCurrentUser(std::optional<UserModel> u) override {
        user = std::move(u);
        // The first sign-in in a fixture gets id 1 and the next gets 2. Ids are never reused,
        // because counter is not reset on sign-out.
        id = user ? ++counter : 0;
    }
    void updateToken(const QString& token) override {
        if (user) user->token = token;
        renewals << token;
    }
    std::optional<UserModel> user;
    uint64_t id = 0;
    uint64_t counter = 0;
    QStringList renewals;
};

// Every user made here has uid "u1"; only the token differs.
UserModel userWithToken(const QString& token) {
    UserModel u;
    u.uid = QStringLiteral("u1");
    u.token = token;
    return u;
}

class InterceptorTest : public ::testing::Test {
protected:
    // Global state is reset first, so the registry starts empty. The registry then owns the
    // FakeSession, and session is only a non-owning pointer to it.
    void SetUp() override {
        resetGlobalState();
        LogA::configure(LogLevel::Debug);
        session = Registry::I().add<AccountSession>(std::make_unique<FakeSession>());
        client = std::make_unique<HttpClient>([this] { return backend.baseUrl() + QStringLiteral("/api"); },
                                              std::make_unique<HttpRequestInterceptor>());
        // The backend answers /api/user/me with a default reply. The other peer answers the same
        // path with a "newToken" header, which must never reach the session.
        const auto echo = [](const FakeBackend::RestCall&) { return FakeBackend::RestReply{}; };
        backend.onRestCall(QStringLiteral("/api/user/me"), echo);
        other.onRestCall(QStringLiteral("/api/user/me"), [](const FakeBackend::RestCall&) {
            FakeBackend::RestReply reply;
            reply.headers = {{"newToken", "stolen"}};
            return reply;
        });
    }
    void TearDown() override {
        // The client is destroyed before the global state that owns the session is reset.
        client.reset();
        resetGlobalState();
        LogA::configure(LogLevel::Warning);
    }

    // The static_cast holds because SetUp registered a FakeSession under AccountSession.
    FakeSession& fake() { return *static_cast<FakeSession*>(session); }
    // The GET carries an empty body, and runTask drives the returned task to completion before
    // returning its response.
    HttpResponse get(const QUrl& url, HttpHeaders headers = {}, HttpRequestOptions options = {}) {
        return runTask(client->send("GET", url, {}, 0, std::move(headers), std::move(options)));
    }
    QUrl at(const FakeBackend& peer, const QString& path = QStringLiteral("/api/user/me")) {
        return QUrl(peer.baseUrl() + path);
    }

    FakeBackend backend;
    FakeBackend other;
    AccountSession* session = nullptr;
    std::unique_ptr<HttpClient> client;
};

// isBackendUrl accepts a URL only with the base's scheme and port, with 443 matching an https URL
// that names no port. The host compares without regard to case, and the path must equal the base
// path or continue it after a "/" boundary. A query naming the backend, user-info before "@", or a
// host that merely starts with the backend's name all fail.
TEST(BackendOrigin, OnlyTheBackendsOwnOriginAndPathCount) {
    const QUrl base(QStringLiteral("https://api.example.com/v2"));
    struct Case {
        const char* url;
        bool backend;
    };
    const Case cases[] = {
        {"https://api.example.com/v2/user/me", true},
        {"https://API.example.com/v2", true},
        {"https://api.example.com:443/v2/rpc", true},
        {"https://api.example.com.evil.net/v2/user/me", false},  // look-alike host
        {"https://evilapi.example.com/v2/user/me", false},
        {"https://api.example.com@evil.net/v2/user/me", false},  // user-info trick: the host is evil.net
        {"https://evil.net/v2/user/me?https://api.example.com/v2", false},
        {"https://api.example.com:8443/v2/user/me", false},  // another port
        {"http://api.example.com/v2/user/me", false},        // another scheme
        {"https://api.example.com/v2evil/user/me", false},   // no segment boundary
        {"https://api.example.com/other", false},
    };
    // The URL is streamed into the failure message, so a failing case names itself.
    for (const auto& c : cases)
        EXPECT_EQ(HttpClient::isBackendUrl(QUrl(QString::fromLatin1(c.url)), base), c.backend) << c.url;
}

// authorizationFor trims the stored token and keeps an existing "Bearer " prefix in whatever case
// it was written, keeping inner spacing too ("bearer  q"). Otherwise it prepends "Bearer ". A
// blank token gives an empty header, and "Bearerabc" has no space after the word, so it counts as
// a bare token.
TEST(BackendOrigin, BearerFormOfTheStoredToken) {
    const std::pair<const char*, const char*> cases[] = {{"abc", "Bearer abc"},
                                                         {"  abc  ", "Bearer abc"},
                                                         {"Bearer abc", "Bearer abc"},
                                                         {"bEaReR xyz", "bEaReR xyz"},
                                                         {" bearer  q ", "bearer  q"},
                                                         {"   ", ""},
                                                         {"Bearerabc", "Bearer Bearerabc"}};
    for (const auto& [token, header] : cases)
        EXPECT_EQ(HttpRequestInterceptor::authorizationFor(QString::fromLatin1(token)), QByteArray(header))
            << token;
}

// The stored " tok-1 " is trimmed to "Bearer tok-1" for the backend only. On the other origin even
// the caller's own Authorization header is stripped, and that peer's "newToken" reply reaches
// neither updateToken nor the stored token, which keeps its spaces.
TEST_F(InterceptorTest, TheTokenGoesToTheBackendOnly) {
    fake().setCurrentUser(userWithToken(QStringLiteral(" tok-1 ")));
    ASSERT_TRUE(get(at(backend)).ok());
    ASSERT_TRUE(get(at(other), {{QStringLiteral("Authorization"), QStringLiteral("Bearer caller")}}).ok());
    ASSERT_EQ(backend.restCalls().size(), 1u);
    EXPECT_EQ(backend.restCalls()[0].headers.at("authorization"), QByteArray("Bearer tok-1"));
    ASSERT_EQ(other.restCalls().size(), 1u);
    EXPECT_EQ(other.restCalls()[0].headers.count("authorization"), 0u);  // not even the caller's own
    // The other origin's "newToken" changes nothing.
    EXPECT_TRUE(fake().renewals.isEmpty());
    EXPECT_EQ(fake().user->token, QStringLiteral(" tok-1 "));
    // No body and no token in the log.
    EXPECT_TRUE(loggedContaining(QStringLiteral("tok-1")).isEmpty());
}

// With no current user, a caller-supplied Authorization header is removed even for the backend.
TEST_F(InterceptorTest, SignedOutARequestLeavesWithoutAuthorization) {
    ASSERT_TRUE(get(at(backend), {{QStringLiteral("Authorization"), QStringLiteral("Bearer stale")}}).ok());
    ASSERT_EQ(backend.restCalls().size(), 1u);
    EXPECT_EQ(backend.restCalls()[0].headers.count("authorization"), 0u);
}

// requiredAuthSession pins the request to session id 1. After signing in again with the same
// values the id becomes 2, so the request is cancelled before sending. After signing out (id 0) it
// is cancelled again, which leaves the backend with exactly one call.
TEST_F(InterceptorTest, ARequestForAnotherSessionIsNotSent) {
    fake().setCurrentUser(userWithToken(QStringLiteral("t")));
    const uint64_t first = fake().sessionId();
    HttpRequestOptions options;
    options.requiredAuthSession = first;
    EXPECT_TRUE(get(at(backend), {}, options).ok());
    // The same values as a new record: another session.
    fake().setCurrentUser(userWithToken(QStringLiteral("t")));
    const HttpResponse refused = get(at(backend), {}, options);
    EXPECT_EQ(refused.failure, HttpFailureKind::cancelled);
    EXPECT_EQ(refused.error, QStringLiteral("Account session changed"));
    fake().setCurrentUser(std::nullopt);
    EXPECT_EQ(get(at(backend), {}, options).failure, HttpFailureKind::cancelled);
    EXPECT_EQ(backend.restCalls().size(), 1u);
    // raiseForFailure must throw an HttpRequestError carrying the same kind and message;
    // ADD_FAILURE fires only if it returns.
    try {
        refused.raiseForFailure();
        ADD_FAILURE() << "no error";
    } catch (const HttpRequestError& e) {
        EXPECT_EQ(e.failure(), HttpFailureKind::cancelled);
        EXPECT_STREQ(e.what(), "Account session changed");
    }
    // A request naming no session goes whatever the account state.
    EXPECT_TRUE(get(at(backend)).ok());
}

// The /api/renew handler numbers its replies renewed-1, renewed-2 and so on. duringRequest runs
// inside the handler, that is while the request is still out, so it can change the session before
// the answer arrives.
TEST_F(InterceptorTest, ARenewedTokenIsTakenOnlyForTheSessionThatAsked) {
    int answered = 0;
    std::function<void()> duringRequest;
    backend.onRestCall(QStringLiteral("/api/renew"), [&](const FakeBackend::RestCall&) {
        if (duringRequest) duringRequest();
        FakeBackend::RestReply reply;
        reply.headers = {{"newToken", QByteArray("renewed-") + QByteArray::number(++answered)}};
        return reply;
    });
    fake().setCurrentUser(userWithToken(QStringLiteral("old")));
    ASSERT_TRUE(get(at(backend, QStringLiteral("/api/renew"))).ok());
    EXPECT_EQ(fake().renewals, QStringList{QStringLiteral("renewed-1")});
    EXPECT_EQ(fake().user->token, QStringLiteral("renewed-1"));
    EXPECT_TRUE(loggedContaining(QStringLiteral("renewed-1")).isEmpty());

    // The user signs out and in again while the request is out: the late answer is not theirs.
    duringRequest = [&] { fake().setCurrentUser(userWithToken(QStringLiteral("second"))); };
    // Here the handler signs in again, moving the id from 1 to 2, so renewed-2 belongs to an older
    // session and "second" stays.
    ASSERT_TRUE(get(at(backend, QStringLiteral("/api/renew"))).ok());
    EXPECT_EQ(fake().user->token, QStringLiteral("second"));
    // Sent while nobody was signed in: nobody's token changes.
    duringRequest = nullptr;
    fake().setCurrentUser(std::nullopt);
    // This request leaves with id 0, so renewed-3 is dropped. After three answers, renewals still
    // holds only renewed-1.
    ASSERT_TRUE(get(at(backend, QStringLiteral("/api/renew"))).ok());
    EXPECT_EQ(fake().renewals.size(), 1);
}

// The 401 reply carries a body, and the POST carries a password. Neither body may appear in the
// log. The failure is logged at Error level as "401 POST " followed by the URL, and a success is
// logged at Debug level with ":[200] GET ".
TEST_F(InterceptorTest, AnswersAndFailuresAreLoggedWithoutBodies) {
    backend.onRestCall(QStringLiteral("/api/denied"), [](const FakeBackend::RestCall&) {
        return FakeBackend::RestReply{401, Json{{"message", "secret-body"}}, {}};
    });
    const HttpResponse r = runTask(client->send("POST", at(backend, QStringLiteral("/api/denied")),
                                                QByteArray("{\"password\":\"hunter2\"}")));
    EXPECT_EQ(r.status, 401);
    EXPECT_TRUE(loggedAt(LogLevel::Error, QStringLiteral("401 POST ") +
                                              at(backend, QStringLiteral("/api/denied")).toString()));
    EXPECT_TRUE(loggedContaining(QStringLiteral("hunter2")).isEmpty());
    EXPECT_TRUE(loggedContaining(QStringLiteral("secret-body")).isEmpty());
    ASSERT_TRUE(get(at(backend)).ok());
    EXPECT_TRUE(loggedAt(LogLevel::Debug, QStringLiteral(":[200] GET ")));
}

// On the fake clock the handler advances time by exactly took milliseconds, so the client measures
// that duration. The threshold is 500: 499ms is logged at Debug level and 500ms at Info level.
TEST_F(InterceptorTest, SlowAnswersAreLoggedAtInformationLevel) {
    int64_t took = 0;
    backend.onRestCall(QStringLiteral("/api/slow"), [&](const FakeBackend::RestCall&) {
        Clock::advanceMs(took);  // the answer takes this long on the program's clock
        return FakeBackend::RestReply{};
    });
    Clock::setFake(QDateTime::fromString(QStringLiteral("2026-01-01T00:00:00Z"), Qt::ISODate));
    for (const int64_t ms : {int64_t{499}, int64_t{500}}) {
        took = ms;
        // Clearing the log each round means each check sees only that round's lines.
        LogA::clearForTests();
        ASSERT_TRUE(get(at(backend, QStringLiteral("/api/slow"))).ok());
        const QString line = QStringLiteral(" - %1ms").arg(ms);
        EXPECT_EQ(loggedAt(LogLevel::Info, line), ms >= 500) << ms;
        EXPECT_EQ(loggedAt(LogLevel::Debug, line), ms < 500) << ms;
    }
    // The real clock is restored for the tests that follow.
    Clock::useSystem();
}

// A redirect never carries a credential to another origin: the other port never sees the request.
TEST_F(InterceptorTest, ARedirectToAnotherOriginIsRefusedWhileCredentialsGoWithTheRequest) {
    // redirectTo builds a handler that answers with the given status (302 by default) and a
    // Location header.
    const auto redirectTo = [](QString location, int status = 302) {
        return [location, status](const FakeBackend::RestCall&) {
            FakeBackend::RestReply reply;
            reply.status = status;
            reply.headers = {{"Location", location.toUtf8()}};
            return reply;
        };
    };
    // /api/away redirects to the other origin by absolute URL. /api/moved redirects within the
    // backend with a relative 307. The other peer's /api/module points back at the backend.
    backend.onRestCall(QStringLiteral("/api/away"),
                       redirectTo(other.baseUrl() + QStringLiteral("/api/user/me")));
    backend.onRestCall(QStringLiteral("/api/moved"), redirectTo(QStringLiteral("/api/user/me"), 307));
    other.onRestCall(QStringLiteral("/api/module"),
                     redirectTo(backend.baseUrl() + QStringLiteral("/api/user/me")));
    fake().setCurrentUser(userWithToken(QStringLiteral("tok-9")));

    // This request carries the account's token, so the hop to the other port is refused and that
    // peer records no call.
    const HttpResponse away = get(at(backend, QStringLiteral("/api/away")));
    EXPECT_FALSE(away.ok());
    EXPECT_EQ(away.error, QString::fromLatin1(HttpClient::kRedirectRefused));
    EXPECT_TRUE(other.restCalls().empty());

    // A module's local token is a credential too.
    const HttpResponse module = get(at(other, QStringLiteral("/api/module")),
                                    {{QStringLiteral("X-KVR-Local-Token"), QStringLiteral("lt-1")}});
    EXPECT_EQ(module.error, QString::fromLatin1(HttpClient::kRedirectRefused));
    ASSERT_EQ(backend.restCalls().size(), 1u);  // only the first request above
    EXPECT_EQ(backend.restCalls()[0].path, QStringLiteral("/api/away"));

    // The same origin: followed, with the account's token.
    const HttpResponse moved = runTask(client->send("POST", at(backend, QStringLiteral("/api/moved")), "{}"));
    EXPECT_TRUE(moved.ok()) << moved.error.toStdString();
    ASSERT_EQ(backend.restCalls().size(), 3u);
    EXPECT_EQ(backend.restCalls()[2].path, QStringLiteral("/api/user/me"));
    EXPECT_EQ(backend.restCalls()[2].method, QByteArray("POST"));  // 307 keeps the method
    EXPECT_EQ(backend.restCalls()[2].headers.at("authorization"), QByteArray("Bearer tok-9"));
    EXPECT_TRUE(loggedContaining(QStringLiteral("tok-9")).isEmpty());
}

// A request that starts at the other origin carries no credential, so its 303 is followed. The hop
// arrives as a GET and without the token, even though it lands on the backend.
TEST_F(InterceptorTest, ARequestWithoutCredentialsFollowsARedirectWithoutGainingAny) {
    other.onRestCall(QStringLiteral("/api/module"), [&](const FakeBackend::RestCall&) {
        FakeBackend::RestReply reply;
        reply.status = 303;
        reply.headers = {{"Location", (backend.baseUrl() + QStringLiteral("/api/user/me")).toUtf8()}};
        return reply;
    });
    fake().setCurrentUser(userWithToken(QStringLiteral("tok-9")));
    const HttpResponse r = runTask(client->send("POST", at(other, QStringLiteral("/api/module")), "{}"));
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_EQ(backend.restCalls().size(), 1u);
    EXPECT_EQ(backend.restCalls()[0].method, QByteArray("GET"));  // 303 continues as a GET
    // Reached through another origin, the backend's own address gets no token either.
    EXPECT_EQ(backend.restCalls()[0].headers.count("authorization"), 0u);
}

// A self-redirect is followed until the limit is hit. The backend sees the first request plus
// kMaxRedirects repeats, after which the response reports kTooManyRedirects.
TEST_F(InterceptorTest, ARedirectLoopEnds) {
    backend.onRestCall(QStringLiteral("/api/loop"), [&](const FakeBackend::RestCall&) {
        FakeBackend::RestReply reply;
        reply.status = 302;
        reply.headers = {{"Location", QByteArray("/api/loop")}};
        return reply;
    });
    const HttpResponse r = get(at(backend, QStringLiteral("/api/loop")));
    EXPECT_EQ(r.error, QString::fromLatin1(HttpClient::kTooManyRedirects));
    EXPECT_EQ(backend.restCalls().size(), static_cast<size_t>(HttpClient::kMaxRedirects + 1));
}

}  // namespace
