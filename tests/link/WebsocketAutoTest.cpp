// The reconnecting socket and its request envelopes, against the fake module and fake backend.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <memory>

#include "link/PacketLogger.h"
#include "link/PacketM.h"
#include "link/WebsocketAuto.h"
#include "peers/FakeBackend.h"
#include "peers/FakeModule.h"
#include "platform/Clock.h"
#include "testkit/GlobalState.h"
#include "testkit/TestUtil.h"
#include "utils/Json.h"

namespace {

using namespace std::chrono_literals;

// Owns one socket and records what it reports.
struct Probe {
    // The vectors record callbacks in the order they fire, and the journal receives the socket's
    // transitions. ws is declared last, so it is destroyed first, before the containers its
    // callbacks write into.
    ConnectionTransitionJournal journal;
    std::vector<WSReconnectStatus> statuses;
    std::vector<QString> data;
    std::vector<WsError> errors;
    std::vector<std::optional<int>> doneCodes;
    std::unique_ptr<WebsocketAuto> ws;

    // Builds options for the local or remote profile. Local uses a 5 s connect timeout, 15 s text
    // pings, a 60 s retry cap and back-off window, and diagnostic mid M7; remote uses a 15 s
    // connect timeout and 5 s pings. The callbacks capture this, so the Probe must outlive its
    // socket and stay in place. The user id U1 becomes the envelope source "U1:phone".
    WebsocketAuto::Options options(const QString& url, bool local) {
        WebsocketAuto::Options o;
        o.url = url;
        o.route = local ? ConnectionRoute::localWs : ConnectionRoute::remoteWs;
        o.connectTimeout = local ? 5s : 15s;
        o.pingInterval = local ? 15s : 5s;
        o.useTextPing = local;
        if (local) {
            o.maxRetryInterval = 60s;
            o.retryBackoffAfter = 60s;
            o.diagnosticMid = QStringLiteral("M7");
        }
        o.onStatus = [this](WSReconnectStatus s) { statuses.push_back(s); };
        o.onData = [this](const WebsocketAuto::Message& m) { data.push_back(m.text); };
        o.onError = [this](const WsError& e) { errors.push_back(e); };
        o.onDone = [this](std::optional<int> c) { doneCodes.push_back(c); };
        o.userId = [] { return std::optional<QString>(QStringLiteral("U1")); };
        o.journal = &journal;
        return o;
    }
    void open(WebsocketAuto::Options o) { ws = std::make_unique<WebsocketAuto>(std::move(o)); }
    // Polls the socket's status until it equals s, giving up after ms.
    bool waitStatus(WSReconnectStatus s, int ms = 5000) {
        return waitUntil([&] { return ws->status() == s; }, ms);
    }
    std::vector<QString> reasons() const {
        std::vector<QString> out;
        // Reasons come out in journal order, so index 0 is always the first transition recorded.
        for (const auto& t : journal.snapshot()) out.push_back(connectionTransitionReasonName(t.reason));
        return out;
    }
};

QString moduleUrl(const PeerServer& p) { return QStringLiteral("ws://%1/ws").arg(p.address()); }
QString relayUrl(const FakeBackend& b) {
    // The token travels in the query, which is why its log form is redacted.
    return QStringLiteral("ws://%1/api/v1?type=phone&token=tok&ch=app&p=windows").arg(b.address());
}

// A port on which nothing listens: connections are refused at once. A port below 1024, which no peer
// of the tests takes: they listen on ports the system picks from its ephemeral range, so a port picked
// and let go here could be another test's peer by the time the connection goes out.
quint16 closedPort() { return 1; }

class WebsocketAutoTest : public ::testing::Test {
protected:
    // Each test restores the system clock and resets global state, such as the packet logs the
    // envelope tests read.
    void TearDown() override {
        Clock::useSystem();
        resetGlobalState();
    }
};

TEST_F(WebsocketAutoTest, ConnectsPingsAndAnswersPongToALocalModule) {
    FakeModule module(QStringLiteral("M7"));
    Probe p;
    p.open(p.options(moduleUrl(module), true));
    EXPECT_EQ(p.ws->status(), WSReconnectStatus::connecting);
    ASSERT_TRUE(p.waitStatus(WSReconnectStatus::connected));
    // A successful connect journals exactly these two transitions.
    EXPECT_EQ(p.reasons(), (std::vector<QString>{"connect_start", "connect_succeeded"}));

    // The identity request goes out raw and the module answers with its id and configuration.
    p.ws->add(QStringLiteral(R"({"method":"config.get","id":-7})"));
    ASSERT_TRUE(waitUntil([&] { return !p.data.empty(); }));
    const Json identity = json::parse(p.data[0]);
    EXPECT_EQ(identity["id"], -7);
    EXPECT_EQ(identity["src"], "M7");
    EXPECT_EQ(identity["params"]["mid"], "M7");
    p.data.clear();

    p.ws->nudgeConnection();  // connected with text pings: one ping now
    ASSERT_TRUE(waitUntil([&] { return module.wsReceived().contains(QStringLiteral("ping")); }));
    // The pong is consumed by the socket, never handed to the owner; the link stays up.
    module.broadcast(QStringLiteral("  \"pong\" "));
    module.broadcast(QStringLiteral("PONG"));
    ASSERT_TRUE(waitUntil([&] { return !p.data.empty(); }));
    EXPECT_EQ(p.data, std::vector<QString>{QStringLiteral("PONG")});
    EXPECT_EQ(p.ws->status(), WSReconnectStatus::connected);
}

TEST_F(WebsocketAutoTest, SilentPeerAfterPingIsClosedWithPongTimeout) {
    FakeModule module(QStringLiteral("M7"));
    // The module leaves pings unanswered, so the pong deadline is the only thing that can end the
    // link.
    module.script.answerPing = false;
    int closeCode = 0;
    QString closeReason;
    // On each connection, the server side's sockets are watched so the close code and reason the
    // client sent can be read.
    QObject::connect(&module, &PeerServer::clientConnected, [&] {
        // Watch the server side of the socket for the close frame.
        for (auto* s : module.findChildren<QWebSocket*>()) {
            QObject::connect(s, &QWebSocket::disconnected, [&, s] {
                closeCode = s->closeCode();
                closeReason = s->closeReason();
            });
        }
    });
    Probe p;
    auto o = p.options(moduleUrl(module), true);
    o.pongTimeout = 50ms;  // its owner's choice; the program waits 4 s
    p.open(std::move(o));
    ASSERT_TRUE(p.waitStatus(WSReconnectStatus::connected));
    p.ws->nudgeConnection();  // one ping now; the module stays silent
    ASSERT_TRUE(p.waitStatus(WSReconnectStatus::disconnected));
    ASSERT_TRUE(waitUntil([&] { return closeCode != 0; }));
    // The client closes with code 4000 and reason "pong_timeout", and reports the error as "pong
    // timeout".
    EXPECT_EQ(closeCode, 4000);
    EXPECT_EQ(closeReason, QStringLiteral("pong_timeout"));
    ASSERT_FALSE(p.reasons().empty());
    EXPECT_EQ(p.reasons().back(), QStringLiteral("pong_timeout"));
    ASSERT_FALSE(p.errors.empty());
    EXPECT_EQ(p.errors.back().message(), QStringLiteral("pong timeout"));
    EXPECT_GE(p.ws->reconnectDelayMs(), 5000);  // and it will try again
}

// Drives failed attempts one after another and collects the armed base delays.
std::vector<int> failedDelays(Probe& p, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) {
        if (!waitUntil([&] { return p.ws->reconnectDelayMs() >= 0; })) return out;
        const int d = p.ws->reconnectDelayMs();
        EXPECT_LT(d % 1000, WebsocketAuto::kRetryJitterMs) << "jitter stays below 300 ms";
        out.push_back(d / 1000);
        p.ws->nudgeConnection();  // try now instead of waiting
    }
    return out;
}

