/*
 * Turns a judged DeviceClock into the row the clock strip shows, or nothing when no row is needed.
 * forClock tests the cases in a fixed order (unset, measured but inaccurate, stale, otherwise
 * unmeasured, then the time zone) and the first match fills tone, icon, title and body. The
 * helpers syncRow and refreshRow then add the action the caller allows. Without local sync, the
 * unset and skew rows get the wifiHint text appended to the body instead of a button.
 */
#include "automation/ScheduleClockStripContent.h"

#include <QCoreApplication>

#include "automation/DeviceClock.h"
#include "automation/ScheduleM.h"

namespace {

using Content = ScheduleClockStripContent;

// Takes the row by value and returns the changed copy.
Content syncRow(Content c, bool canSyncLocally) {
    if (canSyncLocally) {
        c.action = Content::Action::sync;
        c.actionLabel = QCoreApplication::translate("ScheduleClockStrip", "Sync clock");
    } else {
        c.body += QLatin1Char(' ') + DeviceClockTexts::wifiHint();
    }
    return c;
}

// Without refresh the row keeps no action and gains no hint.
Content refreshRow(Content c, bool canRefresh) {
    if (canRefresh) {
        c.action = Content::Action::refresh;
        c.actionLabel = QCoreApplication::translate("ScheduleClockStrip", "Check again");
    }
    return c;
}

}  // namespace

std::optional<ScheduleClockStripContent> ScheduleClockStripContent::forClock(const DeviceClock& clock,
                                                                             bool canSyncLocally,
                                                                             bool canRefresh) {
    const bool measured = clock.availability == DeviceClockAvailability::measured;
    const bool healthy = measured && clock.accuracy == DeviceClockAccuracy::healthy;
    // A healthy clock in a different or unknown zone still passes on to the time zone rows at the
    // end.
    if (healthy && clock.timezone == DeviceClockTimezone::same) return std::nullopt;
    Content c;
    // Unset comes first and carries the error tone, since schedules do not run at all then.
    if (clock.availability == DeviceClockAvailability::unset) {
        c.tone = Tone::error;
        c.icon = QStringLiteral("schedule");
        c.title = QCoreApplication::translate("ScheduleClockStrip", "Device time is not set");
        c.body = QCoreApplication::translate("ScheduleClockStrip",
                                             "Schedules will not run until the device clock is set.");
        return syncRow(c, canSyncLocally);
    }
    // The skew magnitude is shown in whole seconds, with an absent skew reading as 0: -90 500 ms
    // gives 90 s. Every inaccurate state other than slow is worded as fast.
    if (measured && !healthy) {
        const int64_t skewMs = clock.skewMs.value_or(0);
        const QString amount = ScheduleM::duration_to_readable((skewMs < 0 ? -skewMs : skewMs) / 1000);
        c.tone = Tone::tertiary;
        c.icon = QStringLiteral("more_time");
        c.title =
            clock.accuracy == DeviceClockAccuracy::slow
                ? QCoreApplication::translate("ScheduleClockStrip", "Device clock is %1 slow").arg(amount)
                : QCoreApplication::translate("ScheduleClockStrip", "Device clock is %1 fast").arg(amount);
        c.body = QCoreApplication::translate("ScheduleClockStrip",
                                             "Schedules will run based on the device clock.");
        return syncRow(c, canSyncLocally);
    }
    // Must precede the generic unmeasured row below, as a stale clock is not measured either.
    if (clock.availability == DeviceClockAvailability::stale) {
        c.tone = Tone::muted;
        c.icon = QStringLiteral("history");
        c.title = QCoreApplication::translate("ScheduleClockStrip", "Device time needs checking");
        c.body = QCoreApplication::translate("ScheduleClockStrip",
                                             "The last clock reading is too old to predict the next run.");
        return refreshRow(c, canRefresh);
    }
    if (!measured) {
        c.tone = Tone::muted;
        c.icon = QStringLiteral("help_outline");
        c.title = QCoreApplication::translate("ScheduleClockStrip", "Device time is unavailable");
        c.body = QCoreApplication::translate("ScheduleClockStrip",
                                             "This device has not reported a usable clock reading.");
        return refreshRow(c, canRefresh);
    }
    // Only a measured, healthy clock whose zone differs from the computer's reaches here.
    c.icon = QStringLiteral("public");
    // An unknown zone or a missing device offset gives a muted row with no action and no hint.
    if (clock.timezone == DeviceClockTimezone::unknown || !clock.deviceOffsetSeconds) {
        c.tone = Tone::muted;
        c.title = QCoreApplication::translate("ScheduleClockStrip", "Device time zone is unavailable");
        c.body = QCoreApplication::translate(
            "ScheduleClockStrip",
            "The device has not reported the time zone needed to predict scheduled runs.");
        return c;
    }
    c.tone = Tone::primary;
    c.title = QCoreApplication::translate("ScheduleClockStrip", "Device and phone use different time zones");
    c.body = QCoreApplication::translate("ScheduleClockStrip",
                                         "Schedules use device time (%1); your phone uses %2.")
                 .arg(formatUtcOffset(*clock.deviceOffsetSeconds), formatUtcOffset(clock.phoneOffsetSeconds));
    return c;
}

// The magnitude is negated as unsigned, so the lowest int64 value still works. Hours are not
// wrapped: -16200 gives "UTC-04:30" and 3661 gives "UTC+01:01".
QString ScheduleClockStripContent::formatUtcOffset(int64_t seconds) {
    const uint64_t abs = seconds < 0 ? 0 - static_cast<uint64_t>(seconds) : static_cast<uint64_t>(seconds);
    return QStringLiteral("UTC%1%2:%3")
        .arg(seconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(static_cast<qulonglong>(abs / 3600), 2, 10, QLatin1Char('0'))
        .arg(static_cast<qulonglong>(abs % 3600 / 60), 2, 10, QLatin1Char('0'));
}
