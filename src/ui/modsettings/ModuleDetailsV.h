#pragma once

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <vector>

#include "models/ModuleClassicLogic.h"
#include "models/ModuleVM.h"

class QScrollArea;
class QPushButton;

// The classic page of a protocol-0 module: link status and last update, the reservoir prompt,
// output and input rows, temperature and humidity, schedule and rule tiles and the "Settings"
// section. It builds a fresh view of its module on opening and on every refresh signal; only the
// newest build is taken, and a module that is gone (or no longer of protocol 0) returns the app to
// its first route.
class ModuleDetailsV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleDetailsV)

public:
    ModuleDetailsV(ModuleVmPtr module, std::function<void()> settingsAction, QWidget* parent = nullptr);

    const ModuleVmPtr& module() const { return _module; }
    QWidget* body() const { return _body; }
    // The settings row's button, or none when the module has no such row.
    QPushButton* settingsRow(module_classic::Row row) const;

    QCoro::Task<void> _init();
    QCoro::Task<bool> _has_local_connection();
    QCoro::Task<void> runRow(module_classic::Row row);

private:
    void rebuild();
    QWidget* buildSettings();
    QCoro::Task<void> _onNetworkSettings();
    QCoro::Task<void> _onSetTime();

    ModuleVmPtr _module;
    std::function<void()> _settingsAction;
    QScrollArea* _scroll = nullptr;
    QWidget* _body = nullptr;
    std::vector<std::pair<module_classic::Row, QPushButton*>> _rows;
    int _run = 0;
};
