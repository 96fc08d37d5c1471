/*
 * Predicts a schedule's next run on the module's own clock and time offset, then maps that run
 * onto the computer's clock. calculateScheduleNextRun checks, in order, that the schedule is
 * enabled, that it has a defined type, that its setup is complete for that type, and that the
 * clock is measured with every reading present. The first check that fails returns a bare state
 * with no times. Otherwise the readings are packed into a ClockPoint and passed to the periodic or
 * the weekly search. Both searches test each candidate against the program's range of seconds, and
 * they build a found run through _candidate.
 */
#include "automation/ScheduleNextRun.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "automation/DeviceClock.h"
#include "automation/ScheduleM.h"
#include "records/UtcTime.h"

namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kMaxMs = utctime::kMaxSeconds * 1000;

bool inRange(int64_t seconds) { return seconds >= -utctime::kMaxSeconds && seconds <= utctime::kMaxSeconds; }

// Rounds toward negative infinity, so times before the epoch land in the right second or day:
// floorDiv(-1, 1000) is -1, whereas / gives 0.
int64_t floorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The result takes the sign of b: floorMod(-3600, 86400) is 82800.
int64_t floorMod(int64_t a, int64_t b) { return a - floorDiv(a, b) * b; }

// Works on absolute values, and _gcd(0, x) is |x|. It bounds the periodic search.
int64_t _gcd(int64_t a, int64_t b) {
    a = a < 0 ? -a : a;
    b = b < 0 ? -b : b;
    while (b != 0) {
        const int64_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// Windows are stored in minutes and compared in seconds, with the end excluded: 360 .. 420 covers
// seconds 21600 .. 25199. No windows means any second qualifies. The ends must be at least as many
// as the starts.
bool _insideAnyWindow(int64_t secondOfDay, const std::vector<int64_t>& starts,
                      const std::vector<int64_t>& ends) {
    if (starts.empty()) return true;
    for (size_t j = 0; j < starts.size(); ++j)
        if (starts[j] * 60 <= secondOfDay && secondOfDay < ends[j] * 60) return true;
    return false;
}

// Only the state is set, so hasRun() is false.
ScheduleNextRun constant(ScheduleNextRunState state) {
    ScheduleNextRun r;
    r.state = state;
    return r;
}

// What the clock says about where the module stands, in plain numbers.
struct ClockPoint {
    // The module's current instant, in ms since the epoch.
    int64_t deviceNowMs;
    // The module's wall clock, read as if it were UTC.
    int64_t deviceLocalNowMs;
    // Added to a module instant to get its wall-clock seconds.
    int64_t offsetSeconds;
    // The computer's instant at which the module reported reportedSeconds; the two together map
    // module time onto the computer's clock.
    int64_t readingAtMs;
    int64_t reportedSeconds;
};

// The candidate with its phone time; none when the phone time no date can hold.
std::optional<ScheduleNextRun> _candidate(const ScheduleM& schedule, const ClockPoint& c,
                                          int64_t runEpochSeconds, int64_t localSeconds) {
    // Both counts lie within the program's range of seconds, so neither sum can overflow.
    const int64_t phoneMs = c.readingAtMs + (runEpochSeconds - c.reportedSeconds) * 1000;
    // A phone time beyond the range of dates gives no candidate.
    if (phoneMs < -kMaxMs || phoneMs > kMaxMs) return std::nullopt;
    ScheduleNextRun r;
    // Any condition turns a found run into conditional.
    r.state = schedule.ifs.empty() ? ScheduleNextRunState::scheduled : ScheduleNextRunState::conditional;
    r.runEpochSeconds = runEpochSeconds;
    r.deviceLocalTime = QDateTime::fromSecsSinceEpoch(localSeconds, Qt::UTC);
    r.phoneTime = QDateTime::fromMSecsSinceEpoch(phoneMs, Qt::UTC);
    return r;
}

ScheduleNextRun _calculatePeriodic(const ScheduleM& s, const ClockPoint& c) {
    const int64_t first = *s.firstEpoch;
    const int64_t period = *s.period;
    const int64_t now = floorDiv(c.deviceNowMs, 1000);
    int64_t elapsed = 0;
    if (__builtin_sub_overflow(now, first, &elapsed)) return constant(ScheduleNextRunState::neverEligible);
    // k is the first index whose run is at or after now. For example, first 0, period 3600 and now
    // 5400 give k = 5399 / 3600 + 1 = 2, so the run is at 7200.
    const int64_t k = elapsed <= 0 ? 0 : (elapsed - 1) / period + 1;
    // After kDay / gcd runs, the times of day repeat, so this many runs cover every time of day
    // the schedule can hit. A period of 3600 gives 24 runs, and a period of 7 gives 86400.
    const int64_t count = kDay / _gcd(period, kDay);
    for (int64_t i = 0; i < count; ++i) {
        int64_t index = 0;
        int64_t offset = 0;
        int64_t run = 0;
        // Runs only grow with i: the first one beyond the representable dates ends the search.
        if (__builtin_add_overflow(k, i, &index) || __builtin_mul_overflow(period, index, &offset) ||
            __builtin_add_overflow(first, offset, &run) || !inRange(run))
            break;
        const int64_t local = run + c.offsetSeconds;
        if (!inRange(local)) break;
        if (!_insideAnyWindow(floorMod(local, kDay), s.starts, s.ends)) continue;
        // The first run inside a window is the answer. If its phone time cannot be held, nothing
        // later can be either, so the search ends.
        if (auto r = _candidate(s, c, run, local)) return *r;
        break;
    }
    return constant(ScheduleNextRunState::neverEligible);
}

ScheduleNextRun _calculateWeekly(const ScheduleM& s, const ClockPoint& c) {
    std::vector<int64_t> starts = s.starts;
    std::sort(starts.begin(), starts.end());
    // The module's local day number, floored so that days before the epoch count correctly.
    const int64_t today = floorDiv(c.deviceLocalNowMs, kDay * 1000);
    const int64_t wd = *s.wd;
    // Today plus seven more days, so a start that has already passed today is found again on the
    // same weekday next week.
    for (int64_t i = 0; i <= 7; ++i) {
        const int64_t day = today + i;
        // 1970-01-01 was a Thursday (ISO 4); bit 0 is Saturday.
        const int64_t isoWeekDay = floorMod(day + 3, 7) + 1;
        // For example, day 0 gives ISO weekday 4 and bit 5, the Thursday bit of the mask.
        const int64_t bit = (isoWeekDay + 1) % 7;
        if ((wd & (int64_t{1} << bit)) == 0) continue;
        for (const int64_t start : starts) {
            const int64_t local = day * kDay + start * 60;
            if (!inRange(local)) return constant(ScheduleNextRunState::neverEligible);
            // The starts are sorted, so the first start not yet passed on the first matching day
            // is the earliest run.
            if (local * 1000 < c.deviceLocalNowMs) continue;
            // Subtracting the offset turns the wall-clock time back into a module instant.
            const int64_t run = local - c.offsetSeconds;
            if (!inRange(run)) return constant(ScheduleNextRunState::neverEligible);
            if (auto r = _candidate(s, c, run, local)) return *r;
            return constant(ScheduleNextRunState::neverEligible);
        }
    }
    return constant(ScheduleNextRunState::neverEligible);
}

// Each window needs a start in 0 .. 1439, an end in 1 .. 1440 and start < end. A periodic schedule
// with no windows at all is complete.
bool periodicIsComplete(const ScheduleM& s) {
    if (!s.period || *s.period <= 0 || !s.firstEpoch) return false;
    if (s.starts.size() != s.ends.size()) return false;
    for (size_t j = 0; j < s.starts.size(); ++j) {
        const int64_t start = s.starts[j];
        const int64_t end = s.ends[j];
        if (start < 0 || start > 1439 || end < 1 || end > 1440 || start >= end) return false;
    }
    return true;
}

// A mask with only bits above 6 passes this check but never matches a day, so the search ends as
// neverEligible.
bool weeklyIsComplete(const ScheduleM& s) {
    if (!s.wd || *s.wd == 0 || s.starts.empty()) return false;
    return std::all_of(s.starts.begin(), s.starts.end(), [](int64_t m) { return m >= 0 && m <= 1439; });
}

}  // namespace

ScheduleNextRun calculateScheduleNextRun(const ScheduleM& schedule, const DeviceClock& clock) {
    // An absent enabled flag counts as paused, just like false.
    if (schedule.enabled != true) return constant(ScheduleNextRunState::paused);
    const auto type = schedule.type.value_or(SchedIntervalType::Undefined);
    if (type == SchedIntervalType::Undefined) return constant(ScheduleNextRunState::incomplete);
    const bool periodic = type == SchedIntervalType::Periodic;
    if (periodic ? !periodicIsComplete(schedule) : !weeklyIsComplete(schedule))
        return constant(ScheduleNextRunState::incomplete);
    // Every reading is needed: the offset for local times, and the reading pair for the phone
    // time.
    if (clock.availability != DeviceClockAvailability::measured || !clock.deviceOffsetSeconds ||
        !clock.deviceNowUtc || !clock.deviceLocalNow || !clock.readingAt || !clock.reportedSeconds)
        return constant(ScheduleNextRunState::unavailable);
    const ClockPoint point{clock.deviceNowUtc->toMSecsSinceEpoch(), clock.deviceLocalNow->toMSecsSinceEpoch(),
                           *clock.deviceOffsetSeconds, clock.readingAt->toMSecsSinceEpoch(),
                           *clock.reportedSeconds};
    return periodic ? _calculatePeriodic(schedule, point) : _calculateWeekly(schedule, point);
}
