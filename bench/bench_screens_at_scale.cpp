// The home page (classic and dashboard) and the devices page at 50 and at 1,000 modules: their first
// show (built, laid out and painted once) and their teardown, each against a bare window with one
// label shown and deleted beside it in the same run ("x_bare"); "ms" is the median time of one show
// or teardown. A search keystroke on the devices page at 1,000 entries (the list filtered and the
// window repainted) is measured against the same bare window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <functional>
#include <vector>

#include "BareRatio.h"
#include "BenchTask.h"
#include "BenchUi.h"
#include "ShowTeardown.h"
#include "dashboard/HomeDashboardV.h"
#include "db/IDb.h"
#include "devices/DevicesV.h"
#include "home/HomeView.h"
#include "home/ModuleListModel.h"
#include "home/ModuleSectionV.h"
#include "link/WsHub.h"
#include "models/ConfigM.h"
#include "platform/PrefContainer.h"
#include "registry/Registry.h"
#include "utils/Json.h"

namespace {

constexpr int kMost = 1000;

using bench::finish;

QString midOf(int i) { return QStringLiteral("MOD%1").arg(100000 + i); }

void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Configurations and outputs of 1,000 modules; a module is listed once it has a state, so the count
// shown is set by how many states are stored (see showModules).
void seed() {
    bench::registerStoreAndHome();
    for (int i = 0; i < kMost; ++i) bench::putModuleRecords(midOf(i), i, 4);
}

void showModules(int count) {
    auto& idb = Registry::I().get<IDb>();
    finish(idb.deleteDocs(QStringLiteral("states")));
    for (int i = 0; i < count; ++i)
        finish(idb.setData(QStringLiteral("states"), Json{{"mid", midOf(i).toStdString()}, {"douts", i % 16}},
                           midOf(i)));
    finish(Registry::I().get<ModuleListModel>().rebuild());
}

void setHomeMode(int mode) {
    finish(PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault)))
        ->write(QStringLiteral("app_state"), Json{{"home_ui_mode", mode}});
}

WsHub& hubWith(int count) {
    auto& r = Registry::I();
    WsHub* hub = r.tryGet<WsHub>() ? r.tryGet<WsHub>() : r.add(std::make_unique<WsHub>());
    std::vector<WsListEntry> out;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < count; ++i) {
        WsListEntry e;
        e.mid = midOf(i);
        e.ip = QStringLiteral("192.168.%1.%2").arg(i / 250).arg(i % 250 + 1);
        e.detection = i % 3 ? Detection::mdns : Detection::manualIp;
        e.show = true;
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
    hub->devices().clear();
    hub->devices().putAll(std::move(out));
    return *hub;
}

// The bare window: a top-level widget with one label, shown, painted and deleted.
double bareShow(QWidget*& window) {
    return bench::secondsOf([&] {
        window = new QWidget;
        window->resize(1400, 900);
        new QLabel(QStringLiteral("Home"), window);
        window->show();
        window->grab();
        settle();
    });
}

double bareTeardown(QWidget*& window) {
    return bench::secondsOf([&] {
        delete window;
        window = nullptr;
        settle();
    });
}

void BM_HomeClassicFirstShow(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    setHomeMode(0);
    showModules(n);
    bench::measureShowAndTeardown(
        state, QSize(1400, 900), [] { return new HomeView; },
        [n](QWidget* w) {
            // The seeded modules are listed and the rows in view show their sections.
            auto* home = static_cast<HomeView*>(w);
            const QList<ModuleSectionV*> made = home->sections();
            return home->listedModules().size() == n && !made.isEmpty() && made.first()->isVisible() &&
                   !made.first()->visibleRegion().isEmpty();
        });
}
BENCHMARK(BM_HomeClassicFirstShow)->Arg(50)->Arg(kMost)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_HomeDashboardFirstShow(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    setHomeMode(1);
    showModules(n);
    bench::measureShowAndTeardown(
        state, QSize(1400, 900), [] { return new HomeView; },
        [n](QWidget* w) {
            auto* home = static_cast<HomeView*>(w);
            return home->dashboard() && home->listedModules().size() == n && !home->dashboard()->loading();
        });
    setHomeMode(0);
}
BENCHMARK(BM_HomeDashboardFirstShow)->Arg(50)->Arg(kMost)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_DevicesFirstShow(benchmark::State& state) {
    hubWith(static_cast<int>(state.range(0)));
    bench::measureShowAndTeardown(
        state, QSize(1400, 900), [] { return new DevicesV; }, [](QWidget*) { return true; });
}
BENCHMARK(BM_DevicesFirstShow)->Arg(50)->Arg(kMost)->Iterations(5)->Unit(benchmark::kMillisecond);

// Counts the paint events of the widgets under a root (the repaint a keystroke really causes).
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget* root) {
        root->installEventFilter(this);
        for (QWidget* w : root->findChildren<QWidget*>()) w->installEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return QObject::eventFilter(o, e);
    }
};

// Typing into the devices page's search at 1,000 entries, shown in a window, against the bare window.
// The first pass over the typed texts makes the cards that come into view ("first_pass_ms" is its
// slowest keystroke); "paints" is the paint events per keystroke, so a keystroke that repaints
// nothing shows.
void BM_DevicesSearchKeystroke(benchmark::State& state) {
    hubWith(kMost);
    DevicesV page;
    page.resize(1400, 900);
    page.show();
    page.setSearchShown(true);
    settle();
    auto* box = page.findChild<QLineEdit*>(QStringLiteral("devices-search"));
    const QStringList typed{QStringLiteral("m"),         QStringLiteral("mo"),     QStringLiteral("mod"),
                            QStringLiteral("modu"),      QStringLiteral("module"), QStringLiteral("module 1"),
                            QStringLiteral("module 12"), QStringLiteral("")};
    int k = 0;
    std::vector<double> keys;
    double bare = 0, firstPass = 0;
    int paints = 0;
    for (auto _ : state) {
        QWidget* w = nullptr;
        bare += bareShow(w);
        bareTeardown(w);
        // The cards made by the last keystroke are counted too.
        PaintCounter counter(&page);
        // The keystroke, the new list and the page's repaint in its window, as the program does
        // them (no extra render into an image).
        keys.push_back(bench::secondsOf([&] {
            box->setText(typed[k % typed.size()]);
            settle();
        }));
        if (k < typed.size()) firstPass = std::max(firstPass, keys.back());
        ++k;
        paints += counter.paints;
    }
    double total = 0;
    for (double s : keys) total += s;
    state.counters["x_bare"] = total / bare;
    state.counters["ms"] = bench::medianOf(keys) * 1000;
    state.counters["first_pass_ms"] = firstPass * 1000;
    state.counters["paints"] = static_cast<double>(paints) / static_cast<double>(keys.size());
}
BENCHMARK(BM_DevicesSearchKeystroke)->Iterations(24)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::runScreenBenchmarks(argc, argv, seed); }
