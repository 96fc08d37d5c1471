/*
 * Checks the clock strip that warns about the device clock: which warning
 * ScheduleClockStripContent::forClock picks for a DeviceClock, and how formatUtcOffset writes an
 * offset in seconds. clockOf builds every clock from one fixed now and phone zone, from three
 * optional parts: the device zone, the age of the reading and the device's skew. The flags canSync
 * and canRefresh decide whether an action is offered and whether the Wi-Fi hint is added.
 */
#include <gtest/gtest.h>

#include <QTimeZone>

#include "automation/DeviceClock.h"
#include "automation/ScheduleClockStripContent.h"

namespace {

using Content = ScheduleClockStripContent;

const QDateTime kNow = QDateTime(QDate(2024, 3, 1), QTime(9, 0), Qt::UTC);
// The phone is at UTC+01:00 (3600 s), so a device zone of 3600 counts as the same zone.
const QTimeZone kPhone(3600);

// tz is the device zone offset in seconds. ageMs says how long before kNow the reading was
// received, and skew is added to the reading time to give the device's reported epoch seconds.
// Without an age there is no reading time, and the skew is applied to kNow instead.
DeviceClock clockOf(std::optional<int64_t> tz, std::optional<int64_t> ageMs, std::optional<int64_t> skew) {
    std::optional<QDateTime> readingAt;
    if (ageMs) readingAt = kNow.addMSecs(-*ageMs);
    std::optional<int64_t> reported;
    if (skew) reported = (readingAt ? readingAt->toSecsSinceEpoch() : kNow.toSecsSinceEpoch()) + *skew;
    return DeviceClock::fromSnapshot(tz, kNow, readingAt, reported, kPhone);
}

struct Row {
    const char* name;
    DeviceClock clock;
    bool canSync;
    bool canRefresh;
    bool shown;
    Content::Tone tone;
    const char* icon;
    QString title;
    QString body;
    Content::Action action;
};

// An unset clock is made by a skew of minus kNow: the reading is 1 s old, so the reported time is
// epoch second -1. A skew of 125 s reads "2 minutes and 5 seconds fast", and 45 s counts as
// healthy. An age of 700,000 ms (about 11.7 min) is stale. With canSync false the hint is appended
// and no action is offered. The zone rows offer no action even when canRefresh is true.
TEST(ScheduleClockStripContentTest, OneRowPerClockState) {
    const QString hint = QStringLiteral(" Connect to the same Wi-Fi as the device to sync its clock.");
    const QString unsetBody = QStringLiteral("Schedules will not run until the device clock is set.");
    const QString skewBody = QStringLiteral("Schedules will run based on the device clock.");
    const QString staleBody = QStringLiteral("The last clock reading is too old to predict the next run.");
    const QString legacyBody = QStringLiteral("This device has not reported a usable clock reading.");
    const Row rows[] = {
        {"healthy, same zone",
         clockOf(3600, 1000, 0),
         true,
         true,
         false,
         {},
         "",
         {},
         {},
         Content::Action::none},
        {"unset, local", clockOf(3600, 1000, -kNow.toSecsSinceEpoch()), true, true, true,
         Content::Tone::error, "schedule", QStringLiteral("Device time is not set"), unsetBody,
         Content::Action::sync},
        {"unset, not local", clockOf(3600, 1000, -kNow.toSecsSinceEpoch()), false, true, true,
         Content::Tone::error, "schedule", QStringLiteral("Device time is not set"), unsetBody + hint,
         Content::Action::none},
        {"fast, local", clockOf(3600, 1000, 125), true, false, true, Content::Tone::tertiary, "more_time",
         QStringLiteral("Device clock is 2 minutes and 5 seconds fast"), skewBody, Content::Action::sync},
        {"slow and another zone, not local", clockOf(0, 1000, -60), false, false, true,
         Content::Tone::tertiary, "more_time", QStringLiteral("Device clock is 1 minute slow"),
         skewBody + hint, Content::Action::none},
        {"45 s fast is healthy",
         clockOf(3600, 1000, 45),
         false,
         false,
         false,
         {},
         "",
         {},
         {},
         Content::Action::none},
        {"stale with refresh", clockOf(3600, 700'000, 0), true, true, true, Content::Tone::muted, "history",
         QStringLiteral("Device time needs checking"), staleBody, Content::Action::refresh},
        {"stale without refresh", clockOf(3600, 700'000, 0), true, false, true, Content::Tone::muted,
         "history", QStringLiteral("Device time needs checking"), staleBody, Content::Action::none},
        {"no reading with refresh", clockOf(3600, 1000, std::nullopt), true, true, true, Content::Tone::muted,
         "help_outline", QStringLiteral("Device time is unavailable"), legacyBody, Content::Action::refresh},
        {"no receipt without refresh", clockOf(3600, std::nullopt, 0), true, false, true,
         Content::Tone::muted, "help_outline", QStringLiteral("Device time is unavailable"), legacyBody,
         Content::Action::none},
        {"no zone", clockOf(std::nullopt, 1000, 0), true, true, true, Content::Tone::muted, "public",
         QStringLiteral("Device time zone is unavailable"),
         QStringLiteral("The device has not reported the time zone needed to predict scheduled runs."),
         Content::Action::none},
        {"another zone", clockOf(0, 1000, 0), true, true, true, Content::Tone::primary, "public",
         QStringLiteral("Device and phone use different time zones"),
         QStringLiteral("Schedules use device time (UTC+00:00); your phone uses UTC+01:00."),
         Content::Action::none},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const auto c = Content::forClock(r.clock, r.canSync, r.canRefresh);
        ASSERT_EQ(c.has_value(), r.shown);
        if (!c) continue;
        EXPECT_EQ(c->tone, r.tone);
        EXPECT_EQ(c->icon, QString::fromLatin1(r.icon));
        EXPECT_EQ(c->title, r.title);
        EXPECT_EQ(c->body, r.body);
        EXPECT_EQ(c->action, r.action);
        // The label follows the action alone: sync gives "Sync clock", refresh gives "Check
        // again", and none gives an empty label.
        EXPECT_EQ(c->actionLabel, r.action == Content::Action::sync      ? QStringLiteral("Sync clock")
                                  : r.action == Content::Action::refresh ? QStringLiteral("Check again")
                                                                         : QString());
        // The spoken text is the title and body joined by ". ".
        EXPECT_EQ(c->accessibleText(), r.title + QStringLiteral(". ") + r.body);
    }
}

// Seconds are dropped toward zero before the hours and minutes are written, and the sign is kept.
// So 12659 s gives +03:30, and -59 s gives "UTC-00:00" rather than a plus sign. INT64_MIN is
// written as a huge hour count.
TEST(ScheduleClockStripContentTest, UtcOffsets) {
    const std::pair<int64_t, const char*> cases[] = {
        {12600, "UTC+03:30"},
        {-18000, "UTC-05:00"},
        {0, "UTC+00:00"},
        {12659, "UTC+03:30"},
        {-59, "UTC-00:00"},
        {50400, "UTC+14:00"},
        {INT64_MIN, "UTC-2562047788015215:30"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(Content::formatUtcOffset(seconds), QLatin1String(text));
}

}  // namespace
