#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

#include "db/FilterData.h"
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
    // `merge` the record's fields are laid over a stored object at the top level.
    virtual QCoro::Task<QString> setData(QString store, Json record,
                                         std::optional<QString> key = std::nullopt, bool merge = false) = 0;
    // The stored record, or nothing.
    virtual QCoro::Task<std::optional<Json>> doc(QString store, QString key) = 0;
    // Deletes every record that matches (every record of the store for an empty filter).
    virtual QCoro::Task<void> deleteDocs(QString store, FilterData filterData = {}) = 0;
};
