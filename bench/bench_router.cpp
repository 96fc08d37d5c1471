// One pushed state through the packet router, the incoming state guard, the store and the module
// list rebuild that the hub's packet callback runs, against a bare parse of the same bytes in the
// same run, with 10 and 1,000 protocol-1 modules in the store. The state comes from the backend in
// envelope form with its own, ever newer "uat" and the counters the store already holds, so the
// guard stores it and the collection sync reads the stored versions and pulls nothing. The program's
// wiring is used as it is (the start-up's register functions, the hub started with the program's
// packet callback); no user is signed in and discovery finds nothing, so nothing leaves the process.
//
// Counters: "x_parse" is the path's time over a bare nlohmann parse of the same bytes (the JSON
// library every wire record uses), "x_qjson" over QJsonDocument::fromJson of them; "path_ns" the
// path's time per packet; "x_parse_cpu" the same ratio of the thread's processor time, without the
// waits for the disk that every durable store write makes ("parse_cpu_ns" and "path_cpu_ns" per
// packet). Each clock reading spans a batch of packets. With "list" 0 the hub runs no packet callback:
// router, guard and store alone.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "BenchWorld.h"
#include "daos/StateDao.h"
#include "db/DbCodec.h"
#include "db/DocumentDb.h"
#include "db/FileWorker.h"
#include "home/ModuleListModel.h"
#include "link/LocalNetworkAccess.h"
#include "link/PeerFrame.h"
#include "link/WsHub.h"
#include "models/StateM.h"
#include "packets/PacketRouter.h"
#include "platform/MDNS_Service.h"
#include "platform/PrefContainer.h"
#include "platform/SecureStore.h"
#include "registry/Registry.h"
#include "startup/PacketCallback.h"
#include "startup/Registration.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

const QString kSource = QStringLiteral("wss://backend.example/api/v1");

std::string midOf(int i) { return "MOD" + std::to_string(100000 + i); }

double secondsOf(const std::function<void()>& work) {
    const auto t0 = SteadyClock::now();
    work();
    return std::chrono::duration<double>(SteadyClock::now() - t0).count();
}

