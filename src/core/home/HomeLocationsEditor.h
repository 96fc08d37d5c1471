#pragma once

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>

#include "daos/HomeLocationsPrefs.h"

// The edits of the locations page. Each edit is applied to the preferences as they are stored at
// that moment, so a change that arrived meanwhile (another device, through the location sync) is
// kept; the result is normalised, stored and announced with the refresh signal.
namespace HomeLocationsEditor {

using Edit = std::function<HomeLocationsPrefs(const HomeLocationsPrefs&)>;

// "loc-" and the creation time in ms; a later time when that id is taken, so two locations made
// within one millisecond get distinct ids.
QString newLocationId(const HomeLocationsPrefs& prefs, int64_t nowMs);
// A new location named `name` (trimmed) appended to the preferences.
HomeLocationsPrefs addLocation(const HomeLocationsPrefs& prefs, const QString& name, int64_t nowMs);

// The index an item lands on when a list reports its drop before the item was taken out: one less
// when it moves down.
int dropTarget(int from, int to);
// `items` with the item at `from` moved as a list reports it (drop index counted before removal).
template <class T>
QList<T> movedItem(QList<T> items, int from, int to) {
    if (from < 0 || from >= items.size()) return items;
    const int target = std::clamp(dropTarget(from, to), 0, static_cast<int>(items.size()) - 1);
    items.move(from, target);
    return items;
}

// The locations numbered 0, 1, 2… in the order of `ids`; a location missing from `ids` (one that
// arrived meanwhile) follows in its own order. Ids, names and time stamps stay; the prefs are stamped.
HomeLocationsPrefs reorderLocations(const HomeLocationsPrefs& prefs, const QStringList& ids);
// For every module of `mids`, in order: the location added when its normalised id is in `chosen`,
// else removed; its other locations stay. Modules not in `mids` are not touched.
HomeLocationsPrefs assignModules(const HomeLocationsPrefs& prefs, const QStringList& mids,
                                 const QString& locationId, const QSet<QString>& chosen);
// The modules of `mids` assigned to the location.
int assignedCount(const HomeLocationsPrefs& prefs, const QStringList& mids, const QString& locationId);
// The scope's manual order set to `mids` (normalised) and its sort mode to manual.
HomeLocationsPrefs saveManualOrder(const HomeLocationsPrefs& prefs, const QString& scope,
                                   const QStringList& mids);

// Reads the stored preferences, applies `edit`, stores the result and fires the refresh signal;
// returns what was stored. Without an account nothing is stored and the edit applies to defaults.
QCoro::Task<HomeLocationsPrefs> apply(Edit edit);

}  // namespace HomeLocationsEditor
