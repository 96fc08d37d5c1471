// The home page with 200 modules in 10 locations: the page's rebuild after one packet (one module's
// state changes, the list is rebuilt and the page follows it) against the module list rebuild alone
// after the same change, measured beside it in the same run ("x_bare").
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "BareRatio.h"
#include "BenchTask.h"
#include "BenchUi.h"
#include "daos/HomeLocationsPrefsDao.h"
#include "db/DocumentDb.h"
#include "db/IDb.h"
#include "home/HomeView.h"
#include "home/ModuleListModel.h"
#include "platform/PrefContainer.h"
#include "registry/Registry.h"
#include "startup/Registration.h"
#include "theme/AppTheme.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

constexpr int kModules = 200;
constexpr int kLocations = 10;

using bench::finish;

QString midOf(int i) { return QStringLiteral("MOD%1").arg(100000 + i); }

void seed() {
    bench::registerStoreAndHome();
    auto& r = Registry::I();
    auto* prefsDao = r.add(std::make_unique<HomeLocationsPrefsDao>([] { return QStringLiteral("bench"); }));
    auto& idb = r.get<IDb>();
    HomeLocationsPrefs prefs;
    for (int l = 0; l < kLocations; ++l)
        prefs.locations << HomeLocation{QStringLiteral("loc-%1").arg(l), QStringLiteral("Place %1").arg(l), l,
                                        1, 1};
    for (int i = 0; i < kModules; ++i) {
        bench::putModuleRecords(midOf(i), i, 4);
        finish(idb.setData(QStringLiteral("states"), Json{{"mid", midOf(i).toStdString()}, {"douts", i % 16}},
                           midOf(i)));
        prefs = prefs.setModuleLocationIds(midOf(i), {QStringLiteral("loc-%1").arg(i % kLocations)});
    }
    finish(prefsDao->set(prefs));
}

// One packet's worth of change: a new state for one module.
void changeOneState(int k) {
    const int i = k % kModules;
    finish(Registry::I().get<IDb>().setData(
        QStringLiteral("states"), Json{{"mid", midOf(i).toStdString()}, {"douts", (k + 1) % 16}}, midOf(i)));
}

void BM_HomeRebuildAfterOnePacket(benchmark::State& state) {
    auto& list = Registry::I().get<ModuleListModel>();
    HomeView home;
    home.resize(1400, 900);
    home.show();
    finish(list.rebuild());
    QCoreApplication::processEvents();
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
        state.ResumeTiming();
        worked += bench::secondsOf([&] {
            // The list publishes; the page follows its modulesChanged signal.
            finish(list.rebuild());
            // What the event loop does next: lay the page out again and delete the old section.
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
    }
    state.counters["x_bare"] = worked / baseline;
    // The page lists every module; only the rows in view have their sections built.
    state.counters["listed"] = static_cast<double>(home.listedModules().size());
    state.counters["sections"] = static_cast<double>(home.sections().size());
}
BENCHMARK(BM_HomeRebuildAfterOnePacket)->Iterations(40);

}  // namespace

int main(int argc, char** argv) { return bench::runScreenBenchmarks(argc, argv, seed); }
