// The rule switch of a protocol-0 module: Handlers::ift_upsert with the rule as its card showed it and
// only "e" changed, as the rule list's switch calls it, with 12 and 1,000 cached rules. Such a module
// takes its rules only as one whole list, so every switch reads the cached list in the module's write
// turn, sends all of it as "iftt.set" and, on the good reply, caches it and rebuilds the module list.
//
// The module is a peer on 127.0.0.1 that serves the local socket (its identity, pongs) and the
// JSON-RPC endpoint from a thread of its own, so that its reading and answering is not the UI
// thread's work; the program reaches it through its own wiring (the register functions), the hub's
// proved local socket and the command path, as a module on the local network. Each switch flips the
// same rule, so consecutive switches alternate between enabling and disabling it; a switch whose
// module did not end with the switched list (the peer's last "iftt.set" and the cached collection)
// fails the benchmark.
//
// Counters, per switch: "ui_us" is the UI thread's CPU time (CLOCK_THREAD_CPUTIME_ID) from the call
// until the switch's task completed, the time column the same; "bare_us" the same clock over reading
// the cached collection record and writing it back through the store (IDb::doc, DataDao::set), which
// no switch can avoid; "x_bare" their ratio in this run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QWebSocket>
#include <QWebSocketServer>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "BenchTask.h"
#include "BenchWorld.h"
#include "automation/IFTTM.h"
#include "automation/RuleEditorLogic.h"
#include "daos/DataDao.h"
#include "db/DocumentDb.h"
#include "db/IDb.h"
#include "handlers/Handlers.h"
#include "home/ModuleListModel.h"
#include "link/HubRoads.h"
#include "link/LocalNetworkAccess.h"
#include "link/WsHub.h"
#include "models/ModuleVM.h"
#include "platform/Clock.h"
#include "platform/MDNS_Service.h"
#include "platform/PrefContainer.h"
#include "platform/SecureStore.h"
#include "registry/Registry.h"
#include "startup/Registration.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

const QString kMid = QStringLiteral("M1");
const QString kRulesKey = QStringLiteral("M1-ifts");

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The UI thread's CPU time of `work`, in seconds.
double uiSecondsOf(const std::function<void()>& work) {
    const double start = threadCpuSeconds();
    work();
    return threadCpuSeconds() - start;
}

