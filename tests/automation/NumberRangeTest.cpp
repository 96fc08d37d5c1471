// Numbers from a module that schedules and rules scale, add or shift: seconds beyond what the
// arithmetic holds read as absent (a required one refuses the record, as any bad value does), and
// numbers counted from 1 are right for the last index too.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "FakeModuleView.h"
#include "automation/IfBase.h"
#include "automation/SchedInterval.h"
#include "automation/ScheduleM.h"
#include "automation/ThenBase.h"
#include "platform/Clock.h"

namespace {

// Wraps the fields in braces and parses them; a parse error such as JsonTypeError reaches the
// caller.
ScheduleM schedule(const std::string& fields) { return ScheduleM::fromMap(J(("{" + fields + "}").c_str())); }

// Per these rows, "fe" and "per" read as absent outside ±971890963199, while each end is kept. A
// bad value leaves the other field intact.
TEST(NumberRange, PeriodicScheduleSecondsOutsideTheRangeReadAsAbsent) {
    struct Case {
        const char* fields;
        std::optional<int64_t> firstEpoch;
        std::optional<int64_t> period;
    };
    const Case cases[] = {
        {R"("fe":971890963199,"per":971890963199)", 971890963199, 971890963199},  // the range's ends
        {R"("fe":-971890963199,"per":-971890963199)", -971890963199, -971890963199},
        {R"("fe":971890963200,"per":60)", std::nullopt, 60},
        {R"("fe":9300000000000000,"per":60)", std::nullopt, 60},
        {R"("fe":-9300000000000000,"per":60)", std::nullopt, 60},
        {R"("fe":1700000000,"per":9223372036854775807)", 1700000000, std::nullopt},
        {R"("fe":1700000000,"per":-9223372036854775808)", 1700000000, std::nullopt},
    };
    // Fixes Clock::now so getInstances starts from a known time; useSystem afterwards restores the
    // real clock for later tests.
    Clock::setFake(QDateTime(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc()));
    for (const Case& c : cases) {
        const ScheduleM s = schedule(std::string(R"("i":1,"t":2,)") + c.fields);
        EXPECT_EQ(s.firstEpoch, c.firstEpoch) << c.fields;
        EXPECT_EQ(s.period, c.period) << c.fields;
        // A schedule missing either its first epoch or its period yields no instance and all-zero
        // interval differences.
        if (!c.firstEpoch || !c.period) {
            EXPECT_FALSE(s.getInstances(Clock::now()).next()) << c.fields;
            EXPECT_EQ(calcIntervalDiffs(s), (std::array<int64_t, 3>{0, 0, 0})) << c.fields;
        }
    }
    Clock::useSystem();
}

// Step seconds are summed into the total length. The two ends give twice 971890963199, which still
// fits in int64_t. A step value past the range throws during parsing and refuses the whole
// schedule instead of reading as absent.
TEST(NumberRange, StepSecondsOutsideTheRangeRefuseTheSchedule) {
    const std::pair<const char*, std::optional<int64_t>> cases[] = {
        {R"({"sid":0,"dur":971890963199,"del":971890963199})", 2 * int64_t{971890963199}},
        {R"({"sid":0,"dur":9223372036854775807,"del":1})", std::nullopt},
        {R"({"sid":0,"dur":1,"del":-971890963200})", std::nullopt},
    };
    for (const auto& [zone, total] : cases) {
        const std::string fields = std::string(R"("i":1,"t":1,"zones":[)") + zone + "]";
        if (total) {
            EXPECT_EQ(schedule(fields).totalWateringLength(), *total) << zone;
        } else {
            EXPECT_THROW(schedule(fields), JsonTypeError) << zone;
        }
    }
}

// Percentages from 0 to 10000 are kept. With esa on they scale the 100 s step, so 10000 % gives
// 100 × 10000 / 100 = 10000 s and 0 % gives 0.
TEST(NumberRange, SeasonalAdjustmentOutsideItsPercentsReadsAsAbsent) {
    const std::pair<const char*, std::optional<int64_t>> cases[] = {{"0", 0},
                                                                    {"10000", 10000},
                                                                    {"10001", std::nullopt},
                                                                    {"-1", std::nullopt},
                                                                    {"9223372036854775807", std::nullopt}};
    for (const auto& [percent, read] : cases) {
        const ScheduleM s = schedule(
            std::string(R"("i":1,"t":1,"esa":true,"zones":[{"sid":0,"dur":100,"del":0}],"sa":)") + percent);
        EXPECT_EQ(s.seasonalAdjust, read) << percent;
        EXPECT_EQ(s.totalWateringLength(), read ? *read : 100) << percent;  // absent counts as 100 %
    }
}

// "h" and "m" become one start in minutes, 23 × 60 + 59 = 1439. An hour past 23, a minute past 59,
// a negative value or a huge hour leaves no start.
TEST(NumberRange, LegacyStartOutsideTheClockReadsAsAbsent) {
    const std::pair<const char*, std::vector<int64_t>> cases[] = {
        {R"("h":23,"m":59)", {1439}},
        {R"("h":24,"m":0)", {}},
        {R"("h":6,"m":60)", {}},
        {R"("h":-1,"m":30)", {}},
        {R"("h":9223372036854775807,"m":1)", {}},
        {R"("h":153722867280912930,"m":0,"ss":[60])", {60}},  // absent "h": the start list is read
    };
    for (const auto& [fields, starts] : cases)
        EXPECT_EQ(schedule(std::string(R"("id":1,"name":"A","t":1,)") + fields).starts, starts) << fields;
}

// Display numbers are the index plus one, so the largest index shows 9223372036854775808, one past
// INT64_MAX, without wrapping. An output missing from the view is labelled "Output n". The entry
// at 9223372036854775806, built from std::nullopt, shows its number alone.
TEST(NumberRange, NumbersCountedFromOneForTheLastIndex) {
    FakeModuleView m;
    m.outputs[9223372036854775806] = {std::nullopt};
    const std::pair<const char*, const char*> actions[] = {
        {R"({"t":1,"i":9223372036854775807,"s":1})", "Turn output Output 9223372036854775808 On"},
        {R"({"t":1,"i":9223372036854775806,"s":1})", "Turn output 9223372036854775807 On"},
        {R"({"t":10,"i":9223372036854775807})", "Run schedule Schedule 9223372036854775808"},
        {R"({"t":11,"i":9223372036854775807})", "Run scenario Scenario 9223372036854775808"},
    };
    for (const auto& [in, want] : actions)
        EXPECT_EQ(ThenBase::fromMap(J(in))->to_string_for_ui(m), QString::fromUtf8(want)) << in;
    EXPECT_EQ(IfBase::fromMap(J(R"({"t":1,"i":9223372036854775807,"v":1})"))->tostring_for_ui(m),
              QStringLiteral("Input 9223372036854775808 was on "));
    // A schedule with no name is labelled by its number alone, counted from 1 as above.
    EXPECT_EQ(schedule(R"("i":9223372036854775807)").name_for_ui(), QStringLiteral("9223372036854775808"));
}

}  // namespace
