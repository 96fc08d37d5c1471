/*
 * Checks DeviceClock::fromSnapshot, which judges a module's reported clock from five inputs: the
 * module's zone offset in seconds, the phone's now, when the reading was received, the epoch
 * seconds the module reported, and the phone's zone. It also checks
 * shouldAutomaticallyRefreshDeviceClock. Every table case fixes now at kJune and the phone zone at
 * a fixed +03:30. The table test checks the availability, accuracy and zone comparison each
 * snapshot yields, and that skew and the device times exist only for a measured clock.
 */
#include <gtest/gtest.h>

#include <QTimeZone>
#include <climits>

#include "automation/DeviceClock.h"
#include "records/UtcTime.h"

namespace {

// A fixed 12600 s (3 h 30 min) offset with no summer time, so the recorded phone offset is 12600
// whatever the date.
const QTimeZone kPlus0330(12600);
// Noon UTC on 15 June 2021, the phone's now in every table case.
const QDateTime kJune = QDateTime(QDate(2021, 6, 15), QTime(12, 0), Qt::UTC);

// Tables store ages as positive ms and negate them here, so a negative ms goes back from base.
QDateTime at(const QDateTime& base, int64_t ms) { return base.addMSecs(ms); }

// One row of the judging table; an optional left empty is passed to fromSnapshot as absent.
struct ClockCase {
    const char* name;
    // The module's zone offset in seconds, compared with the phone's 12600.
    std::optional<int64_t> tzOff;
    std::optional<int64_t> readingAgeMs;  // now minus readingAt; none: no receipt time
    std::optional<int64_t> reported;      // relative to readingAt when `relative`
    // When false, reported goes in as written, so 0, -5 and INT64_MAX stay absolute and nothing is
    // added to them.
    bool relative;
    DeviceClockAvailability availability;
    // Empty wherever availability is not measured, since accuracy is judged only for a measured
    // clock.
    std::optional<DeviceClockAccuracy> accuracy;
    DeviceClockTimezone timezone;
};

TEST(DeviceClockTest, JudgesTheReading) {
    // Used as the base for a relative reported value only when a row has no receipt time; in "no
    // receipt time" the reported value becomes this second.
    const int64_t readingSec = kJune.toSecsSinceEpoch() - 100;  // the reading is 100 s old below
    const ClockCase cases[] = {
        {"no reading", 12600, 100'000, std::nullopt, false, DeviceClockAvailability::legacyOrUnknown,
         std::nullopt, DeviceClockTimezone::same},
        {"never set", 12600, 3'600'000, 0, false, DeviceClockAvailability::unset, std::nullopt,
         DeviceClockTimezone::same},
        {"never set, negative", 12600, 100'000, -5, false, DeviceClockAvailability::unset, std::nullopt,
         DeviceClockTimezone::same},
        {"no receipt time", 12600, std::nullopt, 0, true, DeviceClockAvailability::legacyOrUnknown,
         std::nullopt, DeviceClockTimezone::same},
        {"600 s is fresh", 12600, 600'000, 0, true, DeviceClockAvailability::measured,
         DeviceClockAccuracy::healthy, DeviceClockTimezone::same},
        {"600.001 s is stale", 12600, 600'001, 0, true, DeviceClockAvailability::stale, std::nullopt,
         DeviceClockTimezone::same},
        {"stamped in the future", 12600, -600'001, 0, true, DeviceClockAvailability::stale, std::nullopt,
         DeviceClockTimezone::same},
        {"60 s fast", 12600, 1000, 60, true, DeviceClockAvailability::measured, DeviceClockAccuracy::fast,
         DeviceClockTimezone::same},
        {"60 s slow", 12600, 1000, -60, true, DeviceClockAvailability::measured, DeviceClockAccuracy::slow,
         DeviceClockTimezone::same},
        {"59 s fast", 12600, 1000, 59, true, DeviceClockAvailability::measured, DeviceClockAccuracy::healthy,
         DeviceClockTimezone::same},
        {"no zone", std::nullopt, 1000, 0, true, DeviceClockAvailability::measured,
         DeviceClockAccuracy::healthy, DeviceClockTimezone::unknown},
        {"another zone", 0, 1000, 0, true, DeviceClockAvailability::measured, DeviceClockAccuracy::healthy,
         DeviceClockTimezone::different},
        {"offset beyond every date", INT64_MAX, 1000, 0, true, DeviceClockAvailability::measured,
         DeviceClockAccuracy::healthy, DeviceClockTimezone::unknown},
        {"reading beyond every date", 12600, 1000, INT64_MAX, false, DeviceClockAvailability::legacyOrUnknown,
         std::nullopt, DeviceClockTimezone::same},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<QDateTime> readingAt;
        int64_t readingAtSec = readingSec;
        // readingAt is cut to whole seconds for the relative base: an age of 1000 ms gives
        // 11:59:59 UTC, so a reported offset of 60 puts the module 60 s ahead, judged fast, while
        // 59 stays healthy.
        if (c.readingAgeMs) {
            readingAt = at(kJune, -*c.readingAgeMs);
            readingAtSec = readingAt->toSecsSinceEpoch();
        }
        std::optional<int64_t> reported = c.reported;
        // Only relative rows are shifted, which keeps the INT64_MAX row from being added to.
        if (reported && c.relative) *reported += readingAtSec;
        // Arguments in order: module offset, phone now, receipt time, reported seconds, phone
        // zone.
        const DeviceClock clock = DeviceClock::fromSnapshot(c.tzOff, kJune, readingAt, reported, kPlus0330);
        EXPECT_EQ(clock.availability, c.availability);
        EXPECT_EQ(clock.accuracy, c.accuracy);
        EXPECT_EQ(clock.timezone, c.timezone);
        // The phone's offset is recorded for every row, even when nothing was measured.
        EXPECT_EQ(clock.phoneOffsetSeconds, 12600);
        // The reported value is kept as given, including the 0, negative and INT64_MAX readings
        // that are not measured.
        EXPECT_EQ(clock.reportedSeconds, reported);
        const bool measured = c.availability == DeviceClockAvailability::measured;
        // Skew and device now exist exactly for measured rows; the local device time also needs a
        // known module zone, so "no zone" and "offset beyond every date" are measured without one.
        EXPECT_EQ(clock.skewMs.has_value(), measured);
        EXPECT_EQ(clock.deviceNowUtc.has_value(), measured);
        EXPECT_EQ(clock.deviceLocalNow.has_value(), measured && c.timezone != DeviceClockTimezone::unknown);
    }
}

// The reading arrived at 11:59:30 UTC carrying 11:59:30 plus 90 s, so the skew is 90 000 ms and
// the module's now is 12:01:30 UTC; adding its 3600 s zone gives 13:01:30.
TEST(DeviceClockTest, MeasuredClockCarriesTheModulesNow) {
    // Read 30 s ago (at a whole second); the module's clock was 90 s ahead; module zone UTC+01:00.
    const QDateTime readingAt = at(kJune, -30'000);
    const int64_t reported = readingAt.toSecsSinceEpoch() + 90;
    const DeviceClock clock = DeviceClock::fromSnapshot(3600, kJune, readingAt, reported, kPlus0330);
    ASSERT_EQ(clock.availability, DeviceClockAvailability::measured);
    EXPECT_EQ(clock.skewMs, 90'000);
    EXPECT_EQ(clock.accuracy, DeviceClockAccuracy::fast);
    EXPECT_EQ(*clock.deviceNowUtc, at(kJune, 90'000));
    EXPECT_EQ(*clock.deviceLocalNow, at(kJune, 90'000 + 3'600'000));
    // The local device time is a UTC-spec QDateTime whose wall clock is the module's local time,
    // so time() reads 13:01:30 rather than 12:01:30.
    EXPECT_EQ(clock.deviceLocalNow->timeSpec(), Qt::UTC);
    EXPECT_EQ(clock.deviceLocalNow->time(), QTime(13, 1, 30));
    EXPECT_EQ(clock.deviceOffsetSeconds, 3600);
}

// The phone zone's offset is taken at now: the same module offset of 12600 matches Tehran in
// January but not in June.
TEST(DeviceClockTest, ZoneWithSummerTimeIsComparedAtNow) {
    const QTimeZone tehran("Asia/Tehran");
    // Needs the system's time zone data for Asia/Tehran; without it the test stops here.
    ASSERT_TRUE(tehran.isValid());
    // Receipt and reported time both equal now, so only the zone comparison varies between the two
    // dates.
    const auto judge = [&](const QDateTime& now) {
        return DeviceClock::fromSnapshot(12600, now, now, now.toSecsSinceEpoch(), tehran);
    };
    // June 2021: Tehran kept summer time (+04:30); January: +03:30.
    EXPECT_EQ(judge(kJune).timezone, DeviceClockTimezone::different);
    // 16200 s is +04:30, which differs from the module's 12600.
    EXPECT_EQ(judge(kJune).phoneOffsetSeconds, 16200);
    EXPECT_EQ(judge(QDateTime(QDate(2021, 1, 15), QTime(12, 0), Qt::UTC)).timezone,
              DeviceClockTimezone::same);
}

// Per these rows, without a receipt time the clock always refreshes; with one, an unset clock
// (reported 0) or no reading does not. Otherwise it refreshes once the receipt is at least 480 s
// from now in either direction, so 479 999 ms does not.
TEST(DeviceClockTest, AutomaticRefreshRule) {
    // A set clock 1000 s behind now; the "fresh" row still does not refresh, so skew alone does
    // not trigger the rule.
    const int64_t set = kJune.toSecsSinceEpoch() - 1000;
    struct Case {
        const char* name;
        std::optional<int64_t> ageMs;
        std::optional<int64_t> reported;
        bool refresh;
    } cases[] = {
        {"no receipt time", std::nullopt, set, true},
        {"no receipt time and no reading", std::nullopt, std::nullopt, true},
        {"unset clock an hour old", 3'600'000, 0, false},
        {"no reading but a receipt", 3'600'000, std::nullopt, false},
        {"480 s old", 480'000, set, true},
        {"just below 480 s", 479'999, set, false},
        {"480 s in the future", -480'000, set, true},
        {"fresh", 10'000, set, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<QDateTime> readingAt;
        if (c.ageMs) readingAt = at(kJune, -*c.ageMs);
        EXPECT_EQ(shouldAutomaticallyRefreshDeviceClock(kJune, readingAt, c.reported), c.refresh);
    }
}

}  // namespace
