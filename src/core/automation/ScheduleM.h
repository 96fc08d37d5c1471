#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "automation/IfBase.h"
#include "utils/JsonFwd.h"

// Kind of repetition of a schedule, carried on the wire as its number.
class SchedIntervalType final {
public:
    enum Code : int { Undefined = 0, Weekly = 1, Periodic = 2 };

    constexpr SchedIntervalType(Code code = Undefined) : _code(code) {}
    // The row with that code, Undefined for any other number.
    static SchedIntervalType fromInt(int64_t code);

    constexpr int code() const { return _code; }
    const char* name() const;
    constexpr bool operator==(const SchedIntervalType& o) const { return _code == o._code; }

private:
    Code _code;
};

// One output step of a schedule run.
class ZoneM {
public:
    int64_t subNodeId = 0;       // "sid": the output's index
    int64_t duration = 0;        // "dur": seconds; 0 = the step has no end of its own
    int64_t delay = 0;           // "del": seconds from the start of the run
    std::optional<int64_t> cmd;  // "cmd": 1 switches on, anything else off

    // Reads either generation ("cmd", else "state"); "sid", "dur" and "del" are required integers,
    // "dur" and "del" within utctime::kMaxSeconds either way.
    static ZoneM fromMap(const Json& map);
    Json toMap() const;
    Json toMap_v0() const;  // {"sid", "dur", "del", "state"}, state 1 when no command is set
    QString toJson() const;
    ZoneM copyWith() const { return *this; }
    QString toString() const;

    // "1.5 min On": the duration in minutes and the command.
    QString getDuration() const;
    // "After 5 minutes, 10 minutes On".
    QString getDurationDelay() const;

    // The command takes no part in equality.
    bool operator==(const ZoneM& o) const;
    std::size_t hash() const;
};

// The lazily produced run times of a periodic schedule, as local date-times.
class ScheduleInstances final {
public:
    ScheduleInstances() = default;  // an empty sequence
    ScheduleInstances(int64_t firstEpochSec, int64_t periodSec, int64_t startIndex);
    // The next run time, or none when the sequence is empty.
    std::optional<QDateTime> next();

private:
    int64_t _first = 0;
    int64_t _period = 0;
    int64_t _k = 0;
};

// One schedule of a module, in either wire generation: the current form (protocol 1 and the local
// store) and the legacy form (protocol 0). Built with designated initializers:
// ScheduleM{.id = 1, .type = SchedIntervalType::Weekly}.
class ScheduleM {
public:
    struct CopyArgs {
        std::optional<bool> enabled;
        std::optional<std::vector<int64_t>> ends;
        std::optional<int64_t> firstEpoch;
        std::optional<int64_t> period;
        std::optional<std::vector<int64_t>> starts;
        std::optional<SchedIntervalType> type;
        std::optional<int64_t> wd;
    };

    std::optional<int64_t> id;
    std::optional<QString> name;
    // Counts of seconds beyond utctime::kMaxSeconds either way read as absent.
    std::optional<int64_t> firstEpoch;  // periodic: seconds since the epoch of the first run
    std::optional<int64_t> period;      // periodic: seconds between runs
    std::optional<bool> enabled = false;
    std::optional<bool> enabledSeasonalAdjust = false;
    std::optional<int64_t> seasonalAdjust;  // percent, 0 .. 10000 (else absent); absent counts as 100
    int64_t flags = 0;                      // bit 0: resume after a power loss; other bits kept
    std::optional<int64_t> wd;              // weekly: day mask, bit 0 Saturday .. bit 6 Friday
    std::vector<int64_t> starts;            // minutes of the day
    std::vector<int64_t> ends;              // periodic: window ends, parallel to starts
    std::vector<IfDIO> ifs;
    std::optional<std::vector<ZoneM>> zones;
    std::optional<SchedIntervalType> type;

    // Reads a map of either generation: one holding "id", "name", "h", "m" or "s" is legacy.
    // A value of the wrong JSON type throws JsonTypeError ("f" and "t" never fail). A legacy start
    // is read from "h" and "m" when they are an hour (0 .. 23) and a minute (0 .. 59), else from "ss".
    static ScheduleM fromMap(const Json& map);
    Json toMap() const;
    Json toMap_v0() const;
    QString toJson() const;

    ScheduleM copyWith(const CopyArgs& args) const;
    ScheduleM copyWith() const;

    QString name_for_ui() const;
    std::array<bool, 7> customWeekDayIsSelected() const;
    void setCustomWeekDayIsSelected(const std::array<bool, 7>& days);
    bool hasSelectedDays() const;
    void setResumeAfterPowerLoss(bool on);
    QString getSelectedWeekDaysNames() const;
    QString getStartTimes() const;
    int64_t totalWateringLength() const;
    // Both need firstEpoch (and a positive period); otherwise an invalid date / an empty sequence.
    QDateTime first_epoch_dateTime() const;
    ScheduleInstances getInstances(const QDateTime& from) const;
    QString toString() const;

    // A duration in words in the current language: "1 hour and 2 minutes and 5 seconds".
    static QString duration_to_readable(int64_t seconds);

private:
    static ScheduleM fromMap_v0(const Json& map);
};

// A minute of the day as "HH:MM" (360 gives 06:00).
QString toHM(int64_t minuteOfDay);