bool waitUntil(const std::function<bool()>& done, int ms = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Runs the events that are due for `ms`: what a set-up step started ends before anything is timed.
void settle(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    waitUntil([&] { return std::chrono::steady_clock::now() >= end; }, ms + 1000);
}

// A protocol-0 module's configuration as it stores it (the repeat period's firmware).
Json moduleConfig() {
    return Json{
        {"mid", kMid.toStdString()}, {"type", 20}, {"nodeName", "Garden"}, {"rc", 4}, {"v", "4.41+124"}};
}

// Rule `id` in the legacy form the module holds: two condition groups (an input and a time window, or
// an output) and four actions (an output on, a delay, the output off, a notification).
Json legacyRule(int64_t id) {
    const int64_t input = id % 4;
    const int64_t output = (id + 1) % 4;
    const Json inputAndWindow =
        Json::array({Json{{"t", 1}, {"i", input}, {"v", 1}},
                     Json{{"t", 50}, {"st", 3600 + 60 * id}, {"et", 7200}, {"dw", 127}}});
    const Json outputOn = Json::array({Json{{"t", 2}, {"i", output}, {"v", 1}}});
    const Json thens =
        Json::array({Json{{"t", 1}, {"i", output}, {"s", 1}}, Json{{"t", 20}, {"del", 60 + id % 30}},
                     Json{{"t", 1}, {"i", output}, {"s", 0}},
                     Json{{"t", 2}, {"message", "Rule " + std::to_string(id) + " ran"}}});
    const Json current{{"i", id},
                       {"n", "Rule " + std::to_string(id)},
                       {"e", id % 3 == 0 ? 0 : 1},
                       {"rp", 300},
                       {"ifs", Json::array({inputAndWindow, outputOn})},
                       {"thens", thens}};
    return IFTTM::fromMap(current).toMap_v0();
}

// The protocol-0 module: its local socket "/ws" (its identity to "config.get", "pong" to "ping") and
// POST "/api/rpc" on one port of 127.0.0.1, served from a thread of its own. It holds its rule list
// as the module does: "iftt.set" replaces it, "ift.get_all" answers it.
class ModulePeer final {
public:
    ModulePeer() {
        _thread.start();
        _home.moveToThread(&_thread);
        QMetaObject::invokeMethod(
            &_home,
            [this] {
                _server = new QTcpServer;
                _sockets = new QWebSocketServer(QStringLiteral("module"), QWebSocketServer::NonSecureMode);
                QObject::connect(_server, &QTcpServer::newConnection, _server, [this] {
                    while (QTcpSocket* s = _server->nextPendingConnection()) take(s);
                });
                QObject::connect(_sockets, &QWebSocketServer::newConnection, _sockets, [this] {
                    while (QWebSocket* ws = _sockets->nextPendingConnection()) talk(ws);
                });
                _server->listen(QHostAddress::LocalHost, 0);
                _port = _server->serverPort();
            },
            Qt::BlockingQueuedConnection);
    }
    ~ModulePeer() {
        QMetaObject::invokeMethod(
            &_home,
            [this] {
                delete _sockets;
                delete _server;
            },
            Qt::BlockingQueuedConnection);
        _thread.quit();
        _thread.wait();
    }
    ModulePeer(const ModulePeer&) = delete;
    ModulePeer& operator=(const ModulePeer&) = delete;

    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(_port); }

    // The list the module holds.
    void setRules(Json legacy) {
        const std::lock_guard<std::mutex> lock(_mutex);
        _rules = std::move(legacy);
    }
    Json rules() const {
        const std::lock_guard<std::mutex> lock(_mutex);
        return _rules;
    }
    // The "iftt.set" requests received so far.
    int writes() const {
        const std::lock_guard<std::mutex> lock(_mutex);
        return _writes;
    }

private:
    // A new connection: a socket upgrade goes to the WebSocket server, anything else is HTTP.
    void take(QTcpSocket* s) {
        auto buffer = std::make_shared<QByteArray>();
        auto reading = std::make_shared<QMetaObject::Connection>();
        *reading = QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer, reading] {
            if (buffer->isEmpty()) {
                if (s->bytesAvailable() < 4) return;
                if (s->peek(4) == "GET ") {
                    QObject::disconnect(*reading);
                    _sockets->handleConnection(s);
                    return;
                }
            }
            buffer->append(s->readAll());
            serveHttp(*s, *buffer);
        });
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }

    void serveHttp(QTcpSocket& s, QByteArray& buffer) {
        for (;;) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0) return;
            qsizetype length = 0;
            for (const QByteArray& line : buffer.left(end).split('\n')) {
                const QByteArray l = line.trimmed().toLower();
                if (l.startsWith("content-length:")) length = l.mid(15).trimmed().toLongLong();
            }
            if (buffer.size() < end + 4 + length) return;
            const QByteArray body = buffer.mid(end + 4, length);
            buffer.remove(0, end + 4 + length);
            const QByteArray text = QByteArray::fromStdString(answer(body.toStdString()).dump());
            s.write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                    QByteArray::number(text.size()) + "\r\n\r\n" + text);
        }
    }

    void talk(QWebSocket* ws) {
        QObject::connect(ws, &QWebSocket::textMessageReceived, ws, [this, ws](const QString& text) {
            if (text == QLatin1String("ping")) {
                ws->sendTextMessage(QStringLiteral("pong"));
                return;
            }
            const Json request = Json::parse(text.toStdString(), nullptr, false);
            if (request.is_object() && request.value("method", std::string()) == "config.get" &&
                request.contains("id"))
                ws->sendTextMessage(QString::fromStdString(answer(request).dump()));
        });
        QObject::connect(ws, &QWebSocket::disconnected, ws, &QObject::deleteLater);
    }

    Json answer(const std::string& body) { return answer(Json::parse(body, nullptr, false)); }

    Json answer(const Json& request) {
        const std::string method = request.is_object() ? request.value("method", std::string()) : "";
        Json out{{"src", kMid.toStdString()}, {"method", method}};
        if (request.is_object() && request.contains("id")) out["id"] = request["id"];
        const Json params = request.is_object() ? request.value("params", Json::object()) : Json::object();
        if (method == "config.get") {
            out["params"] = moduleConfig();
        } else if (method == "status.get") {
            out["params"] = {{"mid", kMid.toStdString()}, {"time", Clock::nowMs() / 1000}};
        } else if (method == "time.set") {
            out["params"] = Json::object();
        } else if (method == "iftt.set") {
            const std::lock_guard<std::mutex> lock(_mutex);
            _rules = params.value("iftts", Json::array());
            ++_writes;
            out["params"] = {{"success", true}};
        } else if (method == "ift.get_all") {
            const std::lock_guard<std::mutex> lock(_mutex);
            out["params"] = {{"iftts", _rules}};
        } else {
            out["error"] = {{"code", -32601}, {"message", "Method not found"}};
        }
        return out;
    }

    QThread _thread;
    QObject _home;
    QTcpServer* _server = nullptr;
    QWebSocketServer* _sockets = nullptr;
    quint16 _port = 0;
    mutable std::mutex _mutex;
    Json _rules = Json::array();
    int _writes = 0;
};

