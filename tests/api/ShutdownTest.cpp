// Requests still in flight when the program shuts down: each caller finishes, as cancelled, while
// every service still exists, and nothing is left waiting.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <vector>

#include "api/HttpClient.h"
#include "api/HttpRequestInterceptor.h"
#include "registry/Registry.h"
#include "testkit/GlobalState.h"
#include "testkit/TestUtil.h"
#include "utils/Async.h"

namespace {

// A peer that takes connections and never answers.
class SilentPeer {
public:
    // The server listens on any free local port. Every accepted socket is kept open and never
    // read, so a request to it hangs until it is cancelled.
    SilentPeer() {
        _server.listen(QHostAddress::LocalHost);
        QObject::connect(&_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = _server.nextPendingConnection()) _held.push_back(s);
        });
    }
    QUrl url() const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/api/slow").arg(_server.serverPort()));
    }
    // connections counts the accepted sockets, so zero proves that no request left.
    int connections() const { return static_cast<int>(_held.size()); }

private:
    QTcpServer _server;
    std::vector<QTcpSocket*> _held;
};

// A service registered after the HTTP client (so destroyed before it) that waits for one answer.
class Waiter final {
public:
    // The test shares the Outcome by pointer, so it outlives the Waiter, which shutdown destroys.
    struct Outcome {
        bool finished = false;
        bool waiterExisted = false;
        HttpFailureKind failure = HttpFailureKind::none;
    };
    explicit Waiter(std::shared_ptr<Outcome> outcome) : _outcome(std::move(outcome)) {}
    void start(const QUrl& url) { spawn(wait(url, _outcome)); }

private:
    // After the await resumes, wait records whether Waiter is still registered, which shows
    // whether the answer came before services were torn down.
    static QCoro::Task<void> wait(QUrl url, std::shared_ptr<Outcome> outcome) {
        QCoro::Task<HttpResponse> sending = Registry::I().get<HttpClient>().send("GET", url, {});
        const HttpResponse r = co_await std::move(sending);
        outcome->finished = true;
        outcome->waiterExisted = Registry::I().has<Waiter>();
        outcome->failure = r.failure;
    }
    std::shared_ptr<Outcome> _outcome;
};

class ShutdownTest : public ::testing::Test {
protected:
    void SetUp() override { resetGlobalState(); }
    void TearDown() override { resetGlobalState(); }
};

// The HTTP client is registered before Waiter. waitUntil ensures the request has reached the peer
// before shutdown. Shutdown must then resume the waiting coroutine with cancelled while Waiter
// still exists.
TEST_F(ShutdownTest, ARequestInFlightEndsAsCancelledBeforeAnyServiceIsDestroyed) {
    SilentPeer peer;
    auto& r = Registry::I();
    r.add(
        std::make_unique<HttpClient>(std::function<QString()>{}, std::make_unique<HttpRequestInterceptor>()));
    auto outcome = std::make_shared<Waiter::Outcome>();
    r.add(std::make_unique<Waiter>(outcome))->start(peer.url());
    ASSERT_TRUE(waitUntil([&] { return peer.connections() > 0; }));
    EXPECT_FALSE(outcome->finished);

    r.shutdown();
    EXPECT_TRUE(outcome->finished);
    EXPECT_TRUE(outcome->waiterExisted);
    EXPECT_EQ(outcome->failure, HttpFailureKind::cancelled);
}

// Once onShutdown has run, send completes at once as cancelled and opens no connection to the
// peer.
TEST_F(ShutdownTest, ARequestAfterShutdownBeganFailsAtOnce) {
    SilentPeer peer;
    HttpClient http({}, std::make_unique<HttpRequestInterceptor>());
    http.onShutdown();
    const HttpResponse r = runTask(http.send("GET", peer.url(), {}));
    EXPECT_EQ(r.failure, HttpFailureKind::cancelled);
    EXPECT_EQ(peer.connections(), 0);
}

}  // namespace
