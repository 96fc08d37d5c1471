// One command over the local road through the command path (CommunicationService::send_v2, as the
// hub's probe sends it: local only, an address, no module id), against a bare HTTP POST of the same
// body to the same peer with a plain QNetworkAccessManager, interleaved in the same loop.
//
// Counter: "x_post" is the command path's time over the bare POST's time in this run (goal: <= 2).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <chrono>
#include <functional>

#include "BenchWorld.h"
#include "commands/CommunicationService.h"
#include "link/JRPC.h"
#include "platform/PrefContainer.h"
#include "platform/SecureStore.h"
#include "registry/Registry.h"
#include "startup/Registration.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

const QByteArray kAnswer =
    R"({"method":"status.get","params":{"mid":"A1B2C3D4","uptime":86400,"rssi":-61,"douts":5,"dins":2}})";

// A module's HTTP JSON-RPC endpoint: answers every POST with the same reply, keeping connections open.
class Peer final {
public:
    Peer() {
        _server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = _server.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, s, [s, buffer] {
                    buffer->append(s->readAll());
                    for (;;) {
                        const qsizetype end = buffer->indexOf("\r\n\r\n");
                        if (end < 0) return;
                        qsizetype length = 0;
                        for (const QByteArray& line : buffer->left(end).split('\n')) {
                            const QByteArray l = line.trimmed().toLower();
                            if (l.startsWith("content-length:")) length = l.mid(15).trimmed().toLongLong();
                        }
                        if (buffer->size() < end + 4 + length) return;
                        buffer->remove(0, end + 4 + length);
                        s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                 QByteArray::number(kAnswer.size()) + "\r\n\r\n" + kAnswer);
                    }
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(_server.serverPort()); }

private:
    QTcpServer _server;
};

bool waitUntil(const std::function<bool()>& done, int ms = 10000) {
    const auto end = SteadyClock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (SteadyClock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The program's wiring of the link, the HTTP client, the account services and the command path.
class World final {
public:
    World() {
        auto& r = bench::freshRegistry(_dir.path());
        registerShell(r);
        registerLink(r);
        registerPackets(r);
        registerSupport(r);
        registerApi(r);
        registerAccount(r);
        registerCommands(r);
        _nam.setProxy(QNetworkProxy::NoProxy);
    }

    // One command through the command path; false when no reply came.
    bool viaCommandPath() {
        bool done = false;
        bool ok = false;
        auto run = [&]() -> QCoro::Task<void> {
            SendOptions options;
            options.prompt_local_auth = false;
            QCoro::Task<std::optional<Json>> sending =
                CommunicationService::send_v2(JRPC::status_get(), true, false, peer.address(), options);
            const std::optional<Json> reply = co_await std::move(sending);
            ok = reply && reply->contains("params");
            done = true;
        };
        QCoro::Task<void> task = run();
        return waitUntil([&] { return done; }) && ok;
    }

    // The same body posted with a bare network manager; false when no reply came.
    bool barePost() {
        QNetworkRequest request(
            QUrl(QStringLiteral("http://") + peer.address() + QStringLiteral("/api/rpc")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply* reply = _nam.post(request, json::dump(JRPC::status_get()));
        const bool finished = waitUntil([&] { return reply->isFinished(); });
        const bool ok = finished && json::parse(reply->readAll()).is_object();
        reply->deleteLater();
        return ok;
    }

    Peer peer;

private:
    QTemporaryDir _dir;
    QNetworkAccessManager _nam;
};

double secondsOf(const std::function<bool()>& work, bool& ok) {
    const auto t0 = SteadyClock::now();
    ok = work() && ok;
    return std::chrono::duration<double>(SteadyClock::now() - t0).count();
}

void BM_LocalCommandRoundTrip(benchmark::State& state) {
    World world;
    bool ok = true;
    // Warm both connections first.
    world.viaCommandPath();
    world.barePost();
    double path = 0;
    double bare = 0;
    for (auto _ : state) {
        path += secondsOf([&] { return world.viaCommandPath(); }, ok);
        bare += secondsOf([&] { return world.barePost(); }, ok);
    }
    if (!ok) state.SkipWithError("a command got no reply");
    state.counters["x_post"] = bare > 0 ? path / bare : 0;
    state.counters["path_us"] = benchmark::Counter(path * 1e6 / static_cast<double>(state.iterations()));
    state.counters["post_us"] = benchmark::Counter(bare * 1e6 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_LocalCommandRoundTrip)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    LogA::configure(LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
