/*
 * Tests the pure editing rules in schedule_edit that sit behind the schedule editor. These cover
 * how a period is shown and typed, type and unit changes, checks before saving, step reordering
 * and pickers for outputs and sensors. They also cover threshold parsing, countdowns, timeline
 * labels, step preview sentences, date formatting per language, new ids and what the legacy form
 * leaves out. Most functions take a ScheduleM or a list of ZoneM steps. The mutating ones,
 * applyUnit, prepareSave and reorderSteps, change their argument in place and report success.
 * Tests that depend on the time or the language set them through Clock::setFake and applyLanguage
 * and undo them at the end.
 */
#include <gtest/gtest.h>

#include <QTimeZone>
#include <cmath>

#include "automation/SchedInterval.h"
#include "automation/ScheduleEditorLogic.h"
#include "automation/ScheduleM.h"
#include "l10n/LanguageResolver.h"
#include "models/ModuleVM.h"
#include "models/ModuleVMAutomation.h"
#include "models/SensorCM1.h"
#include "models/SensorVM1.h"
#include "platform/Clock.h"

using namespace schedule_edit;

namespace {

using Unit = PeriodDisplayUnit;

// Sets the language for one test and English again afterwards.
struct Language {
    // The destructor always returns to English, not to whatever language was set before.
    explicit Language(const char* code) { applyLanguage(QString::fromLatin1(code)); }
    ~Language() { applyLanguage(QStringLiteral("en")); }
};

// A periodic schedule with a fixed first run, so only the period varies between cases.
ScheduleM periodicOf(std::optional<int64_t> period) {
    return ScheduleM{.firstEpoch = 1'700'000'000, .period = period, .type = SchedIntervalType::Periodic};
}

TEST(ScheduleEditorLogic, PeriodStatePicksTheLargestUnitThatDividesThePeriod) {
    struct Case {
        ScheduleM schedule;
        Unit unit;
        int64_t value;
    };
    const Case cases[] = {
        {periodicOf(90), Unit::seconds, 90},
        {periodicOf(60), Unit::minutes, 1},
        {periodicOf(7200), Unit::hours, 2},
        {periodicOf(172800), Unit::days, 2},
        {periodicOf(5400), Unit::minutes, 90},
        {periodicOf(0), Unit::days, 0},
        {periodicOf(std::nullopt), Unit::days, 0},
        {ScheduleM{.type = SchedIntervalType::Weekly}, Unit::days, 1},
    };
    for (const Case& c : cases) {
        const PeriodState s = periodStateOf(c.schedule);
        EXPECT_EQ(s.unit, c.unit) << c.schedule.period.value_or(-1);
        EXPECT_EQ(s.value, c.value) << c.schedule.period.value_or(-1);
    }
}

// Text is trimmed and must be plain digits without a sign, above zero. The resulting seconds must
// fit in 2,147,483,647: 24,855 days is 2,147,472,000 s and passes. Multiplying a huge count by a
// unit is refused rather than allowed to overflow.
TEST(ScheduleEditorLogic, TypedPeriodIsReadWithOverflowChecksAndBounded) {
    struct Case {
        const char* text;
        Unit unit;
        std::optional<int64_t> period;
    };
    const Case cases[] = {
        {"24", Unit::hours, 86400},
        {"120", Unit::minutes, 7200},
        {"60", Unit::minutes, 3600},
        {" 5 ", Unit::hours, 18000},
        {"2147483647", Unit::seconds, 2147483647},
        {"24855", Unit::days, 24855LL * 86400},
        {"24856", Unit::days, std::nullopt},  // 2,147,558,400 s: beyond a 32-bit count
        {"2147483648", Unit::seconds, std::nullopt},
        {"99999999999999999999", Unit::days, std::nullopt},  // twenty nines
        {"9223372036854775807", Unit::days, std::nullopt},   // would overflow the product
        {"0", Unit::hours, std::nullopt},
        {"-5", Unit::hours, std::nullopt},
        {"", Unit::hours, std::nullopt},
        {"1.5", Unit::hours, std::nullopt},
        {"abc", Unit::hours, std::nullopt},
        {"+3", Unit::hours, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(periodFromText(QString::fromLatin1(c.text), c.unit), c.period) << c.text;
}

// Switching to periodic takes the given first-run epoch, sets a two-day period and clears the
// windows. Name, id, flags, seasonal settings, conditions and steps carry over. Switching back to
// weekly clears the days and starts.
TEST(ScheduleEditorLogic, TypeChangesResetTheFieldsOfTheOtherTypeAndKeepTheRest) {
    ScheduleM s{.id = 3,
                .name = QStringLiteral("A"),
                .enabled = true,
                .enabledSeasonalAdjust = true,
                .seasonalAdjust = 70,
                .flags = 0x81,
                .wd = 5,
                .starts = {360, 480},
                .type = SchedIntervalType::Weekly};
    s.zones = std::vector<ZoneM>{ZoneM{.subNodeId = 2, .duration = 60, .delay = 0, .cmd = 1}};
    s.ifs.push_back(IfDIO(IfType::Sensor));

    const ScheduleM p = withType(s, SchedIntervalType::Periodic, 1'000);
    EXPECT_EQ(p.type, SchedIntervalType::Periodic);
    EXPECT_EQ(p.firstEpoch, 1'000);
    EXPECT_EQ(p.period, 172800);
    EXPECT_TRUE(p.starts.empty());
    EXPECT_TRUE(p.ends.empty());
    EXPECT_EQ(p.name, s.name);
    EXPECT_EQ(p.id, 3);
    EXPECT_EQ(p.flags, 0x81);
    EXPECT_EQ(p.seasonalAdjust, 70);
    EXPECT_EQ(p.ifs.size(), 1u);
    ASSERT_TRUE(p.zones.has_value());
    EXPECT_EQ(*p.zones, *s.zones);

    const ScheduleM back = withType(p, SchedIntervalType::Weekly, 2'000);
    EXPECT_EQ(back.wd, 0);
    EXPECT_TRUE(back.starts.empty());
    EXPECT_EQ(back.type, SchedIntervalType::Weekly);
}

// applyUnit sets the period to value times the unit's seconds and returns true. Days also clear
// the windows, while minutes kept the one window.
TEST(ScheduleEditorLogic, ChoosingDaysDropsTheWindowsAtOnceOtherUnitsKeepThem) {
    ScheduleM s = periodicOf(7200);
    s.starts = {360};
    s.ends = {600};
    EXPECT_TRUE(applyUnit(s, Unit::minutes, 2));
    EXPECT_EQ(s.period, 120);
    EXPECT_EQ(s.starts.size(), 1u);
    EXPECT_TRUE(applyUnit(s, Unit::days, 2));
    EXPECT_EQ(s.period, 172800);
    EXPECT_TRUE(s.starts.empty());
    EXPECT_TRUE(s.ends.empty());
    // A product beyond the bound changes nothing.
    ScheduleM big = periodicOf(90);
    // 90,000 days exceeds the bound, so it returns false and the period stays 90.
    EXPECT_FALSE(applyUnit(big, Unit::days, 90'000));
    EXPECT_EQ(big.period, 90);
}

// prepareSave returns the refusal text, or nothing when the schedule may be saved. A name that is
// blank after trimming is refused. On protocol 0, a weekly schedule needs days set and non-zero
// plus exactly one start, while periodic schedules pass. Later protocols accept weekly schedules
// with no days or starts.
TEST(ScheduleEditorLogic, SaveChecks) {
    const auto weekly = [](std::optional<QString> name, std::optional<int64_t> wd,
                           std::vector<int64_t> starts) {
        return ScheduleM{.name = std::move(name),
                         .wd = wd,
                         .starts = std::move(starts),
                         .type = SchedIntervalType::Weekly};
    };
    const QString legacy = QStringLiteral("Legacy v0 devices require exactly one weekly start time.");
    struct Case {
        const char* what;
        ScheduleM schedule;
        bool protocol0;
        std::optional<QString> refusal;
    };
    const Case cases[] = {
        {"no name", weekly(std::nullopt, 4, {360}), false, QStringLiteral("Enter a schedule name")},
        {"blank name", weekly(QStringLiteral("   "), 4, {360}), false,
         QStringLiteral("Enter a schedule name")},
        {"name with spaces around", weekly(QStringLiteral("  A "), 4, {360}), true, std::nullopt},
        {"v0 without days", weekly(QStringLiteral("A"), 0, {}), true, QStringLiteral("Select days")},
        {"v0 days unset", weekly(QStringLiteral("A"), std::nullopt, {360}), true,
         QStringLiteral("Select days")},
        {"v0 no start", weekly(QStringLiteral("A"), 4, {}), true, legacy},
        {"v0 two starts", weekly(QStringLiteral("A"), 4, {360, 480}), true, legacy},
        {"v0 one start", weekly(QStringLiteral("A"), 4, {360}), true, std::nullopt},
        {"v0 periodic", ScheduleM{.name = QStringLiteral("A"), .type = SchedIntervalType::Periodic}, true,
         std::nullopt},
        {"v1 weekly without days or starts", weekly(QStringLiteral("A"), 0, {}), false, std::nullopt},
    };
    for (const Case& c : cases) {
        ScheduleM s = c.schedule;
        EXPECT_EQ(prepareSave(s, c.protocol0, Unit::hours), c.refusal) << c.what;
    }
    // Days drop the windows before the checks, also when the save is refused.
    ScheduleM unnamed = periodicOf(172800);
    unnamed.starts = {360};
    unnamed.ends = {600};
    EXPECT_TRUE(prepareSave(unnamed, false, Unit::days).has_value());
    EXPECT_TRUE(unnamed.starts.empty());
    EXPECT_TRUE(unnamed.ends.empty());
    // The name is returned as entered.
    ScheduleM named = weekly(QStringLiteral("  A "), 4, {360});
    prepareSave(named, false, Unit::days);
    EXPECT_EQ(named.name, QStringLiteral("  A "));
}

// The output ids of the steps in their current order, to compare orders after a move.
std::vector<int64_t> idsOf(const std::vector<ZoneM>& z) {
    std::vector<int64_t> out;
    for (const ZoneM& s : z) out.push_back(s.subNodeId);
    return out;
}

// The target index counts positions before the moved step is taken out. Moving 0 to 3 puts it
// last, while a target equal to the source, or one past it, leaves the order unchanged and returns
// false. A source below zero, or a target beyond the size, is refused.
TEST(ScheduleEditorLogic, ReorderCountsTheTargetBeforeTheRemoval) {
    struct Case {
        int from;
        int to;
        bool moved;
        std::vector<int64_t> order;
    };
    const Case cases[] = {
        {0, 3, true, {1, 2, 0}},   // the first below the third
        {2, 0, true, {2, 0, 1}},   // the last to the top
        {1, 1, false, {0, 1, 2}},  // onto itself
        {1, 2, false, {0, 1, 2}},  // just below itself
        {-1, 0, false, {0, 1, 2}}, {0, 4, false, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        std::vector<ZoneM> z{ZoneM{.subNodeId = 0}, ZoneM{.subNodeId = 1}, ZoneM{.subNodeId = 2}};
        EXPECT_EQ(reorderSteps(z, c.from, c.to), c.moved) << c.from << "->" << c.to;
        EXPECT_EQ(idsOf(z), c.order) << c.from << "->" << c.to;
    }
    std::vector<ZoneM> one{ZoneM{.subNodeId = 5}};
    // In a one-step list, target 1 is just below the step itself, so nothing moves.
    EXPECT_FALSE(reorderSteps(one, 0, 1));
}

// Four outputs: id 0 hidden through hd, id 1 named, id 2 with no name set, and id 3 with an empty
// name.
ModuleVM moduleWithOutputs() {
    ModuleVM m;
    ModuleDOut pump;
    pump.id = 1;
    pump.name = QStringLiteral("Pump");
    ModuleDOut hidden;
    hidden.id = 0;
    hidden.hd = 1;
    ModuleDOut unnamed;
    unnamed.id = 2;
    ModuleDOut empty;
    empty.id = 3;
    empty.name = QString();
    m.douts = std::vector<ModuleDOut>{hidden, pump, unnamed, empty};
    return m;
}

// Candidates leave out hidden outputs and those already used by a step. Display names fall back to
// "Output" and the id plus one, also for an empty name or an id the module lacks.
TEST(ScheduleEditorLogic, OutputCandidatesLeaveOutHiddenAndUsedOutputs) {
    const ModuleVM m = moduleWithOutputs();
    EXPECT_EQ(outputCandidates(m, {ZoneM{.subNodeId = 1}, ZoneM{.subNodeId = 3}}), (std::vector<int64_t>{2}));
    EXPECT_EQ(outputCandidates(m, {}), (std::vector<int64_t>{1, 2, 3}));
    EXPECT_TRUE(
        outputCandidates(m, {ZoneM{.subNodeId = 1}, ZoneM{.subNodeId = 2}, ZoneM{.subNodeId = 3}}).empty());
    EXPECT_TRUE(outputCandidates(ModuleVM{}, {}).empty());
    EXPECT_EQ(outputDisplayName(m, 1), QStringLiteral("Pump"));
    EXPECT_EQ(outputDisplayName(m, 2), QStringLiteral("Output 3"));
    EXPECT_EQ(outputDisplayName(m, 3), QStringLiteral("Output 4"));   // an empty name counts as none
    EXPECT_EQ(outputDisplayName(m, 9), QStringLiteral("Output 10"));  // the output is gone
}

// One sensor, id 4, with two values: temperature at index 0 and humidity at index 1.
ModuleVM moduleWithSensor() {
    ModuleVM m;
    SensorVM1 soil;
    soil.id = 4;
    soil.name = QStringLiteral("Soil");
    SensorValue t;
    t.type = SensorType_t::Temperature;
    SensorValue h;
    h.type = SensorType_t::Humidity;
    soil.values = {t, h};
    m.sensors_v1 = std::vector<SensorVM1>{soil};
    return m;
}

// i is the sensor id, i2 the value index, v the threshold and c the comparison.
IfDIO sensorCondition(int64_t id, int64_t index, double v, int64_t c) {
    IfDIO d(IfType::Sensor);
    d.i = id;
    d.i2 = index;
    d.v = v;
    d.c = c;
    return d;
}

// Each sensor value is a separate candidate until a condition uses it. In row texts c -1 reads
// "less than" and 1 reads "greater than", and the threshold is written with one decimal. A sensor
// the module lacks shows "?" with an empty type.
TEST(ScheduleEditorLogic, SensorCandidatesAndRowTexts) {
    const ModuleVM m = moduleWithSensor();
    EXPECT_EQ(sensorCandidates(m, {}).size(), 2u);
    const auto rest = sensorCandidates(m, {sensorCondition(4, 0, 1, 1)});
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].valueIndex, 1);
    EXPECT_TRUE(sensorCandidates(m, {sensorCondition(4, 0, 1, 1), sensorCondition(4, 1, 1, 1)}).empty());

    EXPECT_EQ(sensorConditionText(sensorCondition(4, 1, 25, -1), m),
              QStringLiteral("Soil (Humidity) less than 25.0"));
    EXPECT_EQ(sensorConditionText(sensorCondition(4, 0, 30.5, 1), m),
              QStringLiteral("Soil (Temperature) greater than 30.5"));
    EXPECT_EQ(sensorConditionText(sensorCondition(9, 0, 2, 1), m), QStringLiteral("? () greater than 2.0"));
}

// Only finite decimal numbers with an optional exponent are accepted. Surrounding spaces are
// trimmed, and a leading or trailing point is allowed. A comma, hex, nan, infinity and 1e999,
// which overflows to infinity, are refused.
TEST(ScheduleEditorLogic, ThresholdsAreFiniteDecimalNumbersOnly) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"25", 25.0},
        {" 25.5 ", 25.5},
        {"-3e2", -300.0},
        {".5", 0.5},
        {"7.", 7.0},
        {"nan", std::nullopt},
        {"1e999", std::nullopt},
        {"inf", std::nullopt},
        {"-Infinity", std::nullopt},
        {"25,5", std::nullopt},
        {"0x10", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1e", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseThreshold(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(ScheduleEditorLogic, CountdownOfAPeriodicScheduleWithoutFirstRunOrPeriodIsZero) {
    // A fake clock fixes now at epoch second 1,700,000,000; Clock::useSystem at the end returns to
    // real time for later tests.
    Clock::setFake(QDateTime::fromSecsSinceEpoch(1'700'000'000));
    const ScheduleM cases[] = {
        ScheduleM{.period = 3600, .type = SchedIntervalType::Periodic},
        periodicOf(0),
        periodicOf(-60),
        periodicOf(std::nullopt),
    };
    // A periodic schedule without a first run, or with a zero, negative or absent period, gives
    // zeros rather than a countdown.
    for (const ScheduleM& s : cases) EXPECT_EQ(calcIntervalDiffs(s), (std::array<int64_t, 3>{0, 0, 0}));
    // A fresh periodic schedule: just under two days ahead, seconds dropped.
    const ScheduleM fresh = withType(ScheduleM{}, SchedIntervalType::Periodic, Clock::nowMs() / 1000);
    Clock::advanceMs(1);
    // withType sets the first run to now and the period to 172,800 s. After 1 ms, 172,799.999 s
    // remain, which is 1 day, 23 hours and 59 minutes once the seconds are dropped. The English
    // text keeps "days" even for 1.
    EXPECT_EQ(calcIntervalDiffs(fresh), (std::array<int64_t, 3>{1, 23, 59}));
    EXPECT_EQ(countdownText(calcIntervalDiffs(fresh)), QStringLiteral("In 1 days, 23 hours and 59 minutes"));
    {
        Language fa("fa");
        EXPECT_EQ(countdownText({1, 23, 59}), QString::fromUtf8("۱ روز و ۲۳ ساعت و ۵۹ دقیقه دیگر"));
    }
    Clock::useSystem();
}

TEST(ScheduleEditorLogic, TimelineLabelsAndTotals) {
    // Hours are not wrapped at a day: 90061 s is 25:01:01.
    EXPECT_EQ(hhmmss(90061), QStringLiteral("25:01:01"));
    EXPECT_EQ(hhmmss(0), QStringLiteral("00:00:00"));
    struct Case {
        int64_t seconds;
        std::optional<int64_t> start;
        const char* label;
    };
    // With a start second of the day, the label is start plus offset on the clock, and a "+1d"
    // prefix marks the next day: 23:30 plus 3600 s gives +1d 00:30:00. Without a start, the offset
    // itself is shown.
    const Case cases[] = {
        {0, 6 * 3600, "06:00:00"},       {600, 6 * 3600, "06:10:00"},
        {90000, 0, "+1d 01:00:00"},      {3600, 23 * 3600 + 1800, "+1d 00:30:00"},
        {600, std::nullopt, "00:10:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(timelineClockLabel(c.seconds, c.start, false), QString::fromLatin1(c.label)) << c.seconds;
    // The total is the latest end of any step, taking its delay plus its duration: max(300 + 600,
    // 0 + 60) = 900 s, which is 00:15:00. A step of zero duration makes the total "∞".
    EXPECT_EQ(timelineTotalText({ZoneM{.duration = 600}}, false), QStringLiteral("00:10:00"));
    EXPECT_EQ(timelineTotalText({ZoneM{.duration = 600, .delay = 300}, ZoneM{.duration = 60}}, false),
              QStringLiteral("00:15:00"));
    EXPECT_EQ(timelineTotalText({ZoneM{.duration = 600}, ZoneM{.duration = 0, .delay = 10}}, false),
              QStringLiteral("∞"));
    // Right to left: words for offsets and totals, digits for clock times.
    EXPECT_EQ(timelineClockLabel(600, std::nullopt, true), ScheduleM::duration_to_readable(600));
    EXPECT_EQ(timelineClockLabel(600, 0, true), QStringLiteral("00:10:00"));

    const QTimeZone zone(12600);
    // Weekly uses the earliest start, 390 minutes, in seconds. Weekly without starts, and periodic
    // without a first run, have no start.
    EXPECT_EQ(
        timelineStartSecondOfDay(ScheduleM{.starts = {480, 390}, .type = SchedIntervalType::Weekly}, zone),
        390 * 60);
    EXPECT_EQ(timelineStartSecondOfDay(ScheduleM{.type = SchedIntervalType::Weekly}, zone), std::nullopt);
    EXPECT_EQ(timelineStartSecondOfDay(ScheduleM{.period = 60, .type = SchedIntervalType::Periodic}, zone),
              std::nullopt);
    // 2024-03-20 02:35:00 UTC is 06:05 at +03:30.
    EXPECT_EQ(timelineStartSecondOfDay(
                  ScheduleM{.firstEpoch = 1710902100, .type = SchedIntervalType::Periodic}, zone),
              6 * 3600 + 5 * 60);
}

// A delay adds its own sentence first. Command 1 or an absent command turns the output On, while 0
// and 7 both read as Off, with the opposite state at the end. A zero duration leaves the output on
// until another command.
TEST(ScheduleEditorLogic, StepPreviewSentences) {
    struct Case {
        ZoneM zone;
        QStringList sentences;
    };
    const Case cases[] = {
        {ZoneM{.duration = 600, .delay = 0, .cmd = 1},
         {"Turn Pump On", "Keep it On for 10 minutes", "Then turn it Off"}},
        {ZoneM{.duration = 600, .delay = 30, .cmd = std::nullopt},
         {"Wait 30 seconds after schedule starts", "Turn Pump On", "Keep it On for 10 minutes",
          "Then turn it Off"}},
        {ZoneM{.duration = 0, .delay = 0, .cmd = 1},
         {"Turn Pump On", "Leave it On until another command changes it"}},
        {ZoneM{.duration = 90, .delay = 0, .cmd = 0},
         {"Turn Pump Off", "Keep it Off for 1 minute and 30 seconds", "Then turn it On"}},
        {ZoneM{.duration = 90, .delay = 0, .cmd = 7},
         {"Turn Pump Off", "Keep it Off for 1 minute and 30 seconds", "Then turn it On"}},
    };
    for (const Case& c : cases) EXPECT_EQ(stepPreviewSentences(c.zone, QStringLiteral("Pump")), c.sentences);
}

// English uses month/day/year. Persian switches to the Persian calendar and digits, where
// 2024-03-20 is 1403-01-01. Arabic stays Gregorian.
TEST(ScheduleEditorLogic, FirstRunIsShownInTheLanguagesCalendar) {
    const QDateTime local(QDate(2024, 3, 20), QTime(6, 5), QTimeZone(12600));
    {
        Language en("en");
        EXPECT_EQ(formatScheduleDateTime(local, QLocale()), QStringLiteral("3/20/2024 06:05"));
        EXPECT_FALSE(usesPersianScheduleCalendar(QLocale()));
    }
    {
        Language fa("fa");
        EXPECT_TRUE(usesPersianScheduleCalendar(QLocale()));
        EXPECT_EQ(formatScheduleDateTime(local, QLocale()), QString::fromUtf8("۱۴۰۳-۰۱-۰۱ ۰۶:۰۵"));
    }
    {
        Language ar("ar");
        EXPECT_FALSE(usesPersianScheduleCalendar(QLocale()));
        // Gregorian: the year 2024, in whichever digits the language writes.
        const QString shown = formatScheduleDateTime(local, QLocale());
        EXPECT_TRUE(shown.contains(QStringLiteral("2024")) || shown.contains(QString::fromUtf8("٢٠٢٤")))
            << shown.toStdString();
    }
}

// The range starts at the earlier of the selected date and today. It ends at the later of today
// plus 365 days and the selected date: 2024-03-20 plus 365 days is 2025-03-20, and a date two
// years on extends it to 2026-03-20.
TEST(ScheduleEditorLogic, DatePickerRange) {
    const QDateTime now(QDate(2024, 3, 20), QTime(6, 5), QTimeZone(12600));
    const DateRange past = datePickerRange(now.addDays(-14), now);
    EXPECT_EQ(past.first, QDate(2024, 3, 6));
    EXPECT_EQ(past.last, QDate(2025, 3, 20));  // 365 days on
    const DateRange ahead = datePickerRange(now.addYears(2), now);
    EXPECT_EQ(ahead.first, QDate(2024, 3, 20));
    EXPECT_EQ(ahead.last, QDate(2026, 3, 20));
}

// The lowest free id is chosen from 1 on later protocols and from 0 on protocol 0, up to
// highestNewScheduleId (6 or 4). When all of those are taken, both examples give 100. Protocol 0
// allows 5 schedules, later protocols 6.
TEST(ScheduleEditorLogic, NewScheduleIdsAndLimits) {
    const auto with = [](std::vector<int64_t> ids) {
        std::vector<ScheduleM> out;
        for (int64_t id : ids) out.push_back(ScheduleM{.id = id});
        return out;
    };
    struct Case {
        std::vector<int64_t> ids;
        bool protocol0;
        int64_t id;
    };
    const Case cases[] = {
        {{1, 2, 4}, false, 3},
        {{2, 3, 4, 5, 6}, false, 1},
        {{7, 8, 9, 10, 11}, false, 1},
        {{1, 2, 3, 4, 5}, false, 6},
        {{0, 1, 2, 3}, true, 4},
        {{0, 1, 2, 3, 4}, true, 100},
        {{}, true, 0},
        {{}, false, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(firstAvailableScheduleId(with(c.ids), c.protocol0), c.id);
    std::vector<int64_t> all;
    for (int64_t i = 1; i <= 99; ++i) all.push_back(i);
    EXPECT_EQ(firstAvailableScheduleId(with(all), false), 100);
    EXPECT_EQ(maxSchedules(false), 6);
    EXPECT_EQ(maxSchedules(true), 5);
    EXPECT_EQ(highestNewScheduleId(false), 6);
    EXPECT_EQ(highestNewScheduleId(true), 4);
}

// The legacy form leaves out time windows once a schedule has starts and ends, and open steps once
// any step has zero duration.
TEST(ScheduleEditorLogic, WhatTheLegacyFormLeavesOut) {
    ScheduleM p = periodicOf(3600);
    EXPECT_FALSE(legacyDropsTimeRanges(p));
    p.starts = {360};
    p.ends = {600};
    EXPECT_TRUE(legacyDropsTimeRanges(p));
    EXPECT_FALSE(legacyDropsOpenSteps(p));
    p.zones = std::vector<ZoneM>{ZoneM{.duration = 60}, ZoneM{.duration = 0}};
    EXPECT_TRUE(legacyDropsOpenSteps(p));
}

}  // namespace