TEST_F(WebsocketAutoTest, BackendBackoffFollowsTheSeriesUpToItsCap) {
    Clock::setFake(QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC));
    Probe p;
    p.open(p.options(QStringLiteral("ws://127.0.0.1:%1/api/v1").arg(closedPort()), false));
    // The remote series grows 5, 8, 13, 21 and then stays at its 30 s cap.
    EXPECT_EQ(failedDelays(p, 7), (std::vector<int>{5, 8, 13, 21, 30, 30, 30}));
    ASSERT_GT(p.reasons().size(), 1);
    // Index 0 is connect_start; the refused attempt follows as connection_refused.
    EXPECT_EQ(p.reasons()[1], QStringLiteral("connection_refused"));
    ASSERT_FALSE(p.errors.empty());
    EXPECT_EQ(p.errors.front().className(), QStringLiteral("socket"));
}

TEST_F(WebsocketAutoTest, LocalBackoffStaysAtFiveSecondsInsideItsWindowAndResetsOnNudge) {
    Clock::setFake(QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC));
    Probe p;
    p.open(p.options(QStringLiteral("ws://127.0.0.1:%1/ws").arg(closedPort()), true));
    // The fake clock keeps all three failures inside the local 60 s window, so each one retries
    // after 5 s.
    EXPECT_EQ(failedDelays(p, 3), (std::vector<int>{5, 5, 5}));
    Clock::advanceMs(61'000);  // the 60 s window has run out
    // Outside the window the series grows 5, 8, 13, 21, 34, 55 and stops at the 60 s local cap.
    EXPECT_EQ(failedDelays(p, 8), (std::vector<int>{5, 8, 13, 21, 34, 55, 60, 60}));
    p.ws->nudgeConnection(true);  // a new series with a new window
    EXPECT_EQ(failedDelays(p, 2), (std::vector<int>{5, 5}));
}

