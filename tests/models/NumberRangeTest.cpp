// Numbers from a peer that the records scale or shift: a time outside the years the calendar code
// holds reads as absent instead of overflowing (or wrapping into another year), and an item number
// counted from 1 is right for the last index too.
#include <gtest/gtest.h>

#include <QDateTime>
#include <cstdint>
#include <limits>
#include <optional>

#include "ViewModelTestUtil.h"
#include "models/DoutM1.h"
#include "records/UtcTime.h"

namespace {

TEST(NumberRange, IsoTimesOutsideTheYearsOfTheCalendarReadAsAbsent) {
    const std::pair<const char*, bool> cases[] = {
        {"+032767-12-31T23:59:59Z", true},  // the last second of the range
        {"-032767-01-01T00:00:00Z", true},
        {"+065536-01-01T00:00:00Z", false},
        {"+275760-09-13T00:00:00Z", false},
        {"999999-12-31T23:59:59Z", false},
        {"400488-05-01", false},  // local time
    };
    for (const auto& [text, present] : cases)
        EXPECT_EQ(utctime::parseIso(QString::fromLatin1(text)).has_value(), present) << text;
    EXPECT_EQ(utctime::toIso(*utctime::parseIso(QStringLiteral("+032767-12-31T23:59:59Z"))),
              QStringLiteral("+032767-12-31T23:59:59.000Z"));
}

TEST(NumberRange, ModuleClockBeyondTheRangeReadsAsAbsent) {
    struct Case {
        const char* time;
        std::optional<int64_t> read;
    };
    const Case cases[] = {
        {"1700000000", 1700000000},
        {"971890963199", 971890963199},  // the last second of the year 32767
        {"971890963200", std::nullopt},
        {"-971890963200", std::nullopt},
        {"9300000000000000", std::nullopt},  // overflows when turned into milliseconds
        {"9.3e15", std::nullopt},
        {"9223372036854775807", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string state = std::string(R"({"mid":"M","time":)") + c.time + "}";
        EXPECT_EQ(st(state.c_str()).time, c.read) << c.time;
        const ModuleVM vm = v1(R"({"mid":"M","type":2})", state.c_str());
        const auto clock = vm.moduleTime();
        EXPECT_EQ(clock.has_value(), c.read.has_value()) << c.time;
        if (clock && c.read) EXPECT_EQ(clock->toSecsSinceEpoch(), *c.read) << c.time;
    }
}

TEST(NumberRange, OutputNumberOfTheLastIndex) {
    const auto douts = coll<DoutM1>(R"({"t":"douts","items":[{"i":9223372036854775807},{"i":-3}]})");
    const ModuleVM vm =
        ModuleVM::from_config_state_v1(cfg(R"({"mid":"M","type":2})"), st(R"({"mid":"M"})"),
                                       WSReconnectStatus::disconnected, nullptr, {.douts = douts});
    ASSERT_TRUE(vm.douts && vm.douts->size() == 2u);
    EXPECT_EQ((*vm.douts)[0].to_string_for_ui(), QStringLiteral("9223372036854775808"));
    EXPECT_EQ((*vm.douts)[1].to_string_for_ui(), QStringLiteral("-2"));
}

}  // namespace
