#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class AutomaticControlM;
class ModuleDOut;
class ModuleVM;
struct SensorValueVM;

// What the controllers screen and the controller editor show and check, apart from the widgets.
namespace ctl_rules {

// The smallest id from 1 to 99 that none of the given ids uses; 100 when all are taken. New
// controllers, scenes and groups take their ids this way.
int64_t firstFreeId(const std::vector<std::optional<int64_t>>& used);

// A new controller of the module: the next free id, enabled, bang-bang, watching the first sensor value
// and switching the first output (hidden ones included), on below the lower threshold, the band one
// either side of the value's reading (0.0 without one), no stable time.
AutomaticControlM newController(const ModuleVM& module);

// The controller with its enabled flag flipped (1 becomes 0, anything else 1); the rest as stored.
AutomaticControlM toggled(const AutomaticControlM& controller);

// A threshold with one decimal, or `absent` when there is none.
QString thresholdLabel(std::optional<double> value, const QString& absent);
// "ON below 23.5 / OFF above 26.5" (inverted output) or "ON above ... / OFF below ..."; kept in
// English in every language, a missing threshold reads "-".
QString ruleLabel(const AutomaticControlM& controller);
// "Disabled" below one second, else the seconds with the language's word ("1 second" for one).
QString stableTimeLabel(std::optional<int64_t> seconds);

// Reads a threshold text: only a finite decimal number with "." as the separator (an exponent is
// allowed); anything else gives none.
std::optional<double> readThreshold(const QString& text);
// Enters one threshold, the other one taken as it stands or one away from the entered value when
// the band does not exist yet. False, and nothing changed, when the text is no finite number.
bool enterThreshold(AutomaticControlM& controller, bool upper, const QString& text);

// Everything Save finds wrong, in the order it checks.
QStringList saveErrors(const AutomaticControlM& controller);

// "Sensor " and the id counted from 1 when the sensor has no name.
QString sensorName(const SensorValueVM& value);
// The value kind's label, or "Value" without one.
QString sensorValueTypeName(const SensorValueVM& value);
// sensorName, " - ", sensorValueTypeName.
QString sensorValueLabel(const SensorValueVM& value);
// The output's name, or "Output " and its index counted from 1.
QString outputName(const ModuleDOut& output);
// The rule section's title for the chosen output (none when the output is not found).
QString outputRuleTitle(const ModuleDOut* output);
// The card's kind label: "Controller " and the watched value's kind (empty without one).
QString kindLabel(const std::optional<SensorValueVM>& value);
// The watched value's reading with one decimal; empty without one.
QString currentValueLabel(const std::optional<SensorValueVM>& value);

}  // namespace ctl_rules
