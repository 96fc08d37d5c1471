/*
 * Exercises the firmware transfer code against fake HTTP peers: downloading an image with
 * progress, refusing images that cannot be firmware, the stall, connect and whole-transfer limits,
 * compressed and cut answers, the HEAD query for the latest version, the multipart upload to a
 * module with its unlock and retry, and the URL and version-header rules. Helper types hold test
 * state for one scope: ShortLimits swaps the shared transfer limits and puts them back, and
 * HeldClock fixes the program's clock. endOf and failureOf turn a transfer's result or exception
 * into text so that cases fit in tables, and ProgressLog records each progress call. Several tests
 * also check that openClients() is back to zero once a transfer ends.
 */
#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include "firmware/FirmwareEndpoint.h"
#include "firmware/FirmwareUpdateApi.h"
#include "firmware/ModuleFirmwareUpload.h"
#include "firmware/UploadService.h"
#include "link/LocalAuthFixture.h"
#include "peers/FakeFirmwareBackend.h"
#include "peers/FakeModule.h"
#include "peers/PacedHttpPeer.h"
#include "peers/PeerCompression.h"
#include "platform/Clock.h"
#include "testkit/TestClock.h"
#include "utils/ClockTimer.h"
#include "utils/Errors.h"
#include "utils/HttpError.h"

namespace {

using namespace std::chrono_literals;

// Shortened limits for one test; the defaults come back afterwards.
class ShortLimits {
public:
    // limits() is assigned through, so it is shared state that every transfer reads; the whole
    // struct is saved first, so the destructor restores connect as well as the two fields changed
    // here.
    ShortLimits(std::chrono::milliseconds stall, std::chrono::milliseconds whole)
        : _saved(UploadService::limits()) {
        UploadService::limits().stall = stall;
        UploadService::limits().whole = whole;
    }
    ~ShortLimits() { UploadService::limits() = _saved; }

private:
    UploadService::Limits _saved;
};

// Holds the program's clock for one test.
struct HeldClock {
    // The destructor returns to the system clock, so tests after this one run on real time again.
    HeldClock() { Clock::setFake(QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC)); }
    ~HeldClock() { Clock::useSystem(); }
};

// How one exchange ended: "image" for the backend's default image, else what its failure says, with
// the status a failure carries and the moment on the program's clock.
struct Ending {
    std::string outcome;
    std::optional<int> status;
    // Stays -1 until endOf records ClockTimer::elapsedMs() after the exchange has settled.
    int64_t atMs = -1;
};

// Awaits the exchange and turns every outcome into an Ending: an HttpError gives its message and
// status, any other exception only its message; the time is read after either path, so failures
// are timed too.
QCoro::Task<Ending> endOf(QCoro::Task<UploadService::Reply> exchange) {
    Ending end;
    try {
        const UploadService::Reply r = co_await std::move(exchange);
        // Only a body of exactly 4096 'F' bytes counts as the default image; any other body reads
        // "other bytes", so a wrong body fails the outcome comparison instead of throwing.
        end.outcome = r.body == QByteArray(4096, 'F') ? "image" : "other bytes";
    } catch (const HttpError& e) {
        end.outcome = e.what();
        end.status = e.statusCode();
    } catch (const std::exception& e) {
        end.outcome = e.what();
    }
    end.atMs = ClockTimer::elapsedMs();
    co_return end;
}

struct ProgressLog {
    std::vector<std::pair<qint64, qint64>> calls;
    // The callback captures this, so the log must outlive every transfer it is handed to.
    UploadService::Progress callback() {
        return [this](qint64 done, qint64 total) { calls.emplace_back(done, total); };
    }
};

QUrl latest(const FakeFirmwareBackend& b) { return *FirmwareEndpoint::latestUrl(b.baseUrl()); }

// Returns the message of an E, "other failure: " plus the message of any other std::exception, or
// "no failure"; callers look for the "other" prefix to tell a wrong exception type from the
// expected one.
template <class E>
std::string failureOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const E& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("other failure: ") + e.what();
    }
    return "no failure";
}

