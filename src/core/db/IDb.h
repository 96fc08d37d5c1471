#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "db/FilterData.h"
#include "db/RecordVisitor.h"
#include "db/SortOrderm.h"
#include "utils/JsonFwd.h"

// Raised by the document database: a record it cannot store, or a file it cannot read or write.
class DbError final : public std::runtime_error {
public:
    explicit DbError(const std::string& what) : std::runtime_error(what) {}
};

// The document store: named stores, each an ordered map from a text key to a JSON record.
// Every operation is asynchronous; writes run one at a time in the order they are issued.
class IDb {
public:
    virtual ~IDb() = default;

    // The values of the records that match `filterData`, in ascending key order, or in the order
    // that `sortOrders` asks for (ties by ascending key).
    virtual QCoro::Task<std::vector<Json>> query(QString store, FilterData filterData = {},
                                                 std::vector<SortOrderm> sortOrders = {}) = 0;
    // Writes `record` under `key` (a new unique key when none is given) and returns the key. With
    // `merge` the record's fields are laid over a stored object at the top level. Raises DbError only
    // when the record is not stored: a write the database keeps has succeeded (the deletions below too).
    virtual QCoro::Task<QString> setData(QString store, Json record,
                                         std::optional<QString> key = std::nullopt, bool merge = false) = 0;
    // The stored record, or nothing.
    virtual QCoro::Task<std::optional<Json>> doc(QString store, QString key) = 0;
    // Deletes every record that matches (every record of the store for an empty filter).
    virtual QCoro::Task<void> deleteDocs(QString store, FilterData filterData = {}) = 0;
    // Deletes the records whose key lies in [`from`, `to`) (to the end when `to` is empty) and that match:
    // the records of one module found by their keys, without scanning the store. One write transaction, like
    // deleteDocs.
    virtual QCoro::Task<void> deleteKeyRange(QString store, QString from, QString to,
                                             FilterData filterData = {}) = 0;

    using RecordVisitor = ::RecordVisitor;
    // Calls `visitor` for every record of the store in ascending key order, without copying them,
    // and returns the store's revision, which changes with every write or deletion in the store.
    // When the store is still at `unlessAt` (a revision an earlier visit returned), nothing is visited.
    virtual QCoro::Task<uint64_t> visit(QString store, RecordVisitor visitor, uint64_t unlessAt = 0) = 0;

    // Calls `reader` once with the stored record, or with null when there is none, without copying
    // it; the reference holds only during the call. This form reads through doc().
    using DocReader = std::function<void(const Json* value)>;
    virtual QCoro::Task<void> read(QString store, QString key, DocReader reader);

    // The same with the record's revision (see RecordVisitor), so that a reader can keep what it
    // derives from the record until it moves; 0 when the database cannot tell. This form reads
    // through read() and never tells.
    using RevisionReader = std::function<void(const Json* value, uint64_t revision)>;
    virtual QCoro::Task<void> readAt(QString store, QString key, RevisionReader reader);

    // The records of the store written or deleted since its revision `since` (one that visit or an
    // earlier call returned): `visitor` sees each such key once, with its record or null for a
    // deletion, in no set order, and the store's revision comes back. Nothing comes back when the
    // database cannot tell (it keeps no such account, or `since` is too old); the caller then visits
    // the whole store. This form never tells.
    using ChangeVisitor = ::RecordChangeVisitor;
    virtual QCoro::Task<std::optional<uint64_t>> visitChanges(QString store, uint64_t since,
                                                              ChangeVisitor visitor);

    // Leaves no byte of a record deleted before the call in the file the database keeps, where a
    // deletion alone leaves the record's earlier lines until a later compaction (a record that held
    // secrets must not stay readable there). Raises DbError when it cannot (a compaction that fails or is
    // stopped): the lines may still be there. This form keeps no file and does nothing.
    virtual QCoro::Task<void> scrubDeleted();

    // The program is closing (the registry runs this before it destroys any service): what is still
    // waiting to be written is written, and its writers hear so now, since the turn of the event loop
    // that would tell them never comes.
    virtual void onShutdown() {}
};

// The key range of exactly `key`, and of every key that begins with `prefix`, for deleteKeyRange. An
// empty `to` means the end of the store.
std::pair<QString, QString> exactKeyRange(const QString& key);
std::pair<QString, QString> keyPrefixRange(const QString& prefix);
