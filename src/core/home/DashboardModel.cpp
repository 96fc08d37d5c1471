/*
 * Turns the module view models into what the dashboard draws: resolved items, purpose sections,
 * the items offered for adding, section order and grid sizes. A stored item reference is matched
 * to its module by id, then resolveIn finds the output, input, sensor, scene, schedule, security
 * or module item it names and fills in title, value, icon and tap action. resolveRef then adds the
 * module-wide fields: the module pointer, reachability from the caller's test, and the subtitle.
 * The section helpers build on purposeModules and controlRefs, and availableRefs lists every
 * reference resolveIn can resolve, without repeats. Every function works on its arguments alone.
 */
#include "home/DashboardModel.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

#include "automation/ScheduleM.h"
#include "link/ModuleReach.h"
#include "models/SceneM.h"
#include "models/security/SSState.h"

namespace {

// The texts of this file, translated under the screen's context.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(HomeDashboardV)
};

bool nonEmpty(const std::optional<QString>& text) { return text && !text->isEmpty(); }

template <class T>
const std::vector<T>& itemsOf(const SharedList<T>& list) {
    // A null shared list reads as this static empty vector, so the reference returned stays valid
    // after the call.
    static const std::vector<T> none;
    return list ? *list : none;
}

DashboardItemRef refOf(const char* type, const QString& mid, std::optional<int64_t> id = std::nullopt,
                       std::optional<int64_t> id2 = std::nullopt) {
    return DashboardItemRef{QString::fromLatin1(type), mid, id, id2};
}

QString onlineText(bool reachable) { return reachable ? Texts::tr("Online") : Texts::tr("Unreachable"); }

DashboardIcon sensorIcon(const std::optional<SensorType_t>& type) {
    // A missing type becomes -1, which matches none of the codes and gets the generic sensor icon.
    const int code = type ? type->code() : -1;
    if (code == 2) return DashboardIcon::thermometer;
    if (code == 3) return DashboardIcon::humidity;
    if (code >= 4 && code <= 7) return DashboardIcon::waterDrop;
    return DashboardIcon::sensor;
}

