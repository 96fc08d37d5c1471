// Opening and compacting the document database against the bare cost of reading the same file and
// parsing its lines with the JSON library; and state writes (merge + append) across 100 modules.
// Each database benchmark reports "x_parse": its time divided by the baseline's time in this run.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>

#include "db/DocumentDb.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

using Clock = std::chrono::steady_clock;

Json stateRecord(int i) {
    return Json{{"t", "state"}, {"mid", "MOD" + std::to_string(i)}, {"rssi", -60 - i % 30}, {"s", 3},
                {"douts", i * 7 % 256}, {"dins", 5}, {"tmpr", 23.5}, {"hmdt", 40.25}, {"ip", "192.168.1.20"},
                {"mac", "AA:BB:CC:DD:EE:FF"}, {"v_c", i}, {"uptime", 123456}, {"uat", "2024-05-01T10:00:00.000Z"},
                {"sensors", Json::array({Json{{"i", 0}, {"v", 21.5}}, Json{{"i", 1}, {"v", 55}}})}};
}

// A database file of `records` records spread over the three module stores.
class Fixture {
public:
    explicit Fixture(int records) {
        const char* stores[] = {"configs", "states", "datas"};
        QByteArray text = R"({"version":1,"tavikdb":1})";
        text += '\n';
        for (int i = 0; i < records; ++i) {
            Json line{{"key", "MOD" + std::to_string(i)}, {"store", stores[i % 3]}, {"value", stateRecord(i)}};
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

double baselineSeconds(int records) {
    static std::map<int, double> cache;
    if (auto it = cache.find(records); it != cache.end()) return it->second;
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(readAndParse(fixture(records).path()));
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return cache[records] = best;
}

void reportRatio(benchmark::State& state, double seconds, int records) {
    state.counters["x_parse"] = seconds / static_cast<double>(state.iterations()) / baselineSeconds(records);
}

void BM_BaselineReadAndParse(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const QString path = fixture(records).path();
    for (auto _ : state) benchmark::DoNotOptimize(readAndParse(path));
}
BENCHMARK(BM_BaselineReadAndParse)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Open(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const QString path = fixture(records).path();
    double seconds = 0;
    for (auto _ : state) {
        // The database is never closed in the program, so its teardown is left out of the time.
        auto db = std::make_unique<DocumentDb>(path);
        const auto t0 = Clock::now();
        db->openNow();
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    reportRatio(state, seconds, records);
}
BENCHMARK(BM_Open)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Compact(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    DocumentDb db(fixture(records).path());
    db.openNow();
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        db.compactNow();
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    reportRatio(state, seconds, records);
}
BENCHMARK(BM_Compact)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A pushed state merged over the stored record and appended, round robin over 100 modules.
void BM_StateWrite100Modules(benchmark::State& state) {
    QTemporaryDir dir;
    DocumentDb db(dir.filePath("database.db"));
    db.openNow();
    for (int i = 0; i < 100; ++i) db.setData("states", stateRecord(i), QString("MOD%1").arg(i));
    int i = 0;
    for (auto _ : state) {
        Json patch{{"mid", "MOD" + std::to_string(i % 100)}, {"douts", i % 256}, {"rssi", -50 - i % 20}};
        benchmark::DoNotOptimize(db.setData("states", std::move(patch), QString("MOD%1").arg(i % 100), true));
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