// The thread's processor time spent in `work`: what is left when waits for the disk are taken out.
double cpuSecondsOf(const std::function<void()>& work) {
    timespec a{}, b{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
    work();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
    return static_cast<double>(b.tv_sec - a.tv_sec) + static_cast<double>(b.tv_nsec - a.tv_nsec) * 1e-9;
}

Json collection(const std::string& mid, const char* kind, int count) {
    Json items = Json::array();
    for (int k = 0; k < count; ++k) items.push_back(Json{{"i", k}, {"n", "Item " + std::to_string(k)}});
    return Json{{"t", kind}, {"_v", nullptr}, {"_c", 3}, {"mid", mid}, {"items", std::move(items)}};
}

// The state module 0 pushes, the n-th time.
QString pushedState(int64_t n) {
    const QString uat =
        QDateTime::fromMSecsSinceEpoch(1'900'000'000'000LL + n, Qt::UTC).toString(Qt::ISODateWithMs);
    Json params = {{"t", "state"},     {"mid", midOf(0)}, {"uat", json::toStd(uat)},
                   {"douts", n % 256}, {"dins", 2},       {"rssi", -61},
                   {"v_c", 3},         {"v_douts", 3},    {"v_dins", 3},
                   {"v_sensors", 3}};
    Json packet = {{"header", {{"type", "NTF"}, {"src", midOf(0)}}},
                   {"payload", {{"method", "NotifyData"}, {"params", std::move(params)}}}};
    return json::dumpText(packet);
}

// A batch of packets: module 0's next states, as texts and as the bytes a bare parse reads.
struct Batch {
    static constexpr int kSize = 16;
    std::vector<QString> texts = std::vector<QString>(kSize);
    std::vector<QByteArray> bytes = std::vector<QByteArray>(kSize);

    // The next states, made while the benchmark's clock is paused.
    void next(benchmark::State& state, int64_t& pushes) {
        state.PauseTiming();
        for (int i = 0; i < kSize; ++i) {
            texts[i] = pushedState(++pushes);
            bytes[i] = texts[i].toUtf8();
        }
        state.ResumeTiming();
    }
    void parseBare() const {
        for (const QByteArray& b : bytes) benchmark::DoNotOptimize(json::parse(b));
    }
};

// The program's wiring over a store of `modules` protocol-1 modules.
class World final {
public:
    World(int modules, bool withList) : modules(modules), withList(withList) {
        auto& r = bench::freshRegistry(_dir.path());
        auto db = std::make_unique<DocumentDb>(_dir.filePath(QStringLiteral("database.db")));
        db->openNow();
        for (int i = 0; i < modules; ++i) {
            const std::string mid = midOf(i);
            const QString key = QString::fromStdString(mid);
            const auto put = [&](const char* store, const QString& k, Json record) {
                QCoro::waitFor(db->setData(QString::fromLatin1(store), std::move(record), k));
            };
            put("datas", key + QStringLiteral("-config"),
                Json{{"t", "config"},
                     {"mid", mid},
                     {"type", 20},
                     {"nodeName", "Garden"},
                     {"_c", 3},
                     {"cf", 0}});
            put("datas", key + QStringLiteral("-douts"), collection(mid, "douts", 8));
            put("datas", key + QStringLiteral("-dins"), collection(mid, "dins", 4));
            put("datas", key + QStringLiteral("-sensors"), collection(mid, "sensors", 0));
            put("states", key,
                Json{{"t", "state"}, {"mid", mid}, {"douts", 0}, {"uat", "2024-05-01T10:00:00.000Z"}});
        }
        registerStore(r, std::move(db));
        registerShell(r);
        registerLink(r);
        registerPackets(r);
        registerSupport(r);
        registerApi(r);
        registerAccount(r);
        registerCommands(r);
        registerHome(r);
        r.add<LocalNetworkAccess>(std::make_unique<bench::SilentDiscovery>());
        router = &r.get<PacketRouter>();
        list = &r.get<ModuleListModel>();
        WsHub::PacketCallback callback;
        if (withList) callback = moduleListPacketCallback();
        QCoro::waitFor(r.get<WsHub>().init(std::move(callback)));
    }

    const int modules;
    const bool withList;
    PacketRouter* router = nullptr;
    ModuleListModel* list = nullptr;

private:
    QTemporaryDir _dir;
};

std::unique_ptr<World> current;

World& world(int modules, bool withList) {
    if (!current || current->modules != modules || current->withList != withList) {
        current.reset();
        current = std::make_unique<World>(modules, withList);
    }
    return *current;
}

// Hands the texts to the router one after another, each when the last one's handling has ended, as
// a socket delivers them, under one wait of the benchmark: a wait of its own for each packet would add
// the event loop's wake-up calls that only the benchmark makes.
QCoro::Task<void> handleOneAfterAnother(PacketRouter& router, const std::vector<QString>& texts,
                                        int64_t& waited) {
    for (const QString& text : texts) {
        QCoro::Task<void> handling = router.handle(PeerFrame::fromText(text), false, kSource);
        if (!handling.isReady()) ++waited;
        co_await std::move(handling);
    }
}

void BM_PushedStateThroughRouter(benchmark::State& state) {
    World& w = world(static_cast<int>(state.range(0)), state.range(1) != 0);
    static int64_t pushes = 0;
    // Reading the thread's processor clock is a system call that costs about a fifth of a bare parse
    // on some machines: each clock reading spans a batch of packets, so that it pads neither side.
    double work = 0, parse = 0, qjson = 0, workCpu = 0, parseCpu = 0;
    int64_t waited = 0;
    Batch batch;
    const std::vector<QString>& texts = batch.texts;
    const std::vector<QByteArray>& bytes = batch.bytes;
    for (auto _ : state) {
        batch.next(state, pushes);
        parse += secondsOf([&] { parseCpu += cpuSecondsOf([&] { batch.parseBare(); }); });
        work += secondsOf([&] {
            workCpu += cpuSecondsOf([&] { QCoro::waitFor(handleOneAfterAnother(*w.router, texts, waited)); });
        });
        qjson += secondsOf([&] {
            for (const QByteArray& b : bytes) benchmark::DoNotOptimize(QJsonDocument::fromJson(b));
        });
    }
    const auto stored = QCoro::waitFor(Registry::I().get<StateDao>().get(QString::fromStdString(midOf(0))));
    if (!stored || stored->douts != pushes % 256)
        state.SkipWithError("the guard did not store the pushed state");
    if (w.withList && static_cast<int>(w.list->modules().size()) != w.modules)
        state.SkipWithError("the module list does not hold every module");
    const double packets = static_cast<double>(state.iterations()) * Batch::kSize;
    state.counters["x_parse"] = work / parse;
    state.counters["x_qjson"] = work / qjson;
    state.counters["x_parse_cpu"] = workCpu / parseCpu;
    state.counters["parse_ns"] = parse * 1e9 / packets;
    state.counters["parse_cpu_ns"] = parseCpu * 1e9 / packets;
    state.counters["path_ns"] = work * 1e9 / packets;
    state.counters["path_cpu_ns"] = workCpu * 1e9 / packets;
    // Packets whose handling gave the event loop a turn (every durable write waits for the end of the
    // turn's write call; one in about 13 at 10 modules also for a compaction's file work).
    state.counters["waited"] = static_cast<double>(waited) / packets;
}
BENCHMARK(BM_PushedStateThroughRouter)
    ->ArgNames({"modules", "list"})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMicrosecond);

