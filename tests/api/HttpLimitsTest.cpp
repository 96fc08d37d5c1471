// The shared client against a real HTTP server on loopback whose answers come at a set pace, on the
// program's clock: each limit bounds only what it names (connecting, silence, the caller's whole
// wait), and an exchange cut short is a failure, never an answer with part of a body.
#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <memory>

#include "api/HttpClient.h"
#include "api/HttpRequestInterceptor.h"
#include "peers/PacedHttpPeer.h"
#include "platform/Clock.h"
#include "testkit/GlobalState.h"
#include "testkit/TestClock.h"
#include "utils/ClockTimer.h"

namespace {

using namespace std::chrono_literals;

struct Outcome {
    HttpResponse response;
    int64_t endedAtMs = -1;  // on the program's clock
};

QCoro::Task<Outcome> timed(QCoro::Task<HttpResponse> sending) {
    Outcome out;
    out.response = co_await std::move(sending);
    out.endedAtMs = ClockTimer::elapsedMs();
    co_return out;
}

// What the client's request in flight has done so far, as the client itself saw it.
class ReplyWatch {
public:
    explicit ReplyWatch(QNetworkReply* reply) : _reply(reply), _sent(std::make_shared<bool>(false)) {
        if (reply)
            QObject::connect(reply, &QNetworkReply::requestSent, reply, [sent = _sent] { *sent = true; });
    }
    // The request has left on a made connection.
    std::function<bool()> sent() const {
        return [sent = _sent] { return *sent; };
    }
    // The client holds `bytes` of the answer's body.
    std::function<bool()> received(qint64 bytes) const {
        return [reply = _reply, bytes] { return reply && reply->bytesAvailable() >= bytes; };
    }
    // The exchange has not ended yet.
    std::function<bool()> running() const {
        return [reply = _reply] { return reply && reply->isRunning(); };
    }

private:
    QPointer<QNetworkReply> _reply;
    std::shared_ptr<bool> _sent;
};

class HttpLimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGlobalState();
        Clock::setFake(QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC));
    }
    void TearDown() override {
        Clock::useSystem();
        resetGlobalState();
    }
};

TEST_F(HttpLimitsTest, EachLimitBoundsWhatItNamesAndACutAnswerIsAFailure) {
    using Steps = std::function<std::vector<ClockStep>(const ReplyWatch&)>;
    const QByteArray whole =
        QByteArray(1000, 'a') + QByteArray(1000, 'b') + QByteArray(1000, 'c') + QByteArray(1000, 'd');
    const auto script = [&](int pieces, std::chrono::milliseconds pause, int sent = -1, int status = 200) {
        PacedHttpPeer::Script s;
        s.status = status;
        s.body = whole;
        s.pieces = pieces;
        s.pause = pause;
        s.sentPieces = sent;
        return s;
    };
    PacedHttpPeer::Script silent;
    silent.silent = true;
    // The answer comes in four pieces 7 s apart: 21 s in all, never 15 s without a byte.
    const Steps trickle = [](const ReplyWatch& w) {
        return std::vector<ClockStep>{{w.received(1000), 7s}, {w.received(2000), 7s}, {w.received(3000), 7s}};
    };
    // Just before and at 15 s of silence after the request left.
    const Steps silence = [](const ReplyWatch& w) {
        return std::vector<ClockStep>{{w.sent(), 14999ms}, {w.running(), 1ms}};
    };
    struct Case {
        const char* name;
        QByteArray method;
        std::optional<PacedHttpPeer::Script> peer;  // none: an address that takes no connection
        int limitMs;
        Steps steps;
        // what the request ends with
        HttpFailureKind failure;
        int status;
        QByteArray body;
        int64_t endedAtMs;
    };
    const Case cases[] = {
        {"a GET answered over 21 s", "GET", script(4, 7s), 0, trickle, HttpFailureKind::none, 200, whole,
         21000},
        {"a POST answered over 21 s", "POST", script(4, 7s), 0, trickle, HttpFailureKind::none, 200, whole,
         21000},
        {"a GET to a silent server", "GET", silent, 0, silence, HttpFailureKind::timeout, 0, {}, 15000},
        {"a POST to a silent server", "POST", silent, 0, silence, HttpFailureKind::timeout, 0, {}, 15000},
        {"an address that takes no connection",
         "GET",
         std::nullopt,
         0,
         [](const ReplyWatch& w) {
             return std::vector<ClockStep>{{w.running(), 9999ms}, {w.running(), 1ms}};
         },
         HttpFailureKind::timeout,
         0,
         {},
         10000},
        {"an answer closed half-way through its length",
         "GET",
         script(2, 0ms, 1),
         0,
         [](const ReplyWatch&) { return std::vector<ClockStep>{}; },
         HttpFailureKind::transport,
         0,
         {},
         0},
        {"an answer that falls silent half-way",
         "GET",
         script(2, 20s),
         0,
         [](const ReplyWatch& w) {
             return std::vector<ClockStep>{{w.received(2000), 14999ms}, {w.running(), 1ms}};
         },
         HttpFailureKind::timeout,
         0,
         {},
         15000},
        {"the caller's limit running out half-way",
         "POST",
         script(4, 5s),
         12000,
         [](const ReplyWatch& w) {
             return std::vector<ClockStep>{{w.received(1000), 5s},
                                           {w.received(2000), 5s},
                                           {w.received(3000), 1999ms},
                                           {w.running(), 1ms}};
         },
         HttpFailureKind::timeout,
         0,
         {},
         12000},
        {"a whole 404 answer", "GET", script(1, 0ms, -1, 404), 0,
         [](const ReplyWatch&) { return std::vector<ClockStep>{}; }, HttpFailureKind::none, 404, whole, 0},
        {"a 404 answer closed half-way through its length",
         "GET",
         script(2, 0ms, 1, 404),
         0,
         [](const ReplyWatch&) { return std::vector<ClockStep>{}; },
         HttpFailureKind::transport,
         0,
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PacedHttpPeer peer;
        UnansweredAddress nowhere;
        if (c.peer) peer.script = *c.peer;
        const QUrl url = c.peer ? peer.url(QStringLiteral("/api/v1/data")) : nowhere.url(QStringLiteral("/"));
        ASSERT_TRUE(url.isValid());
        HttpClient http({}, std::make_unique<HttpRequestInterceptor>());
        const int64_t start = ClockTimer::elapsedMs();
        QCoro::Task<HttpResponse> sending =
            http.send(c.method, url, c.method == "POST" ? QByteArray(R"({"a":1})") : QByteArray(), c.limitMs);
        const auto replies = http.nam().findChildren<QNetworkReply*>();
        ASSERT_EQ(replies.size(), 1);
        const ReplyWatch watch(replies.front());
        const Outcome o = runTaskPassing(timed(std::move(sending)), c.steps(watch));
        const HttpResponse& r = o.response;
        EXPECT_EQ(r.ok(), c.failure == HttpFailureKind::none && c.status == 200);
        EXPECT_EQ(r.failure, c.failure);
        EXPECT_EQ(r.timedOut, c.failure == HttpFailureKind::timeout);
        EXPECT_EQ(r.error.isEmpty(), c.failure == HttpFailureKind::none) << r.error.toStdString();
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(o.endedAtMs - start, c.endedAtMs);
        if (c.peer) {
            ASSERT_EQ(peer.requests().size(), 1u);
            EXPECT_EQ(peer.requests().front().method, c.method);
        }
    }
}

}  // namespace
