// The classic page and the device information page follow every refresh event (so every pushed
// state) by building a fresh view of their module and redrawing. Measured at 100 and 1,000 stored
// modules (half of protocol 0, half of protocol 1) against the module list rebuild after the same
// kind of change, measured beside it in the same run ("x_bare"). A page whose work does not grow
// with the store keeps "x_bare" falling as the module count rises.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

#include "BareRatio.h"
#include "BenchTask.h"
#include "BenchUi.h"
#include "db/DocumentDb.h"
#include "db/IDb.h"
#include "home/ModuleListModel.h"
#include "modsettings/ModuleDetailsV.h"
#include "modsettings/ModuleInfoV.h"
#include "platform/PrefContainer.h"
#include "registry/Registry.h"
#include "shell/RefreshNotifier.h"
#include "startup/Registration.h"
#include "theme/AppTheme.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

using bench::finish;

QString midOf(int i) { return QStringLiteral("MOD%1").arg(100000 + i); }

Json items(int count, const std::function<Json(int)>& item) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i) list.push_back(item(i));
    return list;
}

Json state(const QString& mid, int k) {
    return Json{{"mid", mid.toStdString()}, {"douts", k % 16}, {"dins", 5},
                {"rssi", -60 - k % 30},     {"tmpr", 23.5},    {"hmdt", 40.25},
                {"uptime", 1000 + k}};
}

int seeded = 0;

// Even modules are protocol 0 (their configuration in "configs"), odd ones protocol 1 (records in
// "datas"), each with a state.
void seedUpTo(int modules) {
    auto& idb = Registry::I().get<IDb>();
    for (; seeded < modules; ++seeded) {
        const int i = seeded;
        const std::string mid = midOf(i).toStdString();
        if (i % 2 == 0) {
            finish(idb.setData(
                QStringLiteral("configs"),
                Json{{"mid", mid},
                     {"type", 2},
                     {"nodeName", "Relay " + std::to_string(i)},
                     {"v", "4.41+124"},
                     {"rc", 4},
                     {"ic", 4},
                     {"relays", items(4,
                                      [](int k) {
                                          return Json{{"n", "Out " + std::to_string(k)}, {"ic", 30}};
                                      })},
                     {"inputs", items(4,
                                      [](int k) {
                                          return Json{{"n", "In " + std::to_string(k)}, {"t", 1}};
                                      })}},
                midOf(i)));
        } else {
            finish(idb.setData(QStringLiteral("datas"),
                               Json{{"t", "config"},
                                    {"mid", mid},
                                    {"type", 20},
                                    {"nodeName", "Garden " + std::to_string(i)},
                                    {"v", "4.87+181"},
                                    {"rc", 8},
                                    {"ic", 4}},
                               midOf(i) + QStringLiteral("-config")));
            finish(idb.setData(QStringLiteral("datas"),
                               Json{{"t", "douts"},
                                    {"mid", mid},
                                    {"_c", 1},
                                    {"items", items(8,
                                                    [](int k) {
                                                        return Json{{"i", k}, {"n", "Zone"}};
                                                    })}},
                               midOf(i) + QStringLiteral("-douts")));
        }
        finish(idb.setData(QStringLiteral("states"), state(midOf(i), i), midOf(i)));
    }
}

int pushes = 0;

// One pushed state of the module at `index`, stored.
void pushState(int index) {
    finish(Registry::I().get<IDb>().setData(QStringLiteral("states"), state(midOf(index), ++pushes),
                                            midOf(index)));
}

// One refresh event and what the event loop does after it, until the page took a newly built view
// of its module.
template <class Page>
void refreshUntilRebuilt(Page& page) {
    const ModuleVmPtr before = page.module();
    RefreshNotifier::notify();
    while (page.module() == before) QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <class Page>
void measurePage(benchmark::State& state, int index, Page& page) {
    page.resize(1100, 900);
    page.show();
    QCoreApplication::processEvents();
    double worked = 0, baseline = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pushState(index);
        baseline += bench::secondsOf([] {
            ModuleVmList built = finish(ModuleListModel::calc_modulevms_v0());
            benchmark::DoNotOptimize(built);
        });
        pushState(index);
        state.ResumeTiming();
        worked += bench::secondsOf([&] { refreshUntilRebuilt(page); });
    }
    state.counters["x_bare"] = worked / baseline;
}

ModuleVmPtr moduleAt(int index) {
    finish(ModuleListModel::I().rebuild());
    return ModuleListModel::I().findByMid(midOf(index));
}

// Arguments: the page (0 the classic page of a protocol-0 module, 1 the information page of a
// protocol-1 module) and the stored module count; both pages run at 100 before the store grows.
void BM_PageRefresh(benchmark::State& state) {
    seedUpTo(static_cast<int>(state.range(1)));
    if (state.range(0) == 0) {
        state.SetLabel("classic");
        ModuleDetailsV page(moduleAt(0), [] {});
        measurePage(state, 0, page);
    } else {
        state.SetLabel("info");
        ModuleInfoV page(moduleAt(1));
        measurePage(state, 1, page);
    }
}
BENCHMARK(BM_PageRefresh)
    ->ArgNames({"page", "modules"})
    ->Args({0, 100})
    ->Args({1, 100})
    ->Args({0, 1000})
    ->Args({1, 1000})
    ->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
    return bench::runScreenBenchmarks(argc, argv, bench::registerStoreAndHome);
}