TEST_F(WebsocketAutoTest, RefusedTokenIsAnAuthenticationFailure) {
    FakeModule module(QStringLiteral("M7"));
    // The module refuses the handshake with a 401 unless the token is present.
    module.script.requiredToken = QStringLiteral("secret");
    Probe p;
    p.open(p.options(moduleUrl(module), true));
    ASSERT_TRUE(waitUntil([&] { return !p.errors.empty(); }));
    ASSERT_GT(p.reasons().size(), 1);
    EXPECT_EQ(p.reasons()[1], QStringLiteral("authentication_failed"));
    EXPECT_TRUE(p.errors[0].message().contains(QStringLiteral("401")));

    // With the header the same module lets the socket in.
    Probe ok;
    auto o = ok.options(moduleUrl(module), true);
    // The token goes in this header; the same module then accepts the socket.
    o.headers.insert(QStringLiteral("X-KVR-Local-Token"), QStringLiteral("secret"));
    ok.open(std::move(o));
    EXPECT_TRUE(ok.waitStatus(WSReconnectStatus::connected));
}

TEST_F(WebsocketAutoTest, HandshakeDeadlineAndDisposeDuringHandshake) {
    QTcpServer silent;  // accepts TCP but never answers the upgrade
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    const QString url = QStringLiteral("ws://127.0.0.1:%1/ws").arg(silent.serverPort());

    Probe p;
    auto o = p.options(url, true);
    // A 200 ms deadline fails the silent handshake quickly, as a timeout error journaled as
    // connect_timeout.
    o.connectTimeout = 200ms;
    p.open(std::move(o));
    ASSERT_TRUE(waitUntil([&] { return !p.errors.empty(); }));
    EXPECT_EQ(p.errors[0].kind(), WsErrorKind::timeout);
    EXPECT_EQ(p.errors[0].message(), QStringLiteral("WebSocket handshake deadline exceeded"));
    ASSERT_GT(p.reasons().size(), 1);
    EXPECT_EQ(p.reasons()[1], QStringLiteral("connect_timeout"));

    Probe d;
    d.open(d.options(url, true));
    ASSERT_EQ(d.ws->status(), WSReconnectStatus::connecting);
    // Disposing during the handshake ends it at once. A forced nudge afterwards does not revive
    // the socket.
    d.ws->dispose();
    EXPECT_EQ(d.ws->status(), WSReconnectStatus::disposed);
    EXPECT_EQ(d.reasons().back(), QStringLiteral("disposed"));
    d.ws->nudgeConnection(true);
    EXPECT_EQ(d.ws->status(), WSReconnectStatus::disposed);
}