// The program's wiring of the store, the link, the account services, the command path, the module
// list and the handlers over a data folder of its own, with the module's local socket proved.
class World final {
public:
    World() {
        auto& r = bench::freshRegistry(_dir.path());
        for (const char* name : {PrefContainer::kDefault, "dev", "ws_hub", "demo_mode"})
            bench::finish(PrefContainer::open(QString::fromLatin1(name)));
        auto db = std::make_unique<DocumentDb>();
        bench::finish(db->init());
        registerStore(r, std::move(db));
        registerShell(r);
        registerLink(r);
        registerPackets(r);
        registerSupport(r);
        registerApi(r);
        registerAccount(r);
        registerCommands(r);
        registerHome(r);
        registerHandlers(r);
        r.add<LocalNetworkAccess>(std::make_unique<bench::SilentDiscovery>());

        // The module as the program stores it: its configuration, a state, and no rules yet.
        IDb& idb = r.get<IDb>();
        bench::finish(idb.setData(QStringLiteral("configs"), moduleConfig(), kMid));
        bench::finish(idb.setData(QStringLiteral("states"), Json{{"mid", kMid.toStdString()}}, kMid));

        WsHub& hub = r.get<WsHub>();
        WsListEntry e;
        e.mid = kMid;
        e.ip = peer.address();
        e.manualIp = peer.address();
        e.detection = Detection::manualIp;
        e.show = true;
        e.firstSeen = e.lastUpdated = Clock::now().toUTC();
        hub.devices().put(std::move(e));
        bench::finish(hub.forRoads().reconcile());
        connected = waitUntil([&hub] { return hub.isLocalConnected(kMid); });
        settle(300);
    }

    ~World() { Registry::I().clearForTests(); }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Caches `count` rules and gives the module the same list; true when the module list shows the
    // module as a reachable protocol-0 module with them.
    bool putRules(int count) {
        Json items = Json::array();
        for (int64_t id = 1; id <= count; ++id) items.push_back(legacyRule(id));
        peer.setRules(items);
        Json record{
            {"t", "ifts"}, {"mid", kMid.toStdString()}, {"_v", nullptr}, {"_c", count}, {"items", items}};
        bench::finish(Registry::I().get<IDb>().setData(QStringLiteral("datas"), record, kRulesKey));
        bench::finish(Registry::I().get<ModuleListModel>().rebuild());
        settle(100);
        const ModuleVmPtr m = module();
        return m && m->api_version == 0 && m->local_status == WSReconnectStatus::connected && m->ifts &&
               static_cast<int>(m->ifts->size()) == count;
    }

    ModuleVmPtr module() const { return Registry::I().get<ModuleListModel>().findByMid(kMid); }

