// A pushed state through the client's own path, against a bare parse of the same bytes in the same
// run. The hub is wired as the program wires it (both roads, the credential service, the account
// services and the packet router), with a device list of 10 or 1,000 modules; one module socket and
// the backend socket are connected to a small peer on 127.0.0.1. Each iteration hands the frame to
// the socket exactly where the WebSocket layer delivers it (the client socket's text signal), so the
// measured path is the program's: the socket's reply matching, the road (on the local road the
// identity check), the hub and the packet router with its packet log and the packet stream
// (WsHub::wsStream). The router does not write pushed states into the store yet, and the module-list
// rebuild after a packet is not part of this path.
//
// Counters: "x_parse" is the path's time over a bare nlohmann parse of the same bytes (the JSON
// library every wire record uses), "x_qjson" over QJsonDocument::fromJson of the same bytes; both
// baselines run interleaved with the path in the same loop.
//
// Also: a reply that completes a waiting request, through the socket's matching alone.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QWebSocketServer>
#include <chrono>
#include <functional>
#include <memory>

#include "BenchWorld.h"
#include "account/Auth.h"
#include "link/LocalNetworkAccess.h"
#include "link/PeerFrame.h"
#include "link/ReplyRouter.h"
#include "link/WebsocketAuto.h"
#include "link/WsBackendRoad.h"
#include "link/WsHub.h"
#include "link/WsLocalRoad.h"
#include "models/UserModel.h"
#include "models/WSData.h"
#include "platform/MDNS_Service.h"
#include "platform/PrefContainer.h"
#include "platform/SecureStore.h"
#include "registry/Registry.h"
#include "startup/Registration.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

const QString kMid = QStringLiteral("A1B2C3D4");

const QString kReply = QStringLiteral(
    R"({"header":{"type":"RESP","src":"A1B2C3D4","dst":"U1:phone","seq":12,"cid":"abcdefghijklmnop"},)"
    R"("payload":{"method":"config.get","params":{"mid":"A1B2C3D4","t":20,"name":"Garden","v":"4.41+124",)"
    R"("relays":[{"n":"Valve 1","ic":3,"ss":0},{"n":"Valve 2","ic":3,"ss":0},{"n":"Pump","ic":7,"ss":1}],)"
    R"("inputs":[{"n":"Rain","ic":2},{"n":"Level","ic":4}],"rc":3,"ic":2,"cf":13,"tz_off":12600}}})");

// A state as a module pushes it, in the current (envelope) form.
const QString kPush = QStringLiteral(
    R"({"header":{"type":"NTF","src":"A1B2C3D4"},"payload":{"method":"NotifyData","params":{"t":"state",)"
    R"("mid":"A1B2C3D4","douts":5,"dins":2,"s":3,"rssi":-61,"uptime":86400,"ts":1715000000,)"
    R"("sensors":[{"i":1,"values":[21.5,40.25],"s":1},{"i":2,"values":[22.0,38.5],"s":1}]}}})");

double secondsOf(const std::function<void()>& work) {
    const auto t0 = SteadyClock::now();
    work();
    return std::chrono::duration<double>(SteadyClock::now() - t0).count();
}

