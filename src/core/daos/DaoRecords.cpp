/*
 * Record helpers shared by the module DAOs. They read a field as text, build the "mid" filter,
 * delete one module's records by key range, and describe a record briefly for log lines.
 */
#include "daos/DaoRecords.h"

#include "daos/PrefValues.h"
#include "db/IDb.h"
#include "utils/Json.h"

namespace daorecords {

QString fieldText(const Json& record, const char* key) {
    // A record that is not an object gives empty text, just as an absent field does.
    if (!record.is_object()) return {};
    auto it = record.find(key);
    return it == record.end() ? QString() : prefvalues::textForm(*it).value_or(QString());
}

QString midText(const Json& record) { return fieldText(record, "mid"); }

FilterData midFilter(const QString& mid) { return FilterData{{"mid", json::toStd(mid)}}; }

QCoro::Task<void> deleteModuleRecords(IDb& db, QString store, QString mid, bool kinds) {
    // With kinds, the prefix "abc-" covers keys such as "abc-config" and "abc-douts" but not
    // "abcd-config"; without kinds, only the key "abc" is covered.
    const auto [from, to] = kinds ? keyPrefixRange(mid + QLatin1Char('-')) : exactKeyRange(mid);
    // midFilter is applied within the range, so a record under a matching key but with another
    // "mid" is kept.
    QCoro::Task<void> deleting = db.deleteKeyRange(std::move(store), from, to, midFilter(mid));
    co_await std::move(deleting);
}

QString describe(const Json& record) {
    return QStringLiteral("mid=%1 t=%2").arg(midText(record), fieldText(record, "t"));
}

}  // namespace daorecords
