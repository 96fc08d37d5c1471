/*
 * Builds the list of alerts the dashboard shows from the module view models, in the words of the
 * screen's translation context. moduleAlerts checks one module in a fixed order: reachability
 * through the caller's test, then the siren or alarm state, then the two sensor generations.
 * collectAlerts gathers every module's alerts, puts the critical ones first and caps the result.
 * unreachableMessage asks ModuleReach for the hub's current facts, so its text can differ from the
 * caller's own reachability test.
 */
#include "home/DashboardAlerts.h"

#include <QCoreApplication>
#include <algorithm>

#include "home/ReachTexts.h"
#include "link/ModuleReach.h"
#include "models/security/SSState.h"

namespace {

// The texts of this file, translated under the screen's context.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(DashboardAlerts)
};

// Only the fault states that moduleAlerts lets through have their own text; any other status falls
// to "Unknown".
QString sensorStatusText(const SensorState_Status& status) {
    if (status == SensorState_Status::sensorStateStatusError) return Texts::tr("Error");
    if (status == SensorState_Status::sensorStateStatusNotConnected) return Texts::tr("Disconnected");
    if (status == SensorState_Status::sensorStateStatusNotFound) return Texts::tr("Not Found");
    return Texts::tr("Unknown");
}

// A reading with no flag is never bad; only a present flag other than the two OK values raises the
// water alert.
bool badLevelFlag(const std::optional<TarnoDataFlag_t>& flag) {
    return flag && *flag != TarnoDataFlag_t::OK_normal && *flag != TarnoDataFlag_t::OK_near;
}

}  // namespace

namespace Dashboard {

QString unreachableTitle(const QString& name) { return Texts::tr("%1 is unreachable").arg(name); }

QString unreachableMessage(const ModuleVM& module) {
    const ModuleRoadFacts facts = ModuleReach::now(module.mid);
    NoRoadCause cause = ModuleReach::causeOf(module, facts);
    // The caller's reachability test found no road where the hub sees one: say what the module's
    // own settings allow.
    if (cause == NoRoadCause::none)
        cause =
            ModuleReach::cloudAccessOn(module, facts) ? NoRoadCause::cloudDown : NoRoadCause::cloudAccessOff;
    return ReachTexts::causeText(cause);
}

QList<DashboardAlert> moduleAlerts(const ModuleVM& module, const DashboardReach& reach) {
    using Severity = DashboardAlertSeverity;
    QList<DashboardAlert> out;
    const QString name = moduleLabel(module);
    // An empty reach test counts every module as unreachable, so each module gets this alert.
    if (!reach || !reach(module))
        out << DashboardAlert{DashboardIcon::wifiOff, unreachableTitle(name), unreachableMessage(module),
                              Severity::warning};
    const ModuleDOut* siren = module.securitySirenOutput();
    // The siren alert replaces the alarm alert, so an alarm with the siren on gives one critical
    // alert, not two.
    if (siren && siren->state == 1)
        out << DashboardAlert{DashboardIcon::speaker, Texts::tr("%1 siren is active").arg(name),
                              Texts::tr("Alarm siren output is on."), Severity::critical};
    else if (module.security_runtime_state == SSRuntimeState::alarm)
        out << DashboardAlert{DashboardIcon::shield,
                              Texts::tr("%1 security %2").arg(name, securityStatus(module)),
                              Texts::tr("Check zones and siren state."), Severity::critical};
    if (module.sensors_v1) {
        for (const SensorVM1& s : *module.sensors_v1) {
            if (!s.state) continue;
            const SensorState_Status status = s.state->status;
            if (status == SensorState_Status::sensorStateStatusOK ||
                status == SensorState_Status::sensorStateStatusNA)
                continue;
            // A sensor without a name, or with an empty one, is named after its module.
            const QString sensor = s.name && !s.name->isEmpty() ? *s.name : name;
            out << DashboardAlert{DashboardIcon::sensorOff, Texts::tr("%1 needs attention").arg(sensor),
                                  sensorStatusText(status), Severity::warning};
        }
    }
    if (module.sensors_v0) {
        // Each bad legacy reading adds its own alert, so two bad readings give two identical
        // alerts.
        for (const ModuleSensorV0& s : *module.sensors_v0)
            if (badLevelFlag(s.flag))
                out << DashboardAlert{DashboardIcon::waterDrop, Texts::tr("%1 water sensor").arg(name),
                                      Texts::tr("The water sensor needs attention."), Severity::warning};
    }
    return out;
}

QList<DashboardAlert> collectAlerts(const ModuleVmList& modules, const DashboardReach& reach) {
    QList<DashboardAlert> all;
    for (const ModuleVmPtr& m : modules)
        if (m) all << moduleAlerts(*m, reach);
    // With 8 alerts whose 5th and 7th are critical, the partition yields those two, then the six
    // warnings in their old order; the cut then drops the last two warnings.
    std::stable_partition(all.begin(), all.end(), [](const DashboardAlert& a) {
        return a.severity == DashboardAlertSeverity::critical;
    });
    if (all.size() > kMaxAlerts) all.resize(kMaxAlerts);
    return all;
}

}  // namespace Dashboard
