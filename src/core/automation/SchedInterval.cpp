/*
 * Finds a periodic schedule's first run strictly after the app clock's now and splits the whole
 * seconds to it into days, hours and minutes, dropping leftover seconds: 90061 s gives 1, 1, 1.
 */
#include "automation/SchedInterval.h"

#include "automation/ScheduleM.h"
#include "platform/Clock.h"

std::array<int64_t, 3> calcIntervalDiffs(const ScheduleM& schedule) {
    if (schedule.type != SchedIntervalType::Periodic) return {0, 0, 0};
    const QDateTime now = Clock::now();
    auto runs = schedule.getInstances(now);
    for (auto run = runs.next(); run; run = runs.next()) {
        if (*run <= now) continue;
        const int64_t s = (run->toMSecsSinceEpoch() - now.toMSecsSinceEpoch()) / 1000;
        return {s / 86400, (s % 86400) / 3600, (s % 86400 % 3600) / 60};
    }
    return {0, 0, 0};
}
