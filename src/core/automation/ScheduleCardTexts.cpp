/*
 * Builds the translated texts of a schedule card from a ScheduleM and its predicted
 * ScheduleNextRun. Every date and time shown goes through wallClock, which takes the computer's
 * local fields at an instant and labels them UTC, so formatting and day comparisons act on those
 * fields as they stand. The summary and chip texts read only the schedule, and every duration is
 * worded by ScheduleM::duration_to_readable.
 */
#include "automation/ScheduleCardTexts.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <cstdlib>

#include "automation/LocaleDateFormat.h"
#include "automation/ScheduleM.h"
#include "automation/ScheduleNextRun.h"

namespace {

// Separator between the parts of a summary and between the ranges of boundedRanges.
const QString kDot = QStringLiteral(" · ");

}  // namespace

// An invalid zone falls back to UTC. The result's epoch milliseconds differ from the instant's by
// the zone offset, which deviceTimeText uses to compare two wall-clock readings.
QDateTime ScheduleCardTexts::wallClock(const QDateTime& instant, const QTimeZone& zone) {
    const QDateTime local = zone.isValid() ? instant.toTimeZone(zone) : instant.toUTC();
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

QString ScheduleCardTexts::title(const ScheduleM& schedule) {
    const QString name = schedule.name.value_or(QString()).trimmed();
    if (!name.isEmpty()) return name;
    const int64_t id = schedule.id.value_or(0);
    // The id is the module's small number; beyond the last one it shows as it is.
    const QString number = id < INT64_MAX ? QString::number(id + 1) : QString::number(id);
    return QCoreApplication::translate("ScheduleCard", "Schedule %1").arg(number);
}

QString ScheduleCardTexts::kind(const ScheduleM& schedule) {
    return schedule.type == SchedIntervalType::Weekly
               ? QCoreApplication::translate("ScheduleCard", "Weekly")
               : QCoreApplication::translate("ScheduleCard", "Periodic");
}

QString ScheduleCardTexts::nextRunText(const ScheduleNextRun& run, const QDateTime& reference,
                                       const QTimeZone& zone) {
    // States without a time return a fixed text; scheduled and conditional fall through to the day
    // and time below.
    switch (run.state) {
        case ScheduleNextRunState::paused:
            return QCoreApplication::translate("ScheduleCard", "Paused");
        case ScheduleNextRunState::unavailable:
            return QCoreApplication::translate("ScheduleCard", "Next run unavailable");
        case ScheduleNextRunState::incomplete:
            return QCoreApplication::translate("ScheduleCard", "Schedule setup is incomplete");
        case ScheduleNextRunState::neverEligible:
            return QCoreApplication::translate("ScheduleCard", "No run matches the current time windows");
        case ScheduleNextRunState::scheduled:
        case ScheduleNextRunState::conditional:
            break;
    }
    // A scheduled or conditional state that lacks a phone time shows the same text as the
    // unavailable state.
    if (!run.phoneTime) return QCoreApplication::translate("ScheduleCard", "Next run unavailable");
    const QString day = relativeDate(*run.phoneTime, reference, zone);
    const QString time = formatDateSkeleton(wallClock(*run.phoneTime, zone), "Hm");
    // Only the scheduled state says "Next run"; conditional uses the "Next scheduled time"
    // wording.
    return (run.state == ScheduleNextRunState::scheduled
                ? QCoreApplication::translate("ScheduleCard", "Next run: %1 at %2")
                : QCoreApplication::translate("ScheduleCard", "Next scheduled time: %1 at %2"))
        .arg(day, time);
}

std::optional<QString> ScheduleCardTexts::deviceTimeText(const ScheduleNextRun& run, const QTimeZone& zone) {
    if (!run.phoneTime || !run.deviceLocalTime) return std::nullopt;
    // Both sides are wall-clock fields read as milliseconds, so their difference is how far the
    // two clocks' readings lie apart; 59 999 ms shows nothing, 60 000 ms shows the line.
    const int64_t phoneWall = wallClock(*run.phoneTime, zone).toMSecsSinceEpoch();
    const int64_t device = run.deviceLocalTime->toMSecsSinceEpoch();
    if (std::llabs(phoneWall - device) < 60'000) return std::nullopt;
    return QCoreApplication::translate("ScheduleCard", "Set for %1 device time")
        .arg(formatDateSkeleton(*run.deviceLocalTime, "Hm"));
}

std::optional<QString> ScheduleCardTexts::countdown(const ScheduleNextRun& run, const QDateTime& reference) {
    if (!run.phoneTime) return std::nullopt;
    // Rounded up from the exact milliseconds: 60.5 s to go is "in 2 minutes", 0.4 s is "in 1 second".
    const int64_t ms = run.phoneTime->toMSecsSinceEpoch() - reference.toMSecsSinceEpoch();
    // Exact ceiling to seconds; a run at or before the reference gives 0.
    const int64_t s = ms > 0 ? (ms + 999) / 1000 : 0;
    int64_t span = 0;
    // Past 60 s the span is rounded up to whole minutes and given back in seconds: 60 500 ms gives
    // s = 61, then 2 minutes, so span = 120. Exactly 60 s stays 60 seconds.
    if (s > 60)
        span = (ms + 59'999) / 60'000 * 60;
    else
        span = s;
    return QCoreApplication::translate("ScheduleCard", "in %1").arg(ScheduleM::duration_to_readable(span));
}

QString ScheduleCardTexts::relativeDate(const QDateTime& time, const QDateTime& reference,
                                        const QTimeZone& zone) {
    // Calendar dates in the zone decide the word, not the hours between: 23:59 today and 00:01
    // tomorrow give "Tomorrow".
    const QDate day = wallClock(time, zone).date();
    if (day == wallClock(reference, zone).date()) return QCoreApplication::translate("ScheduleCard", "Today");
    // Tomorrow is the zone's date 86400 seconds after the reference.
    if (day == wallClock(reference.addSecs(86400), zone).date())
        return QCoreApplication::translate("ScheduleCard", "Tomorrow");
    return formatDateSkeleton(wallClock(time, zone), "MMMd");
}

QString ScheduleCardTexts::summary(const ScheduleM& schedule) {
    // Weekly: days and start times, each replaced by a prompt when empty.
    if (schedule.type == SchedIntervalType::Weekly) {
        const QString days = schedule.hasSelectedDays()
                                 ? schedule.getSelectedWeekDaysNames()
                                 : QCoreApplication::translate("ScheduleCard", "Select days");
        const QString times = schedule.starts.empty()
                                  ? QCoreApplication::translate("ScheduleCard", "No start time selected")
                                  : schedule.getStartTimes();
        return days + kDot + times;
    }
    const int64_t period = schedule.period.value_or(0);
    const QString every =
        QCoreApplication::translate("ScheduleCard", "Every %1").arg(ScheduleM::duration_to_readable(period));
    // A periodic period of whole days (172800 gives "Every 2 days") shows no windows, in step with
    // applyUnit and prepareSave clearing them for the days unit.
    if (schedule.type == SchedIntervalType::Periodic && period >= 86400 && period % 86400 == 0) return every;
    if (schedule.starts.empty()) return every;
    // Every type other than weekly reaches here, and an absent period reads as 0.
    return every + kDot + boundedRanges(schedule);
}

// Only the first two starts are written, each joined by "–" to the end of the same index when one
// exists; 4 starts give two ranges and "+2 more". Ends past the starts are never shown.
QString ScheduleCardTexts::boundedRanges(const ScheduleM& schedule) {
    QStringList pieces;
    const size_t k = std::min<size_t>(schedule.starts.size(), 2);
    for (size_t i = 0; i < k; ++i) {
        QString piece = toHM(schedule.starts[i]);
        if (i < schedule.ends.size()) piece += QStringLiteral("–") + toHM(schedule.ends[i]);
        pieces << piece;
    }
    if (schedule.starts.size() > 2)
        pieces << QCoreApplication::translate("ScheduleCard", "+%1 more")
                      .arg(static_cast<qulonglong>(schedule.starts.size() - 2));
    return pieces.join(kDot);
}

QString ScheduleCardTexts::outputsChip(const ScheduleM& schedule) {
    // Absent steps count as 0, giving "0 Outputs"; only exactly 1 takes the singular.
    const size_t n = schedule.zones ? schedule.zones->size() : 0;
    return QStringLiteral("%1 %2")
        .arg(static_cast<qulonglong>(n))
        .arg(n == 1 ? QCoreApplication::translate("ScheduleCard", "Output")
                    : QCoreApplication::translate("ScheduleCard", "Outputs"));
}

QString ScheduleCardTexts::lengthChip(const ScheduleM& schedule) {
    return ScheduleM::duration_to_readable(schedule.totalWateringLength());
}

std::optional<QString> ScheduleCardTexts::seasonalChip(const ScheduleM& schedule) {
    // Anything other than true gives no chip; an absent percent shows as 100%.
    if (schedule.enabledSeasonalAdjust != true) return std::nullopt;
    return QString::number(schedule.seasonalAdjust.value_or(100)) + QLatin1Char('%');
}
