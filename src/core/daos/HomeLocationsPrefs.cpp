/*
 * Reads, normalizes, edits and writes the home screen's location preferences, and orders module
 * rows for a scope. fromMap and withSyncedMap parse JSON leniently through the file-local helpers,
 * then normalized() drops assignments, sort modes and manual orders that point at no existing
 * location and resets a selection it cannot keep to "all". Each edit copies the preferences,
 * changes one part, re-indexes the locations where they change and stamps updatedAtMs, through
 * touch() or the time given to upsertLocation. homeLocationRowOrder keeps the row keys that
 * moduleMatchesScope accepts and stable-sorts their positions by the scope's sort mode.
 */
#include "daos/HomeLocationsPrefs.h"

#include <QHash>
#include <climits>
#include <tuple>

#include "daos/PrefValues.h"
#include "platform/Clock.h"
#include "utils/Json.h"

namespace {

// Indexed by the enum's value, manual 0 through status 3; homeLocationSortModeFromStored and
// homeLocationSortModeName both depend on this order.
const char* const kSortModeNames[] = {"manual", "name", "type", "status"};

// A shared empty object lets fromMap and withSyncedMap bind a reference when the input is not an
// object; value() on it yields each field's default.
const Json& emptyObject() {
    static const Json empty = Json::object();
    return empty;
}

// Order first, then the case-insensitive name; pairs equal on both keep their place, because every
// caller uses stable_sort.
bool locationBefore(const HomeLocation& a, const HomeLocation& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.name.toLower() < b.name.toLower();
}

// Sorted by order (ties by lower-cased name) and numbered 0, 1, 2, ... in that sequence.
QList<HomeLocation> reindexed(QList<HomeLocation> locations) {
    // Gaps and ties collapse. For example, x (order 5), "Cellar" (order 2) and "attic" (order 2)
    // become attic 0, Cellar 1, x 2.
    std::stable_sort(locations.begin(), locations.end(), locationBefore);
    for (qsizetype i = 0; i < locations.size(); ++i) locations[i].order = i;
    return locations;
}

// Valid entries, the first of each id kept; re-indexed. Not a list gives none.
QList<HomeLocation> parseLocations(const Json& v) {
    QList<HomeLocation> out;
    // Anything but an array, including null or a missing field, gives no locations.
    if (!v.is_array()) return out;
    QSet<QString> seen;
    for (const Json& entry : v) {
        auto location = HomeLocation::fromMap(entry);
        // Invalid entries and later entries that repeat an id are skipped, so the first entry with
        // an id wins.
        if (!location || seen.contains(location->id)) continue;
        seen.insert(location->id);
        out << *location;
    }
    // Stored orders may have gaps or repeats; re-indexing makes them 0..n-1.
    return reindexed(out);
}

// Texts of a list in their text form (null as empty), empty ones and repeats dropped.
QStringList textItems(const Json& list) {
    QStringList out;
    for (const Json& item : list) {
        // An item without a text form becomes empty and is then skipped.
        const QString t = prefvalues::textForm(item).value_or(QString());
        // The first occurrence keeps its place; later repeats are dropped.
        if (!t.isEmpty() && !out.contains(t)) out << t;
    }
    return out;
}

// An object of lists: entries with a non-empty key and a list value, stored under the normalized key
// when the list keeps any item.
InsertionMap<QStringList> mapOfLists(const Json& v) {
    InsertionMap<QStringList> out;
    if (!v.is_object()) return out;
    for (auto it = v.begin(); it != v.end(); ++it) {
        const QString key = json::toQString(it.key());
        // Entries with an empty key or a non-list value are skipped whole.
        if (key.isEmpty() || !it.value().is_array()) continue;
        const QStringList items = textItems(it.value());
        // Both maps that use this helper store their keys through normalizeMid. Two keys that
        // normalize alike share one entry: the later list replaces the earlier one but keeps the
        // earlier entry's position.
        if (!items.isEmpty()) out.set(HomeLocationsPrefs::normalizeMid(key), items);
    }
    return out;
}

Json textList(const QStringList& list) {
    Json out = Json::array();
    for (const QString& s : list) out.push_back(json::toStd(s));
    return out;
}

Json listsToMap(const InsertionMap<QStringList>& map) {
    Json out = Json::object();
    for (const auto& [key, list] : map) out[json::toStd(key)] = textList(list);
    return out;
}

Json locationsToList(const QList<HomeLocation>& locations) {
    Json out = Json::array();
    for (const auto& l : locations) out.push_back(l.toMap());
    return out;
}

// With dropRepeats, [" tavik-A1", "A1", ""] gives ["A1"]; without it, ["A1", "A1"]. Entries that
// are empty after normalizing are always dropped. normalized() passes true and withManualOrder
// passes false.
QStringList normalizedMids(const QStringList& mids, bool dropRepeats) {
    QStringList out;
    for (const QString& m : mids) {
        const QString n = HomeLocationsPrefs::normalizeMid(m);
        if (!n.isEmpty() && !(dropRepeats && out.contains(n))) out << n;
    }
    return out;
}

}  // namespace

