// The dashboard with 200 modules and 50 favourites: its first build and its build after one packet,
// each against the module list rebuild alone, measured beside it in the same run ("x_bare").
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "BareRatio.h"
#include "BenchTask.h"
#include "BenchUi.h"
#include "daos/DashboardPrefsDao.h"
#include "dashboard/HomeDashboardV.h"
#include "db/DocumentDb.h"
#include "db/IDb.h"
#include "home/ModuleListModel.h"
#include "platform/PrefContainer.h"
#include "registry/Registry.h"
#include "startup/Registration.h"
#include "theme/AppTheme.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

constexpr int kModules = 200;
constexpr int kFavorites = 50;

using bench::finish;

QString midOf(int i) { return QStringLiteral("MOD%1").arg(100000 + i); }

// 200 modules of four outputs each (every fourth one a water-level model), and 50 favourite outputs
// spread over them.
void seed() {
    bench::registerStoreAndHome();
    auto& r = Registry::I();
    auto& idb = r.get<IDb>();
    for (int i = 0; i < kModules; ++i) {
        const std::string mid = midOf(i).toStdString();
        Json items = Json::array();
        for (int o = 0; o < 4; ++o) items.push_back(Json{{"i", o}, {"n", "Out " + std::to_string(o)}});
        finish(idb.setData(QStringLiteral("datas"),
                           Json{{"t", "config"},
                                {"mid", mid},
                                {"type", i % 4 == 0 ? 5 : 20},
                                {"nodeName", "Module " + std::to_string(i)}},
                           midOf(i) + QStringLiteral("-config")));
        finish(idb.setData(QStringLiteral("states"), Json{{"mid", mid}, {"douts", i % 16}}, midOf(i)));
        finish(idb.setData(QStringLiteral("datas"),
                           Json{{"t", "douts"}, {"mid", mid}, {"_c", 1}, {"items", items}},
                           midOf(i) + QStringLiteral("-douts")));
    }
    DashboardPrefs prefs;
    for (int f = 0; f < kFavorites; ++f)
        prefs.favorites << DashboardItemRef{QStringLiteral("output"), midOf(f * (kModules / kFavorites)),
                                            f % 4, std::nullopt};
    if (!r.tryGet<DashboardPrefsDao>()) r.add(std::make_unique<DashboardPrefsDao>());
    finish(r.get<DashboardPrefsDao>().set(prefs));
}

// One packet's worth of change: a new state for one module.
void changeOneState(int k) {
    const int i = k % kModules;
    finish(Registry::I().get<IDb>().setData(
        QStringLiteral("states"), Json{{"mid", midOf(i).toStdString()}, {"douts", (k + 1) % 16}}, midOf(i)));
}

HomeDashboardArgs argsFor(ModuleVmList modules) {
    HomeDashboardArgs args;
    args.modules = std::move(modules);
    args.twoColumns = true;
    args.columnWidth = 600;
    return args;
}

// What the event loop does after a build: lay the dashboard out and delete the old content.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The first build of a dashboard: every section, tile, card and alert made anew.
void BM_DashboardFirstBuild(benchmark::State& state) {
    QWidget window;
    window.resize(1400, 900);
    window.show();
    double worked = 0, baseline = 0;
    for (auto _ : state) {
        state.PauseTiming();
        baseline += bench::secondsOf([] {
            ModuleVmList built = finish(ModuleListModel::calc_modulevms_v0());
            benchmark::DoNotOptimize(built);
        });
        ModuleVmList modules = finish(ModuleListModel::calc_modulevms_v0());
        state.ResumeTiming();
        worked += bench::secondsOf([&] {
            auto* dashboard = new HomeDashboardV(argsFor(modules), &window);
            dashboard->resize(1400, 900);
            dashboard->show();
            settle();
            delete dashboard;
            settle();
        });
    }
    state.counters["x_bare"] = worked / baseline;
}
BENCHMARK(BM_DashboardFirstBuild)->Iterations(5);

// The build after one packet: one module's state changed and the list was built again; the
// dashboard is given the new list.
void BM_DashboardRebuildAfterOnePacket(benchmark::State& state) {
    QWidget window;
    window.resize(1400, 900);
    HomeDashboardV dashboard(argsFor(finish(ModuleListModel::calc_modulevms_v0())), &window);
    dashboard.resize(1400, 900);
    window.show();
    settle();
    int k = 0;
    double worked = 0, baseline = 0;
    for (auto _ : state) {
        state.PauseTiming();
        changeOneState(k++);
        baseline += bench::secondsOf([] {
            ModuleVmList built = finish(ModuleListModel::calc_modulevms_v0());
            benchmark::DoNotOptimize(built);
        });
        changeOneState(k++);
        ModuleVmList modules = finish(ModuleListModel::calc_modulevms_v0());
        state.ResumeTiming();
        worked += bench::secondsOf([&] {
            dashboard.setArgs(argsFor(modules));
            settle();
        });
    }
    state.counters["x_bare"] = worked / baseline;
    state.counters["shown_sections"] = static_cast<double>(dashboard.shownSections().size());
}
BENCHMARK(BM_DashboardRebuildAfterOnePacket)->Iterations(20);

}  // namespace

int main(int argc, char** argv) { return bench::runScreenBenchmarks(argc, argv, seed); }