TEST_F(WebsocketAutoTest, PeerCloseCodesGiveTheirJournalReasons) {
    struct Case {
        int code;
        QString reason;
        QString expected;
    };
    // Code 1000 is normal_close whatever its reason text, and 1001 is peer_going_away. 4003 counts
    // as an authentication failure and 4009 as a reset; 4010 falls through to peer_closed. Each
    // code also reaches the journal and onDone, and a retry of at least 5 s is armed.
    const std::vector<Case> cases = {
        {1000, QStringLiteral("Forbidden"), QStringLiteral("normal_close")},
        {1001, QString(), QStringLiteral("peer_going_away")},
        {4003, QStringLiteral("Forbidden"), QStringLiteral("authentication_failed")},
        {4009, QStringLiteral("conn reset"), QStringLiteral("connection_reset")},
        {4010, QStringLiteral("bye"), QStringLiteral("peer_closed")}};
    for (const auto& c : cases) {
        // A new module and probe for each case, so no state carries over between codes.
        FakeModule module(QStringLiteral("M7"));
        Probe p;
        p.open(p.options(moduleUrl(module), true));
        ASSERT_TRUE(p.waitStatus(WSReconnectStatus::connected));
        module.closeClients(c.code, c.reason);
        ASSERT_TRUE(p.waitStatus(WSReconnectStatus::disconnected)) << c.code;
        ASSERT_FALSE(p.reasons().empty()) << c.code;
        EXPECT_EQ(p.reasons().back(), c.expected) << c.code;
        ASSERT_FALSE(p.journal.snapshot().empty()) << c.code;
        EXPECT_EQ(p.journal.snapshot().back().closeCode, c.code);
        ASSERT_FALSE(p.doneCodes.empty()) << c.code;
        EXPECT_EQ(p.doneCodes.back(), c.code);
        EXPECT_GE(p.ws->reconnectDelayMs(), 5000);
    }
}

TEST_F(WebsocketAutoTest, CloseCancelsTheArmedReconnectAndStaysClosed) {
    Probe p;
    p.open(p.options(QStringLiteral("ws://127.0.0.1:%1/ws").arg(closedPort()), true));
    // The refused connection arms a retry. close() cancels it, leaving reconnectDelayMs at -1, and
    // a later nudge does not reopen the socket.
    ASSERT_TRUE(waitUntil([&] { return p.ws->reconnectDelayMs() >= 0; }));
    runTask(p.ws->close());
    EXPECT_EQ(p.ws->status(), WSReconnectStatus::closed);
    EXPECT_EQ(p.ws->reconnectDelayMs(), -1);
    p.ws->nudgeConnection();
    p.ws->dispose();  // dispose after close still records its end
    EXPECT_EQ(p.ws->status(), WSReconnectStatus::disposed);
    EXPECT_EQ(p.reasons().back(), QStringLiteral("disposed"));
}

// Sends "config.get" to M7 without a time-out and keeps the failure text.
QCoro::Task<void> sendRecordingFailure(WebsocketAuto* ws, std::optional<QString>* failure) {
    try {
        Json payload = Json::object();
        payload["method"] = "config.get";
        // A timeout of 0 means the request waits without a deadline until a reply comes or the
        // socket ends.
        co_await ws->send(std::move(payload), Json(std::string("M7")), 0);
    } catch (const WsError& e) {
        *failure = e.message();
    }
}

class EnvelopeTest : public WebsocketAutoTest {
protected:
    // The backend knows M7 with configuration value t = 20, and every test starts on a connected
    // remote socket. backend is declared before p, so the socket is destroyed before the backend.
    void SetUp() override {
        backend.modules[QStringLiteral("M7")] = {{"mid", "M7"}, {"t", 20}};
        p.open(p.options(relayUrl(backend), false));
        ASSERT_TRUE(p.waitStatus(WSReconnectStatus::connected));
    }
    Json send(const Json& payload, int timeoutMs = 2000) {
        // Every request is addressed to M7 and waits up to timeoutMs, 2 s by default.
        return runTask(p.ws->send(payload, Json("M7"), timeoutMs));
    }
    FakeBackend backend;
    Probe p;
};