// The least that any durable handling of a pushed state on the UI thread does, with nothing of the
// program's own: the frame's text to bytes, one parse, the stored line of its parameters, one write
// call for it, and one turn of the event loop before the handling ends (a write is acknowledged after
// its write call, at the end of the turn). "x_parse_cpu" is this floor's processor time over the
// bare parse; "line_cpu_ns", "write_cpu_ns" and "turn_cpu_ns" what making the line, the write call and
// the turn add per packet. "x_parse_cpu_worker": the UI thread's processor time over the bare parse
// when a worker thread makes the write call.
struct TurnAwaiter {
    QTimer* timer;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        QObject::disconnect(timer, &QTimer::timeout, nullptr, nullptr);
        QObject::connect(
            timer, &QTimer::timeout, timer, [h] { h.resume(); }, Qt::SingleShotConnection);
        timer->start();
    }
    void await_resume() const noexcept {}
};

QCoro::Task<void> floorOneAfterAnother(const std::vector<QString>& texts, int fd, QTimer& timer, bool line,
                                       bool write, bool turn) {
    const QString store = QStringLiteral("states");
    for (const QString& text : texts) {
        const QByteArray bytes = text.toUtf8();
        Json packet = json::parse(bytes);
        if (line) {
            QByteArray text =
                dbcodec::liveLine(store, QStringLiteral("MOD100000"), packet["payload"]["params"]);
            text += '\n';
            if (write && ::write(fd, text.constData(), static_cast<size_t>(text.size())) != text.size())
                std::abort();
        }
        if (turn) co_await TurnAwaiter{&timer};
    }
}

// The same with the write call handed to a worker thread: the handling resumes on the UI thread once
// the worker has written, and that resumption is its turn of the event loop.
QCoro::Task<void> floorOnWorker(const std::vector<QString>& texts, int fd, FileWorker& worker,
                                QObject& context) {
    const QString store = QStringLiteral("states");
    for (const QString& text : texts) {
        const QByteArray bytes = text.toUtf8();
        Json packet = json::parse(bytes);
        QByteArray line = dbcodec::liveLine(store, QStringLiteral("MOD100000"), packet["payload"]["params"]);
        line += '\n';
        // Made before the wait: GCC 12 mishandles a capturing lambda built inside a co_await.
        std::function<void()> write = [fd, line = std::move(line)] {
            if (::write(fd, line.constData(), static_cast<size_t>(line.size())) != line.size()) std::abort();
        };
        FileWorker::Awaiter written = worker.run(&context, std::move(write));
        co_await written;
    }
}

