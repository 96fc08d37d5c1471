#pragma once

#include <QCoroTask>
#include <QString>
#include <cstdint>
#include <functional>

#include "daos/DashboardPrefs.h"

// The edits of the dashboard layout. Each is a pure step on the preferences; `apply` runs one
// against the preferences as they are stored at that moment, so a change stored meanwhile (another
// window, a module's removal) is kept.
namespace DashboardEdits {

using Edit = std::function<DashboardPrefs(const DashboardPrefs&)>;

// The favourite added at the end, or its first occurrence removed.
DashboardPrefs toggleFavorite(const DashboardPrefs& prefs, const DashboardItemRef& ref);
// The creation time in ms as digits; a later time when that id is taken, so two rooms made within
// one millisecond get distinct ids.
QString newRoomId(const DashboardPrefs& prefs, int64_t nowMs);
// A new empty room named `name` (trimmed) appended; unchanged when the name is blank.
DashboardPrefs addRoom(const DashboardPrefs& prefs, const QString& name, int64_t nowMs);
// Every room with the id renamed to `name` (trimmed); unchanged when the name is blank.
DashboardPrefs renameRoom(const DashboardPrefs& prefs, const QString& roomId, const QString& name);
DashboardPrefs deleteRoom(const DashboardPrefs& prefs, const QString& roomId);
// The reference appended to the room unless an equal one is there.
DashboardPrefs addItemToRoom(const DashboardPrefs& prefs, const QString& roomId, const DashboardItemRef& ref);
// Every reference equal to `ref` dropped from the room.
DashboardPrefs removeItemFromRoom(const DashboardPrefs& prefs, const QString& roomId,
                                  const DashboardItemRef& ref);
// The section taken out of the hidden ones, or added to them once.
DashboardPrefs setSectionShown(const DashboardPrefs& prefs, const QString& key, bool shown);
// The section moved one place up (step -1) or down (step 1); unchanged at either end.
DashboardPrefs moveSection(const DashboardPrefs& prefs, const QString& key, int step);

// The stored preferences, or the defaults when none are stored, the stored document cannot be read
// or no store is registered.
QCoro::Task<DashboardPrefs> load();
// Reads the stored preferences again, applies `edit`, stores and returns the result. When the
// stored document cannot be read, the edit applies to `shown` (what the screen shows) instead.
QCoro::Task<DashboardPrefs> apply(DashboardPrefs shown, Edit edit);

}  // namespace DashboardEdits