class UploadServiceTest : public LocalAuthFixture {
protected:
    void SetUp() override {
        // Installs the fixture's FakeRoutes as the route verifier, so module uploads find only the
        // addresses a test puts in routes.routes.
        LocalAuthFixture::SetUp();
        LocalRouteVerifier::set(&routes);
    }
    // Downloads the latest image with a fixed version header; a null log passes no progress
    // callback and a null token passes none.
    QByteArray download(FakeFirmwareBackend& b, ProgressLog* log = nullptr,
                        TransferTokenPtr token = nullptr) {
        return runTask(UploadService::download(
            latest(b), std::move(token), {{QStringLiteral("x-esp8266-version"), QStringLiteral("HM9_4.9+1")}},
            log ? log->callback() : nullptr));
    }
    FakeRoutes routes;
};

TEST_F(UploadServiceTest, DownloadReportsEveryChunkWithTheAnnouncedTotalOrMinusOne) {
    FakeFirmwareBackend backend;
    backend.script.image = QByteArray(300 * 1024, 'x');
    for (const bool withLength : {true, false}) {
        SCOPED_TRACE(withLength);
        backend.script.sendLength = withLength;
        ProgressLog log;
        EXPECT_EQ(download(backend, &log), backend.script.image);
        ASSERT_FALSE(log.calls.empty());
        // Without a Content-Length the announced total is -1 in every progress call, not a guess
        // from the bytes read.
        const qint64 total = withLength ? backend.script.image.size() : -1;
        qint64 last = 0;
        for (const auto& [done, t] : log.calls) {
            EXPECT_EQ(t, total);
            // done must strictly grow, so no two calls report the same count, and the last one
            // must equal the full image size.
            EXPECT_GT(done, last);
            last = done;
        }
        EXPECT_EQ(last, backend.script.image.size());
        ASSERT_FALSE(backend.requests().empty());
        const auto& r = backend.requests().back();
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.header("x-esp8266-version"), QByteArray("HM9_4.9+1"));
        // The image download is sent without an Authorization header.
        EXPECT_FALSE(r.header("Authorization"));
    }
    EXPECT_EQ(UploadService::openClients(), 0);
}

