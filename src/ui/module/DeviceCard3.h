#pragma once

#include <QWidget>
#include <memory>

#include "models/SensorVM1.h"
#include "module/ModuleKit.h"

class ModuleVM;
class SensorRenderer;
class ModuleSensorV0;

// The card of one protocol-1 sensor: a header with the sensor's name, the sensor's own settings
// button where it has one and a status pill, over a body drawn by the sensor's renderer. A tap gives a
// light haptic signal; a long press runs the renderer's long-press action. A newer reading of the
// same sensor is shown in the same card (setSensor).
class DeviceCard3 final : public ModulePanel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceCard3)

public:
    using Module = std::shared_ptr<const ModuleVM>;

    DeviceCard3(Module module, SensorVM1 sensor, QWidget* parent = nullptr);

    // Shows a newer reading of the sensor; the card's content is made again only when the sensor
    // differs from the one shown.
    void setSensor(Module module, SensorVM1 sensor);

    const SensorRenderer& renderer() const { return *_renderer; }
    bool isOk() const { return _ok; }
    QString stateText() const { return _stateText; }

private:
    QWidget* _buildHeader();
    void fill();

    Module _module;
    SensorVM1 _sensor;
    const SensorRenderer* _renderer;
    bool _ok = false;
    QString _stateText;
    QWidget* _header = nullptr;
    QWidget* _body = nullptr;
};

// The reservoir card of a legacy module: the measured distance and, when the reservoir's shape and
// distances allow, its fill percentage.
class LegacySensorCard final : public ModulePanel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LegacySensorCard)

public:
    explicit LegacySensorCard(const ModuleSensorV0& sensor, QWidget* parent = nullptr);
};