void BM_DurableHandlingFloor(benchmark::State& state) {
    QTemporaryDir dir;
    const int fd = ::open(dir.filePath(QStringLiteral("floor.db")).toLocal8Bit().constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        state.SkipWithError("cannot open the file");
        return;
    }
    QTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(0);
    static int64_t pushes = 5'000'000;
    FileWorker worker;
    QObject context;
    double parseCpu = 0, floorCpu = 0, noWriteCpu = 0, noTurnCpu = 0, noLineCpu = 0, workerCpu = 0;
    Batch batch;
    for (auto _ : state) {
        batch.next(state, pushes);
        parseCpu += cpuSecondsOf([&] { batch.parseBare(); });
        const auto run = [&](bool line, bool write, bool turn) {
            return cpuSecondsOf(
                [&] { QCoro::waitFor(floorOneAfterAnother(batch.texts, fd, timer, line, write, turn)); });
        };
        floorCpu += run(true, true, true);
        noWriteCpu += run(true, false, true);
        noLineCpu += run(false, false, true);
        noTurnCpu += run(true, true, false);
        workerCpu += cpuSecondsOf([&] { QCoro::waitFor(floorOnWorker(batch.texts, fd, worker, context)); });
    }
    worker.stop();
    ::close(fd);
    const double packets = static_cast<double>(state.iterations()) * Batch::kSize;
    state.counters["x_parse_cpu"] = floorCpu / parseCpu;
    state.counters["x_parse_cpu_worker"] = workerCpu / parseCpu;
    state.counters["parse_cpu_ns"] = parseCpu * 1e9 / packets;
    state.counters["floor_cpu_ns"] = floorCpu * 1e9 / packets;
    state.counters["line_cpu_ns"] = (noWriteCpu - noLineCpu) * 1e9 / packets;
    state.counters["write_cpu_ns"] = (floorCpu - noWriteCpu) * 1e9 / packets;
    state.counters["turn_cpu_ns"] = (floorCpu - noTurnCpu) * 1e9 / packets;
}
BENCHMARK(BM_DurableHandlingFloor)->Unit(benchmark::kMicrosecond);

// The time from a pushed state's text to the module list's change signal, packet by packet as a
// socket delivers them (each after the last one's list change), over 2,000 packets: compacting ones
// included. "p50_us", "p99_us" and "max_us" of the latency, "x_parse_p50" the median over a bare parse.
void BM_PushedStateLatency(benchmark::State& state) {
    World& w = world(static_cast<int>(state.range(0)), true);
    static int64_t pushes = 1'000'000;
    constexpr int kPackets = 2000;
    std::vector<double> latencies, parses;
    for (auto _ : state) {
        latencies.clear();
        parses.clear();
        for (int i = 0; i < kPackets; ++i) {
            const QString text = pushedState(++pushes);
            const QByteArray bytes = text.toUtf8();
            parses.push_back(secondsOf([&] { benchmark::DoNotOptimize(json::parse(bytes)); }));
            bool changed = false;
            const QMetaObject::Connection c =
                QObject::connect(w.list, &ModuleListModel::modulesChanged, [&] { changed = true; });
            const auto t0 = SteadyClock::now();
            QCoro::Task<void> handling = w.router->handle(PeerFrame::fromText(text), false, kSource);
            while (!changed && SteadyClock::now() - t0 < std::chrono::seconds(5))
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (!changed) {
                state.SkipWithError("the module list did not change");
                return;
            }
            latencies.push_back(std::chrono::duration<double>(SteadyClock::now() - t0).count());
            QObject::disconnect(c);
            QCoro::waitFor(std::move(handling));
        }
    }
    std::sort(latencies.begin(), latencies.end());
    std::sort(parses.begin(), parses.end());
    const auto at = [](const std::vector<double>& v, double q) {
        return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
    };
    state.counters["p50_us"] = at(latencies, 0.5) * 1e6;
    state.counters["p99_us"] = at(latencies, 0.99) * 1e6;
    state.counters["max_us"] = latencies.back() * 1e6;
    state.counters["x_parse_p50"] = at(latencies, 0.5) / at(parses, 0.5);
}
BENCHMARK(BM_PushedStateLatency)
    ->ArgNames({"modules"})
    ->Arg(10)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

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
