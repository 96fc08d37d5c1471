// The shared client against a real HTTP server on loopback whose answers come at a set pace, on the
// program's clock: each limit bounds only what it names (connecting, silence, the caller's whole
// wait), and an exchange cut short is a failure, never an answer with part of a body.
#include <gtest/gtest.h>

#include <QBuffer>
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
    // `sink`: the device the request's success body goes to.
    ReplyWatch(QNetworkReply* reply, const QBuffer* sink)
        : _reply(reply), _sink(sink), _sent(std::make_shared<bool>(false)) {
        if (!reply) return;
        QObject::connect(reply, &QNetworkReply::requestSent, reply, [sent = _sent] { *sent = true; });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, took = _tookAll] {
            if (reply->bytesAvailable() == 0) *took = true;
        });
    }
    // The request has left on a made connection.
    std::function<bool()> sent() const {
        return [sent = _sent] { return *sent; };
    }
    // The client has taken `bytes` of the answer's body (it takes them as they come).
    std::function<bool()> received(qint64 bytes) const {
        return [sink = _sink, bytes] { return sink->size() >= bytes; };
    }
    // The exchange has not ended yet.
    std::function<bool()> running() const {
        return [reply = _reply] { return reply && reply->isRunning(); };
    }
    // Bytes of the answer's body came, and the client took all that came (the watch sees each piece
    // after the client).
    std::function<bool()> tookAll() const {
        return [took = _tookAll] { return *took; };
    }

private:
    QPointer<QNetworkReply> _reply;
    const QBuffer* _sink;
    std::shared_ptr<bool> _sent;
    std::shared_ptr<bool> _tookAll = std::make_shared<bool>(false);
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
    const auto script = [&](int pieces, std::chrono::milliseconds pause, int sent = -1, int status = 200,
                            bool chunked = false) {
        PacedHttpPeer::Script s;
        s.status = status;
        s.body = whole;
        s.pieces = pieces;
        s.pause = pause;
        s.sentPieces = sent;
        s.chunked = chunked;
        return s;
    };
    const Steps none = [](const ReplyWatch&) { return std::vector<ClockStep>{}; };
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
        {"a 401 answer closed half-way through its length",
         "GET",
         script(2, 0ms, 1, 401),
         0,
         none,
         HttpFailureKind::transport,
         0,
         {},
         0},
        {"a chunked answer over 21 s", "GET", script(4, 7s, -1, 200, true), 0, trickle, HttpFailureKind::none,
         200, whole, 21000},
        // Answers that leave their body out end with their head, on a connection kept open, whatever
        // length they give.
        {"a HEAD answer giving the length of its body",
         "HEAD",
         script(1, 0ms),
         0,
         none,
         HttpFailureKind::none,
         200,
         {},
         0},
        {"a 404 HEAD answer giving the length of its body",
         "HEAD",
         script(1, 0ms, -1, 404),
         0,
         none,
         HttpFailureKind::none,
         404,
         {},
         0},
        {"a 304 answer giving the length of its body",
         "GET",
         script(1, 0ms, -1, 304),
         0,
         none,
         HttpFailureKind::none,
         304,
         {},
         0},
        {"a 204 answer", "GET", script(1, 0ms, -1, 204), 0, none, HttpFailureKind::none, 204, {}, 0},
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
        // A success body goes to this device as it comes, so that the steps can follow how much of it
        // the client has taken.
        QBuffer sink;
        sink.open(QIODevice::ReadWrite);
        HttpRequestOptions options;
        options.bodySink = &sink;
        QCoro::Task<HttpResponse> sending =
            http.send(c.method, url, c.method == "POST" ? QByteArray(R"({"a":1})") : QByteArray(), c.limitMs,
                      {}, options);
        const auto replies = http.nam().findChildren<QNetworkReply*>();
        ASSERT_EQ(replies.size(), 1);
        const ReplyWatch watch(replies.front(), &sink);
        const Outcome o = runTaskPassing(timed(std::move(sending)), c.steps(watch));
        const HttpResponse& r = o.response;
        EXPECT_EQ(r.ok(), c.failure == HttpFailureKind::none && c.status >= 200 && c.status < 300);
        EXPECT_EQ(r.failure, c.failure);
        EXPECT_EQ(r.timedOut, c.failure == HttpFailureKind::timeout);
        EXPECT_EQ(r.error.isEmpty(), c.failure == HttpFailureKind::none) << r.error.toStdString();
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.ok() ? sink.data() : r.body, c.body);
        if (r.ok()) EXPECT_TRUE(r.body.isEmpty());
        EXPECT_EQ(o.endedAtMs - start, c.endedAtMs);
        if (c.peer) {
            // Once, bar a GET the client sent again after the peer closed its connection.
            const std::vector<PacedHttpPeer::Request> made = peer.requestsMade();
            ASSERT_EQ(made.size(), 1u);
            EXPECT_EQ(made.front().method, c.method);
        }
    }
}