bool waitUntil(const std::function<bool()>& done, int ms = 10000) {
    const auto end = SteadyClock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (SteadyClock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

template <class T>
T runTask(QCoro::Task<T> task) {
    return QCoro::waitFor(std::move(task));
}
void runTask(QCoro::Task<void> task) { QCoro::waitFor(std::move(task)); }

// The peer: any WebSocket path on one port. As the module it answers the identity request; as the
// backend it accepts the relay socket and stays quiet.
class Peer final {
public:
    Peer() : _server(QStringLiteral("bench"), QWebSocketServer::NonSecureMode) {
        _server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&_server, &QWebSocketServer::newConnection, [this] {
            while (QWebSocket* s = _server.nextPendingConnection()) {
                QObject::connect(s, &QWebSocket::textMessageReceived, s, [s](const QString& text) {
                    if (text == QLatin1String("ping")) {
                        s->sendTextMessage(QStringLiteral("pong"));
                        return;
                    }
                    const Json request = json::parse(text);
                    if (!request.is_object() || request.value("method", std::string()) != "config.get" ||
                        !request.contains("id"))
                        return;
                    Json answer = {
                        {"id", request["id"]},
                        {"src", json::toStd(kMid)},
                        {"method", "config.get"},
                        {"params", {{"mid", json::toStd(kMid)}, {"type", 20}, {"nodeName", "Bench"}}}};
                    s->sendTextMessage(json::dumpText(answer));
                });
                QObject::connect(s, &QWebSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(_server.serverPort()); }

private:
    QWebSocketServer _server;
};

// The connected client socket inside a WebsocketAuto.
QWebSocket* openSocketOf(WebsocketAuto* ws) {
    if (!ws) return nullptr;
    for (QWebSocket* s : ws->findChildren<QWebSocket*>())
        if (s->state() == QAbstractSocket::ConnectedState) return s;
    return nullptr;
}

// The program's link wiring with `modules` modules in the device list, one of them on a proved
// local socket, and a signed-in user on the backend socket.
class World final {
public:
    explicit World(int modules) : modules(modules) {
        auto& r = bench::freshRegistry(_dir.path());
        registerShell(r);
        registerLink(r);
        registerPackets(r);
        registerSupport(r);
        registerApi(r);
        registerAccount(r);
        r.add<LocalNetworkAccess>(std::make_unique<bench::SilentDiscovery>());
        hub = &r.get<WsHub>();
        QObject::connect(hub, &WsHub::wsStream, hub, [this](const WSData& d) {
            if (d.payload) ++published;
        });

        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < modules; ++i) {
            WsListEntry e;
            e.mid = i == 0 ? kMid : QStringLiteral("MOD%1").arg(100000 + i);
            e.detection = i == 0 ? Detection::manualIp : Detection::mdns;
            if (i == 0) e.ip = *(e.manualIp = _peer.address());
            e.show = true;
            e.firstSeen = e.lastUpdated = now;
            hub->devices().put(std::move(e));
        }
        runTask(hub->forRoads().reconcile());
        ready = waitUntil([this] { return hub->isLocalConnected(kMid); });

        runTask(PrefContainer::open(QStringLiteral("dev")))
            ->write(QStringLiteral("state.server_url"),
                    json::toStd(QStringLiteral("http://") + _peer.address()));
        UserModel user;
        user.uid = QStringLiteral("u1");
        user.token = QStringLiteral("bench-token");
        r.get<Auth>().setCurrentUser(user);
        runTask(r.get<WsBackendRoad>().ensureBackendConnected());
        ready = ready && waitUntil([this] { return hub->isBackendConnected(); });

        const auto clients = r.get<WsLocalRoad>().localClients();
        localSocket = clients.empty() ? nullptr : openSocketOf(clients.front()->socket);
        backendSocket = openSocketOf(r.get<WsBackendRoad>().socket());
        ready = ready && localSocket && backendSocket;
    }

    const int modules;
    WsHub* hub = nullptr;
    QWebSocket* localSocket = nullptr;
    QWebSocket* backendSocket = nullptr;
    bool ready = false;
    int64_t published = 0;

private:
    QTemporaryDir _dir;
    Peer _peer;
};

std::unique_ptr<World> current;

World& world(int modules) {
    if (!current || current->modules != modules) {
        current.reset();
        current = std::make_unique<World>(modules);
    }
    return *current;
}

// The pushed state on one road (0 local, 1 backend) with range(1) modules.
void BM_PushedState(benchmark::State& state) {
    World& w = world(static_cast<int>(state.range(1)));
    if (!w.ready) {
        state.SkipWithError("the sockets did not come up");
        return;
    }
    QWebSocket* socket = state.range(0) == 0 ? w.localSocket : w.backendSocket;
    const QByteArray bytes = kPush.toUtf8();
    const int64_t before = w.published;
    double work = 0, parse = 0, qjson = 0;
    for (auto _ : state) {
        parse += secondsOf([&] { benchmark::DoNotOptimize(json::parse(bytes)); });
        work += secondsOf([&] { Q_EMIT socket->textMessageReceived(kPush); });
        qjson += secondsOf([&] { benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes)); });
    }
    if (w.published - before != static_cast<int64_t>(state.iterations()))
        state.SkipWithError("not every frame reached the packet stream");
    state.counters["x_parse"] = work / parse;
    state.counters["x_qjson"] = work / qjson;
    state.counters["path_ns"] = work * 1e9 / static_cast<double>(state.iterations());
    state.counters["parse_ns"] = parse * 1e9 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PushedState)
    ->ArgNames({"backend", "modules"})
    ->Args({0, 10})
    ->Args({1, 10})
    ->Args({0, 1000})
    ->Args({1, 1000})
    ->Unit(benchmark::kMicrosecond);

// A reply that completes a waiting request: the socket's decoding and its reply matching.
void BM_ReplyThroughMatching(benchmark::State& state) {
    ReplyRouter router;
    const QString key = QStringLiteral("A1B2C3D4-12");
    const QByteArray bytes = kReply.toUtf8();
    double work = 0, parse = 0;
    for (auto _ : state) {
        parse += secondsOf([&] { benchmark::DoNotOptimize(json::parse(bytes)); });
        auto pending = router.add(key);
        work += secondsOf([&] { benchmark::DoNotOptimize(router.route(PeerFrame::fromText(kReply))); });
    }
    state.counters["x_parse"] = work / parse;
}
BENCHMARK(BM_ReplyThroughMatching)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    LogA::setConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    current.reset();
    Registry::I().clearForTests();
    return 0;
}
