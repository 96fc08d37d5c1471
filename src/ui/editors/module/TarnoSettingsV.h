#pragma once

#include <QCoroTask>
#include <QHash>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "models/SensorCM1.h"
#include "utils/Json.h"

class DraftWatch;
class ModuleVM;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The "Sensor settings" page of a water-level sensor: the reservoir's shape, the distance readings
// when full and when empty and its volume, kept in the sensor's "tarno" record and sent back with
// the whole sensor definition ("sensors.upsert"). Every value the user did not change goes back as
// the module stored it. The lookup-table shape shows a block of sample points that is display only:
// the sensor's own table ("lut") goes back exactly as stored. A bar says when the module's stored
// definition changed or vanished meanwhile (DraftWatch); the draft stays until Reload.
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
    // The sample points of the lookup block.
    const std::vector<std::pair<double, double>>& points() const { return _points; }
    // The stored sensor has been looked up (found or not).
    bool isReady() const { return _ready; }
    DraftWatch* draftWatch() const { return _watch; }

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
    std::optional<Json> _stored;  // the sensor as the store holds it
    bool _editing = false;
    bool _ready = false;
    bool _saving = false;
    QHash<QString, QString> _typed;  // what the user typed, by field, kept across shape changes
    std::vector<std::pair<double, double>> _points{{10.5, 25.0}, {20.0, 50.0}, {35.2, 75.5}};
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    QVBoxLayout* _column = nullptr;
    QWidget* _reservoir = nullptr;
    DraftWatch* _watch = nullptr;
};
