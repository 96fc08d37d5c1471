/*
 * Keeps a list of code pushes, each with its end time. The caller adds pushes, expires them with
 * its own clock and asks nextExpiry when to look again.
 */
#include "models/security/RecentCodes.h"

#include <algorithm>

void RecentCodes::add(int64_t code, int64_t nowMs) { _pushes.push_back({code, nowMs + kLitMs}); }

bool RecentCodes::expire(int64_t nowMs) {
    const auto before = _pushes.size();
    // A push added at 1000 ends at 1800; expire(1800) already drops it.
    std::erase_if(_pushes, [nowMs](const Push& p) { return p.until <= nowMs; });
    return _pushes.size() != before;
}

bool RecentCodes::contains(int64_t code) const {
    return std::any_of(_pushes.begin(), _pushes.end(), [code](const Push& p) { return p.code == code; });
}

std::optional<int64_t> RecentCodes::nextExpiry() const {
    if (_pushes.empty()) return std::nullopt;
    int64_t next = _pushes.front().until;
    // Takes the minimum over every push, since the caller's times set the order in which pushes
    // end.
    for (const Push& p : _pushes) next = std::min(next, p.until);
    return next;
}
