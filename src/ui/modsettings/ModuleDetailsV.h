#pragma once

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <vector>

#include "models/ModuleClassicLogic.h"
#include "models/ModuleVM.h"

class DeviceLinkStatus;
class QLabel;
class QScrollArea;
class QPushButton;
class SubModuleInputV;
class SubModuleSwitchV;
class WLastUpdate;

// The classic page of a protocol-0 module: link status and last update, the reservoir prompt,
// output and input rows, temperature and humidity, schedule and rule tiles and the "Settings"
// section. It follows its own module in the app-wide list (a change of another module costs it
// nothing); a module that is gone (or no longer of protocol 0) returns the app to its first route.
// A newer model of the module is shown in the rows the page has; the rows are made again, at the
// same scroll place, only when the module's shape (its outputs, inputs, readings or sections)
// changed.
class ModuleDetailsV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleDetailsV)

public:
    ModuleDetailsV(ModuleVmPtr module, std::function<void()> settingsAction, QWidget* parent = nullptr);

    const ModuleVmPtr& module() const { return _module; }
    QWidget* body() const { return _body; }
    // The settings row's button, or none when the module has no such row.
    QPushButton* settingsRow(module_classic::Row row) const;

    // Takes the list's newest protocol-0 view of the module, when the list has it.
    void _init();
    QCoro::Task<bool> _has_local_connection();
    QCoro::Task<void> runRow(module_classic::Row row);

private:
    // A published list added, changed or removed the page's module.
    void follow(const ModuleVmPtr& found);
    void rebuild();
    void updateInPlace();
    QWidget* buildSettings();
    QCoro::Task<void> _onNetworkSettings();
    QCoro::Task<void> _onSetTime();

    ModuleVmPtr _module;
    std::function<void()> _settingsAction;
    QLabel* _title = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _body = nullptr;
    std::vector<std::pair<module_classic::Row, QPushButton*>> _rows;
    QString _shape;  // the shape of the module the rows were made for
    DeviceLinkStatus* _link = nullptr;
    WLastUpdate* _lastUpdate = nullptr;
    QLabel* _reservoir = nullptr;
    QLabel* _temperature = nullptr;
    QLabel* _humidity = nullptr;
    std::vector<SubModuleSwitchV*> _switches;
    std::vector<SubModuleInputV*> _inputs;
};
