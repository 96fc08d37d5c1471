#pragma once

#include <QList>
#include <QWidget>
#include <functional>
#include <vector>

#include "home/DashboardAlerts.h"

class QVBoxLayout;

// One alert as a card: error colours for a critical alert, tertiary ones for a warning.
class DashboardAlertTile final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardAlertTile)

public:
    explicit DashboardAlertTile(const DashboardAlert& alert, QWidget* parent = nullptr);
    const DashboardAlert& alert() const { return _alert; }

private:
    DashboardAlert _alert;
};

// The "Important alerts" section: nothing at all (no title) while there is no alert. An alert that
// stays keeps its tile; only the tiles of alerts that come are made, and those of alerts that go are
// deleted. The alerts of each module are kept with the module object they were read from: a refresh
// reads again only the modules with a new object, and a change of a module's local link, of the
// backend socket or of the app's mode reads every module again.
class DashboardAlertsView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardAlertsView)

public:
    // The modules whose alerts show, in order; read at each refresh.
    using Modules = std::function<const ModuleVmList&()>;

    DashboardAlertsView(Modules modules, DashboardReach reach, QWidget* parent = nullptr);

    const QList<DashboardAlert>& alerts() const { return _alerts; }
    QList<DashboardAlertTile*> tiles() const;
    // Shows the alerts of the modules now, reading again those whose module object is new.
    void refresh();
    // The same after new objects of the modules at these places of the list (nothing came, went or
    // moved): only those are read, and the others only when one of them has other alerts now.
    void refreshAt(const std::vector<size_t>& places);

private:
    // The links changed: every module's alerts are read again.
    void relink();
    QList<DashboardAlert> collect();
    void showAlerts(QList<DashboardAlert> alerts);

    struct Read {
        ModuleVmPtr module;
        QList<DashboardAlert> alerts;
        bool critical = false;  // one of the alerts is critical
    };
    Read readOf(const ModuleVmPtr& module) const;

    Modules _modules;
    DashboardReach _reach;
    std::vector<Read> _read;  // by the module's place in the list
    QList<DashboardAlert> _alerts;
    QWidget* _body = nullptr;
    QWidget* _column = nullptr;
    QList<DashboardAlertTile*> _tiles;  // in the order of _alerts
};
