#pragma once

#include <memory>

#include "db/IDb.h"

// The program's document database, kept in one append-only file of JSON lines (see DocumentDb.cpp
// for the format). Records live in memory; each write appends one line per changed record and the
// file is compacted when too many of its lines are obsolete.
class DocumentDb final : public IDb {
public:
    explicit DocumentDb(QString path = generatePath());
    ~DocumentDb() override;
    DocumentDb(const DocumentDb&) = delete;
    DocumentDb& operator=(const DocumentDb&) = delete;

    // "database.db" in the application support folder.
    static QString generatePath();

    // Opens the file (creating it when missing) and loads every record. A damaged file is repaired
    // or, when it cannot be read at all, moved aside so that the database starts empty.
    QCoro::Task<DocumentDb*> init();

    QCoro::Task<std::vector<Json>> query(QString store, FilterData filterData = {},
                                         std::vector<SortOrderm> sortOrders = {}) override;
    QCoro::Task<QString> setData(QString store, Json record, std::optional<QString> key = std::nullopt,
                                 bool merge = false) override;
    QCoro::Task<std::optional<Json>> doc(QString store, QString key) override;
    QCoro::Task<void> deleteDocs(QString store, FilterData filterData = {}) override;

    const QString& path() const { return _path; }

    // The synchronous work behind the operations above (benchmarks and the open step).
    void openNow();
    void compactNow();

private:
    struct Impl;
    QString _path;
    std::unique_ptr<Impl> _impl;
};
