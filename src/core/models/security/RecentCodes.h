#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The RF codes a module pushed during the last moments, one entry per push: a card whose code is
// among them lights up. Times are the program clock's milliseconds, handed in by the caller.
class RecentCodes final {
public:
    static constexpr int64_t kLitMs = 800;

    // One push of `code` at `nowMs`; it stays for kLitMs.
    void add(int64_t code, int64_t nowMs);
    // Drops the pushes whose time is over; whether any was dropped.
    bool expire(int64_t nowMs);
    bool contains(int64_t code) const;
    bool empty() const { return _pushes.empty(); }
    // When the next push ends, if any.
    std::optional<int64_t> nextExpiry() const;

private:
    struct Push {
        int64_t code;
        int64_t until;
    };
    std::vector<Push> _pushes;
};
