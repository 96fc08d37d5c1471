// The dashboard with 200 modules and 50 favourites: its first build and its build after one packet,
// each against the module list rebuild alone, measured beside it in the same run ("x_bare"). Then the
// home page's dashboard at 1,000 modules answering packets for a module it shows: the first packet
// after the page shows and the later ones, each measured on its own, against a bare parse of the
// packet's bytes beside them in the same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <vector>

#include "BareRatio.h"
#include "BenchTask.h"
#include "BenchUi.h"
#include "daos/DashboardPrefsDao.h"
#include "dashboard/HomeDashboardV.h"
#include "db/DocumentDb.h"
#include "db/IDb.h"
#include "home/HomeView.h"
#include "home/ModuleListModel.h"
#include "platform/PrefContainer.h"
#include "registry/Registry.h"
#include "shell/RefreshNotifier.h"
#include "startup/Registration.h"
#include "theme/AppTheme.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

constexpr int kModules = 200;
constexpr int kFavorites = 50;

using bench::finish;

QString midOf(int i) { return QStringLiteral("MOD%1").arg(100000 + i); }

// Module `i`'s configuration (every fourth one a water-level model) and a state.
void putConfigAndState(int i) {
    auto& idb = Registry::I().get<IDb>();
    const std::string mid = midOf(i).toStdString();
    finish(idb.setData(QStringLiteral("datas"),
                       Json{{"t", "config"},
                            {"mid", mid},
                            {"type", i % 4 == 0 ? 5 : 20},
                            {"nodeName", "Module " + std::to_string(i)}},
                       midOf(i) + QStringLiteral("-config")));
    finish(idb.setData(QStringLiteral("states"), Json{{"mid", mid}, {"douts", i % 16}}, midOf(i)));
}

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
        putConfigAndState(i);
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

constexpr int kMany = 1000;

// The store grows to 1,000 modules (the next 800 without stored outputs) once the 200-module
// benchmarks above have run; a filtered run that starts here grows it too.
void seedMany() {
    for (int i = kModules; i < kMany; ++i) putConfigAndState(i);
    finish(ModuleListModel::I().rebuild());
}

void setHomeMode(int mode) {
    finish(PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault)))
        ->write(QStringLiteral("app_state"), Json{{"home_ui_mode", mode}});
}

double medianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The processor time this thread has used, in milliseconds: what an event-loop pass costs, apart
// from the time other programs on the machine take.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The home page in its dashboard mode at 1,000 modules. Each iteration opens a new page (not timed),
// then stores `packets` states of module 0 (a favourite's module with a water card in view): the
// list's own rebuild runs with its signals held back (the packet path's work, not the page's), then
// the list's signals and the refresh event run and the event loop settles; that is timed. The first
// packet after the page shows is reported apart ("first_ms") from the later ones ("later_ms"), both
// medians; "x_bare" is the first packets' total over a bare parse of the packet's bytes. What the
// page does in its event loop in the half second after it shows, in processor time, is reported as
// its total ("shown_work_ms") and its longest pass ("shown_pass_ms"), medians: a packet that comes
// then waits behind such a pass.
void BM_HomeDashboardPacketsAt1000(benchmark::State& state) {
    seedMany();
    setHomeMode(1);
    auto& list = ModuleListModel::I();
    const QByteArray packet =
        R"({"jsonrpc":"2.0","method":"NotifyStatus","params":{"mid":"MOD100000","douts":5,"dins":0,"rssi":-61,"t":23.5,"h":41}})";
    constexpr int kPackets = 4;
    std::vector<double> firsts, laters, shownWork, shownPass;
    double bare = 0;
    int pushes = 0;
    size_t listed = 0;
    for (auto _ : state) {
        auto* home = new HomeView;
        home->resize(1400, 900);
        home->show();
        for (int spin = 0; spin < 5000 && !(home->dashboard() && !home->dashboard()->loading() &&
                                            home->listedModules().size() == kMany);
             ++spin)
            QCoreApplication::processEvents();
        // What the page queued for after its first frames (rows made ahead, late layouts, short
        // timers) is done before a packet comes, as it is in the program: half a second of its
        // event loop, not timed. The loop waits for its events as the program's does, so a pass's
        // processor time is the page's work; a timer wakes it to end the half second.
        QElapsedTimer idle;
        idle.start();
        QTimer wake;
        wake.start(20);
        double work = 0, longest = 0;
        while (idle.elapsed() < 500) {
            const double start = threadCpuMs();
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const double pass = threadCpuMs() - start;
            work += pass;
            longest = std::max(longest, pass);
        }
        wake.stop();
        shownWork.push_back(work);
        shownPass.push_back(longest);
        listed = static_cast<size_t>(home->listedModules().size());
        for (int p = 0; p < kPackets; ++p) {
            finish(Registry::I().get<IDb>().setData(
                QStringLiteral("states"), Json{{"mid", midOf(0).toStdString()}, {"douts", ++pushes % 16}},
                midOf(0)));
            list.blockSignals(true);
            const ModuleVmList before = list.modules();
            finish(list.rebuild());
            const ModuleVmList after = list.modules();
            list.blockSignals(false);
            if (p == 0)
                bare += bench::secondsOf([&] {
                    QJsonDocument parsed = QJsonDocument::fromJson(packet);
                    benchmark::DoNotOptimize(parsed);
                });
            const double took = bench::secondsOf([&] {
                const ModuleListChange change = ModuleListChange::between(before, after);
                if (!change.isEmpty()) Q_EMIT list.listChanged(change);
                Q_EMIT list.modulesChanged();
                RefreshNotifier::notify();
                settle();
            });
            (p == 0 ? firsts : laters).push_back(took);
        }
        delete home;
        settle();
    }
    setHomeMode(0);
    double total = 0;
    for (double s : firsts) total += s;
    state.counters["x_bare"] = total / bare;
    state.counters["first_ms"] = medianOf(firsts) * 1000;
    state.counters["later_ms"] = medianOf(laters) * 1000;
    state.counters["shown_work_ms"] = medianOf(shownWork);
    state.counters["shown_pass_ms"] = medianOf(shownPass);
    state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_HomeDashboardPacketsAt1000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::runScreenBenchmarks(argc, argv, seed); }
