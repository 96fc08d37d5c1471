#pragma once

#include <QList>
#include <QWidget>
#include <functional>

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

// The "Important alerts" section: collected again whenever a module's local link or the backend
// socket changes; nothing at all (no title) while there is no alert. An alert that stays keeps its
// tile; only the tiles of alerts that come are made, and those of alerts that go are deleted.
class DashboardAlertsView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardAlertsView)

public:
    using Collect = std::function<QList<DashboardAlert>()>;

    DashboardAlertsView(const ModuleVmList& modules, Collect collect, QWidget* parent = nullptr);

    const QList<DashboardAlert>& alerts() const { return _alerts; }
    QList<DashboardAlertTile*> tiles() const;
    // Collects again and shows the alerts that changed.
    void refresh();

private:
    void showAlerts(QList<DashboardAlert> alerts);

    Collect _collect;
    QList<DashboardAlert> _alerts;
    QWidget* _body = nullptr;
    QWidget* _column = nullptr;
    QList<DashboardAlertTile*> _tiles;  // in the order of _alerts
};
