/*
 * Sizes the home page's body, tiles and badges, and orders modules for a location scope. A
 * module's view model and a reachability test become a row, and filterAndSortHomeLocationModules
 * sorts the rows back into a module list. HomeScopeOrder keeps each row's key and its two places,
 * in the list and in the scope, from the last place call. With these, follow can put new objects
 * of unchanged rows into their places without sorting again. follow fails until place has run,
 * because _current starts false.
 */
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
        // Below 720 px the page takes the whole width: 600 gives a 600 px page with 8 px gutters
        // and one column.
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
    // A NaN or infinite width gives 2 columns. Otherwise the width is divided by 210 and floored,
    // then clamped: 1000 gives 4.76, so 4 columns, and 300 gives 1, which is raised to 2.
    const int cols = std::isfinite(width) ? static_cast<int>(std::floor(width / kOutputTileMinWidth)) : 2;
    return std::clamp(cols, 2, 6);
}

// Twelve pixels are taken off before halving, so 1000 gives two cards of 494; 859 gives one card
// of 859.
double sensorCardWidth(double width) { return width >= kSensorPairMinWidth ? (width - 12) / 2 : width; }

QString countBadgeText(int64_t count) {
    if (count <= 0) return {};
    if (count >= 100) return QStringLiteral("99+");
    return QString::number(count);
}

QString moduleDisplayName(const std::optional<QString>& name, const QString& mid) {
    const QString trimmed = name ? name->trimmed() : QString();
    if (!trimmed.isEmpty()) return trimmed;
    // With an empty or all-blank name, the MID is cut to its first 16 characters.
    return mid.size() > 16 ? mid.left(16) : mid;
}

QString moduleTypeLabel(const ModuleVM& module) {
    // A part number that is blank after trimming falls through to the type's name.
    if (module.part_number && !module.part_number->trimmed().isEmpty()) return module.part_number->trimmed();
    return module.type.name();
}

}  // namespace HomeLayout

QString homeLocationScopeLabel(const HomeLocationsPrefs& prefs, const QString& scope) {
    if (scope == HomeLocationScope::unassigned)
        return QCoreApplication::translate("HomeLocations", "Unassigned");
    // The first location whose id equals the scope gives the label; an id matching none reads as
    // "All".
    for (const HomeLocation& l : prefs.locations)
        if (l.id == scope) return l.name;
    return QCoreApplication::translate("HomeLocations", "All");
}

bool homeLocationModuleReachable(const ModuleVM& module) {
    return ModuleReach::isReachable(module, ModuleReach::now(module.mid));
}

HomeLocationModuleItem<ModuleVmPtr> homeLocationModuleItem(const ModuleVmPtr& module, bool reachable) {
    // Unlike moduleDisplayName, a missing name falls back to the whole MID, not cut.
    const QString name = module->name ? module->name->trimmed() : QString();
    return {module, module->mid, name.isEmpty() ? module->mid : name, HomeLayout::moduleTypeLabel(*module),
            reachable};
}

namespace {

HomeLocationModuleItem<ModuleVmPtr> rowOf(const ModuleVmPtr& module,
                                          const std::function<bool(const ModuleVM&)>& reachable) {
    // An empty reachability function marks every module unreachable.
    return homeLocationModuleItem(module, reachable ? reachable(*module) : false);
}

// These four fields are what follow compares to decide whether a module's place may still stand.
HomeLocationRowKey keyOf(const HomeLocationModuleItem<ModuleVmPtr>& row) {
    return {row.mid, row.label, row.typeLabel, row.reachable};
}

QList<HomeLocationModuleItem<ModuleVmPtr>> rowsOf(const ModuleVmList& modules,
                                                  const std::function<bool(const ModuleVM&)>& reachable) {
    QList<HomeLocationModuleItem<ModuleVmPtr>> rows;
    rows.reserve(static_cast<qsizetype>(modules.size()));
    for (const ModuleVmPtr& m : modules)
        if (m) rows << rowOf(m, reachable);
    return rows;
}

}  // namespace

ModuleVmList homeModulesInScope(const ModuleVmList& modules, const HomeLocationsPrefs& prefs,
                                const QString& scope, const std::function<bool(const ModuleVM&)>& reachable) {
    ModuleVmList out;
    for (const auto& row : filterAndSortHomeLocationModules(rowsOf(modules, reachable), prefs, scope))
        out.push_back(row.item);
    return out;
}

const ModuleVmList& HomeScopeOrder::place(const ModuleVmList& modules, const HomeLocationsPrefs& prefs,
                                          const QString& scope,
                                          const std::function<bool(const ModuleVM&)>& reachable) {
    const QList<HomeLocationModuleItem<ModuleVmPtr>> rows = rowsOf(modules, reachable);
    _placed.clear();
    _placed.reserve(rows.size());
    // The rows are those of the modules that are there, in the list's order. A module listed twice
    // cannot be told apart by its id: such a list is placed whole every time.
    bool twice = false;
    // r walks the rows while i walks the list, so rows[r] stays paired with the non-null
    // modules[i].
    qsizetype r = 0;
    for (size_t i = 0; i < modules.size(); ++i) {
        if (!modules[i]) continue;
        twice = twice || _placed.contains(modules[i]->mid);
        // For a repeated MID, insert keeps only the last entry.
        _placed.insert(modules[i]->mid, Placed{keyOf(rows[r++]), i, -1});
    }
    _modules.clear();
    for (const auto& row : filterAndSortHomeLocationModules(rows, prefs, scope)) {
        // Only modules kept by the filter get a scope index; the others keep -1.
        _placed[row.mid].scopeIndex = static_cast<qsizetype>(_modules.size());
        _modules.push_back(row.item);
    }
    _listSize = modules.size();
    _current = !twice;
    return _modules;
}

bool HomeScopeOrder::follow(const ModuleVmList& modules, const QStringList& changed,
                            const std::function<bool(const ModuleVM&)>& reachable) {
    // A different size means modules came or went, so the stored list indices cannot be trusted.
    if (!_current || modules.size() != _listSize) return false;
    std::vector<std::pair<qsizetype, ModuleVmPtr>> moves;
    for (const QString& mid : changed) {
        const auto it = _placed.constFind(mid);
        if (it == _placed.constEnd()) return false;
        // Nothing came, went or moved in the list, so the module is where it was.
        ModuleVmPtr module;
        // The module must still sit at its recorded index under the same MID; otherwise the list
        // moved.
        if (it->listIndex < modules.size() && modules[it->listIndex] && modules[it->listIndex]->mid == mid)
            module = modules[it->listIndex];
        if (!module) return false;
        // A different label, type label or reachability could change where the sort puts it.
        if (!(keyOf(rowOf(module, reachable)) == it->row)) return false;
        // Replacements are collected first and applied only after every check passes, so a false
        // return leaves _modules untouched. Modules outside the scope are only checked.
        if (it->scopeIndex >= 0) moves.emplace_back(it->scopeIndex, std::move(module));
    }
    for (auto& [at, module] : moves) _modules[static_cast<size_t>(at)] = std::move(module);
    return true;
}

qsizetype HomeScopeOrder::indexOf(const QString& mid) const {
    const auto it = _placed.constFind(mid);
    return it == _placed.constEnd() ? -1 : it->scopeIndex;
}
