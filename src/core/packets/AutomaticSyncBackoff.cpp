/*
 * Tracks pull attempts per key. tryStart gates a pull and marks it in flight, then fail or succeed
 * settles it; fail either sets the next allowed time or disables the key.
 */
#include "packets/AutomaticSyncBackoff.h"

#include <algorithm>
#include <iterator>

bool AutomaticSyncBackoff::tryStart(const QString& key, const QString& revision, UtcTime now) {
    auto it = _attempts.find(key);
    // This is checked before the revision, so even a new revision waits for the running pull.
    if (it != _attempts.end() && it->inFlight) return false;
    // A new revision replaces the attempt, which clears failures, waits and the disabled mark.
    if (it == _attempts.end() || it->revision != revision) {
        Attempt fresh;
        fresh.revision = revision;
        it = _attempts.insert(key, fresh);
    }
    if (it->disabled) return false;
    if (it->nextAllowed && *it->nextAllowed > now) return false;
    it->inFlight = true;
    return true;
}

std::chrono::seconds AutomaticSyncBackoff::fail(const QString& key, const QString& revision, UtcTime now,
                                                bool untilRevisionChanges) {
    const auto it = _attempts.find(key);
    if (it == _attempts.end() || it->revision != revision) return std::chrono::seconds(0);
    it->inFlight = false;
    if (untilRevisionChanges) {
        it->disabled = true;
        it->nextAllowed.reset();
        return std::chrono::seconds(0);
    }
    const int last = static_cast<int>(std::size(kDelays)) - 1;
    // Failures cap at the last index: the first failure waits 2 s, the fifth and every later one
    // 30 s.
    const std::chrono::seconds wait = kDelays[std::min(it->failures, last)];
    ++it->failures;
    it->nextAllowed = now + wait;
    return wait;
}
