#include "daos/PrefValues.h"

#include "utils/Json.h"

namespace prefvalues {

std::optional<QString> textForm(const Json& v) {
    if (v.is_null()) return std::nullopt;
    if (v.is_string()) return json::toQString(v.get_ref<const std::string&>());
    return json::dumpText(v);
}

std::optional<QStringList> strictTextList(const Json& obj, const char* key) {
    auto it = obj.find(key);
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

}  // namespace prefvalues
