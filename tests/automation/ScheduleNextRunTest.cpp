/*
 * Checks calculateScheduleNextRun, which takes a ScheduleM and a DeviceClock snapshot and returns
 * four results: a state, the next run in epoch seconds, that run as the module's wall-clock time,
 * and that run as phone time. A table of cases covers several kinds of input: incomplete
 * schedules, unusable clocks, periodic runs filtered by daily minute windows, weekly day bits with
 * start minutes, conditions, skew between module and phone, and integer extremes. Each row is
 * checked on all four outputs. Two more tests confirm that the schedule passed in is left
 * unchanged, and that a period sharing no factor with a day still reaches a narrow window.
 */
#include <gtest/gtest.h>

#include <QTimeZone>
#include <climits>

#include "automation/DeviceClock.h"
#include "automation/ScheduleM.h"
#include "automation/ScheduleNextRun.h"

namespace {

using State = ScheduleNextRunState;

const QTimeZone kUtc(0);

// A measured clock whose module reads `deviceNowSec` at zone `offset`, `skew` seconds
// ahead of the computer, read just now.
DeviceClock measured(std::optional<int64_t> offset, int64_t deviceNowSec, int64_t skew = 0) {
    // With skew 120 and module time T the phone reading is T-120; both phone-side timestamps get
    // this same instant, unlike the stale clock below whose two differ.
    const QDateTime phoneAtReading = QDateTime::fromSecsSinceEpoch(deviceNowSec - skew, Qt::UTC);
    return DeviceClock::fromSnapshot(offset, phoneAtReading, phoneAtReading, deviceNowSec, kUtc);
}

ScheduleM periodic(int64_t first, int64_t period, std::vector<int64_t> starts = {},
                   std::vector<int64_t> ends = {}) {
    return ScheduleM{.firstEpoch = first,
                     .period = period,
                     .enabled = true,
                     .starts = std::move(starts),
                     .ends = std::move(ends),
                     .type = SchedIntervalType::Periodic};
}

ScheduleM weekly(int64_t wd, std::vector<int64_t> starts) {
    return ScheduleM{
        .enabled = true, .wd = wd, .starts = std::move(starts), .type = SchedIntervalType::Weekly};
}

constexpr int64_t kJan1 = 1704067200;  // 2024-01-01T00:00:00Z, a Monday

// One row of the table: the expected state and, when a run is expected, its epoch second, device
// wall time and phone time in milliseconds; an empty optional means the result must carry none.
struct Case {
    const char* name;
    ScheduleM schedule;
    DeviceClock clock;
    State state;
    std::optional<int64_t> run;
    std::optional<QDateTime> deviceLocal;
    std::optional<int64_t> phoneMs;  // none: the run's instant itself
};

QDateTime utc(int y, int mo, int d, int h, int mi) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

TEST(ScheduleNextRunTest, PredictsOnTheModulesClock) {
    const DeviceClock ok = measured(0, kJan1 + 1000);
    ScheduleM disabledUntyped;
    ScheduleM untyped{.enabled = true};
    ScheduleM conditional = weekly(4, {360});
    conditional.ifs.push_back(IfDIO());
    // The two phone-side timestamps here differ by 700 s, and the row expects such a clock to be
    // unavailable.
    const DeviceClock stale =
        DeviceClock::fromSnapshot(0, QDateTime::fromSecsSinceEpoch(kJan1 + 700, Qt::UTC),
                                  QDateTime::fromSecsSinceEpoch(kJan1, Qt::UTC), kJan1, kUtc);
    // Module seconds of 0 make the clock unset.
    const DeviceClock unset =
        DeviceClock::fromSnapshot(0, QDateTime::fromSecsSinceEpoch(kJan1, Qt::UTC),
                                  QDateTime::fromSecsSinceEpoch(kJan1, Qt::UTC), 0, kUtc);
    // Leaving out the second phone timestamp also makes the clock unusable.
    const DeviceClock legacy = DeviceClock::fromSnapshot(0, QDateTime::fromSecsSinceEpoch(kJan1, Qt::UTC),
                                                         std::nullopt, kJan1, kUtc);
    const DeviceClock weeklyClock = measured(3600, 1704085200);  // 2024-01-01T05:00:00Z, device 06:00
    const DeviceClock farZone = measured(971'890'963'199, kJan1);

    // Worked rows: a 5400 s period from kJan1 with window 360..420 minutes is first inside the
    // window at its fourth period, kJan1+21600, 06:00 UTC. A 172800 s period from 01:00 always
    // lands at 01:00, so it never enters the window. With wd 4 and zone +3600, start 360 is 05:00
    // UTC, due exactly now; one second later the run moves a week on. Start 1200 the same day
    // gives 19:00 UTC. Window end 1440 is accepted, while start 1440 and end 0 are not.
    Case cases[] = {
        {"disabled without a type", disabledUntyped, ok, State::paused, {}, {}, {}},
        {"no type", untyped, ok, State::incomplete, {}, {}, {}},
        {"periodic without period",
         ScheduleM{.firstEpoch = kJan1, .enabled = true, .type = SchedIntervalType::Periodic},
         ok,
         State::incomplete,
         {},
         {},
         {}},
        {"periodic period 0", periodic(kJan1, 0), ok, State::incomplete, {}, {}, {}},
        {"periodic without first run",
         ScheduleM{.period = 60, .enabled = true, .type = SchedIntervalType::Periodic},
         ok,
         State::incomplete,
         {},
         {},
         {}},
        {"windows of unequal lists", periodic(kJan1, 60, {360}, {}), ok, State::incomplete, {}, {}, {}},
        {"start 1440", periodic(kJan1, 60, {1440}, {1440}), ok, State::incomplete, {}, {}, {}},
        {"end 0", periodic(kJan1, 60, {0}, {0}), ok, State::incomplete, {}, {}, {}},
        {"window past midnight", periodic(kJan1, 60, {1380}, {60}), ok, State::incomplete, {}, {}, {}},
        {"window until midnight",
         periodic(kJan1, 60, {1380}, {1440}),
         ok,
         State::scheduled,
         kJan1 + 82800,
         utc(2024, 1, 1, 23, 0),
         {}},
        {"weekly without days", weekly(0, {360}), ok, State::incomplete, {}, {}, {}},
        {"weekly without starts", weekly(4, {}), ok, State::incomplete, {}, {}, {}},
        {"weekly start 1440", weekly(4, {1440}), ok, State::incomplete, {}, {}, {}},
        {"stale clock", weekly(4, {360}), stale, State::unavailable, {}, {}, {}},
        {"unset clock", weekly(4, {360}), unset, State::unavailable, {}, {}, {}},
        {"legacy clock", weekly(4, {360}), legacy, State::unavailable, {}, {}, {}},
        {"clock without zone",
         weekly(4, {360}),
         measured(std::nullopt, kJan1),
         State::unavailable,
         {},
         {},
         {}},
        {"zone beyond every date", weekly(4, {360}), farZone, State::unavailable, {}, {}, {}},
        {"periodic 90 min in a window",
         periodic(kJan1, 5400, {360}, {420}),
         ok,
         State::scheduled,
         1704088800,
         utc(2024, 1, 1, 6, 0),
         {}},
        {"two-day period outside every window",
         periodic(kJan1 + 3600, 172800, {360}, {420}),
         ok,
         State::neverEligible,
         {},
         {},
         {}},
        {"first run in the future",
         periodic(kJan1 + 90000, 600),
         ok,
         State::scheduled,
         kJan1 + 90000,
         utc(2024, 1, 2, 1, 0),
         {}},
        {"now exactly on a run",
         periodic(kJan1, 500),
         ok,
         State::scheduled,
         kJan1 + 1000,
         QDateTime(QDate(2024, 1, 1), QTime(0, 16, 40), Qt::UTC),
         {}},
        {"weekly start at now",
         weekly(4, {360}),
         weeklyClock,
         State::scheduled,
         1704085200,
         utc(2024, 1, 1, 6, 0),
         {}},
        {"weekly one second later",
         weekly(4, {360}),
         measured(3600, 1704085201),
         State::scheduled,
         1704085200 + 7 * 86400,
         utc(2024, 1, 8, 6, 0),
         {}},
        {"weekly later start the same day",
         weekly(4, {1200, 360}),
         measured(3600, 1704085201),
         State::scheduled,
         kJan1 + 1200 * 60 - 3600,
         utc(2024, 1, 1, 20, 0),
         {}},
        {"weekly day bit beyond the week", weekly(128, {360}), weeklyClock, State::neverEligible, {}, {}, {}},
        {"conditions", conditional, weeklyClock, State::conditional, 1704085200, utc(2024, 1, 1, 6, 0), {}},
        {"module 120 s fast", weekly(4, {360}), measured(3600, 1704085200, 120), State::scheduled, 1704085200,
         utc(2024, 1, 1, 6, 0), (int64_t{1704085200} - 120) * 1000},
        {"period of 2^62", periodic(0, 4611686018427387904), ok, State::neverEligible, {}, {}, {}},
        {"first run at the least integer", periodic(INT64_MIN, 86400), ok, State::neverEligible, {}, {}, {}},
        {"first run at the largest integer", periodic(INT64_MAX, 7), ok, State::neverEligible, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SCOPED_TRACE tags any failure with the row's name, since all rows share one loop.
        const ScheduleNextRun r = calculateScheduleNextRun(c.schedule, c.clock);
        EXPECT_EQ(r.state, c.state);
        EXPECT_EQ(r.runEpochSeconds, c.run);
        EXPECT_EQ(r.deviceLocalTime, c.deviceLocal);
        // A phone time exists exactly when a run does; unless a row gives a skewed value it equals
        // the run instant in milliseconds, e.g. kJan1+1000 expects (kJan1+1000)*1000.
        if (c.run) {
            ASSERT_TRUE(r.phoneTime);
            EXPECT_EQ(r.phoneTime->toMSecsSinceEpoch(), c.phoneMs.value_or(*c.run * 1000));
        } else {
            EXPECT_FALSE(r.phoneTime);
        }
    }
}

TEST(ScheduleNextRunTest, DoesNotChangeTheSchedule) {
    // The starts are deliberately out of order, so any reordering of the caller's list would show.
    ScheduleM s = weekly(127, {900, 60, 480});
    // The result is discarded; only the effect on s is checked.
    calculateScheduleNextRun(s, measured(0, kJan1));
    EXPECT_EQ(s.starts, (std::vector<int64_t>{900, 60, 480}));
}

TEST(ScheduleNextRunTest, PeriodWithoutCommonFactorTestsEveryTimeOfDay) {
    // 7 s runs fall on every second of the day within 86,400 runs; the window of one minute, 23
    // hours ahead, is found.
    const ScheduleNextRun r =
        calculateScheduleNextRun(periodic(kJan1, 7, {1380}, {1381}), measured(0, kJan1 + 1));
    ASSERT_EQ(r.state, State::scheduled);
    EXPECT_GE(*r.runEpochSeconds, kJan1 + 82800);
    EXPECT_LT(*r.runEpochSeconds, kJan1 + 82860);
    // The chosen run must stay on the 7 s grid counted from the first run.
    EXPECT_EQ((*r.runEpochSeconds - kJan1) % 7, 0);
}

}  // namespace
