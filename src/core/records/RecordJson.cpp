/*
 * Helpers the record types share to read and write JSON leniently. present and either find a
 * member that is not null, the loose and lenient readers turn it into a number or text when they
 * can, and toJson turns field values back into JSON.
 */
#include "records/RecordJson.h"

#include "utils/Json.h"

namespace rec {

const Json* present(const Json& obj, const char* key) {
    if (!obj.is_object()) return nullptr;
    const auto it = obj.find(key);
    // A null member counts as missing, so either falls through to its second key when the first
    // holds null.
    if (it == obj.end() || it->is_null()) return nullptr;
    return &*it;
}

const Json* either(const Json& obj, const char* first, const char* second) {
    if (const Json* v = present(obj, first)) return v;
    return present(obj, second);
}

std::optional<int64_t> lenientDecimal(const Json& v) {
    // Booleans, arrays and objects give none before any lenient conversion is tried.
    if (!v.is_number() && !v.is_string()) return std::nullopt;
    return json::lenientIntValue(v);
}

std::optional<int64_t> lenientDecimal(const Json& obj, const char* key) {
    const Json* v = present(obj, key);
    return v ? lenientDecimal(*v) : std::nullopt;
}

QString textForm(const Json& v) {
    if (v.is_string()) return json::toQString(v.get_ref<const std::string&>());
    return json::toLogText(v);
}

std::optional<int64_t> looseInt(const Json* v) { return v ? json::toIntV0(*v) : std::nullopt; }

std::optional<QString> looseText(const Json* v) {
    if (!v) return std::nullopt;
    QString t = textForm(*v);
    // An empty text gives none, so "n": "" leaves a name unset.
    if (t.isEmpty()) return std::nullopt;
    return t;
}

Json toJson(int64_t v) { return Json(v); }
Json toJson(int v) { return Json(v); }
Json toJson(bool v) { return Json(v); }
Json toJson(double v) { return json::realValue(v); }
Json toJson(const QString& v) { return Json(json::toStd(v)); }
Json toJson(UtcTime v) { return toJson(utctime::toIso(v)); }

QString str(double v) { return json::toLogText(json::realValue(v)); }

}  // namespace rec
