#pragma once

#include <array>
#include <cstdint>

class ScheduleM;

// Units in which the schedule editor offers a period, in this order.
enum class PeriodDisplayUnit { seconds, minutes, hours, days };

// For a periodic schedule: the days, hours and minutes from now (the app clock) until its next run
// strictly after now. Any other schedule, or one without a first run and a positive period: zeros.
std::array<int64_t, 3> calcIntervalDiffs(const ScheduleM& schedule);
