// Opening and compacting the document database against the bare cost of reading the same file and
// parsing its lines with the JSON library; and state writes (merge + append) across 100 modules.
// Each database benchmark reports "x_parse": its time divided by the baseline's time in this run.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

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
    for (auto _ : state) {
        StateM s = pushed[i % 100];
        s.douts = i % 256;
        auto task = states.setSnapshot(std::move(s), true, false);
        // Nothing waits here: the database writes synchronously and the module's lock is free.
        if (!task.isReady()) state.SkipWithError("state write did not complete at once");
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StateWrite100Modules);

}  // namespace

int main(int argc, char** argv) {
    LogA::setConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