// The network layer sometimes reports an answer cut short of its length as whole, or with the error it
// derives from the status: whatever it reports, the cut is a failure, and so never an answer a caller
// acts on (a 401 that asks for the local password, an error body). Each status is cut several times.
TEST_F(HttpLimitsTest, AnAnswerCutShortOfItsLengthIsAFailureWhateverItsStatus) {
    for (const int status : {200, 401, 403, 404, 500}) {
        for (int round = 0; round < 8; ++round) {
            SCOPED_TRACE(testing::Message() << status << " round " << round);
            PacedHttpPeer peer;
            peer.script.status = status;
            peer.script.body = QByteArray(8000, 'e');
            peer.script.pieces = 2;
            peer.script.sentPieces = 1;
            HttpClient http({}, std::make_unique<HttpRequestInterceptor>());
            const HttpResponse r = runTask(http.send("GET", peer.url(QStringLiteral("/api/v1/data"))));
            EXPECT_EQ(r.failure, HttpFailureKind::transport);
            EXPECT_FALSE(r.error.isEmpty());
            EXPECT_EQ(r.status, 0);
            EXPECT_TRUE(r.body.isEmpty());
        }
    }
}

// A device the disk behind it fills: it takes `room` bytes, then refuses.
class FillingDevice final : public QBuffer {
public:
    explicit FillingDevice(qint64 room) : _room(room) { open(QIODevice::ReadWrite); }

protected:
    qint64 writeData(const char* data, qint64 length) override {
        if (size() + length > _room) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        return QBuffer::writeData(data, length);
    }

private:
    qint64 _room;
};

