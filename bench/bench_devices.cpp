// The devices page at 1,000 entries: the list build (order, search, groups, counts), the search
// alone over the kept order, and one keystroke of the search on the shown page (search, regrid and
// repaint of the cards in view), each against a bare copy-and-sort of the 1,000 module ids measured
// beside it in the same run ("x_bare"). Then a packet for a module the shown page has in view at 1,000
// entries, against a bare parse of the packet's bytes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QJsonDocument>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <functional>

#include "devices/DeviceListing.h"
#include "devices/DevicesV.h"
#include "link/WsHub.h"
#include "models/ConfigM.h"
#include "registry/Registry.h"
#include "theme/AppTheme.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kEntries = 1000;

double secondsOf(const std::function<void()>& work) {
    const auto t0 = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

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

std::vector<WsListEntry> entries() {
    std::vector<WsListEntry> out;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < kEntries; ++i) {
        WsListEntry e;
        e.mid = QStringLiteral("MOD%1").arg(100000 + i);
        e.ip = QStringLiteral("192.168.%1.%2").arg(i / 250).arg(i % 250 + 1);
        e.detection = i % 3 ? Detection::mdns : Detection::manualIp;
        e.show = i % 4 == 0 ? std::optional<bool>() : std::optional<bool>(i % 7 != 0);
        e.firstSeen = now.addDays(-2);
        e.lastUpdated = now.addSecs(-(i * 37) % 86400);
        e.lastMdnsSeen = e.lastUpdated;
        e.config = std::make_shared<const ConfigM>(
            *ConfigM::fromMap2(Json{{"mid", json::toStd(e.mid)},
                                    {"type", 20},
                                    {"nodeName", "Module " + std::to_string(i)},
                                    {"pn", "HM9-" + std::to_string(i % 10)}}));
        out.push_back(std::move(e));
    }
    return out;
}

// The baseline: copy the ids and sort them.
void copyAndSortIds(const std::vector<WsListEntry>& list) {
    QStringList ids;
    ids.reserve(static_cast<qsizetype>(list.size()));
    for (const WsListEntry& e : list) ids.append(e.mid);
    std::sort(ids.begin(), ids.end());
    benchmark::DoNotOptimize(ids);
}

void BM_ListBuild(benchmark::State& state) {
    const auto list = entries();
    auto connected = [](const QString& mid) { return mid.endsWith(QLatin1Char('7')); };
    measure(
        state,
        [&] {
            auto v = DeviceListing::build(list, connected, QStringLiteral("module 1"), DevicesFilter::all);
            benchmark::DoNotOptimize(v);
        },
        [&] { copyAndSortIds(list); });
}
BENCHMARK(BM_ListBuild)->Iterations(50);

// What a keystroke searches: the order made once, then only the search and filter over it.
void BM_ListSearchOverKeptOrder(benchmark::State& state) {
    const auto list = entries();
    auto connected = [](const QString& mid) { return mid.endsWith(QLatin1Char('7')); };
    const DeviceListOrder order = DeviceListing::order(list, connected);
    measure(
        state,
        [&] {
            auto v = DeviceListing::select(order, QStringLiteral("module 1"), DevicesFilter::all);
            benchmark::DoNotOptimize(v);
        },
        [&] { copyAndSortIds(list); });
}
BENCHMARK(BM_ListSearchOverKeptOrder)->Iterations(50);

// Typing into the page's search box in a shown window: each keystroke searches the list, regrids
// the cards and repaints them.
void BM_SearchKeystroke(benchmark::State& state) {
    auto& r = Registry::I();
    WsHub* hub = r.tryGet<WsHub>() ? r.tryGet<WsHub>() : r.add(std::make_unique<WsHub>());
    hub->devices().clear();
    hub->devices().putAll(entries());
    const auto list = entries();
    DevicesV page;
    page.resize(1600, 900);
    page.show();
    page.setSearchShown(true);
    QCoreApplication::processEvents();
    auto* box = page.findChild<QLineEdit*>(QStringLiteral("devices-search"));
    const QStringList typed{QStringLiteral("m"),         QStringLiteral("mo"),     QStringLiteral("mod"),
                            QStringLiteral("modu"),      QStringLiteral("module"), QStringLiteral("module 1"),
                            QStringLiteral("module 12"), QStringLiteral("")};
    int k = 0;
    measure(
        state,
        [&] {
            box->setText(typed[k % typed.size()]);
            ++k;
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        },
        [&] { copyAndSortIds(list); });
}
BENCHMARK(BM_SearchKeystroke)->Iterations(24);

void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

double medianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A packet for a module whose card is in view, on the page shown at 1,000 entries: the hub puts the
// module's entry again with the packet's time (it moves to the top of its group), the page follows
// (order, groups, counts, the cards in view) and the event loop settles. Against a bare parse of a
// packet's bytes in the same run ("x_bare"); "ms" is the median of one packet, "entries" what the hub
// holds.
void BM_ShownModulePacket(benchmark::State& state) {
    auto& r = Registry::I();
    WsHub* hub = r.tryGet<WsHub>() ? r.tryGet<WsHub>() : r.add(std::make_unique<WsHub>());
    hub->devices().clear();
    hub->devices().putAll(entries());
    DevicesV page;
    page.resize(1600, 900);
    page.show();
    settle();
    const QByteArray packet =
        R"({"jsonrpc":"2.0","method":"NotifyStatus","params":{"mid":"MOD100000","douts":5,"dins":0,"rssi":-61,"t":23.5,"h":41}})";
    std::vector<double> packets;
    double bare = 0;
    int k = 0;
    for (auto _ : state) {
        bare += secondsOf([&] {
            QJsonDocument parsed = QJsonDocument::fromJson(packet);
            benchmark::DoNotOptimize(parsed);
        });
        // One of the first cards of the page: in view.
        const QString mid = page.view().shown[static_cast<size_t>(1 + k++ % 6)]->mid;
        packets.push_back(secondsOf([&] {
            const WsListEntry* entry = hub->devices().get(mid);
            const QDateTime now = QDateTime::currentDateTimeUtc();
            hub->devices().put(entry->copyWith(now, {.lastMdnsSeen = now}));
            settle();
        }));
    }
    double total = 0;
    for (double s : packets) total += s;
    state.counters["x_bare"] = total / bare;
    state.counters["ms"] = medianOf(packets) * 1000;
    state.counters["entries"] = hub->devices().size();
    state.counters["cards_made"] = page.cards().size();
}
BENCHMARK(BM_ShownModulePacket)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LogA::setConsoleEnabled(false);
    AppTheme::apply(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
