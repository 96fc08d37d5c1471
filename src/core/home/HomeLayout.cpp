#include "home/HomeLayout.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

#include "link/ModuleReach.h"
#include "models/ModuleType.h"

namespace HomeLayout {

HomeBodyLayout bodyFor(double width) {
    HomeBodyLayout out;
    if (width < 720) {
        out = {width, 8, false};
    } else if (width < 1100) {
        out = {960, 16, false};
    } else if (width < 1500) {
        out = {1120, 24, false};
    } else {
        out = {1280, 32, false};
    }
    // The class maximum decides, not the available width: every width from 720 px gets two columns.
    out.twoColumns = out.pageWidth >= 900;
    return out;
}

int outputColumns(double width) {
    const int cols = std::isfinite(width) ? static_cast<int>(std::floor(width / kOutputTileMinWidth)) : 2;
    return std::clamp(cols, 2, 6);
}

double sensorCardWidth(double width) { return width >= kSensorPairMinWidth ? (width - 12) / 2 : width; }

QString countBadgeText(int64_t count) {
    if (count <= 0) return {};
    if (count >= 100) return QStringLiteral("99+");
    return QString::number(count);
}

QString moduleDisplayName(const std::optional<QString>& name, const QString& mid) {
    const QString trimmed = name ? name->trimmed() : QString();
    if (!trimmed.isEmpty()) return trimmed;
    return mid.size() > 16 ? mid.left(16) : mid;
}

QString moduleTypeLabel(const ModuleVM& module) {
    if (module.part_number && !module.part_number->trimmed().isEmpty()) return module.part_number->trimmed();
    return module.type.name();
}

}  // namespace HomeLayout

QString homeLocationScopeLabel(const HomeLocationsPrefs& prefs, const QString& scope) {
    if (scope == HomeLocationScope::unassigned)
        return QCoreApplication::translate("HomeLocations", "Unassigned");
    for (const HomeLocation& l : prefs.locations)
        if (l.id == scope) return l.name;
    return QCoreApplication::translate("HomeLocations", "All");
}

bool homeLocationModuleReachable(const ModuleVM& module) {
    return ModuleReach::isReachable(module, ModuleReach::now(module.mid));
}

HomeLocationModuleItem<ModuleVmPtr> homeLocationModuleItem(const ModuleVmPtr& module, bool reachable) {
    const QString name = module->name ? module->name->trimmed() : QString();
    return {module, module->mid, name.isEmpty() ? module->mid : name, HomeLayout::moduleTypeLabel(*module),
            reachable};
}

ModuleVmList homeModulesInScope(const ModuleVmList& modules, const HomeLocationsPrefs& prefs,
                                const QString& scope, const std::function<bool(const ModuleVM&)>& reachable) {
    QList<HomeLocationModuleItem<ModuleVmPtr>> rows;
    rows.reserve(static_cast<qsizetype>(modules.size()));
    for (const ModuleVmPtr& m : modules)
        if (m) rows << homeLocationModuleItem(m, reachable ? reachable(*m) : false);
    ModuleVmList out;
    for (const auto& row : filterAndSortHomeLocationModules(rows, prefs, scope)) out.push_back(row.item);
    return out;
}
