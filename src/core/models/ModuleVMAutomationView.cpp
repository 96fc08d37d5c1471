/*
 * Implements the automation display interface over a module view model. Each lookup finds an
 * input, output, sensor value, RF code, security sensor, schedule or scene by its id or code, and
 * returns its name or nothing when the module lacks it. The security mode and runtime labels
 * depend on the code alone, not on the module. The schedule lookup hands back a pointer into the
 * module's shared schedule list.
 */
#include "models/ModuleVMAutomationView.h"

#include "automation/ScheduleM.h"
#include "models/ModuleVM.h"
#include "models/SceneM.h"
#include "models/security/SSSensor.h"

namespace {

template <class Pred>
std::optional<QString> rfName(const ModuleVM& module, Pred matches) {
    if (!module.rfcodes) return std::nullopt;
    for (const RFCodeM& code : *module.rfcodes)
        if (matches(code)) return code.displayName();
    return std::nullopt;
}

}  // namespace

std::optional<AutomationModuleView::NamedItem> ModuleVMAutomationView::input(int64_t index) const {
    const ModuleDIn* d = _module.getDinById(index);
    if (!d) return std::nullopt;
    return NamedItem{d->name};
}

std::optional<AutomationModuleView::NamedItem> ModuleVMAutomationView::output(int64_t index) const {
    const ModuleDOut* d = _module.getSwichById(index);
    if (!d) return std::nullopt;
    return NamedItem{d->name};
}

std::optional<AutomationModuleView::SensorValueRef> ModuleVMAutomationView::sensorValue(
    int64_t sensorId, int64_t valueIndex) const {
    // A negative index, or one beyond int range, is refused before narrowing rather than wrapped.
    if (valueIndex < 0 || valueIndex > INT32_MAX) return std::nullopt;
    const auto value = _module.getSensorById(sensorId, static_cast<int>(valueIndex));
    if (!value) return std::nullopt;
    SensorValueRef ref;
    ref.sensorName = value->name;
    // kindName is set only when the sensor's type is known; sensorName may stay absent.
    if (value->type) ref.kindName = value->type->name();
    return ref;
}

std::optional<QString> ModuleVMAutomationView::rfCodeNameById(int64_t rid) const {
    return rfName(_module, [rid](const RFCodeM& c) { return c.rid == rid; });
}

std::optional<QString> ModuleVMAutomationView::rfCodeNameByCode(int64_t code) const {
    return rfName(_module, [code](const RFCodeM& c) { return c.code == code; });
}

std::optional<AutomationModuleView::NamedItem> ModuleVMAutomationView::securitySensorByCode(
    int64_t code) const {
    if (!_module.sssensors) return std::nullopt;
    for (const auto& sensor : *_module.sssensors)
        if (sensor && sensor->c == code) return NamedItem{sensor->name};
    return std::nullopt;
}

const ScheduleM* ModuleVMAutomationView::schedule(int64_t id) const {
    if (!_module.scheds) return nullptr;
    for (const ScheduleM& s : *_module.scheds)
        if (s.id == id) return &s;
    return nullptr;
}

std::optional<AutomationModuleView::NamedItem> ModuleVMAutomationView::scene(int64_t id) const {
    if (!_module.scenes) return std::nullopt;
    for (const SceneM& s : *_module.scenes)
        if (s.id == id) return NamedItem{s.name};
    return std::nullopt;
}

std::optional<QString> ModuleVMAutomationView::securityModeLabel(int64_t code) const {
    const auto mode = SSState::fromValue(code);
    // Codes with no known mode give nothing, not a placeholder label.
    if (!mode) return std::nullopt;
    return mode->localizedLabel();
}

std::optional<QString> ModuleVMAutomationView::securityRuntimeLabel(int64_t code) const {
    const auto status = SSRuntimeState::fromValue(code);
    if (!status) return std::nullopt;
    return status->localizedLabel();
}
