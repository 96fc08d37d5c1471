/*
 * Reads and writes automation rules: groups of conditions under "ifs", actions under "thens", plus
 * id, name, enabled flag and repeat period. fromMap checks the structure strictly and hands each
 * condition and action to IfBase::fromMap and ThenBase::fromMap. "i" and "rp" are also read under
 * their longer names. toMap writes the short keys, and toMap_v0 derives the older form from that
 * output by renaming keys, then dropping nulls.
 */
#include "automation/IFTTM.h"

#include "automation/LenientMap.h"
#include "utils/Json.h"

namespace {

// Declared ahead because the map and list helpers recurse into each other.
Json _to_legacy_keys_v0(const Json& v);

Json _to_legacy_keys_map_v0(const Json& map) {
    Json out = Json::object();
    for (const auto& [key, value] : map.items()) {
        // Keys are renamed at every depth, inside conditions and actions too: {"i":3,"x":{"i2":4}}
        // becomes {"id":3,"x":{"id2":4}}. All other keys stay as they are.
        const std::string renamed = key == "i" ? "id" : key == "i2" ? "id2" : key;
        out[renamed] = _to_legacy_keys_v0(value);
    }
    return out;
}

Json _to_legacy_keys_list_v0(const Json& list) {
    Json out = Json::array();
    for (const auto& item : list) out.push_back(_to_legacy_keys_v0(item));
    return out;
}

Json _to_legacy_keys_v0(const Json& v) {
    if (v.is_object()) return _to_legacy_keys_map_v0(v);
    if (v.is_array()) return _to_legacy_keys_list_v0(v);
    return v;
}

Json _prune_null_v0(const Json& v);

Json _prune_null_map_v0(const Json& map) {
    Json out = Json::object();
    for (const auto& [key, value] : map.items())
        if (!value.is_null()) out[key] = _prune_null_v0(value);
    return out;
}

Json _prune_null_list_v0(const Json& list) {
    Json out = Json::array();
    for (const auto& item : list)
        if (!item.is_null()) out.push_back(_prune_null_v0(item));
    return out;
}

Json _prune_null_v0(const Json& v) {
    if (v.is_object()) return _prune_null_map_v0(v);
    if (v.is_array()) return _prune_null_list_v0(v);
    return v;
}

std::vector<IFTTM::IfGroup> readGroups(const Json& map) {
    const auto it = map.find("ifs");
    // A missing or null "ifs" is an error, whereas a missing "thens" just gives no actions.
    if (it == map.end() || it->is_null()) throw JsonTypeError("a rule needs \"ifs\"");
    if (!it->is_array()) throw JsonTypeError("\"ifs\" of a rule must be a list of groups");
    std::vector<IFTTM::IfGroup> groups;
    groups.reserve(it->size());
    for (const auto& group : *it) {
        if (!group.is_array()) throw JsonTypeError("a condition group must be a list");
        IFTTM::IfGroup conditions;
        conditions.reserve(group.size());
        for (const auto& cond : group) {
            if (!cond.is_object()) throw JsonTypeError("a condition must be an object");
            conditions.push_back(IfBase::fromMap(cond));
        }
        groups.push_back(std::move(conditions));
    }
    return groups;
}

std::vector<ThenPtr> readActions(const Json& map) {
    const auto it = map.find("thens");
    // An absent or null "thens" yields an empty action list.
    if (it == map.end() || it->is_null()) return {};
    if (!it->is_array()) throw JsonTypeError("\"thens\" of a rule must be a list");
    std::vector<ThenPtr> actions;
    actions.reserve(it->size());
    for (const auto& action : *it) {
        if (!action.is_object()) throw JsonTypeError("an action must be an object");
        actions.push_back(ThenBase::fromMap(action));
    }
    return actions;
}

}  // namespace

IFTTM IFTTM::fromMap(const Json& map) {
    if (!map.is_object()) throw JsonTypeError("a rule must be an object");
    IFTTM r;
    // The groups are read first, so a malformed "ifs" throws before any other field is looked at.
    r.ifs = readGroups(map);
    r.i = lenient::intOf(map, {"i", "id"});
    r.name = json::text(map, "n");
    r.e = json::strictInt(map, "e");
    r.rp = lenient::intOf(map, {"rp", "repeatPeriod"});
    r.thens = readActions(map);
    return r;
}

Json IFTTM::toMap() const {
    Json m = Json::object();
    // "i", "ifs" and "thens" are always written, even when the rule has no id or its lists are
    // empty.
    m["i"] = i ? Json(*i) : Json(nullptr);
    Json groups = Json::array();
    for (const auto& group : ifs) {
        Json list = Json::array();
        for (const auto& cond : group) list.push_back(cond->toMap());
        groups.push_back(std::move(list));
    }
    m["ifs"] = std::move(groups);
    Json actions = Json::array();
    for (const auto& action : thens) actions.push_back(action->toMap());
    m["thens"] = std::move(actions);
    if (name) m["n"] = json::toStd(*name);
    if (e) m["e"] = *e;
    // A repeat period of 0 or less is left out.
    if (rp && *rp > 0) m["rp"] = *rp;
    return m;
}

// A rule without an id loses that key entirely: toMap writes "i": null, the rename turns it into
// "id", and the prune removes it.
Json IFTTM::toMap_v0() const { return _prune_null_v0(_to_legacy_keys_v0(toMap())); }

// The rule's map as log text, prefixed with "IFTTM".
QString IFTTM::toString() const { return QStringLiteral("IFTTM") + json::toLogText(toMap()); }
