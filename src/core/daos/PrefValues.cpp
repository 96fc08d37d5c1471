/*
 * Lenient readers for preference documents. Each field is read through readField, which turns a
 * JsonTypeError into the field's name in a list. warnMalformed then logs that list once per
 * distinct set of fields for each document.
 */
#include "daos/PrefValues.h"

#include <QHash>

#include "utils/Json.h"
#include "utils/LogA.h"

namespace prefvalues {

std::optional<QString> textForm(const Json& v) {
    // Null gives nothing. A number such as 5 gives its JSON text "5".
    if (v.is_null()) return std::nullopt;
    if (v.is_string()) return json::toQString(v.get_ref<const std::string&>());
    return json::dumpText(v);
}

std::optional<QStringList> strictTextList(const Json& obj, const char* key) {
    auto it = obj.find(key);
    // Absent and null give the same result, so the caller cannot tell them apart.
    if (it == obj.end() || it->is_null()) return std::nullopt;
    if (!it->is_array()) throw JsonTypeError(std::string("field \"") + key + "\" expects a list of texts");
    QStringList out;
    for (const Json& item : *it) {
        if (!item.is_string())
            throw JsonTypeError(std::string("field \"") + key + "\" expects a list of texts");
        out << json::toQString(item.get_ref<const std::string&>());
    }
    return out;
}

void readField(const char* key, QStringList& malformed, const std::function<void()>& read) {
    try {
        read();
    } catch (const JsonTypeError&) {
        malformed << QString::fromLatin1(key);
    }
}

void warnMalformed(const QString& document, const QStringList& malformed) {
    // The last report of each document: one read on every scan warns once per change.
    static QHash<QString, QString> reported;
    const QString fields = malformed.join(QLatin1Char(','));
    if (reported.value(document) == fields) return;
    // An empty report is stored too, so a later return of the same bad fields warns again. A first
    // call with no fields matches the default empty value and stores nothing.
    reported.insert(document, fields);
    if (!fields.isEmpty())
        LogA::w(QStringLiteral("[Prefs] %1: malformed %2; defaults used").arg(document, fields));
}

}  // namespace prefvalues
