/*
 * Every lookup of the base class answers nothing: no item, name, schedule or label. A module's
 * view therefore overrides only what that module can answer. none() hands out one shared instance
 * that keeps these defaults.
 */
#include "automation/AutomationModuleView.h"

std::optional<AutomationModuleView::NamedItem> AutomationModuleView::input(int64_t) const {
    return std::nullopt;
}
std::optional<AutomationModuleView::NamedItem> AutomationModuleView::output(int64_t) const {
    return std::nullopt;
}
std::optional<AutomationModuleView::SensorValueRef> AutomationModuleView::sensorValue(int64_t,
                                                                                      int64_t) const {
    return std::nullopt;
}
std::optional<QString> AutomationModuleView::rfCodeNameById(int64_t) const { return std::nullopt; }
std::optional<QString> AutomationModuleView::rfCodeNameByCode(int64_t) const { return std::nullopt; }
std::optional<AutomationModuleView::NamedItem> AutomationModuleView::securitySensorByCode(int64_t) const {
    return std::nullopt;
}
const ScheduleM* AutomationModuleView::schedule(int64_t) const { return nullptr; }
std::optional<AutomationModuleView::NamedItem> AutomationModuleView::scene(int64_t) const {
    return std::nullopt;
}
std::optional<QString> AutomationModuleView::securityModeLabel(int64_t) const { return std::nullopt; }
std::optional<QString> AutomationModuleView::securityRuntimeLabel(int64_t) const { return std::nullopt; }

const AutomationModuleView& AutomationModuleView::none() {
    // Built on first use and shared by every caller for the life of the program.
    static const AutomationModuleView empty;
    return empty;
}

QString itemNumber(int64_t index) {
    // Negative indices are shifted in signed arithmetic, so -1 shows "0". Non-negative ones are
    // shifted in unsigned arithmetic, so the largest int64 index shows 9223372036854775808 without
    // overflow.
    if (index < 0) return QString::number(index + 1);
    return QString::number(static_cast<quint64>(index) + 1);
}
