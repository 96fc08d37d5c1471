// Open pages receiving one packet: the module page of a module with 50 outputs and the home page
// with 50 modules, in its classic and its dashboard mode. For each, the page's first build (shown and laid
// out), and its answer to a packet for another module and to one for a module it shows: the list is rebuilt
// after the stored state (not timed, the same for every page), then the list's signals and the refresh event
// run and the event loop settles. Each answer is reported against the page's first build in the same run
// ("x_first"), and in milliseconds ("ms", the median).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <vector>

#include "BareRatio.h"
#include "BenchTask.h"
#include "BenchUi.h"
#include "dashboard/HomeDashboardV.h"
#include "db/IDb.h"
#include "home/HomeView.h"
#include "home/ModuleListModel.h"
#include "module/ModuleDetailsV2.h"
#include "platform/PrefContainer.h"
#include "registry/Registry.h"
#include "shell/RefreshNotifier.h"
#include "utils/Json.h"

namespace {

constexpr int kTiles = 50;

using bench::finish;

QString midOf(int i) { return QStringLiteral("MOD%1").arg(100000 + i); }

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int pushes = 0;

void putState(int i) {
    finish(Registry::I().get<IDb>().setData(
        QStringLiteral("states"), Json{{"mid", midOf(i).toStdString()}, {"douts", ++pushes % 2}}, midOf(i)));
}

// Module 0 has 50 outputs; modules 1 to 50 one output each.
void seed() {
    bench::registerStoreAndHome();
    for (int i = 0; i <= kTiles; ++i) {
        bench::putModuleRecords(midOf(i), i, i == 0 ? kTiles : 1);
        putState(i);
    }
    finish(ModuleListModel::I().rebuild());
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// `open` builds and shows the page; `answer` is what follows a stored packet of module `target`.
// `shown`, where given, finds the widget of the page that shows the target: the run fails when
// there is none, and reports whether the packets left it the same object ("kept").
void measurePacket(benchmark::State& state, const std::function<QWidget*()>& open, int target,
                   const std::function<QWidget*(QWidget*)>& shown = {}) {
    double first = 0;
    int firsts = 0;
    QWidget* page = nullptr;
    for (int i = 0; i < 3; ++i) {
        delete page;
        settle();
        first += bench::secondsOf([&] {
            page = open();
            settle();
        });
        ++firsts;
    }
    QPointer<QWidget> shownBefore;
    if (shown) {
        shownBefore = shown(page);
        if (!shownBefore) {
            state.SkipWithError("the page does not show the packet's module");
            delete page;
            return;
        }
    }
    std::vector<double> answers;
    auto& list = ModuleListModel::I();
    for (auto _ : state) {
        putState(target);
        // The list's own rebuild is the packet path's work, not the page's: it runs first, with
        // the page's slots on its signals held back.
        list.blockSignals(true);
        const ModuleVmList before = list.modules();
        finish(list.rebuild());
        const ModuleVmList after = list.modules();
        list.blockSignals(false);
        answers.push_back(bench::secondsOf([&] {
            const ModuleListChange change = ModuleListChange::between(before, after);
            if (!change.isEmpty()) Q_EMIT list.listChanged(change);
            Q_EMIT list.modulesChanged();
            RefreshNotifier::notify();
            settle();
        }));
    }
    if (shown) state.counters["kept"] = shownBefore && shown(page) == shownBefore.data() ? 1 : 0;
    delete page;
    settle();
    double total = 0;
    for (double a : answers) total += a;
    state.counters["x_first"] = (total / static_cast<double>(answers.size())) / (first / firsts);
    state.counters["ms"] = median(answers) * 1000;
    state.counters["first_ms"] = first / firsts * 1000;
}

ModuleDetailsV2* openModulePage() {
    auto* page = new ModuleDetailsV2(ModuleListModel::I().findByMid(midOf(0)));
    page->resize(1280, 900);
    page->show();
    return page;
}

void setHomeMode(int mode) {
    finish(PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault)))
        ->write(QStringLiteral("app_state"), Json{{"home_ui_mode", mode}});
}

HomeView* openHome() {
    auto* home = new HomeView;
    home->resize(1280, 900);
    home->show();
    for (int spin = 0; spin < 1000 && home->listedModules().size() <= kTiles; ++spin)
        QCoreApplication::processEvents();
    return home;
}

// The home page in its dashboard mode, once the dashboard has read its layout.
HomeView* openDashboard() {
    auto* home = openHome();
    for (int spin = 0; spin < 1000 && !(home->dashboard() && !home->dashboard()->loading()); ++spin)
        QCoreApplication::processEvents();
    return home;
}

// Argument: 0 a packet for another module, 1 one for the module the page shows.
void BM_ModulePagePacket(benchmark::State& state) {
    state.SetLabel(state.range(0) ? "own module" : "other module");
    measurePacket(state, openModulePage, state.range(0) ? 0 : 7);
}
BENCHMARK(BM_ModulePagePacket)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_HomePacket(benchmark::State& state) {
    state.SetLabel(state.range(0) ? "shown module" : "other module");
    // The first rows are in view; module 50 is at the end of the list, out of view.
    measurePacket(state, openHome, state.range(0) ? 1 : kTiles);
}
BENCHMARK(BM_HomePacket)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);

// Every module is a garden controller: the dashboard shows each in a watering card, module 1's in
// view; "kept" tells whether its packets left that card the same object.
void BM_HomeDashboardPacket(benchmark::State& state) {
    state.SetLabel(state.range(0) ? "shown module" : "other module");
    setHomeMode(1);
    const auto wateringCard = [](QWidget* page) {
        return page->findChild<QWidget*>(QStringLiteral("watering-card-") + midOf(1));
    };
    measurePacket(state, openDashboard, state.range(0) ? 1 : kTiles,
                  state.range(0) ? wateringCard : std::function<QWidget*(QWidget*)>());
    setHomeMode(0);
}
BENCHMARK(BM_HomeDashboardPacket)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::runScreenBenchmarks(argc, argv, seed); }
