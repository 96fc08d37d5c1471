/*
 * Decides whether an incoming module state may replace the stored one, and keeps the two small
 * pieces of state that decision uses: per-module times of optimistic output changes, and strictly
 * rising receipt stamps for states with no time of their own. PacketRouter reads both under its
 * per-module lock before it calls the guard.
 */
#include "packets/IncomingStateGuard.h"

#include "models/StateM.h"

bool shouldApplyIncomingStatePacket(const StateM& incoming, const std::optional<StateM>& stored,
                                    bool incomingHadUat, UtcTime now, std::optional<UtcTime> optimisticAt) {
    if (!stored || !stored->uat) return true;
    if (!incoming.uat) return true;
    // An equal time is refused as well, so the same state received twice is stored once.
    if (*incoming.uat <= *stored->uat) return false;
    if (incomingHadUat || !optimisticAt) return true;
    if (!incoming.douts || !stored->douts) return true;
    if (*incoming.douts == *stored->douts) return true;
    const auto age = now - *optimisticAt;
    // The echo check only runs for a state with no own "uat" whose mask differs from the stored
    // one. Example: an optimistic switch 1.5 s ago gives an age inside the window, so the state is
    // refused.
    return !(age >= std::chrono::microseconds(0) && age <= OptimisticOutputRecord::kWindow);
}

void setOutputBit(StateM& state, int64_t outputId, int64_t value) {
    uint64_t mask = static_cast<uint64_t>(state.douts.value_or(0));
    if (outputId >= 0 && outputId < 64) {
        const uint64_t bit = uint64_t{1} << outputId;
        // Example: an empty mask, outputId 3 and value 1 give 8; then value 0 gives 0 again.
        mask = value == 1 ? (mask | bit) : (mask & ~bit);
    }
    // The mask is written back even when the id is out of range, so a missing mask becomes 0.
    state.douts = static_cast<int64_t>(mask);
}

std::optional<UtcTime> OptimisticOutputRecord::at(const QString& mid, UtcTime now) {
    const auto it = _byMid.find(mid);
    if (it == _byMid.end()) return std::nullopt;
    if (now - *it <= kWindow) return *it;  // also an entry in the future
    _byMid.erase(it);
    return std::nullopt;
}

UtcTime ReceiptStamps::next(UtcTime now) {
    // Example: two calls at clock value T give T and then T+1µs. A clock that steps back still
    // yields the last stamp plus 1µs.
    _last = _last && *_last >= now ? *_last + std::chrono::microseconds(1) : now;
    return *_last;
}
