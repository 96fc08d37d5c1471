#pragma once

#include <QCoroTask>
#include <QString>
#include <exception>
#include <optional>
#include <type_traits>
#include <vector>

#include "db/FilterData.h"
#include "utils/JsonFwd.h"
#include "utils/LogA.h"

class IDb;

// Helpers of the module record access objects. Included by their .cpp files only, which include
// "utils/Json.h" themselves (parseEach takes the record type as a parameter, J, so it needs the full
// JSON type only where it is used).
namespace daorecords {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// The record's "mid" and "t" for log lines (never the record itself, which may hold private lists).
QString describe(const Json& record);

// Parses every stored record. A record that its parser rejects is logged and left out, so one
// record of a newer or damaged form does not hide all the others.
template <class T, class Parse, class J = Json>
std::vector<T> parseEach(const std::vector<J>& records, const char* owner, Parse parse) {
    std::vector<T> out;
    out.reserve(records.size());
    for (const J& record : records) {
        try {
            if constexpr (IsOptional<decltype(parse(record))>::value) {
                if (auto v = parse(record)) out.push_back(std::move(*v));
            } else {
                out.push_back(parse(record));
            }
        } catch (const std::exception& e) {
            LogA::w(QStringLiteral("[%1] skipped a stored record that does not parse: %2")
                        .arg(QLatin1String(owner), describe(record)),
                    QString::fromUtf8(e.what()));
        }
    }
    return out;
}

// The text form of a record's field (a text as it is, another value as its JSON text), empty when
// absent or null.
QString fieldText(const Json& record, const char* key);
QString midText(const Json& record);

// Matches the records whose "mid" is `mid`.
FilterData midFilter(const QString& mid);

// Deletes the records of the module `mid` from a store keyed by the module id itself ("configs",
// "states") or, with `kinds`, by the module id, "-" and the kind ("datas"): only the records under
// those keys are looked at, and only those whose "mid" is `mid` are deleted.
QCoro::Task<void> deleteModuleRecords(IDb& db, QString store, QString mid, bool kinds);

}  // namespace daorecords
