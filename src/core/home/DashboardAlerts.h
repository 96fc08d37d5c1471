#pragma once

#include <QList>
#include <QString>

#include "home/DashboardModel.h"

enum class DashboardAlertSeverity { warning, critical };

// One thing across the modules that needs the user's attention now.
struct DashboardAlert {
    DashboardIcon icon = DashboardIcon::wifiOff;
    QString title;
    QString message;
    DashboardAlertSeverity severity = DashboardAlertSeverity::warning;

    bool operator==(const DashboardAlert& other) const = default;
};

namespace Dashboard {

inline constexpr int kMaxAlerts = 6;

// "<name> is unreachable", the title of the unreachable alert and the tip of an unreachable tile.
QString unreachableTitle(const QString& name);
// The unreachable alert's message: which road failed and why, in the words of the link status pill
// (ReachTexts), from the hub's facts now.
QString unreachableMessage(const ModuleVM& module);

// The alerts of one module, in this order: unreachable, siren on or alarm, each protocol-1 sensor in
// a fault state, each legacy level sensor with a bad reading.
QList<DashboardAlert> moduleAlerts(const ModuleVM& module, const DashboardReach& reach);
// The alerts of every module in list order, the critical ones moved first (keeping their order), cut
// to kMaxAlerts, so a critical alert is never dropped for a lesser one.
QList<DashboardAlert> collectAlerts(const ModuleVmList& modules, const DashboardReach& reach);

}  // namespace Dashboard
