#pragma once

#include <QCoroTask>
#include <QString>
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

// Reads the stored preferences, applies `edit`, stores the result and fires the refresh signal;
// returns what was stored. Without an account nothing is stored and the edit applies to defaults.
QCoro::Task<HomeLocationsPrefs> apply(Edit edit);

}  // namespace HomeLocationsEditor
