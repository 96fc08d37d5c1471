/*
 * Passes each of the six database calls it overrides straight to a wrapped IDb, moving the
 * arguments through and returning the wrapped database's own task. A test double derived from it
 * overrides only the call it wants to alter and inherits the rest unchanged.
 */
#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "db/IDb.h"
#include "utils/Json.h"

// A database that hands every call to another one; a test double derived from it changes one call.
class ForwardingDb : public IDb {
public:
    // The inner database is held by reference and not owned, so it must outlive this object.
    explicit ForwardingDb(IDb& inner) : _inner(inner) {}
    QCoro::Task<std::vector<Json>> query(QString store, FilterData f, std::vector<SortOrderm> s) override {
        return _inner.query(std::move(store), std::move(f), std::move(s));
    }
    QCoro::Task<QString> setData(QString store, Json record, std::optional<QString> key,
                                 bool merge) override {
        return _inner.setData(std::move(store), std::move(record), std::move(key), merge);
    }
    QCoro::Task<std::optional<Json>> doc(QString store, QString key) override {
        return _inner.doc(std::move(store), std::move(key));
    }
    QCoro::Task<void> deleteDocs(QString store, FilterData f) override {
        return _inner.deleteDocs(std::move(store), std::move(f));
    }
    QCoro::Task<void> deleteKeyRange(QString store, QString from, QString to, FilterData f) override {
        return _inner.deleteKeyRange(std::move(store), std::move(from), std::move(to), std::move(f));
    }
    // The visitor and the unlessAt value go through untouched, so the result is whatever count the
    // inner database reports.
    QCoro::Task<uint64_t> visit(QString store, RecordVisitor visitor, uint64_t unlessAt) override {
        return _inner.visit(std::move(store), std::move(visitor), unlessAt);
    }

protected:
    IDb& _inner;
};
