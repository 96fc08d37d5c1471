#pragma once

#include "automation/AutomationModuleView.h"

class ModuleVM;

// The module view model as the display texts of rules, actions and schedules read it. It refers to
// the view model, which must outlive it.
class ModuleVMAutomationView final : public AutomationModuleView {
public:
    explicit ModuleVMAutomationView(const ModuleVM& module) : _module(module) {}

    std::optional<NamedItem> input(int64_t index) const override;
    std::optional<NamedItem> output(int64_t index) const override;
    std::optional<SensorValueRef> sensorValue(int64_t sensorId, int64_t valueIndex) const override;
    std::optional<QString> rfCodeNameById(int64_t rid) const override;
    std::optional<QString> rfCodeNameByCode(int64_t code) const override;
    std::optional<NamedItem> securitySensorByCode(int64_t code) const override;
    const ScheduleM* schedule(int64_t id) const override;
    std::optional<NamedItem> scene(int64_t id) const override;
    std::optional<QString> securityModeLabel(int64_t code) const override;
    std::optional<QString> securityRuntimeLabel(int64_t code) const override;

private:
    const ModuleVM& _module;
};
