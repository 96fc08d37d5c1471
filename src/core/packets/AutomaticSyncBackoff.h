#pragma once

#include <QHash>
#include <QString>
#include <chrono>
#include <optional>

#include "records/UtcTime.h"

// When the automatic pull of one request kind of one module may run, keyed by the module id, ":"
// and the request's method. A key has at most one pull in flight; a failed pull waits 2, 5, 10, 20
// and then 30 s before a later state may try it again; a pull the module refused as a disabled
// feature is not asked again until the revision (the counters it depends on) changes. Nothing here
// retries by itself. Lives for the run of the program.
class AutomaticSyncBackoff final {
public:
    static constexpr std::chrono::seconds kDelays[] = {std::chrono::seconds(2), std::chrono::seconds(5),
                                                       std::chrono::seconds(10), std::chrono::seconds(20),
                                                       std::chrono::seconds(30)};

    // Whether a pull of `key` for `revision` may start now; when it may, the key is in flight.
    bool tryStart(const QString& key, const QString& revision, UtcTime now);
    // The pull failed: the wait that now applies (zero when the key belongs to another revision, or
    // when `untilRevisionChanges` turns it off until a new revision comes).
    std::chrono::seconds fail(const QString& key, const QString& revision, UtcTime now,
                              bool untilRevisionChanges = false);
    // The pull succeeded: the key starts over.
    void succeed(const QString& key) { _attempts.remove(key); }

private:
    struct Attempt {
        QString revision;
        bool inFlight = false;
        bool disabled = false;
        int failures = 0;
        std::optional<UtcTime> nextAllowed;
    };
    QHash<QString, Attempt> _attempts;
};
