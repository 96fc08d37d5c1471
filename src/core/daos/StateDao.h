#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "daos/MidLocks.h"
#include "db/RecordVisitor.h"
#include "models/StateM.h"

class IDb;

// The live state of every module, store "states", keyed by MID.
class StateDao final {
public:
    explicit StateDao(IDb& db);

    QCoro::Task<std::optional<StateM>> get(QString mid);
    // Every stored state in key order; records that do not parse are logged and left out.
    QCoro::Task<std::vector<StateM>> query();
    // Lays the state's fields, without "offline", over the stored record.
    QCoro::Task<QString> set(StateM state);
    // Replaces the stored record by itself overlaid with the state. "time" is dropped unless
    // `keepTime`; with `keepOffline` the stored "offline" stays (and is removed when none is stored).
    // The task ends when the write is durable. When the write must wait for the file and readers
    // already see the record (it has a "uat" to tell it by), `issued` runs and the module's lock goes
    // at once, so the next write of the module merges over this one without waiting for the file.
    QCoro::Task<QString> setSnapshot(StateM state, bool keepOffline, bool keepTime,
                                     std::function<void()> issued = {});
    // The same, only when `accept` lets the state replace the stored one (parsed as get() parses it,
    // none when there is none or it does not parse). The stored record is read once, for both; nothing
    // comes back, and nothing is written, when it is refused.
    using Acceptance = std::function<bool(const std::optional<StateM>& stored)>;
    QCoro::Task<std::optional<QString>> setSnapshotIf(StateM state, bool keepOffline, bool keepTime,
                                                      Acceptance accept, std::function<void()> issued = {});
    QCoro::Task<void> delete_by_id(QString mid);
    // The stored record `value` of the module under `key` at `revision`, parsed as get() parses it
    // (none when it does not parse). The last one parsed of each module is kept for its revision, so
    // that every reader of that revision (the guard of the module's next state, the module list)
    // shares one parse. Revision 0 (not known) parses without keeping.
    std::shared_ptr<const std::optional<StateM>> parsedAt(const QString& key, const Json& value,
                                                          uint64_t revision);
    // Every stored record, unparsed and uncopied, in key order, unless the store is still at `unlessAt`;
    // returns the store's revision (IDb::visit; the module list keeps what it parses).
    QCoro::Task<uint64_t> visit(RecordVisitor visitor, uint64_t unlessAt = 0);
    // The records written since the store's revision `since`, or nothing when the database cannot
    // tell (IDb::visitChanges).
    QCoro::Task<std::optional<uint64_t>> visitChanges(RecordChangeVisitor visitor, uint64_t since);

private:
    IDb& _db;
    // By MID. Every state write holds it, so a patch and a pushed snapshot of one module never
    // drop each other's fields.
    MidLocks _locks;
    struct Parsed {
        uint64_t revision = 0;
        std::shared_ptr<const std::optional<StateM>> state;
    };
    QHash<QString, Parsed> _parsed;  // by key
};
