// The hub's device list at 10,000 entries: look-ups, replacing puts and a whole load, each against
// the same work on a bare QHash of the entries measured beside it in the same run. Each reports
// "x_bare", its time over the bare container's: look-ups and puts by id that stay constant-time keep
// it small and flat as the list grows.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHash>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <tuple>
#include <vector>

#include "link/WsDeviceList.h"
#include "platform/Paths.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<WsListEntry> entries(int count) {
    const QDateTime t0(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
    std::vector<WsListEntry> out;
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        WsListEntry e;
        e.mid = QStringLiteral("MOD%1").arg(100000 + i);
        e.ip = QStringLiteral("10.0.%1.%2").arg(i / 250).arg(i % 250 + 1);
        e.show = true;
        e.firstSeen = e.lastUpdated = t0;
        out.push_back(std::move(e));
    }
    return out;
}

double secondsOf(const std::function<void()>& work) {
    const auto t0 = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Runs `work` and `bare` once per iteration and reports the ratio of their times.
void measure(benchmark::State& state, const std::function<void()>& work, const std::function<void()>& bare) {
    double worked = 0, baseline = 0;
    for (auto _ : state) {
        state.PauseTiming();
        baseline += secondsOf(bare);
        state.ResumeTiming();
        worked += secondsOf(work);
    }
    state.counters["x_bare"] = worked / baseline;
}

// The same entries in the device list and in a bare hash.
struct Filled {
    explicit Filled(int count) : all(entries(count)) {
        list.putAll(all);
        for (const auto& e : all) bare.insert(e.mid, e);
    }
    const std::vector<WsListEntry> all;
    WsDeviceList list;
    QHash<QString, WsListEntry> bare;
};

void BM_DeviceListLookUps(benchmark::State& state) {
    Filled f(static_cast<int>(state.range(0)));
    const auto& [all, list, bare] = std::tie(f.all, f.list, f.bare);
    measure(
        state,
        [&] {
            size_t found = 0;
            for (const auto& e : all) found += list.contains(e.mid) && list.get(e.mid)->show == true;
            benchmark::DoNotOptimize(found);
        },
        [&] {
            size_t found = 0;
            for (const auto& e : all) {
                const auto it = bare.constFind(e.mid);
                found += it != bare.cend() && it->show == true;
            }
            benchmark::DoNotOptimize(found);
        });
}
BENCHMARK(BM_DeviceListLookUps)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_DeviceListReplacingPuts(benchmark::State& state) {
    Filled f(static_cast<int>(state.range(0)));
    const auto& [all, list, bare] = std::tie(f.all, f.list, f.bare);
    measure(
        state,
        [&] {
            for (const auto& e : all) list.put(e);
        },
        [&] {
            for (const auto& e : all) bare.insert(e.mid, e);
        });
}
BENCHMARK(BM_DeviceListReplacingPuts)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_DeviceListLoad(benchmark::State& state) {
    const auto all = entries(static_cast<int>(state.range(0)));
    measure(
        state,
        [&] {
            WsDeviceList list;
            list.putAll(all);
            benchmark::DoNotOptimize(list.size());
        },
        [&] {
            QHash<QString, WsListEntry> bare;
            for (const auto& e : all) bare.insert(e.mid, e);
            benchmark::DoNotOptimize(bare.size());
        });
}
BENCHMARK(BM_DeviceListLoad)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The stored list as a discovery scan leaves it: every entry seen again 10 s later, nothing else
// changed.
Json listJson(const std::vector<WsListEntry>& all, int64_t seenAfterMs) {
    Json list = Json::array();
    for (WsListEntry e : all) {
        e.lastMdnsSeen = e.lastUpdated = e.firstSeen.addMSecs(seenAfterMs);
        list.push_back(e.toJson());
    }
    return list;
}

// What saving the device list costs after a scan that changed nothing, against the bare serialising
// of the list (the least any write does). Arg 1: the list is written (temporary file reaching the
// disk, then renamed), as every scan did before; arg 0: the list is only compared with the stored
// one (WsDeviceList::needsWrite), as a scan does now.
void BM_DeviceListSaveAfterAnUnchangedScan(benchmark::State& state) {
    const auto all = entries(static_cast<int>(state.range(0)));
    const bool writes = state.range(1) != 0;
    const std::optional<Json> stored = listJson(all, 0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ws_hub.json"));
    measure(
        state,
        [&] {
            const Json next = listJson(all, 10'000);
            if (writes || WsDeviceList::needsWrite(stored, next)) Paths::replaceFile(path, json::dump(next));
            benchmark::DoNotOptimize(next.size());
        },
        [&] {
            const Json next = listJson(all, 10'000);
            benchmark::DoNotOptimize(json::dump(next).size());
        });
}
BENCHMARK(BM_DeviceListSaveAfterAnUnchangedScan)
    ->Args({100, 1})
    ->Args({100, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    LogA::setConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