// An exact, case-sensitive comparison, so "All" is a normal scope.
bool HomeLocationScope::isBuiltIn(const QString& scope) { return scope == all || scope == unassigned; }

// For example, 2 gives type and "status" gives status. 7, "Name" and 1.0 (not an integer) all give
// manual.
HomeLocationSortMode homeLocationSortModeFromStored(const Json& v) {
    if (v.is_number_integer()) {
        const auto i = v.get<int64_t>();
        if (i >= 0 && i <= 3) return static_cast<HomeLocationSortMode>(i);
    } else if (v.is_string()) {
        for (int i = 0; i < 4; ++i)
            if (v.get_ref<const std::string&>() == kSortModeNames[i])
                return static_cast<HomeLocationSortMode>(i);
    }
    return HomeLocationSortMode::manual;
}

// mode must be one of the four enumerators, because it indexes the table directly.
QString homeLocationSortModeName(HomeLocationSortMode mode) {
    return QString::fromLatin1(kSortModeNames[static_cast<int>(mode)]);
}

// The id is used as stored, not trimmed, but the name is trimmed. An id of "all" or "unassigned"
// is rejected. order defaults to 0, and a missing timestamp defaults to the current clock, so the
// same input read at two times can give different locations.
std::optional<HomeLocation> HomeLocation::fromMap(const Json& map) {
    if (!map.is_object()) return std::nullopt;
    const QString id = prefvalues::textForm(map.value("id", Json())).value_or(QString());
    const QString name = prefvalues::textForm(map.value("name", Json())).value_or(QString()).trimmed();
    if (id.isEmpty() || HomeLocationScope::isBuiltIn(id) || name.isEmpty()) return std::nullopt;
    const int64_t now = Clock::nowMs();
    return HomeLocation{id, name, json::toIntV0(map.value("order", Json())).value_or(0),
                        json::toIntV0(map.value("createdAtMs", Json())).value_or(now),
                        json::toIntV0(map.value("updatedAtMs", Json())).value_or(now)};
}

Json HomeLocation::toMap() const {
    return Json{{"id", json::toStd(id)},
                {"name", json::toStd(name)},
                {"order", order},
                {"createdAtMs", createdAtMs},
                {"updatedAtMs", updatedAtMs}};
}

// id and createdAtMs are always carried over unchanged.
HomeLocation HomeLocation::copyWith(std::optional<QString> newName, std::optional<int64_t> newOrder,
                                    std::optional<int64_t> newUpdatedAtMs) const {
    return HomeLocation{id, newName.value_or(name), newOrder.value_or(order), createdAtMs,
                        newUpdatedAtMs.value_or(updatedAtMs)};
}

// "  tavik-A1B2 " gives "A1B2". Only one leading prefix is removed, and the match is
// case-sensitive, so "Tavik-A1" stays as it is.
QString HomeLocationsPrefs::normalizeMid(const QString& mid) {
    QString m = mid.trimmed();
    if (m.startsWith(QLatin1String("tavik-"))) m.remove(0, 6);
    return m;
}

// Defaults: version 1, updatedAtMs 0, selected "all", and empty lists and maps.
HomeLocationsPrefs HomeLocationsPrefs::fromMap(const Json& map) {
    const Json& m = map.is_object() ? map : emptyObject();
    HomeLocationsPrefs p;
    p.locations = parseLocations(m.value("locations", Json()));
    p.version = json::toIntV0(m.value("version", Json())).value_or(1);
    p.updatedAtMs = json::toIntV0(m.value("updatedAtMs", Json())).value_or(0);
    p.moduleLocationIdsByMid = mapOfLists(m.value("moduleLocationIdsByMid", Json()));
    p.manualOrderByScope = mapOfLists(m.value("manualOrderByScope", Json()));
    p.selectedLocationId =
        prefvalues::textForm(m.value("selectedLocationId", Json())).value_or(HomeLocationScope::all);
    // Sort-mode keys are not normalized or checked here; normalized() removes the ones whose scope
    // does not exist.
    const Json modes = m.value("sortModeByScope", Json());
    if (modes.is_object())
        for (auto it = modes.begin(); it != modes.end(); ++it)
            if (!it.key().empty())
                p.sortModeByScope.set(json::toQString(it.key()), homeLocationSortModeFromStored(it.value()));
    // Normalizing last means the scope and selection checks see the locations parsed above.
    return p.normalized();
}

