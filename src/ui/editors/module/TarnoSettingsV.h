#pragma once

#include <QCoroTask>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "models/SensorCM1.h"

class ModuleVM;
class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The "Sensor settings" page of a water-level sensor: the reservoir's shape, the distance readings
// when full and when empty and its volume, kept in the sensor's "tarno" record and sent back with
// the whole sensor definition ("sensors.upsert"). The lookup-table shape shows a block of sample
// points that is not sent.
class TarnoSettingsV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TarnoSettingsV)

public:
    TarnoSettingsV(std::shared_ptr<const ModuleVM> module, int64_t sensorId, QWidget* parent = nullptr);
    // Shows the given sensor without reading the store (the gallery).
    TarnoSettingsV(std::shared_ptr<const ModuleVM> module, int64_t sensorId, std::optional<SensorCM1> preview,
                   QWidget* parent = nullptr);
    ~TarnoSettingsV() override;

    const std::optional<SensorCM1>& sensor() const { return _sensor; }
    bool isEditing() const { return _editing; }
    // The stored sensor has been looked up (found or not).
    bool isReady() const { return _ready; }

    QCoro::Task<void> _onDone();

Q_SIGNALS:
    void loaded();
    void rebuilt();
    void saveFailed();
    void done();

private:
    void _build();
    QCoro::Task<void> _init();
    void _rebuild();
    QWidget* _buildReservoir();
    QWidget* _buildLookupBlock();

    std::shared_ptr<const ModuleVM> _module;
    int64_t _sensorId;
    std::optional<SensorCM1> _sensor;
    bool _editing = false;
    bool _ready = false;
    bool _saving = false;
    std::vector<std::pair<double, double>> _points{{10.5, 25.0}, {20.0, 50.0}, {35.2, 75.5}};
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    QVBoxLayout* _column = nullptr;
    QWidget* _reservoir = nullptr;
};
