#include "daos/DaoRecords.h"

#include "daos/PrefValues.h"
#include "utils/Json.h"

namespace daorecords {

QString fieldText(const Json& record, const char* key) {
    if (!record.is_object()) return {};
    auto it = record.find(key);
    return it == record.end() ? QString() : prefvalues::textForm(*it).value_or(QString());
}

QString midText(const Json& record) { return fieldText(record, "mid"); }

FilterData midFilter(const QString& mid) { return FilterData{{"mid", json::toStd(mid)}}; }

QString describe(const Json& record) {
    return QStringLiteral("mid=%1 t=%2").arg(midText(record), fieldText(record, "t"));
}

}  // namespace daorecords