// The item of `module` the reference names, without the module-wide fields.
std::optional<DashboardResolvedItem> resolveIn(const DashboardItemRef& ref, const ModuleVM& module,
                                               bool reachable) {
    DashboardResolvedItem item;
    const QString type = ref.type;
    if (type == QLatin1String("output")) {
        if (!ref.id || !module.douts) return std::nullopt;
        const auto& outs = *module.douts;
        const auto it =
            std::find_if(outs.begin(), outs.end(), [&](const ModuleDOut& o) { return o.id == *ref.id; });
        // An output with hd equal to 1 resolves to nothing, so a reference to it drops off the
        // dashboard.
        if (it == outs.end() || it->hd == 1) return std::nullopt;
        const bool locked = it->ul == 1;
        // Unnamed outputs are numbered from 1: the output with id 0 is titled "Output 1".
        item.title = nonEmpty(it->name) ? *it->name : Texts::tr("Output ") + QString::number(it->id + 1);
        item.value = locked ? Texts::tr("Locked") : it->state == 1 ? Texts::tr("On") : Texts::tr("Off");
        item.icon = locked ? DashboardIcon::padlock : DashboardIcon::power;
        item.active = it->state == 1;
        // A locked output keeps tap as none, so tapping it does nothing.
        if (!locked) {
            item.tap = DashboardTap::switchOutput;
            item.tapId = it->id;
        }
        return item;
    }
    if (type == QLatin1String("input")) {
        if (!ref.id) return std::nullopt;
        const auto it = std::find_if(module.dins.begin(), module.dins.end(),
                                     [&](const ModuleDIn& d) { return d.id == *ref.id; });
        if (it == module.dins.end()) return std::nullopt;
        item.title = nonEmpty(it->name) ? *it->name : Texts::tr("Input ") + QString::number(it->id + 1);
        item.value = it->state == 1 ? Texts::tr("On") : Texts::tr("Off");
        item.icon = DashboardIcon::input;
        item.active = it->state == 1;
        return item;
    }
    if (type == QLatin1String("sensor")) {
        if (!ref.id) return std::nullopt;
        // With a value index the reference names one sensor value; when that value is not found,
        // the legacy reading is tried next.
        if (ref.id2) {
            if (const auto value = module.getSensorById(*ref.id, static_cast<int>(*ref.id2))) {
                if (nonEmpty(value->name))
                    item.title = *value->name;
                else
                    item.title = value->type ? value->type->toStringFa() : Texts::tr("Sensor");
                item.value = value->to_string_for_ui();
                item.icon = sensorIcon(value->type);
                item.active = true;
                return item;
            }
        }
        // The legacy level reference uses id 1 and shows only the first legacy reading.
        if (*ref.id != 1 || !module.sensors_v0 || module.sensors_v0->empty()) return std::nullopt;
        item.title = Texts::tr("Water level");
        item.value = Dashboard::legacyLevelText(module.sensors_v0->front().value);
        item.icon = DashboardIcon::waterDrop;
        item.active = true;
        return item;
    }
    if (type == QLatin1String("scene")) {
        for (const SceneM& s : itemsOf(module.scenes)) {
            if (s.id != ref.id) continue;
            item.title = nonEmpty(s.name) ? *s.name : Texts::tr("Scene ") + QString::number(s.id.value_or(0));
            item.value = Texts::tr("Run");
            item.icon = DashboardIcon::scene;
            item.active = true;
            item.tap = DashboardTap::runScene;
            item.tapId = s.id.value_or(0);
            return item;
        }
        return std::nullopt;
    }
    // The security item resolves for any module, whatever its purposes, and its tapId stays 0.
    if (type == QLatin1String("security")) {
        item.title = Texts::tr("Security");
        item.value = Dashboard::securityStatus(module);
        item.icon = DashboardIcon::shield;
        item.active = module.isSecurityActiveOrPending();
        item.tap = DashboardTap::openModule;
        return item;
    }
    if (type == QLatin1String("schedule")) {
        for (const ScheduleM& s : itemsOf(module.scheds)) {
            if (s.id != ref.id) continue;
            // A schedule with no enabled flag shows as disabled and inactive.
            const bool enabled = s.enabled.value_or(false);
            item.title =
                nonEmpty(s.name) ? *s.name : Texts::tr("Schedule ") + QString::number(s.id.value_or(0));
            item.value = enabled ? Texts::tr("Enabled") : Texts::tr("Disabled");
            item.icon = DashboardIcon::schedule;
            item.active = enabled;
            item.tap = DashboardTap::runSchedule;
            item.tapId = s.id.value_or(0);
            return item;
        }
        return std::nullopt;
    }
    if (type == QLatin1String("module")) {
        item.title = Dashboard::moduleLabel(module);
        item.value = onlineText(reachable);
        item.icon = DashboardIcon::board;
        item.active = reachable;
        item.tap = DashboardTap::openModule;
        return item;
    }
    return std::nullopt;
}

}  // namespace

DashboardResolvedItem DashboardResolvedItem::copyWithReachable(bool now) const {
    DashboardResolvedItem copy = *this;
    // When reachability is unchanged the copy is returned unaltered; otherwise only module items
    // change their value and active flag, while every other item keeps its value.
    if (now == reachable) return copy;
    copy.reachable = now;
    if (ref.type == QLatin1String("module")) {
        copy.value = onlineText(now);
        copy.active = now;
    }
    return copy;
}

