/*
 * Adapts the module view model for the rule and schedule editors. It builds the module's clock for
 * schedule timing, decides which condition cards and action kinds the module offers, and seeds the
 * condition state with one row per item of each shown card. It also picks the outputs and sensor
 * values a new schedule step can still use and formats the names and sensor rows those editors
 * show. Each function only reads the view model, except finishForSave, which edits the rule in
 * place before it is saved. ensureCardRows expects the cards that conditionCardsOf gave for the
 * same module.
 */
#include "models/ModuleVMAutomation.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>
#include <algorithm>

#include "automation/DeviceClock.h"
#include "automation/IftIfState.h"
#include "automation/RuleEditorLogic.h"
#include "automation/ScheduleEditorLogic.h"
#include "models/ModuleVM.h"
#include "models/SensorCM1.h"
#include "models/SensorVM1.h"
#include "records/UtcTime.h"

DeviceClock scheduleClockForModule(const ModuleVM& module, const QDateTime& now, const QTimeZone& phoneZone) {
    std::optional<QDateTime> readingAt;
    // Without a stored state time ("uat") no reading time is passed, and fromSnapshot works from
    // the offset, device time and now alone.
    if (module.uat) readingAt = utctime::toQDateTime(*module.uat);
    return DeviceClock::fromSnapshot(module.timezoneOffsetSeconds, now, readingAt, module.device_time,
                                     phoneZone);
}

ConditionCards conditionCardsOf(const ModuleVM& module) {
    ConditionCards c;
    c.input = !module.dins.empty();
    c.output = module.douts && !module.douts->empty();
    c.sensor = !module.sensors_value_vms().empty();
    // The Internet card is offered for every module, whatever it reports.
    c.internet = true;
    // An absent sched_enabled compares unequal to 1, so the time-range card stays off.
    c.timeRange = module.sched_enabled == 1;
    // Both gates must hold: a version such as "4.34+200" fails, because its second part 34 is
    // below 35.
    c.security = module.hasSecuritySystemCapability() && module.firmwareAtLeast(QStringLiteral("4.35+119"));
    c.rf = module.hasRfCodeLibraryCapability();
    c.ir = module.hasIrReceiveCapability();
    return c;
}

void ensureCardRows(IftIfState& state, const ModuleVM& module, const ConditionCards& cards) {
    if (cards.input)
        for (const ModuleDIn& d : module.dins) state.ensure(IfType::DI_Trigger, d.id);
    // cards.output is true only when douts holds a non-empty list, so this dereference relies on
    // cards coming from conditionCardsOf for this same module.
    if (cards.output)
        for (const ModuleDOut& d : *module.douts) state.ensure(IfType::DO_Trigger, d.id);
    if (cards.sensor)
        for (const SensorValueVM& s : module.sensors_value_vms())
            state.ensure(IfType::Sensor, s.sensorId, s.valueIndex);
    // The Internet row has no item of its own and is keyed by id 0.
    if (cards.internet) state.ensure(IfType::IntertnetConnection_Trigger, 0);
}

