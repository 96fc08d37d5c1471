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

class ModuleVM;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The "Sensor settings" page of a water-level sensor: the reservoir's shape, the distance readings
// when full and when empty and its volume, kept in the sensor's "tarno" record and sent back with
// the whole sensor definition ("sensors.upsert"). The lookup-table shape shows the sensor's own table
// ("lut": readings X against levels Y), where points are added, updated and deleted; a sensor without
// a table shows no rows until the first point is added.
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
    bool isEditing() const { return _editIndex >= 0; }
    // The points of the sensor's table, in its order.
    std::vector<std::pair<double, double>> points() const;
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
    void _setPoints(const std::vector<std::pair<double, double>>& points);
    void _addPoint();
    // Reads every shown number field into the record; false (with the field's message) when one
    // does not read.
    bool _readNumbers();

    struct NumberField {
        QLineEdit* edit = nullptr;
        QLabel* error = nullptr;
        std::optional<double> TarnoData::*member = nullptr;
    };

    std::shared_ptr<const ModuleVM> _module;
    int64_t _sensorId;
    std::optional<SensorCM1> _sensor;
    int _editIndex = -1;  // the point being updated, -1 while adding
    bool _ready = false;
    bool _saving = false;
    QHash<QString, QString> _typed;  // what the user typed, by field, kept across shape changes
    std::vector<NumberField> _numbers;
    QLineEdit* _xEdit = nullptr;
    QLineEdit* _yEdit = nullptr;
    QLabel* _pointError = nullptr;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    QVBoxLayout* _column = nullptr;
    QWidget* _reservoir = nullptr;
};
