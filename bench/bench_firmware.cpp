// An 8 MiB firmware download through UploadService (a client of its own per transfer, the stall
// timer, the size cap and the progress callback on every chunk) against a bare QNetworkAccessManager
// GET of the same bytes from the same loopback server, in the same run. The counter x_bare is the
// ratio of the two.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <chrono>
#include <functional>

#include "firmware/FirmwareEndpoint.h"
#include "firmware/UploadService.h"
#include "utils/LogA.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// 8 × 1024 × 1024 = 8,388,608 bytes. A run counts only if both paths hand back exactly this many.
constexpr qint64 kImageBytes = 8 * 1024 * 1024;

// The firmware endpoint on loopback: every GET gets the image with its length, then the connection
// closes (as the backend's firmware endpoint answers).
class ImageServer final {
public:
    ImageServer() : _image(kImageBytes, 'F') {
        QObject::connect(&_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = _server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // The reply waits for the blank line that ends the request head. The
                    // "answered" property stops a socket that sends more bytes later from getting
                    // a second copy of the image.
                    if (!s->readAll().contains("\r\n\r\n") || s->property("answered").toBool()) return;
                    s->setProperty("answered", true);
                    s->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n"
                        "Content-Length: " +
                        QByteArray::number(_image.size()) + "\r\n\r\n");
                    s->write(_image);
                    // The client reads until the connection closes, as the header says, and the
                    // disconnected connection above then deletes the socket.
                    s->disconnectFromHost();
                });
            }
        });
        // Port 0 lets the system pick a free port, which url() reads back through serverPort().
        _server.listen(QHostAddress::LocalHost, 0);
    }
    QUrl url() const {
        return *FirmwareEndpoint::latestUrl(QStringLiteral("http://127.0.0.1:%1").arg(_server.serverPort()));
    }

private:
    QTcpServer _server;
    QByteArray _image;
};

// Runs the Qt event loop in slices of at most 5 ms until done() holds. It gives up after 30
// seconds, so a stalled transfer fails the run instead of hanging it.
bool waitUntil(const std::function<bool()>& done) {
    const auto end = SteadyClock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (SteadyClock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

bool viaUploadService(const QUrl& url) {
    qint64 seen = 0;
    bool done = false;
    qint64 size = 0;
    auto run = [&]() -> QCoro::Task<void> {
        QCoro::Task<QByteArray> t = UploadService::download(
            url, nullptr, {{QStringLiteral("x-esp8266-version"), QStringLiteral("HM9_4.9+1")}},
            [&seen](qint64 received, qint64) { seen = received; });
        // Any exception from the download is swallowed and done is still set. A failure then shows
        // as size or seen not matching kImageBytes.
        try {
            const QByteArray image = co_await std::move(t);
            size = image.size();
        } catch (...) {
        }
        done = true;
    };
    // The returned task must stay alive while waitUntil drives the event loop that resumes the
    // coroutine.
    auto task = run();
    // Success needs all three: completion within 30 s, the whole image, and a last progress call
    // that reported every byte.
    return waitUntil([&] { return done; }) && size == kImageBytes && seen == kImageBytes;
}

bool viaBareGet(const QUrl& url) {
    // A client per transfer too, so both pay for their connection.
    QNetworkAccessManager nam;
    QNetworkRequest request(url);
    request.setRawHeader("x-esp8266-version", "HM9_4.9+1");
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply* reply = nam.get(request);
    QByteArray body;
    // Reading on each readyRead, plus once more after finishing, collects any bytes still buffered
    // at the end.
    QObject::connect(reply, &QNetworkReply::readyRead, [&] { body.append(reply->readAll()); });
    const bool finished = waitUntil([&] { return reply->isFinished(); });
    body.append(reply->readAll());
    // deleteLater takes effect only on a later pass of the event loop, so reply is still valid for
    // the error check below.
    reply->deleteLater();
    return finished && reply->error() == QNetworkReply::NoError && body.size() == kImageBytes;
}

double secondsOf(const std::function<bool()>& work, bool& ok) {
    const auto t0 = SteadyClock::now();
    // ok only ever goes from true to false, so one bad transfer marks the whole benchmark as
    // failed.
    ok = work() && ok;
    return std::chrono::duration<double>(SteadyClock::now() - t0).count();
}

void BM_FirmwareDownload8MiB(benchmark::State& state) {
    ImageServer server;
    const QUrl url = server.url();
    bool ok = true;
    // These warm-up runs are untimed and unchecked, so the first connection costs stay out of the
    // measured iterations.
    viaUploadService(url);
    viaBareGet(url);
    double path = 0;
    double bare = 0;
    for (auto _ : state) {
        path += secondsOf([&] { return viaUploadService(url); }, ok);
        bare += secondsOf([&] { return viaBareGet(url); }, ok);
    }
    if (!ok) state.SkipWithError("a download did not bring the whole image");
    // For example, 2.4 s through the service against 2.0 s bare gives x_bare = 1.2. The guard
    // avoids dividing by zero.
    state.counters["x_bare"] = bare > 0 ? path / bare : 0;
    // This is the mean per iteration: 2.4 s over 20 iterations gives 120 ms.
    state.counters["service_ms"] = benchmark::Counter(path * 1e3 / static_cast<double>(state.iterations()));
    state.counters["bare_ms"] = benchmark::Counter(bare * 1e3 / static_cast<double>(state.iterations()));
}
// MinTime(1.0) makes the library repeat iterations until at least one second has been measured.
BENCHMARK(BM_FirmwareDownload8MiB)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    LogA::configure(LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
