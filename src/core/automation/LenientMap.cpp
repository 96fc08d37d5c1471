/*
 * Reads one field from a JSON map that may store it under several keys, tried in the order given.
 * The int and double readers pass the value they find to IfBase's converters, and the text reader
 * passes it to json::toLogText.
 */
#include "automation/LenientMap.h"

#include "automation/IfBase.h"
#include "utils/Json.h"

namespace lenient {

const Json* firstPresent(const Json& map, std::initializer_list<const char*> keys) {
    if (!map.is_object()) return nullptr;
    for (const char* key : keys) {
        auto it = map.find(key);
        // A key that holds null counts as absent, so the next alias in the list is tried.
        if (it != map.end() && !it->is_null()) return &*it;
    }
    return nullptr;
}

std::optional<int64_t> intOf(const Json& map, std::initializer_list<const char*> keys) {
    const Json* v = firstPresent(map, keys);
    return v ? IfBase::_to_int_v0(*v) : std::nullopt;
}

std::optional<double> doubleOf(const Json& map, std::initializer_list<const char*> keys) {
    const Json* v = firstPresent(map, keys);
    return v ? IfBase::_to_double_v0(*v) : std::nullopt;
}

std::optional<QString> textOf(const Json& map, std::initializer_list<const char*> keys) {
    const Json* v = firstPresent(map, keys);
    if (!v) return std::nullopt;
    return json::toLogText(*v);
}

}  // namespace lenient