TEST_F(EnvelopeTest, RepliesMatchBySourceAndSequence) {
    const Json r0 = send({{"method", "config.get"}});
    // Sequence numbers start at 0 and grow by one per request; each reply is matched by its src
    // and seq.
    EXPECT_EQ(r0["header"]["seq"], 0);
    EXPECT_EQ(r0["payload"]["params"]["t"], 20);
    const Json r1 = send({{"method", "config.get"}});
    EXPECT_EQ(r1["header"]["seq"], 1);

    ASSERT_EQ(backend.envelopes().size(), 2u);
    const Json& h = backend.envelopes()[0]["header"];
    EXPECT_EQ(h["type"], "REQ");
    EXPECT_EQ(h["src"], "U1:phone");
    EXPECT_EQ(h["dst"], "M7");
    // The correlation id is 16 characters, and exp is an integer.
    EXPECT_EQ(h["cid"].get<std::string>().size(), 16u);
    EXPECT_TRUE(h["exp"].is_number_integer());
    ASSERT_FALSE(backend.relayQueries().empty());
    EXPECT_EQ(backend.relayQueries()[0].queryItemValue(QStringLiteral("token")), QStringLiteral("tok"));

    const auto cmds = PacketLogger::getCommandLogs();
    ASSERT_EQ(cmds.size(), 2u);
    // Each request leaves one command log, with outcome "ok" and transport "remote_ws". No request
    // stays pending once its reply arrives.
    EXPECT_EQ(cmds[0]->data()["outcome"], "ok");
    EXPECT_EQ(cmds[0]->data()["transport"], "remote_ws");
    EXPECT_EQ(p.ws->pendingRequestCount(), 0);
}

TEST_F(EnvelopeTest, ErrorRepliesOfAnyKindFailTheRequest) {
    struct Case {
        Json payloadError;
        Json expectedCode;
    };
    const std::vector<Case> cases = {
        {{{"code", 403}, {"message", "denied"}}, "403"}, {"denied", nullptr}, {7, nullptr}, {true, nullptr}};
    for (const auto& c : cases) {
        backend.relay = [&](const QString&, const Json&) { return Json{{"error", c.payloadError}}; };
        try {
            send({{"method", "sw.set"}});
            ADD_FAILURE() << "reply with an error completed: " << c.payloadError.dump();
        } catch (const WsReplyError& e) {
            EXPECT_EQ(e.reply()["payload"]["error"], c.payloadError);
        }
        ASSERT_FALSE(PacketLogger::getCommandLogs().empty());
        const auto rec = PacketLogger::getCommandLogs().back();
        EXPECT_EQ(rec->data()["outcome"], "device_error");
        EXPECT_EQ(rec->data().value("errorCode", Json()), c.expectedCode);
        EXPECT_EQ(p.ws->status(), WSReconnectStatus::connected);  // only the request failed
    }
    // An error of false is treated as no error, so the reply completes.
    backend.relay = [](const QString&, const Json&) { return Json{{"error", false}, {"params", 1}}; };
    EXPECT_EQ(send({{"method", "sw.set"}})["payload"]["params"], 1);
}

TEST_F(EnvelopeTest, TimeoutsNotConnectedAndDisposeFailRequestsWithTheirTexts) {
    // The backend swallows envelopes, so the 150 ms request can only time out.
    backend.script.answerEnvelopes = false;
    try {
        send({{"method", "config.get"}}, 150);
        ADD_FAILURE() << "no time-out";
    } catch (const WsError& e) {
        EXPECT_EQ(e.kind(), WsErrorKind::timeout);
        EXPECT_EQ(e.message(), QStringLiteral("WebSocket request to M7 timed out"));
    }
    ASSERT_FALSE(PacketLogger::getCommandLogs().empty());
    EXPECT_EQ(PacketLogger::getCommandLogs().back()->data()["outcome"], "timeout");

    // A request without a time-out waits until the socket ends.
    std::optional<QString> failure;
    auto waiting = sendRecordingFailure(p.ws.get(), &failure);
    // The second envelope shows the unbounded request has gone out before the socket is disposed.
    ASSERT_TRUE(waitUntil([&] { return backend.envelopes().size() == 2; }));
    p.ws->dispose();
    ASSERT_TRUE(waitUntil([&] { return failure.has_value(); }));
    EXPECT_EQ(*failure, QStringLiteral("WebSocket disposed by client"));
    ASSERT_FALSE(PacketLogger::getCommandLogs().empty());
    EXPECT_EQ(PacketLogger::getCommandLogs().back()->data()["outcome"], "disconnected");

    const auto before = PacketLogger::getCommandLogs().size();
    // After dispose, a send throws at once and adds no command log.
    EXPECT_THROW(send({{"method", "config.get"}}), WsError);
    EXPECT_EQ(PacketLogger::getCommandLogs().size(), before);
}

