/*
 * Judges a module's clock from its last reported seconds and the time that reading was stored,
 * against the computer's time and zone. fromSnapshot first settles the zone comparison. It then
 * runs checks in a fixed order (no reading, unset clock, no time of receipt, stale, out of range),
 * and each check returns early with its availability. Only a reading that passes every check is
 * measured and gets skew, device time and accuracy. shouldAutomaticallyRefreshDeviceClock applies
 * a similar age test with the shorter refresh limit.
 */
#include "automation/DeviceClock.h"

#include <QCoreApplication>
#include <cstdlib>

#include "records/UtcTime.h"

namespace {

// The millisecond bound used for the symmetric range checks below.
constexpr int64_t kMaxMs = utctime::kMaxSeconds * 1000;

bool inRangeMs(int64_t ms) { return ms >= -kMaxMs && ms <= kMaxMs; }

QDateTime utcFromMs(int64_t ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC); }

}  // namespace

DeviceClock DeviceClock::fromSnapshot(std::optional<int64_t> timezoneOffsetSeconds, const QDateTime& now,
                                      const std::optional<QDateTime>& readingAt,
                                      std::optional<int64_t> reportedSeconds, const QTimeZone& phoneZone) {
    DeviceClock c;
    const int64_t nowMs = now.toMSecsSinceEpoch();
    // An invalid computer zone counts as offset 0.
    c.phoneOffsetSeconds = phoneZone.isValid() ? phoneZone.offsetFromUtc(now) : 0;
    // An offset beyond the supported range is dropped, which makes the zone comparison unknown.
    if (timezoneOffsetSeconds && std::llabs(*timezoneOffsetSeconds) <= utctime::kMaxSeconds)
        c.deviceOffsetSeconds = timezoneOffsetSeconds;
    c.reportedSeconds = reportedSeconds;
    if (readingAt && readingAt->isValid()) c.readingAt = readingAt->toUTC();

    if (!c.deviceOffsetSeconds)
        c.timezone = DeviceClockTimezone::unknown;
    else if (*c.deviceOffsetSeconds == c.phoneOffsetSeconds)
        c.timezone = DeviceClockTimezone::same;
    else
        c.timezone = DeviceClockTimezone::different;

    if (!reportedSeconds) {
        c.availability = DeviceClockAvailability::legacyOrUnknown;
        return c;
    }
    if (*reportedSeconds < 1) {
        c.availability = DeviceClockAvailability::unset;
        return c;
    }
    if (!c.readingAt) {
        c.availability = DeviceClockAvailability::legacyOrUnknown;
        return c;
    }
    const int64_t readingMs = c.readingAt->toMSecsSinceEpoch();
    int64_t ageMs = 0;
    // The subtraction is overflow-checked, and an age that overflows counts as stale. A reading
    // stored 700 s in the future gives an age of -700000 ms, which is stale; exactly 600000 ms is
    // still fresh.
    if (__builtin_sub_overflow(nowMs, readingMs, &ageMs) || ageMs > kFreshMs || ageMs < -kFreshMs) {
        c.availability = DeviceClockAvailability::stale;
        return c;
    }
    // A reading beyond the dates the program handles is no usable reading.
    if (*reportedSeconds > utctime::kMaxSeconds) {
        c.availability = DeviceClockAvailability::legacyOrUnknown;
        return c;
    }
    const int64_t reportedMs = *reportedSeconds * 1000;
    // The module's clock is advanced by the reading's age: 1,000,000 s stored 30 s ago gives
    // 1,000,030,000 ms now.
    const int64_t deviceNowMs = reportedMs + ageMs;
    if (!inRangeMs(deviceNowMs)) {
        c.availability = DeviceClockAvailability::legacyOrUnknown;
        return c;
    }
    c.availability = DeviceClockAvailability::measured;
    // Skew is the reported time minus the store time. Reported 1,000,090 s stored at 1,000,000 s
    // gives 90,000 ms, which is fast.
    c.skewMs = reportedMs - readingMs;
    c.deviceNowUtc = utcFromMs(deviceNowMs);
    if (c.deviceOffsetSeconds) {
        // The local time is shifted by the module's offset but kept as a UTC date-time, so its
        // fields read as the module's wall clock.
        const int64_t localMs = deviceNowMs + *c.deviceOffsetSeconds * 1000;
        if (inRangeMs(localMs)) c.deviceLocalNow = utcFromMs(localMs);
    }
    const int64_t skew = *c.skewMs;
    if (skew >= kSkewToleranceMs)
        c.accuracy = DeviceClockAccuracy::fast;
    else if (skew <= -kSkewToleranceMs)
        c.accuracy = DeviceClockAccuracy::slow;
    else
        c.accuracy = DeviceClockAccuracy::healthy;
    return c;
}

bool shouldAutomaticallyRefreshDeviceClock(const QDateTime& now, const std::optional<QDateTime>& readingAt,
                                           std::optional<int64_t> reportedSeconds) {
    // Without a time of receipt a refresh is always asked for, even when no reading exists.
    if (!readingAt || !readingAt->isValid()) return true;
    // An absent or unset reading with a receipt time never triggers an automatic refresh.
    if (!reportedSeconds || *reportedSeconds <= 0) return false;
    int64_t ageMs = 0;
    if (__builtin_sub_overflow(now.toMSecsSinceEpoch(), readingAt->toMSecsSinceEpoch(), &ageMs)) return true;
    // The limit counts as old: exactly 480 s triggers a refresh, in either direction.
    return ageMs >= DeviceClock::kAutoRefreshMs || ageMs <= -DeviceClock::kAutoRefreshMs;
}

QString DeviceClockTexts::wifiHint() {
    return QCoreApplication::translate("DeviceClock",
                                       "Connect to the same Wi-Fi as the device to sync its clock.");
}
QString DeviceClockTexts::confirmation() {
    return QCoreApplication::translate("DeviceClock", "Set device time using phone time?");
}
QString DeviceClockTexts::updated() {
    return QCoreApplication::translate("DeviceClock", "Device clock updated");
}
QString DeviceClockTexts::failed() {
    return QCoreApplication::translate("DeviceClock", "Failed to set time");
}
