// Opening and compacting the document database against the bare cost of reading the same file and
// parsing its lines with the JSON library; and state writes (merge + append) across 100 modules.
// Each database benchmark reports "x_parse": its time divided by the baseline's time in this run.
//  - BM_FirstOpenInFreshProcess: the open as the program meets it at start, in a new process each
//    time (this program started again with --first-open), against the bare read and parse done the
//    same way;
//  - BM_CompactionLongestBlock: the longest time the event loop waits for the next turn while a
//    compaction runs ("max_block_ms"), with state writes going on meanwhile.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "daos/StateDao.h"
#include "db/DocumentDb.h"
#include "models/StateM.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

using Clock = std::chrono::steady_clock;

Json stateRecord(int i) {
    return Json{{"t", "state"},
                {"mid", "MOD" + std::to_string(i)},
                {"rssi", -60 - i % 30},
                {"s", 3},
                {"douts", i * 7 % 256},
                {"dins", 5},
                {"tmpr", 23.5},
                {"hmdt", 40.25},
                {"ip", "192.168.1.20"},
                {"mac", "AA:BB:CC:DD:EE:FF"},
                {"v_c", i},
                {"uptime", 123456},
                {"uat", "2024-05-01T10:00:00.000Z"},
                {"v_douts", 4},
                {"v_dins", 2},
                {"v_sensors", 7},
                {"v_scenes", 1}};
}

