#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class DeviceClock;
class IFTTM;
class IftIfState;
class IfDIO;
class ModuleVM;
class QDateTime;
class QTimeZone;
class ZoneM;
struct ConditionCards;
struct SensorValueVM;

// What the rule and schedule editors read of the module view model. The editors' own logic (in the
// automation folder, below this one) works on rules, schedules and plain values; these functions
// hand it what it needs of a module.

// fromSnapshot over the module's "tz_off", its last state's "time" and the time that state was stored.
DeviceClock scheduleClockForModule(const ModuleVM& module, const QDateTime& now, const QTimeZone& phoneZone);

// --- the condition editor ---
// The cards the condition editor shows for the module, each by its own gate.
ConditionCards conditionCardsOf(const ModuleVM& module);
// Gives every row of the module's shown input, output, sensor and Internet cards an entry, in card
// order, after those of the group.
void ensureCardRows(IftIfState& state, const ModuleVM& module, const ConditionCards& cards);

namespace rule_edit {

struct ThenOption;

// Save: the error text, or none after clearing the repeat period where the firmware has none.
std::optional<QString> finishForSave(IFTTM& rule, const ModuleVM& module);
// The action kinds the module offers, in the order shown.
std::vector<ThenOption> thenOptions(const ModuleVM& module);

}  // namespace rule_edit

namespace schedule_edit {

// The outputs that a new step can use: visible and not yet used by a step, in the module's order.
std::vector<int64_t> outputCandidates(const ModuleVM& module, const std::vector<ZoneM>& steps);
// The sensor values that no condition of the list names yet.
std::vector<SensorValueVM> sensorCandidates(const ModuleVM& module, const std::vector<IfDIO>& conditions);
// The output's name, or "Output " and its number when it has none or the module lacks it.
QString outputDisplayName(const ModuleVM& module, int64_t id);
// One row of the conditions card: "Soil (Humidity) less than 30.0"; "?" for a sensor the module lacks.
QString sensorConditionText(const IfDIO& condition, const ModuleVM& module);

}  // namespace schedule_edit
