#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <optional>

class ScheduleM;
class ScheduleNextRun;

// The wording of a schedule card in the current language: pure functions of the schedule, its
// predicted next run, the screen's reference time and the computer's time zone.
class ScheduleCardTexts final {
public:
    // The trimmed name, else "Schedule " and the id plus 1 (an absent id counting as 0).
    static QString title(const ScheduleM& schedule);
    // "Weekly", or "Periodic" for every other type.
    static QString kind(const ScheduleM& schedule);
    // "Next run: Today at 06:00", "Paused", "Next run unavailable", ...
    static QString nextRunText(const ScheduleNextRun& run, const QDateTime& reference, const QTimeZone& zone);
    // "Set for 06:00 device time" when the module's wall clock at the run differs from the
    // computer's by a minute or more; none otherwise and for states without a run.
    static std::optional<QString> deviceTimeText(const ScheduleNextRun& run, const QTimeZone& zone);
    // "in 2 minutes": from the reference time to the run on the computer's clock; none without a run.
    static std::optional<QString> countdown(const ScheduleNextRun& run, const QDateTime& reference);
    // "Today", "Tomorrow" or the abbreviated month and day (Gregorian in every language).
    static QString relativeDate(const QDateTime& time, const QDateTime& reference, const QTimeZone& zone);
    // "Sa Mo · 06:00  18:00" or "Every 1 hour · 06:00–08:00 · +1 more".
    static QString summary(const ScheduleM& schedule);
    static QString boundedRanges(const ScheduleM& schedule);
    // The chips: output steps, run length, and the seasonal percent while adjustment is on.
    static QString outputsChip(const ScheduleM& schedule);
    static QString lengthChip(const ScheduleM& schedule);
    static std::optional<QString> seasonalChip(const ScheduleM& schedule);

    // The computer's wall clock at `instant`, held as a UTC date-time.
    static QDateTime wallClock(const QDateTime& instant, const QTimeZone& zone);
};