TEST_F(EnvelopeTest, InboundMessagesReachTheOwnerUnlessTheyAreReplies) {
    // ACK and RESP with seq values no request used are dropped. The NTF, the header without a
    // type, the null header and the raw text line reach the owner, four in all, in arrival order.
    backend.push({{"header", {{"type", "ACK"}, {"src", "M7"}, {"seq", 99}}}});
    backend.push({{"header", {{"type", "RESP"}, {"src", "M7"}, {"seq", 98}}}});
    backend.push({{"header", {{"type", "NTF"}, {"src", "M7"}}}, {"payload", {{"a", 1}}}});
    backend.push({{"header", {{"src", "M7"}}}});
    backend.push({{"header", nullptr}, {"method", "x"}});
    backend.broadcast(QStringLiteral("esp log line"));
    ASSERT_TRUE(waitUntil([&] { return p.data.size() == 4; }));
    EXPECT_TRUE(p.data[0].contains(QStringLiteral("NTF")));
    EXPECT_EQ(p.data[3], QStringLiteral("esp log line"));
}

TEST(WebsocketAutoPure, LogFormProxyChoiceCorrelationIdsAndReplyErrors) {
    // A URL with a query has it replaced by redacted=1; one without a query is logged unchanged.
    EXPECT_EQ(WebsocketAuto::_logUrl(QStringLiteral("wss://h.example/api/v1?type=phone&token=abc")),
              QStringLiteral("wss://h.example/api/v1?redacted=1"));
    EXPECT_EQ(WebsocketAuto::_logUrl(QStringLiteral("ws://10.0.0.2/ws")), QStringLiteral("ws://10.0.0.2/ws"));

    for (const char* host : {"192.168.1.20", "172.20.0.5", "10.0.0.2", "169.254.3.4", "127.0.0.1",
                             "localhost", "tavik-m7.local"})
        EXPECT_TRUE(WebsocketAuto::_shouldBypassProxy(QStringLiteral("ws://%1/ws").arg(QLatin1String(host))))
            << host;
    for (const char* host : {"172.32.0.1", "192.169.0.1", "api.example.com"})
        EXPECT_FALSE(WebsocketAuto::_shouldBypassProxy(QStringLiteral("ws://%1/ws").arg(QLatin1String(host))))
            << host;

    // Fifty ids, each 16 characters, with no '=', '+' or '/'.
    for (int i = 0; i < 50; ++i) {
        const QString cid = WebsocketAuto::createCommandCorrelationId();
        ASSERT_EQ(cid.size(), 16);
        EXPECT_FALSE(cid.contains(QLatin1Char('=')) || cid.contains(QLatin1Char('+')) ||
                     cid.contains(QLatin1Char('/')));
    }

    // The error is found at the top level or under payload. A null or false error, or a reply that
    // is not an object, gives none.
    EXPECT_EQ(WebsocketAuto::rpcError({{"error", {{"code", 1}}}}), Json({{"code", 1}}));
    EXPECT_EQ(WebsocketAuto::rpcError({{"payload", {{"error", "x"}}}}), Json("x"));
    EXPECT_FALSE(WebsocketAuto::rpcError({{"error", nullptr}, {"payload", {{"error", false}}}}).has_value());
    EXPECT_FALSE(WebsocketAuto::rpcError(Json::array()).has_value());
}

}  // namespace
