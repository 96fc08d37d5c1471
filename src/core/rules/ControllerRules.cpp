/*
 * Builds, labels and checks a module's automatic controllers for the controller screens, as free
 * functions over the models with no widget state. newController assembles a default controller
 * from the module's sensor values and outputs and takes its id from firstFreeId. enterThreshold
 * and saveErrors work on the thresholds through the controller's own lowerThreshold,
 * upperThreshold and setThresholds. The remaining functions turn values into translated texts.
 */
#include "rules/ControllerRules.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "automation/AutomaticControlM.h"
#include "l10n/LanguageResolver.h"
#include "models/ModuleVM.h"
#include "models/SensorCM1.h"
#include "models/SensorVM1.h"
#include "utils/BidiText.h"
#include "utils/NumberReader.h"

namespace ctl_rules {

int64_t firstFreeId(const std::vector<std::optional<int64_t>>& used) {
    // Scans the list once for each candidate id, and unset ids never match. For example, used {1,
    // 2, 4, unset} gives 3.
    for (int64_t id = 1; id <= 99; ++id)
        if (std::find(used.begin(), used.end(), std::optional<int64_t>(id)) == used.end()) return id;
    return 100;
}

AutomaticControlM newController(const ModuleVM& module) {
    std::vector<std::optional<int64_t>> ids;
    if (module.acs)
        for (const AutomaticControlM& c : *module.acs) ids.push_back(c.id);
    // Ids of controllers that could not be read count as well, so a new controller never takes the
    // id of one still stored.
    for (const int64_t held : module.acs_unreadable.ids) ids.push_back(held);
    AutomaticControlM c{.id = firstFreeId(ids), .enabled = 1, .type = AC_t::BANG_BANG};
    const std::vector<SensorValueVM> values = module.sensors_value_vms();
    double reading = 0.0;
    // Without sensor values the inputs stay unset and the setpoint is 0.0; a non-finite reading
    // also gives 0.0.
    if (!values.empty()) {
        c.i1 = values.front().sensorId;
        c.i2 = values.front().valueIndex;
        if (values.front().value && std::isfinite(*values.front().value)) reading = *values.front().value;
    }
    if (module.douts && !module.douts->empty()) c.oid = module.douts->front().id;
    c.output_inverted = 1;
    // The band is given as a setpoint and a hysteresis, not as the two thresholds.
    c.setpoint = reading;
    c.hysteresis = 1.0;
    c.stable_time_s = 0;
    return c;
}

AutomaticControlM toggled(const AutomaticControlM& controller) {
    AutomaticControlM out = controller;
    // Only 1 counts as enabled: 0, unset or any other value becomes 1.
    out.enabled = controller.enabled == 1 ? 0 : 1;
    return out;
}

QString thresholdLabel(std::optional<double> value, const QString& absent) {
    if (!value || !std::isfinite(*value)) return absent;
    // Keeps one decimal, so 23.46 shows "23.5"; NaN and infinity take the `absent` text.
    return QString::number(*value, 'f', 1);
}

QString ruleLabel(const AutomaticControlM& controller) {
    const QString dash = QStringLiteral("-");
    // The thresholds (signed numbers) keep their order in right-to-left text.
    const QString lower = BidiText::ltr(thresholdLabel(controller.lowerThreshold(), dash));
    const QString upper = BidiText::ltr(thresholdLabel(controller.upperThreshold(), dash));
    // An inverted output switches on below the lower threshold; otherwise it switches on above the
    // upper one, so the arguments swap order.
    if (controller.output_inverted == 1)
        return QCoreApplication::translate("ACsV", "ON below %1 / OFF above %2").arg(lower, upper);
    return QCoreApplication::translate("ACsV", "ON above %1 / OFF below %2").arg(upper, lower);
}

QString stableTimeLabel(std::optional<int64_t> seconds) {
    const int64_t s = seconds.value_or(0);
    // An unset value reads as 0, so both unset and negative values show "Disabled".
    if (s < 1) return QCoreApplication::translate("ACsV", "Disabled");
    // Persian has no singular form here; the others say "1 second" for exactly one.
    if (s == 1 && appliedLanguage() != QLatin1String("fa"))
        return QCoreApplication::translate("ACsV", "1 second");
    return QString::number(s) + QCoreApplication::translate("ACsV", " seconds");
}

std::optional<double> readThreshold(const QString& text) {
    return NumberReader::readDecimal(text, NumberReader::Sign::allowed);
}

bool enterThreshold(AutomaticControlM& controller, bool upper, const QString& text) {
    const std::optional<double> x = readThreshold(text);
    if (!x) return false;
    // The missing threshold is set one away from the entered value: upper "26" with no band gives
    // 25 to 26, and lower "23" with upper 26.5 keeps 26.5. The function returns whatever
    // setThresholds returns.
    if (upper) return controller.setThresholds(controller.lowerThreshold().value_or(*x - 1), *x);
    return controller.setThresholds(*x, controller.upperThreshold().value_or(*x + 1));
}

QStringList saveErrors(const AutomaticControlM& c) {
    QStringList out;
    // The checks are independent, so one controller can collect several messages; an unset name
    // and an empty name both fail.
    if (!c.name || c.name->isEmpty())
        out << QCoreApplication::translate("ACEditV", "Controller name cannot be empty");
    if (!c.i1 || !c.i2) out << QCoreApplication::translate("ACEditV", "Sensor not selected");
    const std::optional<double> lower = c.lowerThreshold();
    const std::optional<double> upper = c.upperThreshold();
    if (!lower) out << QCoreApplication::translate("ACEditV", "Lower threshold is required");
    if (!upper) out << QCoreApplication::translate("ACEditV", "Upper threshold is required");
    // Equal thresholds fail too, because the comparison is strict.
    if (lower && upper && !(*lower < *upper))
        out << QCoreApplication::translate("ACEditV", "Lower threshold must be less than upper threshold");
    // An unset stable time counts as 0 and passes.
    if (c.stable_time_s.value_or(0) < 0)
        out << QCoreApplication::translate("ACEditV", "Stable time cannot be negative");
    return out;
}

QString sensorName(const SensorValueVM& value) {
    if (value.name && !value.name->isEmpty()) return *value.name;
    // Sensor ids count from 0, so sensor 0 shows "Sensor 1".
    return QCoreApplication::translate("ACEditV", "Sensor ") + QString::number(value.sensorId + 1);
}

QString sensorValueTypeName(const SensorValueVM& value) {
    return value.type ? value.type->toStringFa() : QCoreApplication::translate("ACEditV", "Value");
}

QString sensorValueLabel(const SensorValueVM& value) {
    return sensorName(value) + QStringLiteral(" - ") + sensorValueTypeName(value);
}

QString outputName(const ModuleDOut& output) {
    if (output.name && !output.name->isEmpty()) return *output.name;
    // An unnamed output with id 2 shows "Output 3".
    return QCoreApplication::translate("ACEditV", "Output ") + QString::number(output.id + 1);
}

QString outputRuleTitle(const ModuleDOut* output) {
    if (!output) return QCoreApplication::translate("ACEditV", "Turn output");
    if (output->name && !output->name->isEmpty())
        return QCoreApplication::translate("ACEditV", "Turn output %1").arg(*output->name);
    // An unnamed output puts its fallback name inside the shorter text: "Turn Output 3".
    return QCoreApplication::translate("ACEditV", "Turn %1").arg(outputName(*output));
}

QString kindLabel(const std::optional<SensorValueVM>& value) {
    return QCoreApplication::translate("ACsV", "Controller ") +
           (value && value->type ? value->type->toStringFa() : QString());
}

QString currentValueLabel(const std::optional<SensorValueVM>& value) {
    // An absent, unread or non-finite reading gives empty text, not a dash.
    if (!value || !value->value || !std::isfinite(*value->value)) return {};
    return QString::number(*value->value, 'f', 1);
}

}  // namespace ctl_rules
