#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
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

// The modules of one scope in the scope's order, as homeModulesInScope gives them, kept with what
// placed each module (its row as the filter and sort read it), so that a publish that only brings new
// objects of modules places just those: a module keeps its place while its row stays the same.
class HomeScopeOrder {
public:
    // Places every module of `modules` (a whole list) again; returns the scope's modules.
    const ModuleVmList& place(const ModuleVmList& modules, const HomeLocationsPrefs& prefs,
                              const QString& scope, const std::function<bool(const ModuleVM&)>& reachable);
    // Takes the new objects of the modules `changed` from `modules`, the list placed last with new
    // objects of those modules and nothing else changed. Each keeps its place, when it has one in the
    // scope. False, leaving everything as it was, when one of them was not placed, or its row changed
    // (its label, its type label, whether it is reachable), or the order is stale: the caller places
    // the whole list again.
    bool follow(const ModuleVmList& modules, const QStringList& changed,
                const std::function<bool(const ModuleVM&)>& reachable);
    // What the order read of modules it was not given may be out of date (their reachability): the
    // next follow fails, so the list is placed again.
    void invalidate() { _current = false; }
    const ModuleVmList& modules() const { return _modules; }
    // The place of the module in modules(), or -1 when it is not in the scope.
    qsizetype indexOf(const QString& mid) const;

private:
    struct Placed {
        HomeLocationRowKey row;
        size_t listIndex = 0;       // in the list placed last
        qsizetype scopeIndex = -1;  // in modules(), -1 when out of the scope
    };

    QHash<QString, Placed> _placed;
    ModuleVmList _modules;
    size_t _listSize = 0;  // of the list placed last
    bool _current = false;
};
