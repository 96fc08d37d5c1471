/*
 * Decides which copy of a module's private lists "sss" and "rfs" to store when a configuration map
 * arrives, and records the version and transport those lists came with. The incoming map is the
 * base. For each list, the stored copy is kept when the incoming map lacks the list, or when it
 * arrived remotely and the stored lists are newer. Otherwise the incoming list wins; a remote list
 * additionally gives each entry that has no "c" the code of the stored entry with the same
 * identity. The markers describe the incoming lists when any of them was taken, else they are
 * carried over from the stored record.
 */
#include "daos/PrivateConfigMerge.h"

#include <QHash>
#include <QString>

#include "utils/Json.h"

namespace {

const char* const kVersionMarker = "__kvrPrivateVersion";
const char* const kLocalMarker = "__kvrPrivateLocal";
const char* const kPrivateLists[] = {"sss", "rfs"};

const Json* present(const Json& obj, const char* key) {
    auto it = obj.find(key);
    // A null value counts as absent.
    return it == obj.end() || it->is_null() ? nullptr : &*it;
}

// "_c", else "v_c"; read leniently.
std::optional<int64_t> configVersion(const Json& map) {
    const Json* v = present(map, "_c");
    // A null "_c" also falls through to "v_c".
    if (!v) v = present(map, "v_c");
    return v ? json::toIntV0(*v) : std::nullopt;
}

// A value as string interpolation shows it (null as "null").
QString interpolated(const Json& v) {
    return v.is_string() ? json::toQString(v.get_ref<const std::string&>()) : json::dumpText(v);
}

// Which RF entry an entry of a private list is: its "rid" unless 0, else its code ("c" or "code").
std::optional<QString> rfIdentity(const Json& entry, const char* list) {
    if (const Json* rid = present(entry, "rid")) {
        const QString text = interpolated(*rid);
        // A rid of "0", as a number or as text, counts as missing. A rid of 12 or "12" gives
        // "rid:12", so both forms match each other.
        if (text != QLatin1String("0")) return QStringLiteral("rid:") + text;
    }
    const Json* code = present(entry, "c");
    if (!code) code = present(entry, "code");
    if (!code) return std::nullopt;
    if (QLatin1String(list) == QLatin1String("sss"))
        return QStringLiteral("legacy:") + interpolated(entry.value("t", Json())) + QLatin1Char(':') +
               interpolated(*code);
    return QStringLiteral("legacy:") + interpolated(*code);
}

// The incoming list, each entry that lacks a code taking the code of the stored entry it matches.
Json mergedRfList(const Json& incoming, const Json& stored, const char* list) {
    QHash<QString, const Json*> byIdentity;
    for (const Json& entry : stored)
        if (entry.is_object())
            if (auto id = rfIdentity(entry, list)) byIdentity.insert(*id, &entry);
    Json out = Json::array();
    for (const Json& entry : incoming) {
        Json copy = entry;
        // Only entries with no "c" key at all are filled; a present null "c" is left alone. An
        // entry that has only "code" is still matched through its legacy identity.
        if (entry.is_object() && !entry.contains("c"))
            if (auto id = rfIdentity(entry, list))
                if (const Json* match = byIdentity.value(*id, nullptr); match && match->contains("c"))
                    copy["c"] = (*match)["c"];
        out.push_back(std::move(copy));
    }
    return out;
}

void markLists(Json& result, std::optional<int64_t> version, ConfigTransport transport) {
    if (version) result[kVersionMarker] = *version;
    // Written on every marking, unlike the version marker, which is written only when the incoming
    // map carries a version.
    result[kLocalMarker] = transport == ConfigTransport::local;
}

}  // namespace

Json mergePrivateConfigMaps(const Json& incoming, const std::optional<Json>& stored,
                            ConfigTransport transport) {
    Json result = incoming;
    const std::optional<int64_t> version = configVersion(incoming);
    if (!stored || !stored->is_object()) {
        // With nothing stored, markers are added only when the incoming map has one of the lists.
        if (incoming.contains("sss") || incoming.contains("rfs")) markLists(result, version, transport);
        return result;
    }
    const Json& old = *stored;
    std::optional<int64_t> storedVersion;
    if (const Json* s = present(old, kVersionMarker); s && s->is_number())
        storedVersion = json::truncIntValue(*s);
    const bool storedLocal = old.value(kLocalMarker, Json()) == Json(true);
    // With a stored version of 7, an incoming 5 or no version means the stored lists are newer,
    // while an incoming 7 or higher takes the incoming ones. With no stored version, the stored
    // lists win only when they came locally and the incoming map has no version.
    const bool storedNewer =
        storedVersion ? (!version || *version < *storedVersion) : (storedLocal && !version);
    const bool remote = transport == ConfigTransport::remote;

    bool taken = false;
    for (const char* list : kPrivateLists) {
        const bool storedHas = old.contains(list);
        if (!incoming.contains(list)) {
            // Without this the result, copied from the incoming map, would drop the stored list.
            if (storedHas) result[list] = old[list];
        } else if (remote && storedHas && storedNewer) {
            result[list] = old[list];
        } else {
            taken = true;
            if (remote && storedHas && incoming[list].is_array() && old[list].is_array())
                result[list] = mergedRfList(incoming[list], old[list], list);
        }
    }
    if (taken) {
        markLists(result, version, transport);
    } else {
        // No list was taken from the incoming map, so the stored markers still describe the stored
        // lists.
        for (const char* marker : {kVersionMarker, kLocalMarker})
            if (old.contains(marker)) result[marker] = old[marker];
    }
    return result;
}
