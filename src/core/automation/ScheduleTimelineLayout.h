#pragma once

#include <cstdint>
#include <vector>

// One output step on the time axis: seconds from the start of the run, and its length (0: open).
struct ScheduleTimelineInterval {
    int64_t start = 0;
    int64_t duration = 0;
};

// Where one step lies on the axis, in pixels.
struct ScheduleTimelineRange {
    int index = 0;
    double left = 0;
    double width = 0;
};

// The steps of one run on a compressed horizontal axis: cut at every start and end, each piece as
// wide as the logarithm of its length (wider while a step runs in it), the whole stretched to fill
// `minWidth` when it is narrower. A pure computation.
class ScheduleTimelineLayout final {
public:
    double width = 0;
    std::vector<ScheduleTimelineRange> ranges;  // one per interval, in input order

    static ScheduleTimelineLayout build(const std::vector<ScheduleTimelineInterval>& intervals,
                                        double minWidth);
};
