#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

#include "daos/DashboardPrefs.h"
#include "models/ModuleVM.h"

// What a dashboard item, card or alert shows as its icon; the screens pick the glyph.
enum class DashboardIcon {
    power,
    padlock,
    input,
    thermometer,
    humidity,
    waterDrop,
    sensor,
    scene,
    shield,
    schedule,
    board,
    speaker,
    wifiOff,
    sensorOff,
};

// What a tap on a resolved item does.
enum class DashboardTap { none, switchOutput, runScene, runSchedule, openModule };

// One dashboard item ready to show: a reference resolved against the current module list.
struct DashboardResolvedItem {
    DashboardItemRef ref;
    ModuleVmPtr module;
    bool reachable = false;
    QString title;
    QString subtitle;
    QString value;
    DashboardIcon icon = DashboardIcon::board;
    bool active = false;
    DashboardTap tap = DashboardTap::none;
    int64_t tapId = 0;  // the output index, scene id or schedule id of the tap

    // The same item for another reachability: a module item's value and active flag follow it.
    DashboardResolvedItem copyWithReachable(bool reachable) const;
};

// Whether a module can be reached now.
using DashboardReach = std::function<bool(const ModuleVM&)>;

// The modules of each purpose section, in the order of the dashboard's module list.
struct DashboardPurposeModules {
    ModuleVmList security;
    ModuleVmList water;
    ModuleVmList watering;
    ModuleVmList controls;
};

// The dashboard's reading of the module list: labels, reference resolution, the purpose sections,
// the offered items and the grid. Nothing here keeps state.
namespace Dashboard {

// The module's name when not empty; else its product name when it has one (even an empty one);
// else its id.
QString moduleLabel(const ModuleVM& module);
// The alarm state's label when present and not idle; else the arming mode's label when present and
// not undefined; else "Ready".
QString securityStatus(const ModuleVM& module);
// Reachable unless the module's direct link and the backend's view of it both say unreachable;
// without a registered module-link hub nothing is reachable.
bool isReachable(const ModuleVM& module);

// The first module of `modules` with the reference's id resolves it; nothing when the module or the
// item is gone, the output is hidden or the kind is unknown.
std::optional<DashboardResolvedItem> resolveRef(const DashboardItemRef& ref, const ModuleVmList& modules,
                                                const DashboardReach& reach);
// The resolved references of `refs`, in order, without those that resolve to nothing.
QList<DashboardResolvedItem> resolveAll(const QList<DashboardItemRef>& refs, const ModuleVmList& modules,
                                        const DashboardReach& reach);

DashboardPurposeModules purposeModules(const ModuleVmList& modules);
// The home-control items: per home-control module its first visible outputs (6 wide, 4 narrow),
// then its first scenes (4 wide, 2 narrow).
QList<DashboardItemRef> controlRefs(const ModuleVmList& modules, bool wide);
// The same items of one module taken as a home-control module.
QList<DashboardItemRef> controlRefsOf(const ModuleVM& module, bool wide);
// Every item the add sheet offers, per module: the module, its security item, visible outputs,
// inputs, sensor values, legacy level sensor, scenes and schedules; later repeats dropped.
QList<DashboardItemRef> availableRefs(const ModuleVmList& modules);

// The section's label in the current language; an unknown key as it is.
QString sectionLabel(const QString& key);
// The sections that have something to show: favourites and all modules always; alerts with any
// module; rooms with any stored room; a purpose section with a module of its purpose; home control
// with an item that resolves.
QSet<QString> filledSections(const ModuleVmList& modules, const DashboardPrefs& prefs, bool wide);
// The keys of `nonEmpty` in the stored order, without the hidden ones and unknown keys.
QStringList visibleSections(const DashboardPrefs& prefs, const QSet<QString>& nonEmpty);

// The outputs of a water card's pump row: the first 3 visible outputs named like a pump, water or
// valve.
std::vector<ModuleDOut> pumpOutputs(const ModuleVM& module);
// The value a water card shows: the first water-level sensor value, else the legacy level sensor,
// else nothing. `ref` is what its favourite button toggles.
struct WaterMetric {
    QString label;
    QString value;
    DashboardItemRef ref;
};
std::optional<WaterMetric> waterMetric(const ModuleVM& module);
// The legacy level reading: one decimal and " cm".
QString legacyLevelText(double value);

// Equal cells of at least `minTile` across `available` (1 to 4 of them), 8 apart.
int gridColumns(double available, double minTile);
double gridCellWidth(double available, int columns);

}  // namespace Dashboard
