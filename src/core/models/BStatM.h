#pragma once

#include <QString>

#include "models/Document.h"
#include "records/UtcTime.h"

// A module's presence as the backend reports it (record kind "bstat"), with the rules that decide
// whether an observation still counts.
class BStatM final : public Document {
public:
    std::optional<QString> t;                  // "t", "bstat"
    std::optional<QString> mid;                // "mid"
    std::optional<bool> online;                // "online"
    std::optional<bool> stale;                 // "stale": the backend doubts its own online flag
    std::optional<QString> staleReason;        // "staleReason"
    std::optional<UtcTime> lastOnline;         // "lastOnline"
    std::optional<UtcTime> cat;                // "cat": created
    std::optional<UtcTime> uat;                // "uat": last updated
    std::optional<UtcTime> observedAt;         // "observedAt"
    std::optional<int64_t> cnt;                // "_cnt": the backend's change counter
    std::optional<UtcTime> backendReceivedAt;  // "_backendReceivedAt": when the client received it

    // Throws JsonTypeError on a value of the wrong kind; a time that does not parse is left unset.
    static BStatM fromMap(const Json& map);
    // All eleven keys, unset ones as null, times as ISO 8601 texts.
    Json toMap() const override;
    QString toString() const override;

    // A time is fresh when it is at most 180 s old or at most 30 s ahead of now (both inclusive).
    // Without a time the answer is false; without `now` the program clock's current time is used.
    static bool isConnectionTimestampFresh(std::optional<UtcTime> time,
                                           std::optional<UtcTime> now = std::nullopt);

    // "observedAt"; when absent and the module is online, "lastOnline"; then "uat"; then "cat".
    std::optional<UtcTime> observationTime() const;
    // May this record decide the module's presence now?
    bool isUsableAt(UtcTime now) const;
    // Does this record say that the module is online, with a fresh observation?
    bool isOnlineFreshAt(UtcTime now) const;
};
