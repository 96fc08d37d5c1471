// Rebuilding the module list from a seeded store of 10, 100, 1,000 and 10,000 modules (half of
// protocol 0, half of protocol 1 with every collection) with the hub's device list holding every
// module, against the bare parse of the same stored records by the JSON library. Two rebuilds:
//  - "AfterOneWrite": what each pushed packet costs, a rebuild after one module's state was written;
//  - "FromNothing": the first rebuild of a run, with nothing kept from an earlier one.
// Each reports "x_parse", its time over the baseline's time measured beside it in the same run,
// and "ns_per_module": a rebuild that grows linearly keeps it flat.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "daos/ConfigDao.h"
#include "daos/DataDao.h"
#include "daos/StateDao.h"
#include "db/DocumentDb.h"
#include "home/HomeModuleListService.h"
#include "link/WsHub.h"
#include "registry/Registry.h"
#include "utils/Json.h"
#include "utils/LogA.h"

#if __has_include("home/ModuleRecordCache.h")
#include "home/ModuleRecordCache.h"
#define TAVIK_BENCH_RECORD_CACHE 1
#endif

namespace {

using Clock = std::chrono::steady_clock;

std::string midOf(int i) { return "MOD" + std::to_string(100000 + i); }

Json items(int count, const std::function<Json(int)>& item) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i) list.push_back(item(i));
    return list;
}

Json collection(const std::string& mid, const char* kind, Json list) {
    return Json{{"t", kind}, {"_v", nullptr}, {"_c", 3}, {"mid", mid}, {"items", std::move(list)}};
}

Json state(const std::string& mid, int i) {
    return Json{{"t", "state"},
                {"mid", mid},
                {"rssi", -60 - i % 30},
                {"s", 768 | 4194304},
                {"douts", i % 256},
                {"dins", 5},
                {"tmpr", 23.5},
                {"hmdt", 40.25},
                {"ip", "192.168.1.20"},
                {"mac", "AA:BB:CC:DD:EE:FF"},
                {"uptime", 123456},
                {"uat", "2024-05-01T10:00:00.000Z"},
                {"sss", 1},
                {"ssr", 0},
                {"sensors", items(2, [](int k) {
                     return Json{{"i", k + 1}, {"values", {21.5, 40.0}}, {"s", 1}};
                 })}};
}

Json bstat(const std::string& mid) {
    return Json{{"t", "bstat"},
                {"mid", mid},
                {"online", true},
                {"observedAt", "2024-05-01T10:00:00.000Z"},
                {"_backendReceivedAt", "2024-05-01T10:00:01.000Z"}};
}

Json schedules(const std::string& mid) {
    return collection(mid, "scheds", items(2, [](int k) {
                          return Json{{"i", k + 1}, {"n", "Lawn " + std::to_string(k)}};
                      }));
}

Json rules(const std::string& mid) {
    return collection(mid, "ifts", items(1, [](int k) {
                          return Json{{"i", k + 1}, {"n", "Rule"}, {"ifs", Json::array()}};
                      }));
}

// Every record of `modules` modules, as (store, key, record).
std::vector<std::tuple<QString, QString, Json>> seed(int modules) {
    std::vector<std::tuple<QString, QString, Json>> out;
    const auto add = [&](const char* store, const std::string& key, Json record) {
        out.emplace_back(QString::fromLatin1(store), QString::fromStdString(key), std::move(record));
    };
    for (int i = 0; i < modules; ++i) {
        const std::string mid = midOf(i);
        if (i % 2 == 0) {
            add("configs", mid,
                Json{{"mid", mid},
                     {"type", 2},
                     {"nodeName", "Relay " + std::to_string(i)},
                     {"v", "4.41+124"},
                     {"rc", 4},
                     {"ic", 4},
                     {"cf", 4},
                     {"relays", items(4,
                                      [](int k) {
                                          return Json{{"n", "Out " + std::to_string(k)}, {"ic", 30}};
                                      })},
                     {"inputs", items(4, [](int k) {
                          return Json{{"n", "In " + std::to_string(k)}, {"t", 1}};
                      })}});
        } else {
            add("datas", mid + "-config",
                Json{{"t", "config"},
                     {"mid", mid},
                     {"type", 20},
                     {"nodeName", "Garden " + std::to_string(i)},
                     {"v", "4.87+181"},
                     {"rc", 8},
                     {"ic", 4},
                     {"cf", 4 | 128}});
            add("datas", mid + "-douts",
                collection(mid, "douts", items(8, [](int k) {
                               return Json{{"i", k}, {"n", "Zone " + std::to_string(k)}, {"ic", 31}};
                           })));
            add("datas", mid + "-dins",
                collection(mid, "dins", items(4, [](int k) {
                               return Json{{"i", k}, {"n", "Input " + std::to_string(k)}, {"t", 1}};
                           })));
            add("datas", mid + "-sensors",
                collection(mid, "sensors", items(2, [](int k) {
                               return Json{{"i", k + 1},
                                           {"n", "Climate"},
                                           {"t", 1},
                                           {"values", {{{"n", "T"}, {"t", 2}}, {{"n", "H"}, {"t", 3}}}}};
                           })));
            add("datas", mid + "-scenes",
                collection(
                    mid, "scenes", items(2, [](int k) {
                        return Json{{"i", k + 1}, {"n", "Scene"}, {"e", 1}, {"o", {{{"i", 0}, {"v", 1}}}}};
                    })));
            add("datas", mid + "-groups",
                collection(mid, "groups", items(2, [](int k) {
                               return Json{{"i", k + 1}, {"n", "Group"}, {"items", {{{"i", k}, {"t", 1}}}}};
                           })));
            add("datas", mid + "-acs", collection(mid, "acs", items(1, [](int k) {
                                                      return Json{{"i", k + 1}, {"n", "Heat"}, {"t", 1},
                                                                  {"i1", 1},    {"i2", 0},     {"io", 0},
                                                                  {"s", 21.5},  {"h", 0.5}};
                                                  })));
        }
        add("datas", mid + "-scheds", schedules(mid));
        add("datas", mid + "-ifts", rules(mid));
        add("datas", mid + "-bstat", bstat(mid));
        add("states", mid, state(mid, i));
    }
    return out;
}

