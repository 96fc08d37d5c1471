#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <cstdint>
#include <optional>

enum class DeviceClockAvailability {
    measured,         // a usable reading
    unset,            // the module reports a clock that was never set
    stale,            // the reading is too old
    legacyOrUnknown,  // no reading, no time of receipt, or a reading no date can hold
};
enum class DeviceClockAccuracy { healthy, fast, slow };
enum class DeviceClockTimezone { same, different, unknown };

// The judgement of a module's clock from its last reading: whether there is a usable one, how far
// the module's clock is from the computer's, and whether both use the same time zone. Made afresh
// at every build of a schedule screen, from the reference time the screen keeps.
class DeviceClock final {
public:
    // A reading older than this (either way) is stale; 600 s itself is still fresh.
    static constexpr int64_t kFreshMs = 600'000;
    // A skew of this much or more makes the clock fast or slow.
    static constexpr int64_t kSkewToleranceMs = 60'000;
    // The age from which a screen asks the module for a new reading.
    static constexpr int64_t kAutoRefreshMs = 480'000;

    DeviceClockAvailability availability = DeviceClockAvailability::legacyOrUnknown;
    std::optional<DeviceClockAccuracy> accuracy;  // only when measured
    DeviceClockTimezone timezone = DeviceClockTimezone::unknown;
    std::optional<int64_t> reportedSeconds;      // the module's reading, seconds since the epoch
    std::optional<QDateTime> readingAt;          // UTC: when that reading was stored
    std::optional<int64_t> deviceOffsetSeconds;  // the module's offset from UTC
    int64_t phoneOffsetSeconds = 0;              // the computer's offset from UTC at `now`
    std::optional<int64_t> skewMs;               // only when measured: reading minus readingAt
    std::optional<QDateTime> deviceNowUtc;       // only when measured: the module's clock now
    // Only when measured with a known offset: the module's wall clock now, held as a UTC date-time
    // whose fields read as the module's own local date and time. Absent also when the offset puts
    // it beyond the dates the program handles.
    std::optional<QDateTime> deviceLocalNow;

    // `now` is the computer's time and `phoneZone` its zone. An offset beyond any date the program
    // handles counts as unknown; a reading that no date can hold counts as no reading.
    static DeviceClock fromSnapshot(std::optional<int64_t> timezoneOffsetSeconds, const QDateTime& now,
                                    const std::optional<QDateTime>& readingAt,
                                    std::optional<int64_t> reportedSeconds, const QTimeZone& phoneZone);
};

// Whether a screen should ask the module for a new reading: always without a time of receipt; for a
// set clock (reading above 0) when the reading is 480 s old or more, either way.
bool shouldAutomaticallyRefreshDeviceClock(const QDateTime& now, const std::optional<QDateTime>& readingAt,
                                           std::optional<int64_t> reportedSeconds);

// The texts of the clock sync, shared by the clock strip.
class DeviceClockTexts final {
public:
    static QString wifiHint();      // "Connect to the same Wi-Fi as the device to sync its clock."
    static QString confirmation();  // "Set device time using phone time?"
    static QString updated();       // "Device clock updated"
    static QString failed();        // "Failed to set time"
};