namespace Dashboard {

QString moduleLabel(const ModuleVM& module) {
    if (nonEmpty(module.name)) return *module.name;
    // A part number that is present is used even when empty, ahead of the module id.
    if (module.part_number) return *module.part_number;
    return module.mid;
}

QString securityStatus(const ModuleVM& module) {
    if (module.security_runtime_state && *module.security_runtime_state != SSRuntimeState::idle)
        return module.security_runtime_state->localizedLabel();
    if (module.security_state && *module.security_state != SSState::undefined)
        return module.security_state->localizedLabel();
    return Texts::tr("Ready");
}

bool isReachable(const ModuleVM& module) {
    return ModuleReach::isReachable(module, ModuleReach::now(module.mid));
}

std::optional<DashboardResolvedItem> resolveRef(const DashboardItemRef& ref, const ModuleVmList& modules,
                                                const DashboardReach& reach) {
    const auto it = std::find_if(modules.begin(), modules.end(),
                                 [&](const ModuleVmPtr& m) { return m && m->mid == ref.mid; });
    if (it == modules.end()) return std::nullopt;
    const ModuleVM& module = **it;
    // An empty reach test marks every item unreachable.
    const bool reachable = reach ? reach(module) : false;
    auto item = resolveIn(ref, module, reachable);
    if (!item) return std::nullopt;
    item->ref = ref;
    item->module = *it;
    item->reachable = reachable;
    // Module items show their product name, or the module type's name when that is empty; every
    // other item shows the module label as its subtitle.
    if (ref.type == QLatin1String("module"))
        item->subtitle = nonEmpty(module.part_number) ? *module.part_number : module.type.name();
    else
        item->subtitle = moduleLabel(module);
    return item;
}

QList<DashboardResolvedItem> resolveAll(const QList<DashboardItemRef>& refs, const ModuleVmList& modules,
                                        const DashboardReach& reach) {
    QList<DashboardResolvedItem> out;
    for (const DashboardItemRef& ref : refs)
        if (auto item = resolveRef(ref, modules, reach)) out << std::move(*item);
    return out;
}

DashboardPurposeModules purposeModules(const ModuleVmList& modules) {
    DashboardPurposeModules out;
    for (const ModuleVmPtr& m : modules) {
        if (!m) continue;
        // The checks are independent, so one module can appear in several of the four lists.
        if (m->hasDashboardSecurityPurpose()) out.security.push_back(m);
        if (m->hasDashboardWaterPurpose()) out.water.push_back(m);
        if (m->hasDashboardWateringPurpose()) out.watering.push_back(m);
        if (m->hasDashboardHomeControlPurpose()) out.controls.push_back(m);
    }
    return out;
}

QList<DashboardItemRef> controlRefs(const ModuleVmList& modules, bool wide) {
    QList<DashboardItemRef> out;
    for (const ModuleVmPtr& m : purposeModules(modules).controls) out << controlRefsOf(*m, wide);
    return out;
}

QList<DashboardItemRef> controlRefsOf(const ModuleVM& module, bool wide) {
    // With 8 visible outputs and 3 scenes, a wide layout gives 6 outputs then 3 scenes; a narrow
    // one gives 4 outputs then 2 scenes.
    const size_t maxOutputs = wide ? 6 : 4;
    const size_t maxScenes = wide ? 4 : 2;
    QList<DashboardItemRef> out;
    const std::vector<ModuleDOut> outs = module.visible_douts();
    for (size_t i = 0; i < outs.size() && i < maxOutputs; ++i) out << refOf("output", module.mid, outs[i].id);
    const auto& scenes = itemsOf(module.scenes);
    for (size_t i = 0; i < scenes.size() && i < maxScenes; ++i)
        out << refOf("scene", module.mid, scenes[i].id);
    return out;
}

QList<DashboardItemRef> availableRefs(const ModuleVmList& modules) {
    QList<DashboardItemRef> all;
    for (const ModuleVmPtr& m : modules) {
        if (!m) continue;
        all << refOf("module", m->mid);
        if (m->hasDashboardSecurityPurpose()) all << refOf("security", m->mid);
        for (const ModuleDOut& o : m->visible_douts()) all << refOf("output", m->mid, o.id);
        for (const ModuleDIn& d : m->dins) all << refOf("input", m->mid, d.id);
        for (const SensorValueVM& v : m->sensors_value_vms())
            all << refOf("sensor", m->mid, v.sensorId, v.valueIndex);
        // The legacy level item is offered only for API version 0 modules, although resolveIn
        // resolves it for any module that has legacy readings.
        if (m->api_version == 0 && m->sensors_v0 && !m->sensors_v0->empty())
            all << refOf("sensor", m->mid, 1);
        for (const SceneM& s : itemsOf(m->scenes)) all << refOf("scene", m->mid, s.id);
        for (const ScheduleM& s : itemsOf(m->scheds)) all << refOf("schedule", m->mid, s.id);
    }
    QList<DashboardItemRef> out;
    QSet<QString> seen;
    // References are compared by key(), and the first one with a key wins, so later repeats from
    // the same or another module are dropped.
    for (const DashboardItemRef& ref : all)
        if (!seen.contains(ref.key())) {
            seen.insert(ref.key());
            out << ref;
        }
    return out;
}

QString sectionLabel(const QString& key) {
    if (key == QLatin1String("alerts")) return Texts::tr("Important alerts");
    if (key == QLatin1String("favorites")) return Texts::tr("Favorites");
    if (key == QLatin1String("rooms")) return Texts::tr("Rooms");
    if (key == QLatin1String("security")) return Texts::tr("Security");
    if (key == QLatin1String("water")) return Texts::tr("Water level");
    if (key == QLatin1String("watering")) return Texts::tr("Watering");
    if (key == QLatin1String("controls")) return Texts::tr("Home control");
    if (key == QLatin1String("allModules")) return Texts::tr("All modules");
    return key;
}

QSet<QString> filledSections(const ModuleVmList& modules, const DashboardPrefs& prefs, bool wide) {
    QSet<QString> out{QStringLiteral("favorites"), QStringLiteral("allModules")};
    // Alerts count as filled whenever any module exists, even when no alert would be produced.
    if (!modules.empty()) out.insert(QStringLiteral("alerts"));
    if (!prefs.rooms.isEmpty()) out.insert(QStringLiteral("rooms"));
    const DashboardPurposeModules purposes = purposeModules(modules);
    if (!purposes.security.empty()) out.insert(QStringLiteral("security"));
    if (!purposes.water.empty()) out.insert(QStringLiteral("water"));
    if (!purposes.watering.empty()) out.insert(QStringLiteral("watering"));
    // An empty reach test is enough here, because output and scene items resolve the same whatever
    // the reachability.
    if (!resolveAll(controlRefs(modules, wide), modules, {}).isEmpty())
        out.insert(QStringLiteral("controls"));
    return out;
}

QStringList visibleSections(const DashboardPrefs& prefs, const QSet<QString>& nonEmpty) {
    QStringList out;
    for (const QString& key : prefs.sectionOrder)
        if (nonEmpty.contains(key) && !prefs.hiddenSections.contains(key) && !out.contains(key)) out << key;
    return out;
}

std::vector<ModuleDOut> pumpOutputs(const ModuleVM& module) {
    std::vector<ModuleDOut> out;
    for (const ModuleDOut& o : module.visible_douts()) {
        // An unnamed output has an empty name, which matches none of the words; the match ignores
        // case.
        const QString name = o.name.value_or(QString()).toLower();
        if (name.contains(QLatin1String("pump")) || name.contains(QLatin1String("water")) ||
            name.contains(QLatin1String("valve")))
            out.push_back(o);
        if (out.size() == 3) break;
    }
    return out;
}

std::optional<WaterMetric> waterMetric(const ModuleVM& module) {
    for (const SensorValueVM& v : module.sensors_value_vms()) {
        const int code = v.type ? v.type->code() : -1;
        // Only codes 4 to 6 count here; any other value, including one without a type, is skipped.
        if (code < 4 || code > 6) continue;
        QString label = v.type->toStringFa();
        if (label.isEmpty()) label = Texts::tr("Water level");
        return WaterMetric{label, v.to_string_for_ui(),
                           refOf("sensor", module.mid, v.sensorId, v.valueIndex)};
    }
    if (module.sensors_v0 && !module.sensors_v0->empty())
        return WaterMetric{Texts::tr("Water level"), legacyLevelText(module.sensors_v0->front().value),
                           refOf("sensor", module.mid, 1)};
    return std::nullopt;
}

// A value of 12.345 gives "12.3 cm".
QString legacyLevelText(double value) { return QString::number(value, 'f', 1) + QStringLiteral(" cm"); }

int gridColumns(double available, double minTile) {
    // A tile width of zero, below zero or NaN, or an infinite or NaN width, gives one column.
    if (!(minTile > 0) || !std::isfinite(available)) return 1;
    // With 700 available and 160 per tile, 4.375 floors to 4 columns; 1000 gives 6.25, clamped to
    // 4; 100 gives 0, raised to 1.
    const double columns = std::floor(available / minTile);
    return static_cast<int>(std::clamp(columns, 1.0, 4.0));
}

double gridCellWidth(double available, int columns) {
    columns = std::max(columns, 1);
    // The 8-unit gaps between columns come off first: 700 across 4 columns gives (700 - 24) / 4 =
    // 169. A column count below 1 is treated as 1.
    return (available - (columns - 1) * 8.0) / columns;
}

}  // namespace Dashboard
