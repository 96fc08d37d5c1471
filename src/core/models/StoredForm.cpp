/*
 * Rebuilds an edited record so that every value the user left unchanged keeps its stored JSON
 * encoding. keep walks the stored and edited trees together, recursing through maps by key and
 * lists by position, and decides leaf by leaf which form to emit. itemById finds one item of a
 * collection record by its "i".
 */
#include "models/StoredForm.h"

#include <cmath>

#include "utils/Json.h"

namespace stored_form {

namespace {

// A whole real within the range where every integer is exact.
bool isWholeReal(const Json& v) {
    if (!v.is_number_float()) return false;
    const double d = v.get<double>();
    return std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15;
}

}  // namespace

Json keep(const Json& stored, const Json& edited) {
    if (stored.is_number() && edited.is_number()) {
        // When both values are integers there is no encoding difference to keep, so the edited
        // value is returned as it is.
        if (!stored.is_number_float() && !edited.is_number_float()) return edited;
        // Equal values keep the stored form. For example, stored 1000 against edited 1000.0 gives
        // 1000.
        if (stored.get<double>() == edited.get<double>()) return stored;
        // For example, stored integer 5 edited to 7.0 gives the integer 7, while 7.5 stays a real.
        if (!stored.is_number_float() && isWholeReal(edited))
            return Json(static_cast<int64_t>(edited.get<double>()));
        return edited;
    }
    if (stored.is_object() && edited.is_object()) {
        Json out = Json::object();
        for (const auto& [key, value] : edited.items()) {
            const auto at = stored.find(key);
            out[key] = at != stored.end() ? keep(*at, value) : value;
        }
        return out;
    }
    if (stored.is_array() && edited.is_array()) {
        Json out = Json::array();
        for (size_t i = 0; i < edited.size(); ++i)
            out.push_back(i < stored.size() ? keep(stored[i], edited[i]) : edited[i]);
        return out;
    }
    return edited;
}

std::optional<Json> itemById(const Json& collection, int64_t id) {
    if (!collection.is_object()) return std::nullopt;
    const auto items = collection.find("items");
    if (items == collection.end() || !items->is_array()) return std::nullopt;
    for (const Json& item : *items) {
        if (!item.is_object()) continue;
        const auto i = item.find("i");
        if (i != item.end() && i->is_number_integer() && i->get<int64_t>() == id) return item;
    }
    return std::nullopt;
}

}  // namespace stored_form
