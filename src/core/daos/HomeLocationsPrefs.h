#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "utils/JsonFwd.h"

// The built-in scopes of the home screen besides the location ids.
namespace HomeLocationScope {
inline const QString all = QStringLiteral("all");                // every module
inline const QString unassigned = QStringLiteral("unassigned");  // modules without an existing location
bool isBuiltIn(const QString& scope);
}  // namespace HomeLocationScope

enum class HomeLocationSortMode { manual = 0, name = 1, type = 2, status = 3 };

// An integer 0 to 3 by index or a text equal to a mode's name; anything else is manual.
HomeLocationSortMode homeLocationSortModeFromStored(const Json& v);
QString homeLocationSortModeName(HomeLocationSortMode mode);

// A small map that keeps its keys in insertion order; setting a present key keeps its place. Copies
// share their entries until one of them changes, and two copies that still share them compare equal
// at once: preferences read again unchanged cost nothing to copy or to compare.
template <class V>
class InsertionMap {
public:
    using Entry = std::pair<QString, V>;
    const V* find(const QString& key) const {
        auto it =
            std::find_if(_items.cbegin(), _items.cend(), [&](const Entry& e) { return e.first == key; });
        return it == _items.cend() ? nullptr : &it->second;
    }
    void set(const QString& key, V value) {
        for (Entry& e : _items)
            if (e.first == key) {
                e.second = std::move(value);
                return;
            }
        _items.emplace_back(key, std::move(value));
    }
    void remove(const QString& key) {
        _items.removeIf([&](const Entry& e) { return e.first == key; });
    }
    template <class Pred>
    void removeIf(Pred pred) {
        _items.removeIf(pred);
    }
    auto begin() const { return _items.cbegin(); }
    auto end() const { return _items.cend(); }
    auto begin() { return _items.begin(); }
    auto end() { return _items.end(); }
    bool isEmpty() const { return _items.isEmpty(); }
    size_t size() const { return static_cast<size_t>(_items.size()); }
    bool operator==(const InsertionMap&) const = default;

private:
    QList<Entry> _items;
};

// One location of the account.
struct HomeLocation {
    QString id;    // not empty and not a built-in scope; new ones are "loc-" + creation time in ms
    QString name;  // trimmed, not empty
    int64_t order = 0;
    int64_t createdAtMs = 0;
    int64_t updatedAtMs = 0;

    // Nothing when the entry is not a valid location.
    static std::optional<HomeLocation> fromMap(const Json& map);
    Json toMap() const;
    HomeLocation copyWith(std::optional<QString> name = std::nullopt,
                          std::optional<int64_t> order = std::nullopt,
                          std::optional<int64_t> updatedAtMs = std::nullopt) const;
    bool operator==(const HomeLocation&) const = default;
};

// The account's locations, the modules' assignments to them and how the home screen shows each
// scope. Every operation returns new preferences and leaves the receiver unchanged.
class HomeLocationsPrefs {
public:
    int64_t version = 1;
    QList<HomeLocation> locations;
    InsertionMap<QStringList> moduleLocationIdsByMid;  // normalized MID -> location ids
    QString selectedLocationId = HomeLocationScope::all;
    InsertionMap<HomeLocationSortMode> sortModeByScope;
    InsertionMap<QStringList> manualOrderByScope;  // scope -> normalized MIDs
    int64_t updatedAtMs = 0;

    // Parses and normalizes; malformed entries are dropped or defaulted, so reading never fails.
    static HomeLocationsPrefs fromMap(const Json& map);
    Json toMap() const;
    // The part shared with the account: version, locations and assignments.
    Json toSyncedMap() const;
    HomeLocationsPrefs withSyncedMap(const Json& synced) const;
    HomeLocationsPrefs normalized() const;
    // The MID trimmed, without a leading "tavik-".
    static QString normalizeMid(const QString& mid);

    QList<HomeLocation> orderedLocations() const;
    QSet<QString> locationIds() const;
    bool hasLocations() const { return !locations.isEmpty(); }
    QStringList locationIdsForModule(const QString& mid) const;
    bool moduleMatchesScope(const QString& mid, const QString& scope) const;
    HomeLocationSortMode sortModeForScope(const QString& scope) const;
    QStringList manualOrderForScope(const QString& scope) const;
    QString effectiveSelectedLocationId() const;

    HomeLocationsPrefs upsertLocation(HomeLocation location,
                                      std::optional<int64_t> nowMs = std::nullopt) const;
    HomeLocationsPrefs deleteLocation(const QString& id) const;
    HomeLocationsPrefs setModuleLocationIds(const QString& mid, const QStringList& ids) const;
    HomeLocationsPrefs removeModule(const QString& mid) const;
    HomeLocationsPrefs withSortMode(const QString& scope, HomeLocationSortMode mode) const;
    HomeLocationsPrefs withSelectedLocation(const QString& scope) const;
    HomeLocationsPrefs withManualOrder(const QString& scope, const QStringList& mids) const;
    HomeLocationsPrefs touch() const;
    HomeLocationsPrefs copyWith(
        std::optional<QList<HomeLocation>> locations = std::nullopt,
        std::optional<InsertionMap<QStringList>> moduleLocationIdsByMid = std::nullopt,
        std::optional<QString> selectedLocationId = std::nullopt,
        std::optional<InsertionMap<HomeLocationSortMode>> sortModeByScope = std::nullopt,
        std::optional<InsertionMap<QStringList>> manualOrderByScope = std::nullopt,
        std::optional<int64_t> updatedAtMs = std::nullopt) const;

    // Field by field, as toMap() would tell them apart; preferences read again unchanged share their
    // lists, so telling them equal costs next to nothing.
    bool operator==(const HomeLocationsPrefs&) const = default;
};

// One module as the location filter and sort see it.
template <class T>
struct HomeLocationModuleItem {
    T item;
    QString mid;
    QString label;      // shown name
    QString typeLabel;  // shown model name
    bool reachable = false;
};

// The fields of a row that filtering and sorting read.
struct HomeLocationRowKey {
    QString mid;
    QString label;
    QString typeLabel;
    bool reachable = false;
    bool operator==(const HomeLocationRowKey&) const = default;
};

// Positions of the rows in the scope, in the scope's order.
std::vector<size_t> homeLocationRowOrder(const std::vector<HomeLocationRowKey>& rows,
                                         const HomeLocationsPrefs& prefs, const QString& scope);

// The rows of the scope in the scope's order.
template <class T>
QList<HomeLocationModuleItem<T>> filterAndSortHomeLocationModules(
    const QList<HomeLocationModuleItem<T>>& rows, const HomeLocationsPrefs& prefs, const QString& scope) {
    std::vector<HomeLocationRowKey> keys;
    keys.reserve(rows.size());
    for (const auto& r : rows) keys.push_back({r.mid, r.label, r.typeLabel, r.reachable});
    QList<HomeLocationModuleItem<T>> out;
    for (size_t i : homeLocationRowOrder(keys, prefs, scope)) out << rows[static_cast<qsizetype>(i)];
    return out;
}
