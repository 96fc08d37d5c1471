// The home page with 200 modules in 10 locations: the page's rebuild after one packet (one module's
// state changes, the list is rebuilt and the page follows it) against the module list rebuild alone
// after the same change, measured beside it in the same run ("x_bare"). Then, at 1,000 modules, a
// packet for a module the page does not show, on the classic page and on the dashboard, against the
// same packet with no page open, measured in the same run ("x_none").
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "BareRatio.h"
#include "BenchTask.h"
#include "BenchUi.h"
#include "daos/HomeLocationsPrefsDao.h"
#include "dashboard/HomeDashboardV.h"
#include "db/DocumentDb.h"
#include "db/IDb.h"
#include "home/HomeController.h"
#include "home/HomeView.h"
#include "home/ModuleListModel.h"
#include "platform/PrefContainer.h"
#include "registry/Registry.h"
#include "shell/RefreshNotifier.h"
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

HomeLocationsPrefs storedPrefs() { return finish(Registry::I().get<HomeLocationsPrefsDao>().get()); }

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

constexpr int kMany = 1000;

// The store grows to 1,000 modules in the same 10 locations once the benchmark above has run (a
// filtered run that starts here grows it too).
void seedMany() {
    auto& list = Registry::I().get<ModuleListModel>();
    if (list.modules().size() >= kMany) return;
    auto& idb = Registry::I().get<IDb>();
    HomeLocationsPrefs prefs = storedPrefs();
    for (int i = kModules; i < kMany; ++i) {
        bench::putModuleRecords(midOf(i), i, 4);
        finish(idb.setData(QStringLiteral("states"), Json{{"mid", midOf(i).toStdString()}, {"douts", i % 16}},
                           midOf(i)));
        prefs = prefs.setModuleLocationIds(midOf(i), {QStringLiteral("loc-%1").arg(i % kLocations)});
    }
    finish(Registry::I().get<HomeLocationsPrefsDao>().set(prefs));
    finish(list.rebuild());
}

double medianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One packet for module `i` as the program takes it: the state is stored and the list rebuilt (the
// packet path's own work, not timed, with the list's signals held back), then the list's signals and
// the refresh event run and the event loop settles; that is timed, in seconds.
double onePacket(int i, int& pushes) {
    auto& list = Registry::I().get<ModuleListModel>();
    finish(Registry::I().get<IDb>().setData(
        QStringLiteral("states"), Json{{"mid", midOf(i).toStdString()}, {"douts", ++pushes % 2}}, midOf(i)));
    list.blockSignals(true);
    const ModuleVmList before = list.modules();
    finish(list.rebuild());
    const ModuleVmList after = list.modules();
    list.blockSignals(false);
    return bench::secondsOf([&] {
        const ModuleListChange change = ModuleListChange::between(before, after);
        if (!change.isEmpty()) Q_EMIT list.listChanged(change);
        Q_EMIT list.modulesChanged();
        RefreshNotifier::notify();
        settle();
    });
}

// Home at 1,000 modules answering packets for a module it does not show: the last module, out of view,
// with every module listed ("all"), or one of another location with the first location chosen, or
// out of view with no locations at all (the stored locations are put back after). The same packets
// with no page open (before the page opens and after it closes) are the baseline: "x_none" is the
// page's median over theirs; "page_ms" and "none_ms" are the medians.
// Arguments: 0 the classic page, 1 the dashboard; 0 every module listed, 1 the first location chosen,
// 2 no locations.
void BM_HomeOtherModulePacketAt1000(benchmark::State& state) {
    const bool dashboard = state.range(0) == 1;
    const bool oneLocation = state.range(1) == 1;
    const bool noLocations = state.range(1) == 2;
    const QString scope = oneLocation   ? QStringLiteral("one location")
                          : noLocations ? QStringLiteral("no locations")
                                        : QStringLiteral("all");
    state.SetLabel(QStringLiteral("%1, %2")
                       .arg(dashboard ? QStringLiteral("dashboard") : QStringLiteral("classic"), scope)
                       .toStdString());
    seedMany();
    finish(PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault)))
        ->write(QStringLiteral("app_state"), Json{{"home_ui_mode", dashboard ? 1 : 0}});
    auto& prefsDao = Registry::I().get<HomeLocationsPrefsDao>();
    const HomeLocationsPrefs stored = storedPrefs();
    finish(prefsDao.set(noLocations ? HomeLocationsPrefs()
                                    : stored.withSelectedLocation(oneLocation ? QStringLiteral("loc-0")
                                                                              : HomeLocationScope::all)));
    // Module 999 is in location 9: out of view in "all", out of the scope in location 0.
    const int target = kMany - 1;
    constexpr int kPackets = 30;
    int pushes = 0;
    std::vector<double> none, page;
    for (int p = 0; p < 5; ++p) onePacket(target, pushes);  // warms the path up
    for (auto _ : state) {
        for (int p = 0; p < kPackets; ++p) none.push_back(onePacket(target, pushes));
        auto* home = new HomeView;
        home->resize(1400, 900);
        home->show();
        for (int spin = 0;
             spin < 20000 && !(home->controller()->modulesLoaded() && !home->listedModules().isEmpty() &&
                               (!dashboard || (home->dashboard() && !home->dashboard()->loading())));
             ++spin)
            QCoreApplication::processEvents();
        for (int spin = 0; spin < 50; ++spin) settle();
        if (home->listedModules().contains(midOf(target)) == oneLocation) {
            state.SkipWithError("the page does not list what the benchmark expects");
            delete home;
            break;
        }
        for (int p = 0; p < kPackets; ++p) page.push_back(onePacket(target, pushes));
        delete home;
        settle();
        for (int p = 0; p < kPackets; ++p) none.push_back(onePacket(target, pushes));
    }
    finish(PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault)))
        ->write(QStringLiteral("app_state"), Json{{"home_ui_mode", 0}});
    finish(prefsDao.set(stored.withSelectedLocation(HomeLocationScope::all)));
    state.counters["page_ms"] = medianOf(page) * 1000;
    state.counters["none_ms"] = medianOf(none) * 1000;
    state.counters["x_none"] = medianOf(page) / medianOf(none);
}
BENCHMARK(BM_HomeOtherModulePacketAt1000)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 2})
    ->Args({1, 2})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::runScreenBenchmarks(argc, argv, seed); }
