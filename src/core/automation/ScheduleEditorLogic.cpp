/*
 * Holds the schedule editor's logic that needs no widgets. periodMultiplier underlies
 * periodStateOf, periodFromText and applyUnit, which also check for overflow and against
 * kMaxPeriodSeconds. withType, applyUnit and prepareSave copy or change a ScheduleM in place, and
 * prepareSave must run before the schedule is sent. The protocol 0 flag picks the legacy rules in
 * the save checks, the id range and the schedule limit; the rest builds preview, date and
 * countdown texts.
 */
#include "automation/ScheduleEditorLogic.h"

#include <QCalendar>
#include <QCoreApplication>
#include <algorithm>
#include <cmath>

#include "automation/AutomationModuleView.h"
#include "automation/LocaleDateFormat.h"
#include "utils/Json.h"
#include "utils/NumberReader.h"

namespace schedule_edit {

namespace {

// A number written with at least `width` digits in the locale's own digits.
QString localDigits(int64_t n, int width, const QLocale& locale) {
    // Pads with ASCII zeros, then shifts each ASCII digit by its distance from '0' onto the
    // locale's zero: in Persian, 5 becomes "۰۵". A minus sign is kept as it is.
    QString s = QString::number(n).rightJustified(width, QLatin1Char('0'));
    const QString zero = locale.zeroDigit();
    // A zero digit that takes more than one UTF-16 unit is left in ASCII digits.
    if (zero == QLatin1String("0") || zero.size() != 1) return s;
    for (QChar& c : s)
        if (c.isDigit() && c.unicode() < 128) c = QChar(zero.at(0).unicode() + (c.unicode() - '0'));
    return s;
}

// At least two ASCII digits; longer numbers are not cut, so 100 gives "100".
QString two(int64_t n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

}  // namespace

int64_t periodMultiplier(PeriodDisplayUnit unit) {
    switch (unit) {
        case PeriodDisplayUnit::seconds:
            return 1;
        case PeriodDisplayUnit::minutes:
            return 60;
        case PeriodDisplayUnit::hours:
            return 3600;
        case PeriodDisplayUnit::days:
            return 86400;
    }
    // Reached only by an enum value outside the four units.
    return 1;
}

// Picks the largest unit that divides the period exactly: 5400 is not a multiple of 3600, so it
// shows as 90 minutes; 0 shows as 0 days.
PeriodState periodStateOf(const ScheduleM& schedule) {
    if (schedule.type != SchedIntervalType::Periodic) return {};
    const int64_t s = schedule.period.value_or(0);
    PeriodDisplayUnit unit = PeriodDisplayUnit::days;
    if (s % 60 != 0)
        unit = PeriodDisplayUnit::seconds;
    else if (s % 3600 != 0)
        unit = PeriodDisplayUnit::minutes;
    else if (s % 86400 != 0)
        unit = PeriodDisplayUnit::hours;
    return {unit, s / periodMultiplier(unit)};
}

std::optional<int64_t> periodFromText(const QString& text, PeriodDisplayUnit unit) {
    const std::optional<int64_t> value = NumberReader::readInteger(text);  // none past int64
    if (!value || *value <= 0) return std::nullopt;
    int64_t period = 0;
    // The product is checked before the limit: 25000 days would be 2 160 000 000 s, above
    // kMaxPeriodSeconds, so none.
    if (__builtin_mul_overflow(*value, periodMultiplier(unit), &period)) return std::nullopt;
    if (period > kMaxPeriodSeconds) return std::nullopt;
    return period;
}

ScheduleM withType(const ScheduleM& schedule, SchedIntervalType type, int64_t nowSec) {
    ScheduleM::CopyArgs args;
    args.type = type;
    // Every type switch empties the windows; weekly also clears the days and periodic starts at
    // nowSec every 172800 s (two days).
    args.starts = std::vector<int64_t>{};
    args.ends = std::vector<int64_t>{};
    if (type == SchedIntervalType::Weekly) {
        args.wd = 0;
    } else if (type == SchedIntervalType::Periodic) {
        args.firstEpoch = nowSec;
        args.period = 172800;
    }
    return schedule.copyWith(args);
}

bool applyUnit(ScheduleM& schedule, PeriodDisplayUnit unit, int64_t value) {
    int64_t period = 0;
    // A refused value leaves the schedule untouched.
    if (value <= 0 || __builtin_mul_overflow(value, periodMultiplier(unit), &period) ||
        period > kMaxPeriodSeconds)
        return false;
    schedule.period = period;
    if (unit == PeriodDisplayUnit::days) {
        schedule.starts.clear();
        schedule.ends.clear();
    }
    return true;
}

std::optional<QString> prepareSave(ScheduleM& schedule, bool protocol0, PeriodDisplayUnit unit) {
    // Windows are cleared before any check, so even a refused save has already changed the
    // schedule.
    if (schedule.type == SchedIntervalType::Periodic && unit == PeriodDisplayUnit::days) {
        schedule.starts.clear();
        schedule.ends.clear();
    }
    if (!schedule.name || schedule.name->trimmed().isEmpty())
        return QCoreApplication::translate("SchedEditV", "Enter a schedule name");
    if (protocol0 && schedule.type == SchedIntervalType::Weekly) {
        // An absent or zero day mask counts as no days selected.
        if (schedule.wd.value_or(0) == 0) return QCoreApplication::translate("SchedEditV", "Select days");
        if (schedule.starts.size() != 1)
            return QCoreApplication::translate("SchedEditV",
                                               "Legacy v0 devices require exactly one weekly start time.");
    }
    return std::nullopt;
}

bool reorderSteps(std::vector<ZoneM>& steps, int oldIndex, int newIndex) {
    const int n = static_cast<int>(steps.size());
    // newIndex may equal n, meaning after the last step.
    if (n < 2 || oldIndex < 0 || oldIndex >= n || newIndex < 0 || newIndex > n) return false;
    // Removal shifts later positions down by one: with 3 steps, moving 0 to 3 ends at index 2;
    // moving 1 to 2 lands on itself and returns false.
    if (oldIndex < newIndex) --newIndex;
    if (oldIndex == newIndex) return false;
    // Copied before erasing, as erase would move the element out from under a reference.
    ZoneM moved = steps[oldIndex];
    steps.erase(steps.begin() + oldIndex);
    steps.insert(steps.begin() + newIndex, moved);
    return true;
}

std::optional<double> parseThreshold(const QString& text) {
    return NumberReader::readDecimal(text, NumberReader::Sign::allowed);
}

QString outputFallbackName(int64_t id) {
    return QCoreApplication::translate("SchedEditV", "Output %1").arg(itemNumber(id));
}

QString sensorFallbackName(int64_t sensorId) {
    return QCoreApplication::translate("SchedEditV", "Sensor %1").arg(itemNumber(sensorId));
}

QString countdownText(const std::array<int64_t, 3>& diffs) {
    // The default QLocale supplies the digits of the current language.
    const QLocale locale;
    return QCoreApplication::translate("SchedEditV", "In %1 days, %2 hours and %3 minutes")
        .arg(locale.toString(static_cast<qlonglong>(diffs[0])),
             locale.toString(static_cast<qlonglong>(diffs[1])),
             locale.toString(static_cast<qlonglong>(diffs[2])));
}

std::optional<int64_t> timelineStartSecondOfDay(const ScheduleM& schedule, const QTimeZone& zone) {
    // Starts are minutes of the day, so the earliest is turned into seconds: 360 gives 21600,
    // 06:00.
    if (schedule.type == SchedIntervalType::Weekly && !schedule.starts.empty())
        return *std::min_element(schedule.starts.begin(), schedule.starts.end()) * 60;
    if (schedule.type == SchedIntervalType::Periodic && schedule.firstEpoch) {
        const QDateTime first = schedule.first_epoch_dateTime();
        // A first run with no valid date-time gives no start.
        if (!first.isValid()) return std::nullopt;
        const QTime time = first.toTimeZone(zone).time();
        return time.hour() * 3600 + time.minute() * 60 + time.second();
    }
    return std::nullopt;
}

QString hhmmss(int64_t seconds) {
    // Negative durations show as 00:00:00.
    const int64_t s = std::max<int64_t>(0, seconds);
    return QStringLiteral("%1:%2:%3").arg(two(s / 3600), two(s % 3600 / 60), two(s % 60));
}

QString stepDurationText(int64_t seconds, bool rtl) {
    return rtl ? ScheduleM::duration_to_readable(seconds) : hhmmss(seconds);
}

QString timelineClockLabel(int64_t seconds, std::optional<int64_t> startSecondOfDay, bool rtl) {
    if (!startSecondOfDay) return stepDurationText(seconds, rtl);
    int64_t total = 0;
    // A sum past int64 is held at the maximum instead of wrapping. Example: start 82800 (23:00)
    // plus 7200 gives 90000, one day and 3600, so "+1d 01:00:00".
    if (__builtin_add_overflow(*startSecondOfDay, seconds, &total)) total = INT64_MAX;
    const int64_t days = total / 86400;
    const int64_t r = total % 86400;
    const QString clock = QStringLiteral("%1:%2:%3").arg(two(r / 3600), two(r % 3600 / 60), two(r % 60));
    return days >= 1 ? QStringLiteral("+%1d ").arg(days) + clock : clock;
}

QString timelineTotalText(const std::vector<ZoneM>& steps, bool rtl) {
    int64_t longest = 0;
    for (const ZoneM& z : steps) {
        // One open-ended step ends the scan at once; an empty list gives a total of 0.
        if (z.duration == 0) return QStringLiteral("∞");
        int64_t end = 0;
        if (__builtin_add_overflow(z.delay, z.duration, &end)) end = INT64_MAX;
        longest = std::max(longest, end);
    }
    return stepDurationText(longest, rtl);
}

QStringList stepPreviewSentences(const ZoneM& step, const QString& title) {
    // An absent command counts as on; any value but 1 is off.
    const bool on = step.cmd.value_or(1) == 1;
    const QString state = on ? QCoreApplication::translate("SchedOutputEditV", "On")
                             : QCoreApplication::translate("SchedOutputEditV", "Off");
    const QString other = on ? QCoreApplication::translate("SchedOutputEditV", "Off")
                             : QCoreApplication::translate("SchedOutputEditV", "On");
    QStringList out;
    // The wait sentence appears only for a positive delay.
    if (step.delay > 0)
        out << QCoreApplication::translate("SchedOutputEditV", "Wait %1 after schedule starts")
                   .arg(ScheduleM::duration_to_readable(step.delay));
    out << QCoreApplication::translate("SchedOutputEditV", "Turn %1 %2").arg(title, state);
    // A step of duration 0 stays in its state, so no turn-back sentence follows.
    if (step.duration != 0) {
        out << QCoreApplication::translate("SchedOutputEditV", "Keep it %1 for %2")
                   .arg(state, ScheduleM::duration_to_readable(step.duration));
        out << QCoreApplication::translate("SchedOutputEditV", "Then turn it %1").arg(other);
    } else {
        out << QCoreApplication::translate("SchedOutputEditV", "Leave it %1 until another command changes it")
                   .arg(state);
    }
    return out;
}

bool usesPersianScheduleCalendar(const QLocale& locale) {
    // QLocale already maps deprecated codes ("iw", "in") to their current ones.
    return locale.language() == QLocale::Persian;
}

QString formatScheduleDateTime(const QDateTime& localTime, const QLocale& locale) {
    if (usesPersianScheduleCalendar(locale)) {
        // The date fields of localTime are converted as they stand, with no time zone applied;
        // digits always come from the Persian (Iran) locale, whatever country the given locale
        // names.
        const QCalendar jalali(QCalendar::System::Jalali);
        const QCalendar::YearMonthDay ymd = jalali.partsFromDate(localTime.date());
        const QTime time = localTime.time();
        const QLocale persian(QLocale::Persian, QLocale::Iran);
        return localDigits(ymd.year, 2, persian) + QLatin1Char('-') + localDigits(ymd.month, 2, persian) +
               QLatin1Char('-') + localDigits(ymd.day, 2, persian) + QLatin1Char(' ') +
               localDigits(time.hour(), 2, persian) + QLatin1Char(':') +
               localDigits(time.minute(), 2, persian);
    }
    // The wall-clock fields as UTC, so that they print as they stand.
    const QDateTime wall(localTime.date(), localTime.time(), Qt::UTC);
    return formatDateSkeleton(wall, "yMd") + QLatin1Char(' ') + formatDateSkeleton(wall, "Hm");
}

DateRange datePickerRange(const QDateTime& initial, const QDateTime& now) {
    // 31 536 000 s is 365 days; the range stretches to include an initial day in the past or
    // beyond that year.
    const QDateTime yearAhead = now.addSecs(31'536'000);
    return {std::min(now, initial).date(), std::max(yearAhead, initial).date()};
}

// Protocol 0 ids run 0 to 4, so its limit of 5 fills the whole range.
int maxSchedules(bool protocol0) { return protocol0 ? 5 : 6; }

int64_t highestNewScheduleId(bool protocol0) { return protocol0 ? 4 : 6; }

int64_t firstAvailableScheduleId(const std::vector<ScheduleM>& schedules, bool protocol0,
                                 const std::vector<int64_t>& held) {
    // Ids are tried in rising order and the lowest free one wins: with schedules 1 and 2 and held
    // 3, the answer is 4. A schedule without an id matches none. 100 is returned for both
    // protocols when the range is full.
    const int64_t from = protocol0 ? 0 : 1;
    const int64_t to = protocol0 ? 4 : 99;
    for (int64_t id = from; id <= to; ++id) {
        const bool used = std::any_of(schedules.begin(), schedules.end(),
                                      [id](const ScheduleM& s) { return s.id == id; }) ||
                          std::find(held.begin(), held.end(), id) != held.end();
        if (!used) return id;
    }
    return 100;
}

bool legacyDropsTimeRanges(const ScheduleM& schedule) {
    // Periodic schedules only: any start or end at all counts, even ends without starts.
    return schedule.type == SchedIntervalType::Periodic &&
           (!schedule.starts.empty() || !schedule.ends.empty());
}

bool legacyDropsOpenSteps(const ScheduleM& schedule) {
    // Absent steps drop nothing; any step of duration 0 is open-ended.
    if (!schedule.zones) return false;
    return std::any_of(schedule.zones->begin(), schedule.zones->end(),
                       [](const ZoneM& z) { return z.duration == 0; });
}

}  // namespace schedule_edit