// A download's length can be announced apart from its answer (the size a record lists for it): a
// success body of any other length fails, also one whose own framing says it is whole (a chunked
// answer cut at a chunk's end, which the network layer may report as whole). A body that goes to
// the caller's device as it arrives, or that has such a length, is not bounded by the answer cap.
TEST_F(HttpLimitsTest, ADownloadIsWholeOrAFailure) {
    constexpr qint64 kOverCap = HttpClient::kMaxReplyBytes + 1024 * 1024;
    QByteArray big(kOverCap, 'x');
    for (qsizetype i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>('a' + (i / 4096) % 26);
    struct Case {
        const char* name;
        QByteArray body;
        bool chunked;
        int sentPieces;                  // -1: the whole body
        std::optional<qint64> expected;  // the length announced apart from the answer
        bool toDevice;
        qint64 room;  // what the device takes
        HttpFailureKind failure;
        QString error;
        bool lengthless = false;  // neither a length nor chunks: the connection's close ends the body
    };
    const QString cut = QString::fromLatin1(HttpClient::kAnswerCut);
    const QString wrong = QString::fromLatin1(HttpClient::kWrongLength);
    const qint64 plenty = 2 * kOverCap;
    const Case cases[] = {
        {"over the cap, to a device", big, false, -1, std::nullopt, true, plenty, HttpFailureKind::none, {}},
        {"over the cap, chunked, to a device",
         big,
         true,
         -1,
         std::nullopt,
         true,
         plenty,
         HttpFailureKind::none,
         {}},
        {"over the cap, of its announced length",
         big,
         false,
         -1,
         kOverCap,
         false,
         0,
         HttpFailureKind::none,
         {}},
        {"over the cap, kept, nothing announced", big, false, -1, std::nullopt, false, 0,
         HttpFailureKind::tooLarge, QString::fromLatin1(HttpClient::kReplyTooLarge)},
        {"chunked, cut at a chunk's end", big, true, 2, kOverCap, true, plenty, HttpFailureKind::transport,
         wrong},
        {"chunked, cut at a chunk's end, kept", big, true, 2, kOverCap, false, 0, HttpFailureKind::transport,
         wrong},
        {"whole by its framing, shorter than announced", big, false, -1, kOverCap + 10, true, plenty,
         HttpFailureKind::transport, wrong},
        {"longer than announced", big, false, -1, kOverCap - 10, true, plenty, HttpFailureKind::transport,
         wrong},
        {"longer than announced, kept", big, true, -1, 1000, false, 0, HttpFailureKind::transport, wrong},
        {"cut short of its own length", big, false, 2, kOverCap, true, plenty, HttpFailureKind::transport,
         cut},
        {"a device that fills up", big, false, -1, kOverCap, true, 1024 * 1024, HttpFailureKind::transport,
         QStringLiteral("No space left on device")},
        {"over the cap, ended by the connection's close, to a device",
         big,
         false,
         -1,
         std::nullopt,
         true,
         plenty,
         HttpFailureKind::none,
         {},
         true},
        {"over the cap, ended by the connection's close, of its announced length",
         big,
         false,
         -1,
         kOverCap,
         false,
         0,
         HttpFailureKind::none,
         {},
         true},
        {"ended by the connection's close half-way, of its announced length", big, false, 2, kOverCap, true,
         plenty, HttpFailureKind::transport, wrong, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PacedHttpPeer peer;
        peer.script.body = c.body;
        peer.script.pieces = 4;
        peer.script.sentPieces = c.sentPieces;
        peer.script.chunked = c.chunked;
        peer.script.lengthless = c.lengthless;
        HttpClient http({}, std::make_unique<HttpRequestInterceptor>());
        FillingDevice device(c.room);
        HttpRequestOptions options;
        options.expectedBodyBytes = c.expected;
        if (c.toDevice) options.bodySink = &device;
        const HttpResponse r =
            runTask(http.send("GET", peer.url(QStringLiteral("/download")), {}, 0, {}, options), 30000);
        EXPECT_EQ(r.failure, c.failure);
        EXPECT_EQ(r.error, c.error);
        if (c.failure == HttpFailureKind::none) {
            EXPECT_TRUE(r.ok());
            EXPECT_EQ(c.toDevice ? device.data() : r.body, c.body);
            EXPECT_TRUE(c.toDevice ? r.body.isEmpty() : device.data().isEmpty());
        } else {
            EXPECT_FALSE(r.ok());
            EXPECT_TRUE(r.body.isEmpty());
        }
    }
}

// The client asks for every body as it is, so that the length its answer announces checks its end; a
// server that compresses all the same is read too, and there the compressed stream's own end tells a
// whole answer from one cut short. Either way a cut is a failure with no status and no body, for a
// success and an error answer, kept in memory or sent to the caller's device (with the length announced
// apart from the answer, as a download has it), however the answer is framed; a whole compressed
// answer is taken.
TEST_F(HttpLimitsTest, ACompressedAnswerIsWholeOrAFailure) {
    QByteArray text;
    for (int i = 0; text.size() < 100 * 1024; ++i)
        text += "line " + QByteArray::number(i) + ": value " + QByteArray::number(i * 7919 % 10007) + "\n";
    enum class Framing { length, chunked, lengthless };
    const QString cut = QString::fromLatin1(HttpClient::kAnswerCut);
    for (const int status : {200, 401}) {
        for (const QByteArray coding : {"gzip", "deflate", "raw-deflate"}) {
            for (const Framing framing : {Framing::length, Framing::chunked, Framing::lengthless}) {
                for (const bool whole : {true, false}) {
                    for (const bool toDevice : {false, true}) {
                        SCOPED_TRACE(testing::Message()
                                     << status << " " << coding.constData() << " framing "
                                     << static_cast<int>(framing) << (whole ? " whole" : " cut")
                                     << (toDevice ? " to a device" : " kept"));
                        PacedHttpPeer peer;
                        peer.script.status = status;
                        peer.script.body = text;
                        peer.script.compress = PacedHttpPeer::Script::Compress::always;
                        peer.script.coding = coding;
                        peer.script.chunked = framing == Framing::chunked;
                        peer.script.lengthless = framing == Framing::lengthless;
                        peer.script.pieces = 2;
                        peer.script.sentPieces = whole ? -1 : 1;
                        HttpClient http({}, std::make_unique<HttpRequestInterceptor>());
                        FillingDevice device(1 << 30);
                        HttpRequestOptions options;
                        if (toDevice) {
                            options.bodySink = &device;
                            options.expectedBodyBytes = text.size();
                        }
                        const HttpResponse r = runTask(
                            http.send("GET", peer.url(QStringLiteral("/download")), {}, 0, {}, options));
                        const std::vector<PacedHttpPeer::Request> made = peer.requestsMade();
                        ASSERT_EQ(made.size(), 1u);
                        EXPECT_EQ(made.front().acceptEncoding, "identity");
                        if (whole) {
                            EXPECT_EQ(r.failure, HttpFailureKind::none) << r.error.toStdString();
                            EXPECT_EQ(r.status, status);
                            const bool sunk = toDevice && status == 200;
                            EXPECT_EQ(sunk ? device.data() : r.body, text);
                            EXPECT_TRUE(sunk ? r.body.isEmpty() : device.data().isEmpty());
                        } else {
                            EXPECT_EQ(r.failure, HttpFailureKind::transport);
                            EXPECT_EQ(r.status, 0);
                            EXPECT_TRUE(r.body.isEmpty());
                            EXPECT_FALSE(r.error.isEmpty());
                            if (status == 200) EXPECT_EQ(r.error, cut);
                        }
                    }
                }
            }
        }
    }
}

// A compressed answer whose connection closes right after its head, with nothing to tell its length,
// has no stream's end: it is a cut, whatever its status, and so never an answer a caller acts on (a 401
// that asks for the local password). Answers without a body (to HEAD, 204, 304, or of length 0) are
// whole whatever coding they name.
TEST_F(HttpLimitsTest, ACompressedAnswerEndedAfterItsHeadIsACutUnlessItHasNoBody) {
    const QByteArray text(5000, 't');
    struct Case {
        const char* name;
        QByteArray method;
        PacedHttpPeer::Script script;
        HttpFailureKind failure;
        int status;
        std::optional<QString> error;  // none: whatever the network layer says of a cut
    };
    const auto closedAfterHead = [&](int status, const QByteArray& coding, bool chunked = false) {
        PacedHttpPeer::Script s;
        s.status = status;
        s.body = text;
        s.compress = PacedHttpPeer::Script::Compress::always;
        s.coding = coding;
        s.chunked = chunked;
        s.lengthless = !chunked;
        s.sentPieces = 0;
        return s;
    };
    const auto compressed = [&](int status) {
        PacedHttpPeer::Script s;
        s.status = status;
        s.body = text;
        s.compress = PacedHttpPeer::Script::Compress::always;
        return s;
    };
    // Labelled compressed, with no body at all.
    const auto labelled = [](int status, const QByteArray& coding) {
        PacedHttpPeer::Script s;
        s.status = status;
        s.claimedCoding = coding;
        return s;
    };
    const QString cut = QString::fromLatin1(HttpClient::kAnswerCut);
    const Case cases[] = {
        {"200 gzip", "GET", closedAfterHead(200, "gzip"), HttpFailureKind::transport, 0, cut},
        {"200 deflate", "GET", closedAfterHead(200, "deflate"), HttpFailureKind::transport, 0, cut},
        {"401 gzip", "GET", closedAfterHead(401, "gzip"), HttpFailureKind::transport, 0, cut},
        {"401 deflate", "GET", closedAfterHead(401, "deflate"), HttpFailureKind::transport, 0, cut},
        {"200 gzip, chunked", "GET", closedAfterHead(200, "gzip", true), HttpFailureKind::transport, 0,
         std::nullopt},
        {"a HEAD answer giving its compressed body's length", "HEAD", compressed(200), HttpFailureKind::none,
         200, QString()},
        {"a 304 answer giving its compressed body's length", "GET", compressed(304), HttpFailureKind::none,
         304, QString()},
        {"a 204 answer labelled gzip", "GET", labelled(204, "gzip"), HttpFailureKind::none, 204, QString()},
        {"a 200 answer labelled gzip, of length 0", "GET", labelled(200, "gzip"), HttpFailureKind::none, 200,
         QString()},
        {"a 401 answer labelled deflate, of length 0", "GET", labelled(401, "deflate"), HttpFailureKind::none,
         401, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PacedHttpPeer peer;
        peer.script = c.script;
        HttpClient http({}, std::make_unique<HttpRequestInterceptor>());
        const HttpResponse r = runTask(http.send(c.method, peer.url(QStringLiteral("/data"))));
        EXPECT_EQ(r.failure, c.failure) << r.error.toStdString();
        EXPECT_EQ(r.status, c.status);
        if (c.error) EXPECT_EQ(r.error, *c.error);
        EXPECT_TRUE(r.body.isEmpty());
        EXPECT_EQ(peer.requestsMade().size(), 1u);
    }
}

// A compressed body is read whatever the pieces it comes in: a bare deflate stream whose first piece is
// one byte (too few to tell its wrapper), and a gzip stream followed by zero bytes, which gzip takes as
// padding. Other bytes after a gzip stream make it an answer the client cannot read.
TEST_F(HttpLimitsTest, ACompressedBodyIsReadWhateverItsFirstPieceAndItsPadding) {
    QByteArray text;
    for (int i = 0; text.size() < 30000; ++i) text += "row " + QByteArray::number(i * 13 % 541) + "\n";
    struct Case {
        const char* name;
        QByteArray coding;
        qsizetype firstPiece;
        QByteArray trailer;
        bool lengthless;
        HttpFailureKind failure;
        QString error;
    };
    const QByteArray zeros(1000, '\0');
    const Case cases[] = {
        {"raw deflate, a first piece of one byte", "raw-deflate", 1, {}, false, HttpFailureKind::none, {}},
        {"raw deflate, a first piece of one byte, ended by closing",
         "raw-deflate",
         1,
         {},
         true,
         HttpFailureKind::none,
         {}},
        {"gzip followed by zero bytes", "gzip", 0, zeros, false, HttpFailureKind::none, {}},
        {"gzip followed by zero bytes, ended by closing", "gzip", 0, zeros, true, HttpFailureKind::none, {}},
        {"gzip followed by other bytes", "gzip", 0, "trailing", false, HttpFailureKind::transport,
         QStringLiteral("The answer could not be unpacked")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PacedHttpPeer peer;
        peer.script.body = text;
        peer.script.compress = PacedHttpPeer::Script::Compress::always;
        peer.script.coding = c.coding;
        peer.script.trailer = c.trailer;
        peer.script.lengthless = c.lengthless;
        peer.script.pieces = 2;
        peer.script.firstPiece = c.firstPiece;
        peer.script.pause = 1s;
        HttpClient http({}, std::make_unique<HttpRequestInterceptor>());
        QCoro::Task<HttpResponse> sending = http.send("GET", peer.url(QStringLiteral("/data")));
        const auto replies = http.nam().findChildren<QNetworkReply*>();
        ASSERT_EQ(replies.size(), 1);
        const ReplyWatch watch(replies.front(), nullptr);
        // The second piece comes once the client has taken the first.
        const HttpResponse r = runTaskPassing(std::move(sending), {{watch.tookAll(), 1s}});
        EXPECT_EQ(r.failure, c.failure);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.status, c.failure == HttpFailureKind::none ? 200 : 0);
        EXPECT_EQ(r.body, c.failure == HttpFailureKind::none ? text : QByteArray());
    }
}

// A server that compresses only when asked answers the client's requests as they are: a cut one fails
// by the length its head announced. Bodies that are not what their coding says, or in a coding the
// client cannot read, fail too; a small compressed body that unpacks past the answer cap is dropped.
TEST_F(HttpLimitsTest, AnAnswerInACodingTheClientCannotUseFails) {
    QByteArray text(300 * 1024, 'a');
    for (qsizetype i = 0; i < text.size(); i += 97) text[i] = static_cast<char>('a' + i % 23);
    struct Case {
        const char* name;
        PacedHttpPeer::Script::Compress compress;
        QByteArray claimed;
        QByteArray body;
        int sentPieces;
        HttpFailureKind failure;
        QString error;
        bool lengthless = false;
    };
    const Case cases[] = {
        {"asked for as it is, whole",
         PacedHttpPeer::Script::Compress::whenAsked,
         {},
         text,
         -1,
         HttpFailureKind::none,
         {}},
        {"asked for as it is, cut",
         PacedHttpPeer::Script::Compress::whenAsked,
         {},
         text,
         1,
         HttpFailureKind::transport,
         QString::fromLatin1(HttpClient::kAnswerCut)},
        {"a coding the client cannot read", PacedHttpPeer::Script::Compress::whenAsked, "br", text, -1,
         HttpFailureKind::transport, QStringLiteral("Unsupported content encoding")},
        {"a coding the client cannot read, closed after its head", PacedHttpPeer::Script::Compress::whenAsked,
         "br", text, 0, HttpFailureKind::transport, QStringLiteral("Unsupported content encoding"), true},
        {"a coding the client cannot read, cut short of its length after its head",
         PacedHttpPeer::Script::Compress::whenAsked, "br", text, 0, HttpFailureKind::transport,
         QString::fromLatin1(HttpClient::kAnswerCut)},
        {"not what its coding says", PacedHttpPeer::Script::Compress::whenAsked, "gzip", text, -1,
         HttpFailureKind::transport, QStringLiteral("The answer could not be unpacked")},
        {"unpacks past the cap",
         PacedHttpPeer::Script::Compress::always,
         {},
         QByteArray(HttpClient::kMaxReplyBytes + 1, '0'),
         -1,
         HttpFailureKind::tooLarge,
         QString::fromLatin1(HttpClient::kReplyTooLarge)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PacedHttpPeer peer;
        peer.script.body = c.body;
        peer.script.compress = c.compress;
        peer.script.claimedCoding = c.claimed;
        peer.script.pieces = 2;
        peer.script.sentPieces = c.sentPieces;
        peer.script.lengthless = c.lengthless;
        HttpClient http({}, std::make_unique<HttpRequestInterceptor>());
        const HttpResponse r = runTask(http.send("GET", peer.url(QStringLiteral("/data"))));
        EXPECT_EQ(r.failure, c.failure);
        EXPECT_EQ(r.error, c.error);
        if (c.failure == HttpFailureKind::none) {
            EXPECT_EQ(r.status, 200);
            EXPECT_EQ(r.body, c.body);
        } else {
            EXPECT_EQ(r.status, 0);
            EXPECT_TRUE(r.body.isEmpty());
        }
    }
}

// An error answer of a download is kept for the caller as any other answer: its body does not go to
// the caller's device, and the length announced for the download does not apply to it.
TEST_F(HttpLimitsTest, AnErrorAnswerOfADownloadStaysWithTheResponse) {
    PacedHttpPeer peer;
    peer.script.status = 404;
    peer.script.body = QByteArray(R"({"error":"gone"})");
    HttpClient http({}, std::make_unique<HttpRequestInterceptor>());
    FillingDevice device(1 << 20);
    HttpRequestOptions options;
    options.expectedBodyBytes = 5000;
    options.bodySink = &device;
    const HttpResponse r =
        runTask(http.send("GET", peer.url(QStringLiteral("/download")), {}, 0, {}, options));
    EXPECT_EQ(r.failure, HttpFailureKind::none);
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.body, peer.script.body);
    EXPECT_TRUE(device.data().isEmpty());
}

}  // namespace