// A store of `modules` modules with the record access objects registered over it, and the bytes of
// every stored record for the baseline.
class Fixture {
public:
    explicit Fixture(int modules) : modules(modules) {
        _db = std::make_unique<DocumentDb>(_dir.filePath("database.db"));
        _db->openNow();
        const QDateTime t0(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
        for (auto& [store, key, record] : seed(modules)) {
            records.push_back(json::dump(record));
            if (store == QLatin1String("states")) {
                WsListEntry e;
                e.mid = key;
                e.ip = QStringLiteral("10.0.%1.%2").arg(entries.size() / 250).arg(entries.size() % 250 + 1);
                e.show = true;
                e.detection = Detection::mdns;
                e.firstSeen = e.lastUpdated = t0;
                entries.push_back(std::move(e));
            }
            auto write = _db->setData(store, std::move(record), key);
            while (!write.isReady()) QCoreApplication::processEvents();
        }
    }
    // The record access objects over this store, the hub with every module in its device list, and a
    // fresh module record cache: the next rebuild starts from nothing.
    void install() {
        auto& r = Registry::I();
        r.clearForTests();
        r.add(std::make_unique<ConfigDao>(*_db));
        r.add(std::make_unique<StateDao>(*_db));
        r.add(std::make_unique<DataDao>(*_db));
        r.add(std::make_unique<WsHub>())->devices().putAll(entries);
#ifdef TAVIK_BENCH_RECORD_CACHE
        r.add(std::make_unique<ModuleRecordCache>());
#endif
    }
    // A pushed state of one module stored, round robin over the modules.
    void writeOneState() {
        const int i = (_pushes++ * 7) % modules;
        auto write = _db->setData(QStringLiteral("states"), state(midOf(i), _pushes),
                                  QString::fromStdString(midOf(i)));
        // A write that makes the file due for compaction completes when the compaction has run.
        while (!write.isReady()) QCoreApplication::processEvents();
    }

    const int modules;
    std::vector<QByteArray> records;
    std::vector<WsListEntry> entries;

private:
    int _pushes = 0;
    QTemporaryDir _dir;
    std::unique_ptr<DocumentDb> _db;
};

Fixture& fixture(int modules) {
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    auto& f = fixtures[modules];
    if (!f) f = std::make_unique<Fixture>(modules);
    f->install();
    return *f;
}

size_t parseAll(const std::vector<QByteArray>& records) {
    size_t objects = 0;
    for (const QByteArray& bytes : records) objects += json::parse(bytes).is_object();
    return objects;
}

double secondsOf(const std::function<void()>& work) {
    const auto t0 = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

QCoro::Task<void> rebuildInto(ModuleVmList& out) {
    QCoro::Task<ModuleVmList> build = HomeModuleListService::calcModuleVms();
    out = co_await std::move(build);
}

void BM_BaselineParseStoredRecords(benchmark::State& state) {
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    double total = 0;
    for (auto _ : state) total += secondsOf([&] { benchmark::DoNotOptimize(parseAll(f.records)); });
    state.counters["ns_per_module"] = total * 1e9 / static_cast<double>(state.iterations()) / f.modules;
}
BENCHMARK(BM_BaselineParseStoredRecords)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

// Runs `rebuild` once per iteration after `prepare` (not timed) and the baseline beside it.
void measureRebuilds(benchmark::State& state, Fixture& f, const std::function<void(Fixture&)>& prepare) {
    double work = 0, baseline = 0;
    for (auto _ : state) {
        state.PauseTiming();
        baseline += secondsOf([&] { benchmark::DoNotOptimize(parseAll(f.records)); });
        prepare(f);
        ModuleVmList list;
        state.ResumeTiming();
        const double took = secondsOf([&] {
            // The store answers at once, so the rebuild completes without waiting for the event loop.
            auto task = rebuildInto(list);
            if (!task.isReady()) state.SkipWithError("the rebuild did not complete at once");
        });
        work += took;
        state.PauseTiming();
        if (static_cast<int>(list.size()) != f.modules) state.SkipWithError("the list lost modules");
        list.clear();
        state.ResumeTiming();
    }
    state.counters["x_parse"] = work / baseline;
    state.counters["ns_per_module"] = work * 1e9 / static_cast<double>(state.iterations()) / f.modules;
}

void BM_RebuildModuleListAfterOneWrite(benchmark::State& state) {
    // One rebuild first, as the program has made one before any packet arrives.
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    ModuleVmList first;
    rebuildInto(first);
    measureRebuilds(state, f, [](Fixture& fx) { fx.writeOneState(); });
}
BENCHMARK(BM_RebuildModuleListAfterOneWrite)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

void BM_RebuildModuleListFromNothing(benchmark::State& state) {
    measureRebuilds(state, fixture(static_cast<int>(state.range(0))), [](Fixture& fx) { fx.install(); });
}
BENCHMARK(BM_RebuildModuleListFromNothing)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The hub keeps its preferences in the data folder: a folder of this run's own.
    QTemporaryDir dataDir;
    qputenv("TAVIK_DATA_DIR", dataDir.path().toUtf8());
    LogA::setConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Registry::I().clearForTests();
    return 0;
}
