#pragma once

#include <QDateTime>
#include <cstdint>
#include <optional>

class DeviceClock;
class ScheduleM;

enum class ScheduleNextRunState {
    scheduled,     // a next run was found and the schedule has no conditions
    conditional,   // a next run was found, but conditions may make the module skip it
    paused,        // the schedule is not enabled
    unavailable,   // the module's clock or time zone cannot be used
    incomplete,    // the schedule's setup is not usable
    neverEligible  // no run falls into the schedule's windows or on its days
};

// The predicted next run of a schedule. Only scheduled and conditional carry the times.
class ScheduleNextRun final {
public:
    ScheduleNextRunState state = ScheduleNextRunState::incomplete;
    std::optional<int64_t> runEpochSeconds;  // the run by the module's clock
    // The run as the module's wall clock shows it: a UTC date-time whose fields read as the
    // module's local date and time.
    std::optional<QDateTime> deviceLocalTime;
    // The computer's UTC instant at which the module's clock reaches the run.
    std::optional<QDateTime> phoneTime;

    bool hasRun() const { return phoneTime.has_value(); }
};

// When the module will next run the schedule, worked out on the module's clock and time zone and
// converted to the computer's clock. Bounded work: at most 86,400 periodic candidates, or 8 days of
// weekly starts. Numbers from the module never overflow: a run that no date can hold ends the search
// as neverEligible.
ScheduleNextRun calculateScheduleNextRun(const ScheduleM& schedule, const DeviceClock& clock);
