/*
 * Lays out a schedule's steps on a timeline whose scale is not linear. build normalizes the steps,
 * gathers the distinct edge times, and gives each gap between neighbouring edges a width that
 * grows with the log of its length, wider when some step covers the gap. The positions are then
 * stretched to reach minWidth, and each step's start and end are looked up among them to give its
 * range.
 */
#include "automation/ScheduleTimelineLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A step with negative numbers read as 0. Ends are kept in floating point, so that no sum of two
// module-supplied counts can overflow.
struct _NormalizedTimelineInterval {
    double start;
    double duration;
    // A step with zero duration stretches to the shared open end.
    double endForLayout(double openEnd) const { return duration > 0 ? start + duration : openEnd; }
};

// The +1 keeps the log at 0 or above. For example, a 63 s gap gives log 6, so its width is 94 when
// a step covers it and 30 when none does.
double pieceWidth(double length, bool active) {
    const double log = std::log2(length + 1);
    return active ? log * 5 + 64 : log * 2 + 18;
}

}  // namespace

ScheduleTimelineLayout ScheduleTimelineLayout::build(const std::vector<ScheduleTimelineInterval>& intervals,
                                                     double minWidth) {
    ScheduleTimelineLayout layout;
    if (intervals.empty()) {
        layout.width = std::max(minWidth, 0.0);
        return layout;
    }
    std::vector<_NormalizedTimelineInterval> norm;
    norm.reserve(intervals.size());
    std::vector<double> points{0};
    double maxStart = 0;
    double maxEnd = 0;
    bool anyOpen = false;
    for (const auto& in : intervals) {
        const _NormalizedTimelineInterval n{static_cast<double>(std::max<int64_t>(in.start, 0)),
                                            static_cast<double>(std::max<int64_t>(in.duration, 0))};
        norm.push_back(n);
        points.push_back(n.start);
        maxStart = std::max(maxStart, n.start);
        if (n.duration > 0) {
            points.push_back(n.start + n.duration);
            maxEnd = std::max(maxEnd, n.start + n.duration);
        } else {
            anyOpen = true;
        }
    }
    double openEnd = 0;
    if (anyOpen) {
        // Open steps get at least 60 s past the latest start, or a third of the latest end, and
        // never end before any closed step. For example, maxEnd 600 and maxStart 300 give max(600,
        // 300 + 200) = 600; with only open steps at 0, the result is 60.
        openEnd = std::max(maxEnd, maxStart + std::max(60.0, std::round(std::max(maxEnd, 60.0) / 3)));
        points.push_back(openEnd);
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());

    std::vector<double> pos(points.size(), 0);
    for (size_t p = 1; p < points.size(); ++p) {
        const double t0 = points[p - 1];
        const double t1 = points[p];
        const bool active = std::any_of(norm.begin(), norm.end(), [&](const _NormalizedTimelineInterval& n) {
            return n.start < t1 && t0 < n.endForLayout(openEnd);
        });
        pos[p] = pos[p - 1] + pieceWidth(t1 - t0, active);
    }
    const double total = pos.back();
    layout.width = std::max(minWidth, total);
    // Positions are only stretched up to minWidth, never shrunk.
    if (total > 0 && total < layout.width) {
        const double scale = layout.width / total;
        for (double& x : pos) x *= scale;
    }
    const auto at = [&](double t) {
        // Every queried time is itself one of the points, so lower_bound lands on its exact index.
        const auto it = std::lower_bound(points.begin(), points.end(), t);
        return pos[static_cast<size_t>(it - points.begin())];
    };
    layout.ranges.reserve(norm.size());
    for (size_t k = 0; k < norm.size(); ++k) {
        const auto& n = norm[k];
        const double left = at(n.start);
        const double right = at(n.endForLayout(openEnd));
        // Index k ties each range back to its input step, in input order.
        layout.ranges.push_back({static_cast<int>(k), left, std::max(0.0, right - left)});
    }
    return layout;
}
