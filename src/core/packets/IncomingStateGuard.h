#pragma once

#include <QHash>
#include <QString>
#include <chrono>
#include <optional>

#include "records/UtcTime.h"

class StateM;

// Whether an incoming module state may replace the stored one. It must be newer than the stored
// state (its "uat" strictly later, to the microsecond); and for a short window after the client
// itself switched an output of the module, a state without a time stamp of its own whose output
// mask differs from the stored one is taken for an echo from before the switch and refused.
// `incomingHadUat` says whether the incoming map carried its own "uat"; `optimisticAt` is the time of
// the module's last optimistic output change, if any.
bool shouldApplyIncomingStatePacket(const StateM& incoming, const std::optional<StateM>& stored,
                                    bool incomingHadUat, UtcTime now, std::optional<UtcTime> optimisticAt);

// Sets the bit of the state's output mask for `outputId` when `value` is 1 and clears it for any
// other value; a missing mask counts as 0 and an id outside 0..63 changes no bit.
void setOutputBit(StateM& state, int64_t outputId, int64_t value);

// The receipt stamps of states that carry no update time of their own: the time of arrival, each one
// strictly later than the one before, so that of two states received within one tick of the clock
// the later is still the newer one and is not refused as a repeat of the first.
class ReceiptStamps final {
public:
    UtcTime next(UtcTime now);

private:
    std::optional<UtcTime> _last;
};

// When the client last changed an output of each module optimistically (in memory, for the run of
// the program). An entry older than the window is removed when it is read.
class OptimisticOutputRecord final {
public:
    static constexpr std::chrono::microseconds kWindow{2'000'000};

    void mark(const QString& mid, UtcTime at) { _byMid.insert(mid, at); }
    // The entry of the module when it is at most kWindow old or lies in the future; an older one is
    // removed.
    std::optional<UtcTime> at(const QString& mid, UtcTime now);

private:
    QHash<QString, UtcTime> _byMid;
};
