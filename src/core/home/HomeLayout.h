#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "daos/HomeLocationsPrefs.h"
#include "models/ModuleVM.h"

// The home page's body for an available width: the page width (the width class's maximum, the
// whole width on a phone), the gutter at both edges and whether sections stand in two columns.
struct HomeBodyLayout {
    double pageWidth = 0;
    int gutter = 8;
    bool twoColumns = false;
};

namespace HomeLayout {
constexpr int kSectionSpacing = 12;
constexpr int kOutputTileMinWidth = 210;
constexpr int kSensorPairMinWidth = 860;

HomeBodyLayout bodyFor(double width);
// Output tile columns of a module section: floor(width / 210) within 2..6.
int outputColumns(double width);
// Width of one sensor card: two share a line from 860 px.
double sensorCardWidth(double width);
// The count badge: nothing below 1, the count up to 99, "99+" from 100.
QString countBadgeText(int64_t count);
// The trimmed name; without one the MID, cut to 16 characters.
QString moduleDisplayName(const std::optional<QString>& name, const QString& mid);
// The part number, else the model's name.
QString moduleTypeLabel(const ModuleVM& module);
}  // namespace HomeLayout

// "All", "Unassigned" or the location's name; an unknown id reads as "All".
QString homeLocationScopeLabel(const HomeLocationsPrefs& prefs, const QString& scope);
// Whether the module can be reached now, from the hub's backend socket, the start of its backend
// session and the module's proved local socket; nothing is reachable without a registered hub.
bool homeLocationModuleReachable(const ModuleVM& module);
// The row of one module as the location filter and sort read it.
HomeLocationModuleItem<ModuleVmPtr> homeLocationModuleItem(const ModuleVmPtr& module, bool reachable);
// The modules of the scope, in the scope's order.
ModuleVmList homeModulesInScope(const ModuleVmList& modules, const HomeLocationsPrefs& prefs,
                                const QString& scope, const std::function<bool(const ModuleVM&)>& reachable);