namespace rule_edit {

std::optional<QString> finishForSave(IFTTM& rule, const ModuleVM& module) {
    // A name of blanks is a name; only an absent or empty one is refused.
    if (!rule.name || rule.name->isEmpty())
        return QCoreApplication::translate("IFTTDetailsV", "If-Then name cannot be empty");
    // Firmware below 4.34+118 has no repeat period, so any value is dropped before saving.
    if (!module.supportsIfttRepeatPeriod()) rule.rp.reset();
    // A period of 0 or less is also dropped, so a saved rule carries either none or one of at
    // least 1.
    if (rule.rp && *rule.rp < 1) rule.rp.reset();
    return std::nullopt;
}

std::vector<ThenOption> thenOptions(const ModuleVM& module) {
    std::vector<ThenOption> out;
    if (module.douts && !module.douts->empty()) out.push_back({ThenType::SWITCH, ThenGroup::devices});
    if (module.hasSecuritySystemCapability() && module.supportsIfttSecurityState())
        out.push_back({ThenType::SECURITY_STATE, ThenGroup::devices});
    out.push_back({ThenType::DELAY, ThenGroup::automations});
    out.push_back({ThenType::SCHED, ThenGroup::automations});
    out.push_back({ThenType::SCENE, ThenGroup::automations});
    if (module.hasIrTransmitCapability()) out.push_back({ThenType::IR_SEND, ThenGroup::automations});
    out.push_back({ThenType::NOTIFY, ThenGroup::notifications});
    if (module.supportsIfttCloudSms())
        out.push_back({ThenType::CLOUD_SMS, ThenGroup::notifications, module.canUseIfttCloudSms()});
    // SIM hardware comes from the configuration flag or the SIM-present status bit.
    if (module.hasSimHardware()) {
        out.push_back({ThenType::SMS, ThenGroup::notifications});
        out.push_back({ThenType::CALL, ThenGroup::notifications});
    }
    return out;
}

}  // namespace rule_edit

namespace schedule_edit {

std::vector<int64_t> outputCandidates(const ModuleVM& module, const std::vector<ZoneM>& steps) {
    std::vector<int64_t> out;
    if (!module.douts) return out;
    for (const ModuleDOut& d : *module.douts) {
        // Only hd equal to 1 hides an output; an absent hd counts as visible.
        if (d.hd == 1) continue;
        const bool used =
            std::any_of(steps.begin(), steps.end(), [&](const ZoneM& z) { return z.subNodeId == d.id; });
        if (!used) out.push_back(d.id);
    }
    return out;
}

std::vector<SensorValueVM> sensorCandidates(const ModuleVM& module, const std::vector<IfDIO>& conditions) {
    std::vector<SensorValueVM> out;
    // The loop binds to the returned temporary, so moving values out of it leaves the module
    // untouched.
    for (SensorValueVM& v : module.sensors_value_vms()) {
        const bool used = std::any_of(conditions.begin(), conditions.end(), [&](const IfDIO& c) {
            // A condition whose i or i2 is absent never matches, so it never blocks a value.
            return c.i == v.sensorId && c.i2 == static_cast<int64_t>(v.valueIndex);
        });
        if (!used) out.push_back(std::move(v));
    }
    return out;
}

QString outputDisplayName(const ModuleVM& module, int64_t id) {
    const ModuleDOut* d = module.getSwichById(id);
    if (d && d->name && !d->name->isEmpty()) return *d->name;
    // Used both when the module lacks the output and when its name is absent or empty.
    return outputFallbackName(id);
}

QString sensorConditionText(const IfDIO& condition, const ModuleVM& module) {
    std::optional<SensorValueVM> value;
    // The index must fit an int before narrowing; an absent i or i2, or one out of range, leaves
    // the sensor unresolved.
    if (condition.i && condition.i2 && *condition.i2 >= 0 && *condition.i2 <= INT32_MAX)
        value = module.getSensorById(*condition.i, static_cast<int>(*condition.i2));
    const QString name = value && value->name && !value->name->isEmpty() ? *value->name : QStringLiteral("?");
    const QString kind = value && value->type ? value->type->toStringFa() : QString();
    // Only c equal to 1 reads "greater than"; any other value, absent included, reads "less than".
    const QString comparison = condition.c == 1 ? QCoreApplication::translate("SchedEditV", "greater than")
                                                : QCoreApplication::translate("SchedEditV", "less than");
    // With no resolved sensor and no v, the row reads "? () less than ?".
    return name + QStringLiteral(" (") + kind + QStringLiteral(") ") + comparison + QLatin1Char(' ') +
           (condition.v ? IfBase::doubleText(*condition.v) : QStringLiteral("?"));
}

}  // namespace schedule_edit
