#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "automation/SchedInterval.h"
#include "automation/ScheduleM.h"

// The pure part of the schedule editor, its sections and the schedules screen: period arithmetic,
// type changes, the save checks, step and condition lists, and the texts those screens build from a
// schedule. No widgets; the current language comes from the installed translators and QLocale().
namespace schedule_edit {

// The longest period the editor writes: what a signed 32-bit second count holds.
inline constexpr int64_t kMaxPeriodSeconds = 2'147'483'647;

int64_t periodMultiplier(PeriodDisplayUnit unit);

// The period of a periodic schedule as a count of the largest unit that divides it (0 or none: 1 of
// days is not claimed; 0 gives days and 0). Any other type: days and 1.
struct PeriodState {
    PeriodDisplayUnit unit = PeriodDisplayUnit::days;
    int64_t value = 1;
};
PeriodState periodStateOf(const ScheduleM& schedule);

// The period that a typed text gives with a unit: none unless the text is a whole number above 0
// whose product with the unit stays within kMaxPeriodSeconds (no overflow on the way).
std::optional<int64_t> periodFromText(const QString& text, PeriodDisplayUnit unit);

// A copy of the schedule switched to another type: weekly with no days and no starts, or periodic
// from `nowSec` every two days with no windows. Name, id, switches, flags, conditions and copies of
// the steps are kept.
ScheduleM withType(const ScheduleM& schedule, SchedIntervalType type, int64_t nowSec);

// A unit chosen for `value`: the period becomes value times the unit (unchanged when that would pass
// kMaxPeriodSeconds); choosing days drops the windows. False when nothing changed.
bool applyUnit(ScheduleM& schedule, PeriodDisplayUnit unit, int64_t value);

// Save: a periodic schedule counted in days loses its windows first (also when the save is refused);
// then the reason the save is refused, or none.
std::optional<QString> prepareSave(ScheduleM& schedule, bool protocol0, PeriodDisplayUnit unit);

// Moves the step at oldIndex to newIndex, newIndex counting positions before the removal. False for
// indexes outside the list or a list of fewer than two steps.
bool reorderSteps(std::vector<ZoneM>& steps, int oldIndex, int newIndex);

// A threshold typed by the user, read by NumberReader (any digits, "." or the language's separator,
// optional sign, blanks around allowed); none otherwise ("nan", "1e3", "25,5" outside German).
std::optional<double> parseThreshold(const QString& text);

// "Output " and the number counted from 1.
QString outputFallbackName(int64_t id);
// "Sensor " and the number counted from 1.
QString sensorFallbackName(int64_t sensorId);

// "In 1 days, 23 hours and 59 minutes" with the numbers in the language's digits.
QString countdownText(const std::array<int64_t, 3>& diffs);

// --- the timing preview ---
// Where the clock labels start: the earliest start of a weekly schedule, the first run's time of day
// in `zone` for a periodic one; none otherwise.
std::optional<int64_t> timelineStartSecondOfDay(const ScheduleM& schedule, const QTimeZone& zone);
// Hours (not wrapped at 24), minutes and seconds, two digits each at least: 90061 gives 25:01:01.
QString hhmmss(int64_t seconds);
// A duration on the step rows and the preview: words in a right-to-left language, else hhmmss.
QString stepDurationText(int64_t seconds, bool rtl);
// A lane label: the time of day from the start second ("+1d 01:00:00" past midnight), or the offset
// as a duration without one.
QString timelineClockLabel(int64_t seconds, std::optional<int64_t> startSecondOfDay, bool rtl);
// The total of the preview: "∞" when any step is open-ended, else the longest delay plus duration.
QString timelineTotalText(const std::vector<ZoneM>& steps, bool rtl);

// --- the step editor's preview, numbered in this order ---
QStringList stepPreviewSentences(const ZoneM& step, const QString& title);

// --- the first run: date and time ---
bool usesPersianScheduleCalendar(const QLocale& locale);
// Persian: the solar hijri date and the time as ۱۴۰۳-۰۱-۰۱ ۰۶:۰۵; else the language's numeric date and
// the 24-hour time. `localTime` is shown by its own fields.
QString formatScheduleDateTime(const QDateTime& localTime, const QLocale& locale);
// The days the date picker offers: from the earlier of now and the initial day, to a year from now or
// the initial day when that is later.
struct DateRange {
    QDate first;
    QDate last;
};
DateRange datePickerRange(const QDateTime& initial, const QDateTime& now);

// --- the schedules screen ---
int maxSchedules(bool protocol0);
// The first free id (0 .. 4 on protocol 0, 1 .. 99 otherwise), or 100 when all are in use. `held`:
// the ids of stored items this app cannot read, never given to a new schedule.
int64_t firstAvailableScheduleId(const std::vector<ScheduleM>& schedules, bool protocol0,
                                 const std::vector<int64_t>& held = {});
// The highest id a new schedule may take.
int64_t highestNewScheduleId(bool protocol0);

// What the legacy form leaves out of this schedule: time windows, steps without a duration.
bool legacyDropsTimeRanges(const ScheduleM& schedule);
bool legacyDropsOpenSteps(const ScheduleM& schedule);

}  // namespace schedule_edit
