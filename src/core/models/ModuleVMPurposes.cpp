// Dashboard purposes and the security summary of the module view model.
#include <QCoreApplication>
#include <QStringList>
#include <initializer_list>

#include "automation/ScheduleM.h"
#include "models/GroupM.h"
#include "models/ModuleVM.h"
#include "models/SceneM.h"

namespace {

// Each purpose uses its own bit, and dashboardPurposeHas tests it before any guess from names or
// hardware.
constexpr int64_t kPurposeSecurity = 1;
constexpr int64_t kPurposeWater = 2;
constexpr int64_t kPurposeWatering = 4;
constexpr int64_t kPurposeHomeControl = 8;

// The names a keyword test reads: the present texts joined by single spaces, in lower case.
class NameText final {
public:
    // An absent text adds nothing, so unset names leave no empty part in the joined text.
    void add(const std::optional<QString>& text) {
        if (text) _parts << *text;
    }
    // True when one of the keywords stands anywhere in the text, also inside a longer word:
    // "Hall PIR", "Ozone generator", "Alarmanlage" and "Gartenpumpe" all match.
    bool containsAny(std::initializer_list<const char*> keywords) const {
        // Only the text is lowered, so every keyword must be given in lower case to match.
        const QString text = _parts.join(QLatin1Char(' ')).toLower();
        for (const char* k : keywords)
            if (text.contains(QLatin1String(k))) return true;
        return false;
    }

private:
    QStringList _parts;
};

// Collects the module's name, part number and the names of its digital outputs; a null output list
// is skipped.
NameText moduleAndOutputNames(const ModuleVM& vm) {
    NameText text;
    text.add(vm.name);
    text.add(vm.part_number);
    if (vm.douts)
        for (const ModuleDOut& d : *vm.douts) text.add(d.name);
    return text;
}

template <class T>
bool hasItems(const SharedList<T>& list) {
    // A null list and an empty list both count as having no items.
    return list && !list->empty();
}

}  // namespace

bool ModuleVM::hasDashboardSecurityPurpose() const {
    if (dashboardPurposeHas(kPurposeSecurity) || hasSecuritySystemCapability()) return true;
    NameText text = moduleAndOutputNames(*this);
    // Security also reads digital input names, so an input named "Door zone" gives the purpose
    // even when nothing else does.
    for (const ModuleDIn& d : dins) text.add(d.name);
    return text.containsAny({"alarm", "siren", "security", "zone", "pir"});
}

bool ModuleVM::hasDashboardWaterPurpose() const {
    if (dashboardPurposeHas(kPurposeWater)) return true;
    if (type == ModuleType::TARNO || type == ModuleType::QNTRA) return true;
    // Any v0 sensor entry counts, whatever its kind.
    if (sensors_v0 && !sensors_v0->empty()) return true;
    for (const SensorValueVM& value : sensors_value_vms()) {
        const int code = value.type ? value.type->code() : -1;
        if (code >= 4 && code <= 7) return true;  // the water-level kinds: raw, percent, litre, power
    }
    return false;
}

bool ModuleVM::hasDashboardWateringPurpose() const {
    if (dashboardPurposeHas(kPurposeWatering)) return true;
    if (type == ModuleType::ZT9 || type == ModuleType::HM9) return true;
    // Names are read only for a module with the schedule capability and at least one schedule; a
    // schedule named "Garden pump" then matches "pump".
    if (!hasSchedCapability() || !hasItems(scheds)) return false;
    NameText text = moduleAndOutputNames(*this);
    for (const ScheduleM& s : *scheds) text.add(s.name);
    return text.containsAny({"water", "irrigation", "pump", "valve", "zone"});
}

bool ModuleVM::hasDashboardHomeControlPurpose() const {
    if (dashboardPurposeHas(kPurposeHomeControl)) return true;
    // An explicit home-control bit wins; otherwise a module with any of the other three purposes
    // is never given this one, so one with a PIR input and scenes counts only as security.
    if (hasDashboardSecurityPurpose() || hasDashboardWaterPurpose() || hasDashboardWateringPurpose())
        return false;
    return hasIrCapability() || !visible_douts().empty() || hasItems(scenes) || hasItems(groups);
}

// Armed in away, stay or night mode, or a runtime alarm, gives true; off, undefined or unset with
// no alarm gives false.
bool ModuleVM::isSecurityActiveOrPending() const {
    if (security_state == SSState::away || security_state == SSState::stay ||
        security_state == SSState::night)
        return true;
    return security_runtime_state == SSRuntimeState::alarm;
}

QString ModuleVM::securityStatusLabel() const {
    // A runtime state that is set and not idle takes priority over the arming mode: an alarm while
    // armed away reads "Alarm", not "Away".
    if (security_runtime_state && *security_runtime_state != SSRuntimeState::idle) {
        if (*security_runtime_state == SSRuntimeState::alarm)
            return QCoreApplication::translate("ModuleVM", "Alarm");
        if (*security_runtime_state == SSRuntimeState::trouble)
            return QCoreApplication::translate("ModuleVM", "Trouble");
        return QCoreApplication::translate("ModuleVM", "Idle");
    }
    // With no arming mode known the label is "Ready".
    if (!security_state || *security_state == SSState::undefined)
        return QCoreApplication::translate("ModuleVM", "Ready");
    if (*security_state == SSState::off) return QCoreApplication::translate("ModuleVM", "Off");
    if (*security_state == SSState::away) return QCoreApplication::translate("ModuleVM", "Away");
    if (*security_state == SSState::stay) return QCoreApplication::translate("ModuleVM", "Stay");
    if (*security_state == SSState::night) return QCoreApplication::translate("ModuleVM", "Night");
    return QCoreApplication::translate("ModuleVM", "Unknown");
}