// Sort modes are written as their names, not integers; fromMap accepts either form.
Json HomeLocationsPrefs::toMap() const {
    Json modes = Json::object();
    for (const auto& [scope, mode] : sortModeByScope)
        modes[json::toStd(scope)] = json::toStd(homeLocationSortModeName(mode));
    return Json{{"version", version},
                {"locations", locationsToList(locations)},
                {"moduleLocationIdsByMid", listsToMap(moduleLocationIdsByMid)},
                {"selectedLocationId", json::toStd(selectedLocationId)},
                {"sortModeByScope", std::move(modes)},
                {"manualOrderByScope", listsToMap(manualOrderByScope)},
                {"updatedAtMs", updatedAtMs}};
}

// syncedFingerprint compares only this part. The selection, sort modes and manual orders stay on
// the device.
Json HomeLocationsPrefs::toSyncedMap() const {
    return Json{{"version", version},
                {"locations", locationsToList(locations)},
                {"moduleLocationIdsByMid", listsToMap(moduleLocationIdsByMid)}};
}

// Only version, locations and assignments are replaced; the local fields and updatedAtMs come from
// *this. normalized() then drops local sort modes and manual orders for locations that the synced
// list removed.
HomeLocationsPrefs HomeLocationsPrefs::withSyncedMap(const Json& synced) const {
    const Json& m = synced.is_object() ? synced : emptyObject();
    HomeLocationsPrefs p = *this;
    p.version = json::toIntV0(m.value("version", Json())).value_or(1);
    p.locations = parseLocations(m.value("locations", Json()));
    p.moduleLocationIdsByMid = mapOfLists(m.value("moduleLocationIdsByMid", Json()));
    return p.normalized();
}

HomeLocationsPrefs HomeLocationsPrefs::normalized() const {
    HomeLocationsPrefs p = *this;
    // Re-index first, so that the id set used by the checks below matches the final list.
    p.locations = reindexed(locations);
    const QSet<QString> ids = p.locationIds();
    auto validScope = [&](const QString& s) { return HomeLocationScope::isBuiltIn(s) || ids.contains(s); };

    // Rebuilt rather than edited: keys are normalized, ids are limited to existing locations
    // without repeats, and entries left empty disappear. A later key that normalizes like an
    // earlier one replaces its list.
    p.moduleLocationIdsByMid = {};
    for (const auto& [mid, list] : moduleLocationIdsByMid) {
        const QString key = normalizeMid(mid);
        QStringList kept;
        for (const QString& id : list)
            if (ids.contains(id) && !kept.contains(id)) kept << id;
        if (!key.isEmpty() && !kept.isEmpty()) p.moduleLocationIdsByMid.set(key, kept);
    }
    p.sortModeByScope.removeIf([&](const auto& e) { return !validScope(e.first); });
    p.manualOrderByScope = {};
    // Only valid scopes survive, with MIDs normalized and repeats removed; a list emptied this way
    // is still stored.
    for (const auto& [scope, mids] : manualOrderByScope)
        if (validScope(scope)) p.manualOrderByScope.set(scope, normalizedMids(mids, true));

    const QString& sel = selectedLocationId;
    // "unassigned" is kept only while at least one location exists. For example, with no locations
    // a selection of "unassigned" becomes "all".
    const bool keep = sel == HomeLocationScope::all ||
                      (sel == HomeLocationScope::unassigned && !ids.isEmpty()) || ids.contains(sel);
    if (!keep) p.selectedLocationId = HomeLocationScope::all;
    return p;
}

// A sorted copy whose order fields are left as they are, unlike reindexed().
QList<HomeLocation> HomeLocationsPrefs::orderedLocations() const {
    QList<HomeLocation> out = locations;
    std::stable_sort(out.begin(), out.end(), locationBefore);
    return out;
}

QSet<QString> HomeLocationsPrefs::locationIds() const {
    QSet<QString> ids;
    for (const auto& l : locations) ids.insert(l.id);
    return ids;
}

