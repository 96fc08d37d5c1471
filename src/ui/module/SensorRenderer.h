#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ModuleVM;
class QWidget;
class SensorValue;
struct SensorVM1;

// Draws the body of a sensor card and names the card's header buttons and long-press action. The
// renderers hold no state; one of each is made for the whole run.
class SensorRenderer {
public:
    using Module = std::shared_ptr<const ModuleVM>;

    virtual ~SensorRenderer() = default;
    // A name for the log and the tests ("virtual", "waterLevel", "tempHumidity", "generic").
    virtual QString kind() const = 0;
    virtual bool matches(const SensorVM1& sensor) const = 0;
    virtual QWidget* buildBody(const SensorVM1& sensor) const = 0;
    virtual std::vector<QWidget*> buildHeaderActions(Module module, const SensorVM1& sensor) const;
    // None when a long press does nothing.
    virtual std::function<void()> onLongPress(Module module, const SensorVM1& sensor) const;
};

// Virtual sensors (p 50): every value as a tile; their editor from the header and a long press.
class VirtualSensorRenderer final : public SensorRenderer {
public:
    QString kind() const override { return QStringLiteral("virtual"); }
    bool matches(const SensorVM1& sensor) const override;
    QWidget* buildBody(const SensorVM1& sensor) const override;
    std::vector<QWidget*> buildHeaderActions(Module module, const SensorVM1& sensor) const override;
    std::function<void()> onLongPress(Module module, const SensorVM1& sensor) const override;
};

// Sensors with a water-level percentage (a value of kind 5): the gauge beside the value list; the
// water-level settings from the header and a long press.
class WaterLevelRenderer final : public SensorRenderer {
public:
    QString kind() const override { return QStringLiteral("waterLevel"); }
    bool matches(const SensorVM1& sensor) const override;
    QWidget* buildBody(const SensorVM1& sensor) const override;
    std::vector<QWidget*> buildHeaderActions(Module module, const SensorVM1& sensor) const override;
    std::function<void()> onLongPress(Module module, const SensorVM1& sensor) const override;
};

// Sensors with a temperature, humidity or combined value (kinds 1 to 3): metric tiles.
class TempHumidityRenderer final : public SensorRenderer {
public:
    QString kind() const override { return QStringLiteral("tempHumidity"); }
    bool matches(const SensorVM1& sensor) const override;
    QWidget* buildBody(const SensorVM1& sensor) const override;
};

// Every other sensor: the value list.
class GenericSensorRenderer final : public SensorRenderer {
public:
    QString kind() const override { return QStringLiteral("generic"); }
    bool matches(const SensorVM1&) const override { return true; }
    QWidget* buildBody(const SensorVM1& sensor) const override;
};

namespace SensorRendererRegistry {
// The first renderer, in the order virtual, water level, temperature and humidity, generic, that
// matches the sensor.
const SensorRenderer& getRenderer(const SensorVM1& sensor);
}  // namespace SensorRendererRegistry

// The drawing steps the renderers share.
namespace SensorCardUtils {
// The first value of the sensor of this kind, or none.
const SensorValue* firstOf(const SensorVM1& sensor, int typeCode);
// The text of the card's status pill: the state's problem label, "Unknown" without a state.
QString get_state_str(const SensorVM1& sensor);
// The label of one value: its name, else its kind's label, else "Unknown".
QString typeLabel(const SensorValue& value);
// The first value's tile and, with three values or more, the third's; "No data" without values.
QWidget* buildSensorValues(const SensorVM1& sensor, bool hasValues);
QWidget* buildSensorValueTile(const SensorVM1& sensor, const SensorValue& value);
QWidget* metricTile(const QString& glyph, const QString& label, const QString& valueText);
// A value as text with its unit; "—" without a finite number.
QString formatSensorValue(int64_t sensorId, const SensorValue& value);
}  // namespace SensorCardUtils
