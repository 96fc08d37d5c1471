// Next-run prediction and the schedule card's texts. Each prediction benchmark reports "x_bare": its
// time over that of a bare loop of as many 64-bit steps as the search tests candidates, measured in
// the same run. The card texts report their time over that of the bare prediction they start from.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTimeZone>
#include <chrono>

#include "automation/DeviceClock.h"
#include "automation/ScheduleCardTexts.h"
#include "automation/ScheduleM.h"
#include "automation/ScheduleNextRun.h"

namespace {

const QTimeZone kZone(12600);
constexpr int64_t kNoon = 1717416000;  // 2024-06-03T12:00:00Z

DeviceClock clockAtNoon() {
    const QDateTime now = QDateTime::fromSecsSinceEpoch(kNoon, Qt::UTC);
    return DeviceClock::fromSnapshot(0, now, now, kNoon, kZone);
}

// A period one second short of a day: each run falls a second earlier in the day, so a window seven
// minutes ahead of now is reached after 86,400 - 420 candidates.
ScheduleM boundPeriodic() {
    return ScheduleM{.firstEpoch = kNoon,
                     .period = 86399,
                     .enabled = true,
                     .starts = {727},
                     .ends = {728},
                     .type = SchedIntervalType::Periodic};
}
constexpr int64_t kBoundCandidates = 86400 - 420;

// 40 starts, all earlier today, on today's week day only: the search tests all 40, skips six days
// and takes the first start a week later.
ScheduleM fortyStarts() {
    ScheduleM s{.enabled = true, .wd = 1 << 2, .type = SchedIntervalType::Weekly};  // Monday
    for (int i = 0; i < 40; ++i) s.starts.push_back(600 + i);
    return s;
}
constexpr int64_t kWeeklyCandidates = 41;

double bareStepsNs(int64_t count) {
    constexpr int kRounds = 200;
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < kRounds; ++r) {
        int64_t run = kNoon + r;
        int64_t hits = 0;
        for (int64_t i = 0; i < count; ++i) {
            run += 86399;
            hits += (run % 86400) < 60;
        }
        benchmark::DoNotOptimize(hits);
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
           kRounds;
}

void runAgainstBareSteps(benchmark::State& state, const ScheduleM& schedule, int64_t candidates) {
    const DeviceClock clock = clockAtNoon();
    const double bare = bareStepsNs(candidates);
    double total = 0;
    int64_t n = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(calculateScheduleNextRun(schedule, clock));
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        ++n;
    }
    state.counters["x_bare"] = n ? total / n / bare : 0;
    state.counters["candidates"] = static_cast<double>(candidates);
}

void BM_PeriodicBoundCase(benchmark::State& state) {
    const ScheduleM s = boundPeriodic();
    if (calculateScheduleNextRun(s, clockAtNoon()).state != ScheduleNextRunState::scheduled)
        state.SkipWithError("the bound case found no run");
    runAgainstBareSteps(state, s, kBoundCandidates);
}
BENCHMARK(BM_PeriodicBoundCase);

void BM_WeeklyFortyStarts(benchmark::State& state) {
    const ScheduleM s = fortyStarts();
    if (calculateScheduleNextRun(s, clockAtNoon()).state != ScheduleNextRunState::scheduled)
        state.SkipWithError("the weekly case found no run");
    runAgainstBareSteps(state, s, kWeeklyCandidates);
}
BENCHMARK(BM_WeeklyFortyStarts);

// The six texts of one card rebuild against the prediction alone.
void BM_CardTextsOfOneRebuild(benchmark::State& state) {
    ScheduleM s{.id = 3,
                .name = QStringLiteral("Front lawn"),
                .enabled = true,
                .wd = 0b0010101,
                .starts = {480, 1110},
                .type = SchedIntervalType::Weekly};
    s.zones = std::vector<ZoneM>(3, ZoneM{.subNodeId = 1, .duration = 900, .delay = 0, .cmd = 1});
    const DeviceClock clock = clockAtNoon();
    const QDateTime reference = QDateTime::fromSecsSinceEpoch(kNoon, Qt::UTC);
    constexpr int kRounds = 2000;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) benchmark::DoNotOptimize(calculateScheduleNextRun(s, clock));
    const double bare =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kRounds;
    double total = 0;
    int64_t n = 0;
    for (auto _ : state) {
        start = std::chrono::steady_clock::now();
        const ScheduleNextRun run = calculateScheduleNextRun(s, clock);
        benchmark::DoNotOptimize(ScheduleCardTexts::title(s));
        benchmark::DoNotOptimize(ScheduleCardTexts::kind(s));
        benchmark::DoNotOptimize(ScheduleCardTexts::nextRunText(run, reference, kZone));
        benchmark::DoNotOptimize(ScheduleCardTexts::deviceTimeText(run, kZone));
        benchmark::DoNotOptimize(ScheduleCardTexts::countdown(run, reference));
        benchmark::DoNotOptimize(ScheduleCardTexts::summary(s));
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        ++n;
    }
    state.counters["x_prediction"] = n ? total / n / bare : 0;
}
BENCHMARK(BM_CardTextsOfOneRebuild);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
