#pragma once

#include <QCoroTask>
#include <QString>

#include "daos/DashboardPrefs.h"

// Keeps the dashboard layout under "dashboard_prefs" in the default preference container; one
// document for this computer, neither per account nor synced.
class DashboardPrefsDao final {
public:
    // Anything stored that is not an object gives the defaults.
    QCoro::Task<DashboardPrefs> get();
    QCoro::Task<void> set(DashboardPrefs prefs);
    // Removes every favourite and room item of the module (rooms stay, even when emptied). Module ids
    // compare without their first "tavik-", so the prefixed and the bare id both match.
    QCoro::Task<void> removeDevice(QString mid);
};
