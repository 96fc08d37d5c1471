/*
 * Checks ScheduleTimelineLayout::build, which turns schedule intervals given as start and duration
 * in seconds into ranges on a compressed horizontal axis. The expected numbers all follow one
 * rule. An active piece of d seconds is log2(d + 1) * 5 + 64 wide, and an idle gap of g seconds
 * before it is log2(g + 1) * 2 + 18 wide, so long spans grow only logarithmically. The total is
 * stretched up to minWidth when the natural width is smaller. Ranges come back in input order,
 * each carrying its index.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "automation/ScheduleTimelineLayout.h"

namespace {

// One expected range: its left edge and width, in the layout's units.
struct Range {
    double left;
    double width;
};

struct Case {
    const char* name;
    std::vector<ScheduleTimelineInterval> intervals;
    // minWidth is passed to build as the floor of the total width; width is the expected total and
    // ranges the expected pieces in input order.
    double minWidth;
    double width;
    std::vector<Range> ranges;
};

TEST(ScheduleTimelineLayoutTest, CompressesTheAxis) {
    const double open60 = std::log2(61) * 5 + 64;  // one active piece of 60 s
    // The idle gap runs from the first step's end at 10 s to the next start at 7200 s, which is
    // 7190 s, hence log2(7191).
    const double idleGap = std::log2(7191) * 2 + 18;
    const double first = std::log2(11) * 5 + 64;
    const double second = std::log2(6) * 5 + 64;
    const double longPiece = std::log2(100001) * 5 + 64;
    // In "one step stretched" the natural width log2(601) * 5 + 64 ≈ 110.2 is under 320, so the
    // single range fills all 320. In "wider than the minimum" each 100000 s piece is about 147.0,
    // so the 294.1 total stays as it is.
    const Case cases[] = {
        {"nothing", {}, 320, 320, {}},
        {"nothing, negative width", {}, -5, 0, {}},
        {"one step stretched", {{0, 600}}, 320, 320, {{0, 320}}},
        {"open step", {{0, 0}}, 320, 320, {{0, 320}}},
        {"open step unstretched", {{0, 0}}, 10, open60, {{0, open60}}},
        {"short steps with a long pause",
         {{0, 10}, {7200, 5}},
         0,
         first + idleGap + second,
         {{0, first}, {first + idleGap, second}}},
        {"negatives count as 0", {{-50, -10}}, 10, open60, {{0, open60}}},
        {"wider than the minimum",
         {{0, 100000}, {100000, 100000}},
         100,
         2 * (std::log2(100001) * 5 + 64),
         {{0, longPiece}, {longPiece, 2 * (std::log2(100001) * 5 + 64) - longPiece}}},
        {"shared bounds",
         {{60, 60}, {60, 60}},
         0,
         (std::log2(61) * 2 + 18) + (std::log2(61) * 5 + 64),
         {{std::log2(61) * 2 + 18, std::log2(61) * 5 + 64},
          {std::log2(61) * 2 + 18, std::log2(61) * 5 + 64}}},
        {"huge numbers stay finite",
         {{INT64_MAX, INT64_MAX}},
         0,
         std::log2(9.223372036854775807e18 + 1) * 2 + 18 + std::log2(9.223372036854775807e18 + 1) * 5 + 64,
         {{std::log2(9.223372036854775807e18 + 1) * 2 + 18,
           std::log2(9.223372036854775807e18 + 1) * 5 + 64}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto layout = ScheduleTimelineLayout::build(c.intervals, c.minWidth);
        EXPECT_NEAR(layout.width, c.width, 1e-6);
        ASSERT_EQ(layout.ranges.size(), c.ranges.size());
        for (size_t k = 0; k < c.ranges.size(); ++k) {
            // Ranges keep the order of the input intervals, so range k must carry index k.
            EXPECT_EQ(layout.ranges[k].index, static_cast<int>(k));
            EXPECT_NEAR(layout.ranges[k].left, c.ranges[k].left, 1e-6);
            EXPECT_NEAR(layout.ranges[k].width, c.ranges[k].width, 1e-6);
        }
    }
}

TEST(ScheduleTimelineLayoutTest, OpenStepReachesPastTheLatestStart) {
    // Open step at 0 with a step of 600 s at 300: the open end is max(900, 300 + round(900 / 3)) = 900,
    // so the open step spans the whole axis and ends where the closed one ends.
    const auto layout = ScheduleTimelineLayout::build({{0, 0}, {300, 600}}, 0);
    // Both ranges end at the axis end: the open one by spanning it from 0, the closed one by its
    // left plus width.
    EXPECT_NEAR(layout.ranges[0].left, 0, 1e-9);
    EXPECT_NEAR(layout.ranges[0].width, layout.width, 1e-9);
    EXPECT_NEAR(layout.ranges[1].left + layout.ranges[1].width, layout.width, 1e-9);
    // The idle gap of 10 s before a short pulse is narrower than any running piece.
    const auto gap = ScheduleTimelineLayout::build({{0, 10}, {7200, 5}}, 0);
    // The first range starts at 0, so the second's left minus the first's width is the gap:
    // log2(7191) * 2 + 18 ≈ 43.62, below 64, the width even a zero-length running piece gets.
    EXPECT_NEAR(gap.ranges[1].left - gap.ranges[0].width, 43.6, 0.05);
}

}  // namespace