    // The cached rule list; none when there is none.
    std::optional<Json> cachedItems() const {
        const std::optional<Json> record =
            bench::finish(Registry::I().get<IDb>().doc(QStringLiteral("datas"), kRulesKey));
        if (!record || !record->contains("items")) return std::nullopt;
        return (*record)["items"];
    }

    ModulePeer peer;
    bool connected = false;

private:
    QTemporaryDir _dir;
};

std::unique_ptr<World> g_world;

World& world() {
    if (!g_world) g_world = std::make_unique<World>();
    return *g_world;
}

// One switch of the rule at `at`, as the rule list's switch makes it: the rule as its card shows it
// (read from the cached list) and the opposite "e". Returns the "e" it asked for and sets `ui` to the
// UI thread's CPU time of the call; none when the handler did not take the change.
std::optional<int64_t> switchRule(World& w, std::size_t at, double& ui) {
    const std::optional<Json> items = w.cachedItems();
    if (!items || items->size() <= at) return std::nullopt;
    const IFTTM stored = IFTTM::fromMap((*items)[at]);
    const bool enable = stored.e.value_or(0) == 0;
    const ModuleVmPtr module = w.module();
    if (!module) return std::nullopt;
    IFTTM rule = rule_edit::withEnabled(stored, enable);
    auto opened = std::make_shared<const Json>(stored.toMap());
    bool ok = false;
    ui = uiSecondsOf(
        [&] { ok = bench::finish(Handlers::ift_upsert(module, std::move(rule), std::move(opened))); });
    if (!ok) return std::nullopt;
    return enable ? 1 : 0;
}

// Whether the module and the cache both ended with `count` rules, the one at `at` with "e" `e`.
bool endedWith(World& w, std::size_t count, std::size_t at, int64_t e) {
    const Json sent = w.peer.rules();
    const std::optional<Json> cached = w.cachedItems();
    return sent.is_array() && sent.size() == count && sent[at].value("e", int64_t(-1)) == e && cached &&
           *cached == sent;
}

void BM_P0RuleSwitch(benchmark::State& state) {
    World& w = world();
    const int count = static_cast<int>(state.range(0));
    if (!w.connected) {
        state.SkipWithError("the module's local socket was not proved");
        return;
    }
    if (!w.putRules(count)) {
        state.SkipWithError("the module list does not show the protocol-0 module with its rules");
        return;
    }
    const std::size_t at = static_cast<std::size_t>(count / 2);
    // Two switches first: the connection to the module is open and the rule is back as it was.
    for (int i = 0; i < 2; ++i) {
        double ignored = 0;
        if (!switchRule(w, at, ignored)) {
            state.SkipWithError("a warm-up switch failed");
            return;
        }
    }
    settle(50);
    IDb& idb = Registry::I().get<IDb>();
    DataDao& dao = Registry::I().get<DataDao>();
    double ui = 0, bare = 0;
    for (auto _ : state) {
        bare += uiSecondsOf([&] {
            std::optional<Json> record = bench::finish(idb.doc(QStringLiteral("datas"), kRulesKey));
            if (record) bench::finish(dao.set(std::move(*record), kRulesKey));
        });
        const int writesBefore = w.peer.writes();
        double one = 0;
        const std::optional<int64_t> e = switchRule(w, at, one);
        state.SetIterationTime(one);
        ui += one;
        if (!e || w.peer.writes() != writesBefore + 1 ||
            !endedWith(w, static_cast<std::size_t>(count), at, *e)) {
            state.SkipWithError("the module did not end with the switched list");
            return;
        }
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["ui_us"] = ui * 1e6 / n;
    state.counters["bare_us"] = bare * 1e6 / n;
    state.counters["x_bare"] = bare > 0 ? ui / bare : 0;
}
BENCHMARK(BM_P0RuleSwitch)->Arg(12)->Iterations(400)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_P0RuleSwitch)->Arg(1000)->Iterations(40)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    LogA::configure(LogLevel::Warning);
    LogA::setConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_world.reset();
    return 0;
}