TEST_F(UploadServiceTest, ImagesThatCannotBeFirmwareFail) {
    struct Case {
        const char* name;
        QByteArray image;
        bool sendLength;
        std::optional<qint64> announced;
    };
    // Covers an announced length past kMaxImageBytes, a body past it with no length (so the check
    // must happen while reading), a body shorter than announced, and an empty body with and
    // without a length.
    const Case cases[] = {
        {"announced above 16 MiB", QByteArray(1024, 'x'), true, UploadService::kMaxImageBytes + 1},
        {"body above 16 MiB without a length",
         QByteArray(UploadService::kMaxImageBytes + 4096, 'x'),
         false,
         {}},
        {"shorter than announced", QByteArray(4096, 'x'), true, 8192},
        {"empty", QByteArray(), true, {}},
        {"empty without a length", QByteArray(), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFirmwareBackend backend;
        backend.script.image = c.image;
        backend.script.sendLength = c.sendLength;
        backend.script.announcedLength = c.announced;
        ProgressLog log;
        const std::string what = failureOf<FirmwareImageError>([&] { download(backend, &log); });
        EXPECT_NE(what, "no failure");
        // A message starting with "other" means failureOf caught some other exception type; each
        // of these cases must fail as FirmwareImageError.
        EXPECT_NE(what.rfind("other", 0), 0u) << what;
        // A nullopt announced length compares as not greater, so only the first case checks this:
        // a length over the limit is refused before any progress is reported.
        if (c.announced > UploadService::kMaxImageBytes) EXPECT_TRUE(log.calls.empty());
        EXPECT_EQ(UploadService::openClients(), 0);
    }
}

TEST_F(UploadServiceTest, AStalledDownloadTimesOutLongBeforeTheWholeLimit) {
    // Stall 300 ms, whole limit 60 s; the backend stops sending after 1000 bytes, so only the
    // stall limit can end this download.
    ShortLimits limits(300ms, 60s);
    FakeFirmwareBackend backend;
    backend.script.stallAfter = 1000;
    TransferTokenPtr token = std::make_shared<TransferToken>();
    const std::string what = failureOf<TransferTimeout>([&] { download(backend, nullptr, token); });
    EXPECT_NE(what.find("stalled"), std::string::npos) << what;
    // A stall fails with TransferTimeout without cancelling the caller's token, unlike the whole
    // limit in TheWholeLimitCancelsWithItsReason.
    EXPECT_FALSE(token->isCancelled());
    // The client is closed, so the server sees its connection dropped.
    EXPECT_EQ(UploadService::openClients(), 0);
    // The backend notices the dropped connection in its own time, so its count is polled.
    EXPECT_TRUE(waitUntil([&] { return backend.openConnections() == 0; }));
}

TEST_F(UploadServiceTest, TheConnectLimitEndsOnceTheRequestLeavesAndACutAnswerFails) {
    // On the program's clock, with the transfer's own limits (connect 10 s, stall 30 s): a download
    // whose answer begins after 20 s is taken, one that never comes stalls at 30 s, and an answer that
    // stops half-way through its length is no answer, whatever its status.
    HeldClock clock;
    struct Case {
        const char* name;
        int delayMs;
        int status;
        std::optional<qint64> announced;
        int64_t takeMs;       // the clock moves on by this once the request is out
        bool oneMsMore;       // and then by 1 ms more while the exchange still runs
        const char* outcome;  // "image", or what the failure says
        int64_t endedAtMs;
    };
    // First case: the clock moves 20000 ms only after the request is out, past the 10 s connect
    // limit, and the image is still taken at 20000. Second: 29999 ms then 1 ms more gives exactly
    // the 30 s stall. Third: a 503 announcing 8192 bytes that stops half-way fails at 0 ms as a
    // cut answer, not as an HTTP status.
    const Case cases[] = {
        {"an answer that begins after 20 s", 20000, 200, {}, 20000, false, "image", 20000},
        {"no answer", 600000, 200, {}, 29999, true, "Firmware transfer stalled for 30 s", 30000},
        {"a 503 answer cut half-way", 0, 503, 8192, 0, false, "Answer cut short", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFirmwareBackend backend;
        backend.script.delayMs = c.delayMs;
        backend.script.getStatus = c.status;
        backend.script.announcedLength = c.announced;
        QNetworkAccessManager client;
        UploadService::Exchange ex;
        ex.method = "GET";
        ex.imageReply = true;
        ex.connect = UploadService::limits().connect;
        ex.stall = UploadService::limits().stall;
        const int64_t start = ClockTimer::elapsedMs();
        // The test expects exactly one reply under the client right after this call, so the
        // exchange must create its request as soon as it is started.
        QCoro::Task<UploadService::Reply> exchange = UploadService::_exchange(
            &client, std::make_shared<TransferToken>(), QNetworkRequest(latest(backend)), ex);
        const auto replies = client.findChildren<QNetworkReply*>();
        ASSERT_EQ(replies.size(), 1);
        QPointer<QNetworkReply> reply = replies.front();
        auto sent = std::make_shared<bool>(false);
        // requestSent marks the moment the request has left; the clock moves only once this is set
        // and the backend has recorded the request.
        QObject::connect(reply, &QNetworkReply::requestSent, reply, [sent] { *sent = true; });
        std::vector<ClockStep> steps;
        if (c.takeMs > 0) {
            steps.push_back({[sent, &backend] { return *sent && backend.requests().size() == 1; },
                             std::chrono::milliseconds(c.takeMs)});
        }
        // The extra 1 ms is taken only while the reply still runs, which shows the stall did not
        // fire at 29999 ms.
        if (c.oneMsMore) steps.push_back({[reply] { return reply && reply->isRunning(); }, 1ms});
        const Ending end = runTaskPassing(endOf(std::move(exchange)), std::move(steps));
        EXPECT_EQ(end.outcome, c.outcome);
        // None of these cases may end with an HTTP status, the cut 503 included.
        EXPECT_FALSE(end.status.has_value()) << *end.status;
        // Both readings are on the held clock, so the difference is exactly the time the steps
        // moved it.
        EXPECT_EQ(end.atMs - start, c.endedAtMs);
    }
}

// A transfer asks for every answer as it is, so that its length checks its end; a server that
// compresses all the same is read too: a compressed error answer gives its status with the body it
// unpacks to, and a compressed answer cut short is a failure however it is framed (the image stays as
// it came, and a cut one fails all the same).
TEST_F(UploadServiceTest, ACompressedAnswerIsWholeOrAFailure) {
    QByteArray text;
    // Builds at least 48 KiB of numbered lines as the body the peer compresses.
    for (int i = 0; text.size() < 48 * 1024; ++i) text += "error detail " + QByteArray::number(i) + "\n";
    struct Case {
        const char* name;
        int status;
        bool chunked;
        bool lengthless;
        bool whole;
        std::string outcome;
        std::optional<int> failedStatus;
        bool afterHead = false;  // a cut one closes right after its head
    };
    const std::string cut = HttpClient::kAnswerCut;
    const Case cases[] = {
        {"a whole error answer", 500, false, false, true, "HTTP 500", 500},
        {"a whole chunked error answer", 500, true, false, true, "HTTP 500", 500},
        {"an error answer cut half-way", 500, false, false, false, cut, std::nullopt},
        {"an error answer closed half-way, no length", 500, false, true, false, cut, std::nullopt},
        {"a chunked image cut at a chunk's end", 200, true, false, false, cut, std::nullopt},
        {"an image closed half-way, no length", 200, false, true, false, cut, std::nullopt},
        {"a whole image", 200, false, false, true, "as it came", std::nullopt},
        {"an error answer closed after its head, no length", 500, false, true, false, cut, std::nullopt,
         true},
        {"an image closed after its head, no length", 200, false, true, false, cut, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PacedHttpPeer peer;
        peer.script.status = c.status;
        peer.script.body = text;
        peer.script.compress = PacedHttpPeer::Script::Compress::always;
        peer.script.chunked = c.chunked;
        peer.script.lengthless = c.lengthless;
        peer.script.pieces = 2;
        // -1 sends the whole body, 0 closes right after the head, and 1 sends one of the two
        // pieces.
        peer.script.sentPieces = c.whole ? -1 : c.afterHead ? 0 : 1;
        QNetworkAccessManager client;
        UploadService::Exchange ex;
        ex.method = "GET";
        ex.imageReply = true;
        std::string outcome;
        std::optional<int> status;
        try {
            const UploadService::Reply r =
                runTask(UploadService::_exchange(&client, std::make_shared<TransferToken>(),
                                                 QNetworkRequest(peer.url(QStringLiteral("/fw"))), ex));
            // A whole 200 answer keeps its gzip bytes: the body must equal the compressed text,
            // not the text.
            outcome = r.body == peercompression::compress(text, "gzip") ? "as it came" : "other bytes";
        } catch (const HttpError& e) {
            outcome = e.what();
            status = e.statusCode();
            // A failure with a status carries the body unpacked, equal to the original text.
            if (status) EXPECT_EQ(e.body(), text);
        } catch (const std::exception& e) {
            outcome = std::string("other failure: ") + e.what();
        }
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(status, c.failedStatus);
        // Once, bar a GET the client sent again after the peer closed its connection.
        const std::vector<PacedHttpPeer::Request> made = peer.requestsMade();
        ASSERT_EQ(made.size(), 1u);
        // Each request asks for identity encoding, even though this peer compresses regardless.
        EXPECT_EQ(made.front().acceptEncoding, "identity");
    }
}

// The latest-version query is a HEAD: its answer ends with its head, whatever length that gives (the
// image's, as servers answer, or none on a connection kept open), well within the query's 4 s limit
// (never a stall).
TEST_F(UploadServiceTest, TheLatestVersionQueryEndsWithTheHeadOfItsAnswer) {
    using Length = FakeFirmwareBackend::HeadLength;
    struct Case {
        const char* name;
        int status;
        Length length;
        bool keepsOpen;
        const char* outcome;  // the version, or what the failure says
        std::optional<int> failureStatus;
    };
    const Case cases[] = {
        {"length 0", 200, Length::zero, false, "4.10+0", {}},
        {"the image's length", 200, Length::image, false, "4.10+0", {}},
        {"the image's length, the connection kept open", 200, Length::image, true, "4.10+0", {}},
        {"no length, the connection kept open", 200, Length::none, true, "4.10+0", {}},
        {"no image offered", 404, Length::image, true, "HTTP 404", 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFirmwareBackend backend;
        backend.script.image = QByteArray(900 * 1024, 'F');
        backend.script.headStatus = c.status;
        backend.script.headLength = c.length;
        backend.script.headKeepsOpen = c.keepsOpen;
        FirmwareUpdateApi api;
        std::string outcome;
        std::optional<int> status;
        try {
            // Each 200 case yields the version text from the head alone, even when the image
            // length is announced or the connection stays open.
            outcome = runTask(api.latestVersion(latest(backend), QStringLiteral("HM9_4.9+1"), nullptr))
                          .toStdString();
        } catch (const HttpError& e) {
            outcome = e.what();
            status = e.statusCode();
        } catch (const std::exception& e) {
            outcome = e.what();
        }
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(status, c.failureStatus);
        ASSERT_EQ(backend.requests().size(), 1u);
        EXPECT_EQ(backend.requests().front().method, "HEAD");
        // The HEAD request itself sends no positive Content-Length; a missing header is read as
        // "0".
        EXPECT_FALSE(backend.requests().front().header("Content-Length").value_or("0").toInt() > 0);
    }
}

TEST_F(UploadServiceTest, TheWholeLimitCancelsWithItsReason) {
    // Stall 60 s, whole limit 300 ms, and the backend waits 60 s before answering, so only the
    // whole limit can end the download.
    ShortLimits limits(60s, 300ms);
    FakeFirmwareBackend backend;
    backend.script.delayMs = 60000;
    TransferTokenPtr token = std::make_shared<TransferToken>();
    try {
        download(backend, nullptr, token);
        FAIL() << "expected a time-out";
    } catch (const TransferTimeout& e) {
        EXPECT_STREQ(e.what(), "Firmware transfer timed out");
        // duration() reports the whole limit that fired, 300 ms here.
        EXPECT_EQ(e.duration(), 300ms);
    }
    // Unlike a stall, the whole limit cancels the token and stores the failure's message as its
    // reason.
    EXPECT_TRUE(token->isCancelled());
    EXPECT_EQ(token->reason(), "Firmware transfer timed out");
    EXPECT_TRUE(waitUntil([&] { return backend.openConnections() == 0; }));
}

TEST_F(UploadServiceTest, UploadSendsOneFilePartWithTheImageAndReportsSendProgress) {
    FakeModule module("A1");
    // The image contains a boundary-like line, so the test can check that the part body is cut
    // only at the real boundary.
    const QByteArray image =
        QByteArray(200 * 1024, 'i') + QByteArray("\r\n--not-a-boundary\r\n") + QByteArray(10, 'j');
    ProgressLog log;
    runTask(UploadService::upload2(image, *FirmwareEndpoint::moduleUpdateUrl(module.address()), nullptr,
                                   {{QStringLiteral("X-KVR-FW-Type"), QStringLiteral("HM9")}},
                                   log.callback()));
    ASSERT_EQ(module.updates().size(), 1u);
    const auto& u = module.updates().front();
    EXPECT_EQ(u.header("X-KVR-FW-Type"), "HM9");
    EXPECT_TRUE(u.header("Content-Type").startsWith("multipart/form-data; boundary="));
    EXPECT_EQ(u.parts, 1);
    EXPECT_TRUE(u.partHeaders.contains("form-data; name=\"file\""));
    // The single part is named "file" and has no filename parameter.
    EXPECT_FALSE(u.partHeaders.contains("filename"));
    EXPECT_TRUE(u.partHeaders.contains("application/octet-stream"));
    EXPECT_EQ(u.partBody, image);
    ASSERT_FALSE(log.calls.empty());
    EXPECT_EQ(log.calls.back().first, log.calls.back().second);
    // The last call reports done equal to total, and total is larger than the image because the
    // multipart framing is counted too.
    EXPECT_GT(log.calls.back().second, image.size());
    EXPECT_EQ(UploadService::openClients(), 0);
}

TEST_F(UploadServiceTest, UploadFailuresCarryTheStatusOrTheCancelReason) {
    FakeModule module("A1");
    const QUrl url = *FirmwareEndpoint::moduleUpdateUrl(module.address());
    // The module requires a token that this upload does not send, so it fails with a 401
    // HttpError.
    module.script.requiredToken = QStringLiteral("secret");
    try {
        runTask(UploadService::upload2("img", url, nullptr, {}, nullptr));
        FAIL() << "expected a failure";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.statusCode(), 401);
    }

    // Cancelled while the module holds its reply back: the transfer ends without the reply.
    module.script.requiredToken.reset();
    // The module holds its reply back for 600 s, so only the cancel can end this upload.
    module.update.delayMs = 600000;
    TransferTokenPtr token = std::make_shared<TransferToken>();
    QTimer poll;
    // Polls every 10 ms and cancels once the module has recorded its second update (the first was
    // the 401), that is while the reply is held; the reason becomes the failure's message.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (module.updates().size() == 2) token->cancel(QStringLiteral("Module update route disposed"));
    });
    poll.start(10);
    EXPECT_EQ(failureOf<TransferCancelled>(
                  [&] { runTask(UploadService::upload2("img", url, token, {}, nullptr)); }),
              "Module update route disposed");
    EXPECT_EQ(UploadService::openClients(), 0);
}

TEST_F(UploadServiceTest, ModuleUploadGoesToTheVerifiedAddressWithItsHeadersAndUnlocksOnce) {
    FakeModule module("A1");
    module.script.password = QStringLiteral("pw");
    module.script.requiredToken = QStringLiteral("old");
    ScriptedPrompt prompt;
    prompt.passwords = {QStringLiteral("pw")};
    LocalPasswordPrompt::set(&prompt);
    const QByteArray image(5000, 'z');
    // The target carries the image with its SHA-256 hex digest.
    ModuleFirmwareTarget target{QStringLiteral("A1"), QStringLiteral("Pump"), QStringLiteral("4.10+0"), image,
                                FirmwareEndpoint::sha256Hex(image)};

    // No proved address: nothing is sent.
    EXPECT_EQ(failureOf<StateError>([&] { runTask(uploadFirmwareToModule(target, nullptr, nullptr)); }),
              "No MID-verified local route is available for A1");
    EXPECT_TRUE(module.updates().empty());

    // Once A1 has a verified address, the upload goes there.
    routes.routes["A1"] = module.address();
    runTask(uploadFirmwareToModule(target, nullptr, nullptr));
    ASSERT_EQ(module.updates().size(), 2u);  // 401, then the retry with the new token
    EXPECT_EQ(prompt.shown.size(), 1u);
    const auto& u = module.updates().back();
    // The retry carries the token the module now requires, while the first attempt carried none.
    EXPECT_EQ(u.header("X-KVR-Local-Token"), module.script.requiredToken->toUtf8());
    EXPECT_EQ(u.header("X-KVR-FW-Type"), "HM9");
    EXPECT_EQ(u.header("X-KVR-FW-Version"), "4.10+0");
    EXPECT_EQ(u.header("X-KVR-FW-Size"), "5000");
    EXPECT_EQ(u.header("X-KVR-FW-SHA256"),
              QCryptographicHash::hash(u.partBody, QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(u.partBody, image);
    EXPECT_TRUE(module.updates().front().header("X-KVR-Local-Token").isEmpty());

    // A second 401 after the unlock is final: one unlock, one retry, then the failure.
    module.update.status = 401;
    const size_t before = module.updates().size();
    try {
        runTask(uploadFirmwareToModule(target, nullptr, nullptr));
        FAIL() << "expected a failure";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.statusCode(), 401);
    }
    // Two more attempts: the first one and a single retry, with no second unlock.
    EXPECT_EQ(module.updates().size(), before + 2);
}

TEST(FirmwareEndpoint, OnlyHttpsOrLoopbackOriginsAreQueried) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://api.example.com", "https://api.example.com/firmware/latest"},
        {"https://api.example.com/base/", "https://api.example.com/base/firmware/latest"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/firmware/latest"},
        {"http://localhost:81", "http://localhost:81/firmware/latest"},
        {"http://api.example.com", ""},
        {"http://192.168.1.10", ""},
        {"ftp://api.example.com", ""},
        {"https://user:pw@api.example.com", ""},
        {"", ""},
    };
    for (const auto& [server, expected] : cases) {
        const auto url = FirmwareEndpoint::latestUrl(QString::fromLatin1(server));
        EXPECT_EQ(url ? url->toString() : QString(), QString::fromLatin1(expected)) << server;
    }
}

TEST(FirmwareEndpoint, VersionHeaderCarriesOnlyPlainVersionTexts) {
    // Plain texts such as 4.9+1 or 4.67+153_rc-2 of at most 32 characters are kept; a missing or
    // empty version, control characters, a space or 33 characters all fall back to the 0 version.
    const std::pair<std::optional<QString>, const char*> cases[] = {
        {QStringLiteral("4.9+1"), "HM9_4.9+1"},
        {QStringLiteral("4.67+153_rc-2"), "HM9_4.67+153_rc-2"},
        {std::nullopt, "HM9_0"},
        {QString(), "HM9_0"},
        {QStringLiteral("4.9\r\nX-Evil: 1"), "HM9_0"},
        {QStringLiteral("4.9 beta"), "HM9_0"},
        {QString(33, QLatin1Char('1')), "HM9_0"},
        {QString(32, QLatin1Char('1')), "HM9_11111111111111111111111111111111"},
    };
    for (const auto& [version, expected] : cases)
        EXPECT_EQ(FirmwareEndpoint::versionHeader(version), QString::fromLatin1(expected));
}

}  // namespace
