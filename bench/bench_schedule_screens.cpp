// The schedules screen and the timing preview. Each benchmark reports "x_bare": its time over that of
// a bare baseline measured in the same run: one refresh of the screen holding six schedules (updated
// in place) over the six bare next-run predictions it starts from; painting the timing preview of 100
// steps over bare fills of the same rectangles.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMetaObject>
#include <QPainter>
#include <QTimeZone>
#include <QTimer>
#include <chrono>

#include "automation/DeviceClock.h"
#include "automation/ScheduleM.h"
#include "automation/ScheduleNextRun.h"
#include "models/ModuleVM.h"
#include "models/ModuleVMAutomation.h"
#include "platform/Clock.h"
#include "schedules/SchedHomeV.h"
#include "schedules/ScheduleTimingPreview.h"
#include "theme/AppTheme.h"

namespace {

using BenchClock = std::chrono::steady_clock;

// Fixed instant shared by the fake wall clock and the module's update and device times, so each
// refresh and each prediction starts from the same moment on every run.
constexpr int64_t kNoon = 1717416000;  // 2024-06-03T12:00:00Z

// Five weekly schedules on all seven days (127 sets the seven low bits) with two starts each, then
// the slow periodic case, so both the screen and its bare baseline pay for one long search.
std::vector<ScheduleM> sixSchedules() {
    std::vector<ScheduleM> out;
    for (int i = 0; i < 5; ++i) {
        ScheduleM s{.id = i + 1,
                    .name = QStringLiteral("Zone %1").arg(i),
                    .enabled = true,
                    .wd = 127,
                    .starts = {360 + i * 60, 1080},
                    .type = SchedIntervalType::Weekly};
        // One zone per schedule, each on its own sub node.
        s.zones = std::vector<ZoneM>{ZoneM{.subNodeId = i, .duration = 600, .delay = 0, .cmd = 1}};
        out.push_back(s);
    }
    // A period one second short of a day, with a window the search reaches only near its bound.
    ScheduleM bound{.id = 6,
                    .name = QStringLiteral("Bound"),
                    .firstEpoch = kNoon,
                    .period = 86399,
                    .enabled = true,
                    .starts = {727},
                    .ends = {728},
                    .type = SchedIntervalType::Periodic};
    bound.zones = std::vector<ZoneM>{ZoneM{.subNodeId = 0, .duration = 60}};
    out.push_back(bound);
    return out;
}

// Zero offset and both device times at kNoon keep the module's clock in step with the fake system
// clock.
std::shared_ptr<ModuleVM> moduleWith(const std::vector<ScheduleM>& schedules) {
    auto m = std::make_shared<ModuleVM>();
    m->mid = QStringLiteral("BENCH");
    m->api_version = 1;
    m->timezoneOffsetSeconds = 0;
    m->uat = utctime::fromQDateTime(QDateTime::fromSecsSinceEpoch(kNoon, Qt::UTC));
    m->device_time = kNoon;
    // The screen reads this shared copy; the bare loop walks the caller's vector, which holds the
    // same six schedules.
    m->scheds = std::make_shared<const std::vector<ScheduleM>>(schedules);
    return m;
}

// Mean seconds per call over `rounds` calls; used for baselines measured once, before the timed
// loop. `rounds` must be above zero.
template <class F>
double secondsPer(int rounds, F&& f) {
    const auto start = BenchClock::now();
    for (int i = 0; i < rounds; ++i) f();
    return std::chrono::duration<double>(BenchClock::now() - start).count() / rounds;
}

void BM_ScreenRefreshSixSchedules(benchmark::State& state) {
    // Fake clock and zone are set before the screen is built so it sees kNoon from the start; they
    // are restored at the end, or later benchmarks would keep the fake time.
    Clock::setFake(QDateTime::fromSecsSinceEpoch(kNoon, Qt::UTC));
    Clock::setZone(QTimeZone(0));
    const std::vector<ScheduleM> schedules = sixSchedules();
    const auto module = moduleWith(schedules);
    SchedHomeV screen(module);
    screen.resize(480, 900);
    const auto bare = [&] {
        // The baseline builds the device clock the same way and predicts all six next runs,
        // without touching widgets.
        const DeviceClock clock = scheduleClockForModule(*module, Clock::now(), Clock::zone());
        for (const ScheduleM& s : schedules) benchmark::DoNotOptimize(calculateScheduleNextRun(s, clock));
    };
    // Firing the tick timer's timeout signal runs one refresh at once, without waiting for the
    // interval.
    const auto refresh = [&] { QMetaObject::invokeMethod(screen.tickTimer(), "timeout"); };
    // Few rounds, since each includes the near-bound periodic search.
    const double bareSeconds = secondsPer(5, bare);
    const auto start = BenchClock::now();
    int64_t rounds = 0;
    for (auto _ : state) {
        refresh();
        ++rounds;
    }
    // E.g. 3 ms per refresh over a 1 ms baseline gives x_bare 3.
    const double each = std::chrono::duration<double>(BenchClock::now() - start).count() / rounds;
    state.counters["x_bare"] = each / bareSeconds;
    Clock::useSystem();
    Clock::useSystemZone();
}
BENCHMARK(BM_ScreenRefreshSixSchedules)->Unit(benchmark::kMillisecond);

// 100 steps spread over eight sub nodes; every fifth step (i % 5 == 0) has cmd 0.
void BM_PaintTimingPreviewHundredSteps(benchmark::State& state) {
    std::vector<ZoneM> steps;
    for (int i = 0; i < 100; ++i)
        steps.push_back(
            ZoneM{.subNodeId = i % 8, .duration = 300 + i * 7, .delay = i * 240, .cmd = i % 5 ? 1 : 0});
    ModuleVM module;
    ScheduleTimingPreview preview(steps, module, 6 * 3600, false, {});
    preview.resize(448, 5000);
    // Lanes get their geometry here, before their rectangles are read below.
    preview.layoutFor(424);
    QWidget* canvas = preview.canvas();
    // One image, sized to the canvas, receives both the bare fills and the real renders.
    QImage image(canvas->size(), QImage::Format_ARGB32_Premultiplied);
    // The same rectangles filled bare: track, bar and label band of each lane.
    std::vector<QRect> rects;
    // Three rectangles per lane; bar and label widths are held to at least 2 px so a tiny step
    // still fills something.
    for (TimelineLane* lane : preview.lanes()) {
        const QRect g = lane->geometry();
        rects.emplace_back(g.x(), g.y() + 12, g.width(), 10);
        rects.emplace_back(g.x() + static_cast<int>(lane->spec().left), g.y() + 8,
                           std::max(2, static_cast<int>(lane->spec().width)), 18);
        rects.emplace_back(g.x() + static_cast<int>(lane->spec().left), g.y() + 29,
                           std::max(2, static_cast<int>(lane->spec().width)), 14);
    }
    const auto bare = [&] {
        QPainter p(&image);
        for (const QRect& r : rects) p.fillRect(r, Qt::darkCyan);
    };
    const double bareSeconds = secondsPer(20, bare);
    const auto start = BenchClock::now();
    int64_t rounds = 0;
    for (auto _ : state) {
        // Renders the canvas and its child lanes into the image, as a real paint would.
        canvas->render(&image);
        ++rounds;
    }
    const double each = std::chrono::duration<double>(BenchClock::now() - start).count() / rounds;
    state.counters["x_bare"] = each / bareSeconds;
}
BENCHMARK(BM_PaintTimingPreviewHundredSteps)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Falls back to the offscreen platform when none is set, so the run needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Theme applied before any widget exists, so both screens paint with its colours.
    AppTheme::apply(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