// The assigned ids are filtered again against the current locations, because copyWith can store
// lists that were never normalized.
QStringList HomeLocationsPrefs::locationIdsForModule(const QString& mid) const {
    const QStringList* assigned = moduleLocationIdsByMid.find(normalizeMid(mid));
    if (!assigned) return {};
    const QSet<QString> ids = locationIds();
    QStringList out;
    for (const QString& id : *assigned)
        if (ids.contains(id)) out << id;
    return out;
}

bool HomeLocationsPrefs::moduleMatchesScope(const QString& mid, const QString& scope) const {
    // With no locations, every module matches every scope, "unassigned" included.
    if (!hasLocations() || scope == HomeLocationScope::all) return true;
    const QStringList ids = locationIdsForModule(mid);
    if (scope == HomeLocationScope::unassigned) return ids.isEmpty();
    return ids.contains(scope);
}

HomeLocationSortMode HomeLocationsPrefs::sortModeForScope(const QString& scope) const {
    const HomeLocationSortMode* mode = sortModeByScope.find(scope);
    return mode ? *mode : HomeLocationSortMode::manual;
}

QStringList HomeLocationsPrefs::manualOrderForScope(const QString& scope) const {
    const QStringList* order = manualOrderByScope.find(scope);
    return order ? *order : QStringList();
}

// Checks the selection against the current locations when read, so preferences built by copyWith
// without normalizing still give "all" for a selection that no longer exists.
QString HomeLocationsPrefs::effectiveSelectedLocationId() const {
    if (!hasLocations()) return HomeLocationScope::all;
    if (HomeLocationScope::isBuiltIn(selectedLocationId) || locationIds().contains(selectedLocationId))
        return selectedLocationId;
    return HomeLocationScope::all;
}

// The location and the preferences get the same updatedAtMs; nowMs lets a caller fix that time.
// The location's own order takes part in the sort. For example, a new "Garage" with order 0 added
// to Attic (0) and Basement (1) gives Attic 0, Garage 1, Basement 2.
HomeLocationsPrefs HomeLocationsPrefs::upsertLocation(HomeLocation location,
                                                      std::optional<int64_t> nowMs) const {
    const int64_t now = nowMs.value_or(Clock::nowMs());
    location.updatedAtMs = now;
    HomeLocationsPrefs p = *this;
    auto it = std::find_if(p.locations.begin(), p.locations.end(),
                           [&](const auto& l) { return l.id == location.id; });
    if (it != p.locations.end())
        *it = location;
    else
        p.locations << location;
    p.locations = reindexed(p.locations);
    p.updatedAtMs = now;
    return p;
}

// Removes every reference to the location. A module whose only assignment was this location loses
// its entry, so it counts as unassigned.
HomeLocationsPrefs HomeLocationsPrefs::deleteLocation(const QString& id) const {
    HomeLocationsPrefs p = *this;
    p.locations.removeIf([&](const HomeLocation& l) { return l.id == id; });
    p.locations = reindexed(p.locations);
    for (auto& entry : p.moduleLocationIdsByMid) entry.second.removeAll(id);
    p.moduleLocationIdsByMid.removeIf([](const auto& e) { return e.second.isEmpty(); });
    p.sortModeByScope.remove(id);
    p.manualOrderByScope.remove(id);
    if (p.selectedLocationId == id) p.selectedLocationId = HomeLocationScope::all;
    return p.touch();
}

// Unknown and repeated ids are dropped. An empty result removes the module's entry rather than
// storing an empty list.
HomeLocationsPrefs HomeLocationsPrefs::setModuleLocationIds(const QString& mid,
                                                            const QStringList& ids) const {
    HomeLocationsPrefs p = *this;
    const QString key = normalizeMid(mid);
    const QSet<QString> existing = locationIds();
    QStringList kept;
    for (const QString& id : ids)
        if (existing.contains(id) && !kept.contains(id)) kept << id;
    if (kept.isEmpty())
        p.moduleLocationIdsByMid.remove(key);
    else
        p.moduleLocationIdsByMid.set(key, kept);
    return p.touch();
}

// Manual-order entries are compared after normalizing, so "tavik-A1" and "A1" both go. Sort modes
// are untouched, because their keys are scopes.
HomeLocationsPrefs HomeLocationsPrefs::removeModule(const QString& mid) const {
    HomeLocationsPrefs p = *this;
    const QString key = normalizeMid(mid);
    p.moduleLocationIdsByMid.remove(key);
    for (auto& entry : p.manualOrderByScope)
        entry.second.removeIf([&](const QString& m) { return normalizeMid(m) == key; });
    return p.touch();
}