// A database file of `records` records spread over the three module stores.
class Fixture {
public:
    explicit Fixture(int records) {
        const char* stores[] = {"configs", "states", "datas"};
        QByteArray text = R"({"version":1,"tavikdb":1})";
        text += '\n';
        for (int i = 0; i < records; ++i) {
            Json line{
                {"key", "MOD" + std::to_string(i)}, {"store", stores[i % 3]}, {"value", stateRecord(i)}};
            text += json::dump(line);
            text += '\n';
        }
        QFile f(path());
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
    QString path() const { return _dir.filePath("database.db"); }

private:
    QTemporaryDir _dir;
};

Fixture& fixture(int records) {
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    auto& f = fixtures[records];
    if (!f) f = std::make_unique<Fixture>(records);
    return *f;
}

// Read the file, split it into lines and parse each with the JSON library.
size_t readAndParse(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    size_t objects = 0;
    for (const QByteArray& line : bytes.split('\n')) {
        if (line.isEmpty()) continue;
        Json j = Json::parse(line.begin(), line.end(), nullptr, false);
        objects += j.is_object();
    }
    return objects;
}

double secondsOf(const std::function<void()>& work) {
    const auto t0 = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The baseline runs beside the measured work in every iteration (outside the timed part), so both
// see the same state of the machine; the counter is the ratio of their sums.
struct Ratio {
    double work = 0;
    double baseline = 0;
    void report(benchmark::State& state) const { state.counters["x_parse"] = work / baseline; }
};

void BM_BaselineReadAndParse(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const QString path = fixture(records).path();
    for (auto _ : state) benchmark::DoNotOptimize(readAndParse(path));
}
BENCHMARK(BM_BaselineReadAndParse)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Open(benchmark::State& state) {
    const QString path = fixture(static_cast<int>(state.range(0))).path();
    Ratio ratio;
    for (auto _ : state) {
        state.PauseTiming();
        ratio.baseline += secondsOf([&] { benchmark::DoNotOptimize(readAndParse(path)); });
        // The database is never closed in the program, so its teardown is left out of the time.
        auto db = std::make_unique<DocumentDb>(path);
        state.ResumeTiming();
        ratio.work += secondsOf([&] { db->openNow(); });
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    ratio.report(state);
}
BENCHMARK(BM_Open)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Compact(benchmark::State& state) {
    const QString path = fixture(static_cast<int>(state.range(0))).path();
    DocumentDb db(path);
    db.openNow();
    Ratio ratio;
    for (auto _ : state) {
        state.PauseTiming();
        ratio.baseline += secondsOf([&] { benchmark::DoNotOptimize(readAndParse(path)); });
        state.ResumeTiming();
        ratio.work += secondsOf([&] { db.compactNow(); });
    }
    ratio.report(state);
}
BENCHMARK(BM_Compact)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A pushed state stored as the packet router stores it (read, merge over the stored record, append),
// round robin over 100 modules.
void BM_StateWrite100Modules(benchmark::State& state) {
    QTemporaryDir dir;
    DocumentDb db(dir.filePath("database.db"));
    db.openNow();
    StateDao states(db);
    std::vector<StateM> pushed;
    for (int i = 0; i < 100; ++i) pushed.push_back(*StateM::fromMap(stateRecord(i)));
    int i = 0;
    int64_t waited = 0;
    for (auto _ : state) {
        StateM s = pushed[i % 100];
        s.douts = i % 256;
        auto task = states.setSnapshot(std::move(s), true, false);
        // Only a write whose compaction runs on the file worker waits; the others complete at once.
        if (!task.isReady()) {
            ++waited;
            QCoro::waitFor(std::move(task));
        }
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["waited"] = static_cast<double>(waited);
}
BENCHMARK(BM_StateWrite100Modules);

QCoro::Task<void> awaitAll(std::vector<QCoro::Task<QString>> tasks) {
    for (auto& t : tasks) co_await std::move(t);
}

// The same writes arriving ten in one turn of the event loop, as a burst of pushed states does: they
// go to the file in one write call, and each is acknowledged after it ("write_calls" per write).
void BM_StateWritesTenPerTurn(benchmark::State& state) {
    QTemporaryDir dir;
    DocumentDb db(dir.filePath("database.db"));
    db.openNow();
    int64_t calls = 0;
    DocumentDb::Slicing slicing;
    slicing.appended = [&calls](qsizetype) { ++calls; };
    db.setSlicing(slicing);
    StateDao states(db);
    std::vector<StateM> pushed;
    for (int i = 0; i < 100; ++i) pushed.push_back(*StateM::fromMap(stateRecord(i)));
    int i = 0;
    for (auto _ : state) {
        std::vector<QCoro::Task<QString>> writes;
        for (int k = 0; k < 10; ++k, ++i) {
            StateM s = pushed[i % 100];
            s.douts = i % 256;
            writes.push_back(states.setSnapshot(std::move(s), true, false));
        }
        QCoro::waitFor(awaitAll(std::move(writes)));
    }
    state.SetItemsProcessed(state.iterations() * 10);
    state.counters["write_calls"] = static_cast<double>(calls) / static_cast<double>(state.iterations() * 10);
}
BENCHMARK(BM_StateWritesTenPerTurn);

// Runs this program again to time one first open ("db") or one bare read and parse ("bare") of the
// file, in a process that has done nothing else; the child prints the nanoseconds it took.
// The child prints the nanoseconds and its resident memory in kB after the work; `rssKb` gets the latter.
double firstOpenSeconds(const QString& mode, const QString& path, double* rssKb = nullptr) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-open"), mode, path});
    if (!child.waitForFinished(600000) || child.exitCode() != 0) return -1;
    const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
    if (rssKb && out.size() > 1) *rssKb = out[1].toDouble();
    return out[0].toDouble() / 1e9;
}

// The resident memory of this process in kB (VmRSS), 0 when it cannot be read.
long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

void BM_FirstOpenInFreshProcess(benchmark::State& state) {
    const QString path = fixture(static_cast<int>(state.range(0))).path();
    Ratio ratio;
    double bareKb = 0, openedKb = 0;
    for (auto _ : state) {
        const double bare = firstOpenSeconds(QStringLiteral("bare"), path, &bareKb);
        const double opened = firstOpenSeconds(QStringLiteral("db"), path, &openedKb);
        if (bare <= 0 || opened <= 0) state.SkipWithError("the child process failed");
        ratio.baseline += bare;
        ratio.work += opened;
        state.SetIterationTime(opened);
    }
    ratio.report(state);
    // Resident memory after the open, and after a bare read and parse that keeps nothing.
    state.counters["rss_mb"] = openedKb / 1024;
    state.counters["bare_rss_mb"] = bareKb / 1024;
}
BENCHMARK(BM_FirstOpenInFreshProcess)->Arg(1000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first open of the child process; compaction is left out (the fixture's file needs none).
int firstOpenChild(const QString& mode, const QString& path) {
    QElapsedTimer t;
    t.start();
    if (mode == QLatin1String("bare")) {
        benchmark::DoNotOptimize(readAndParse(path));
    } else {
        DocumentDb db(path);
        db.openNow();
        const qint64 ns = t.nsecsElapsed();
        std::printf("%lld %ld\n", static_cast<long long>(ns), residentKb());
        std::fflush(stdout);
        std::_Exit(0);  // the database is never closed in the program: its teardown is left out
    }
    const qint64 ns = t.nsecsElapsed();
    std::printf("%lld %ld\n", static_cast<long long>(ns), residentKb());
    return 0;
}

// A compaction in slices where the database has one; else the whole compaction at once.
template <class Db>
QCoro::Task<void> compactInSlices(Db* db, bool* done) {
    QCoro::Task<void> compacting = db->compact();
    co_await std::move(compacting);
    *done = true;
}
template <class Db>
void startCompaction(Db& db, bool& done) {
    if constexpr (requires { db.compact(); }) {
        compactInSlices(&db, &done);
    } else {
        db.compactNow();
        done = true;
    }
}

// While the database compacts, a zero timer measures each wait between two of its turns; state
// writes go on every 20 turns. Before compaction ran in slices, the whole compaction was one block.
// "max_block_ms" is the longest wait in wall time; "max_block_cpu_ms" the longest in the thread's
// processor time, which leaves out the moments a loaded machine gives the thread no processor.
void BM_CompactionLongestBlock(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("database.db"));
    QFile::copy(fixture(static_cast<int>(state.range(0))).path(), path);
    DocumentDb db(path);
    db.openNow();
    StateDao states(db);
    double longest = 0, longestCpu = 0, total = 0;
    const auto threadCpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    };
    for (auto _ : state) {
        QElapsedTimer whole;
        whole.start();
        bool done = false;
        QElapsedTimer sinceTurn;
        sinceTurn.start();
        double cpuAtTurn = threadCpuMs();
        int turns = 0;
        QTimer tick;
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, static_cast<double>(sinceTurn.nsecsElapsed()) / 1e6);
            longestCpu = std::max(longestCpu, threadCpuMs() - cpuAtTurn);
            if (++turns % 20 == 0) {
                StateM s = *StateM::fromMap(stateRecord(turns % 300));
                states.setSnapshot(std::move(s), true, false);
            }
            sinceTurn.restart();
            cpuAtTurn = threadCpuMs();
        });
        tick.start();
        QTimer::singleShot(0, [&] {
            sinceTurn.restart();
            cpuAtTurn = threadCpuMs();
            startCompaction(db, done);
        });
        while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents);
        tick.stop();
        total += static_cast<double>(whole.nsecsElapsed()) / 1e6;
        state.counters["turns"] = turns;
    }
    state.counters["max_block_ms"] = longest;
    state.counters["max_block_cpu_ms"] = longestCpu;
    state.counters["compaction_ms"] = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CompactionLongestBlock)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--first-open")
        return firstOpenChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    QCoreApplication app(argc, argv);
    LogA::setConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