// scope is not checked here. HomeLocationsPrefsDao::set normalizes before writing, which removes a
// sort mode for an unknown scope.
HomeLocationsPrefs HomeLocationsPrefs::withSortMode(const QString& scope, HomeLocationSortMode mode) const {
    HomeLocationsPrefs p = *this;
    p.sortModeByScope.set(scope, mode);
    return p.touch();
}

// Not validated here either; normalized() or effectiveSelectedLocationId() fall back to "all".
HomeLocationsPrefs HomeLocationsPrefs::withSelectedLocation(const QString& scope) const {
    HomeLocationsPrefs p = *this;
    p.selectedLocationId = scope;
    return p.touch();
}

HomeLocationsPrefs HomeLocationsPrefs::withManualOrder(const QString& scope, const QStringList& mids) const {
    HomeLocationsPrefs p = *this;
    // Repeats are kept until normalized(); homeLocationRowOrder uses each MID's first position.
    p.manualOrderByScope.set(scope, normalizedMids(mids, false));
    return p.touch();
}

// Reads the clock on each call, so two edits in a row can get different stamps.
HomeLocationsPrefs HomeLocationsPrefs::touch() const {
    HomeLocationsPrefs p = *this;
    p.updatedAtMs = Clock::nowMs();
    return p;
}

// Neither normalizes nor touches: each value given replaces its field as it is.
HomeLocationsPrefs HomeLocationsPrefs::copyWith(
    std::optional<QList<HomeLocation>> newLocations, std::optional<InsertionMap<QStringList>> newAssignments,
    std::optional<QString> newSelected, std::optional<InsertionMap<HomeLocationSortMode>> newSortModes,
    std::optional<InsertionMap<QStringList>> newManualOrders, std::optional<int64_t> newUpdatedAtMs) const {
    HomeLocationsPrefs p = *this;
    if (newLocations) p.locations = std::move(*newLocations);
    if (newAssignments) p.moduleLocationIdsByMid = std::move(*newAssignments);
    if (newSelected) p.selectedLocationId = std::move(*newSelected);
    if (newSortModes) p.sortModeByScope = std::move(*newSortModes);
    if (newManualOrders) p.manualOrderByScope = std::move(*newManualOrders);
    if (newUpdatedAtMs) p.updatedAtMs = *newUpdatedAtMs;
    return p;
}

std::vector<size_t> homeLocationRowOrder(const std::vector<HomeLocationRowKey>& rows,
                                         const HomeLocationsPrefs& prefs, const QString& scope) {
    // Positions start in input order, which the stable sorts below keep for equal keys.
    std::vector<size_t> idx;
    for (size_t i = 0; i < rows.size(); ++i)
        if (prefs.moduleMatchesScope(rows[i].mid, scope)) idx.push_back(i);
    auto sortBy = [&](auto key) {
        std::stable_sort(idx.begin(), idx.end(),
                         [&](size_t a, size_t b) { return key(rows[a]) < key(rows[b]); });
    };
    switch (prefs.sortModeForScope(scope)) {
        case HomeLocationSortMode::manual: {
            // An empty manual order leaves the rows in input order.
            const QStringList order = prefs.manualOrderForScope(scope);
            if (order.isEmpty()) break;
            QHash<QString, int> position;
            for (int i = 0; i < order.size(); ++i)
                if (!position.contains(order[i])) position.insert(order[i], i);
            // Rows missing from the stored order follow the listed ones, as they came.
            sortBy([&](const HomeLocationRowKey& r) {
                // The row's MID is normalized before the lookup, because the stored order holds
                // normalized MIDs. For example, order ["B", "A"] and row MIDs [A, C, tavik-B] give
                // the positions 1, INT_MAX and 0, so the result is [2, 0, 1].
                return position.value(HomeLocationsPrefs::normalizeMid(r.mid), INT_MAX);
            });
            break;
        }
        case HomeLocationSortMode::name:
            // The MID breaks ties between labels that are equal ignoring case.
            sortBy([](const HomeLocationRowKey& r) { return std::make_tuple(r.label.toLower(), r.mid); });
            break;
        case HomeLocationSortMode::type:
            sortBy([](const HomeLocationRowKey& r) {
                return std::make_tuple(r.typeLabel.toLower(), r.label.toLower(), r.mid);
            });
            break;
        case HomeLocationSortMode::status:
            sortBy([](const HomeLocationRowKey& r) {
                // false sorts before true, so reachable rows come first.
                return std::make_tuple(!r.reachable, r.label.toLower(), r.mid);
            });
            break;
    }
    return idx;
}
