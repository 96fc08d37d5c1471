#pragma once

#include <QString>
#include <vector>

#include "models/SensorCM1.h"
#include "models/SensorSM1.h"

// One sensor as the module view model shows it: its configuration joined with its live values.
struct SensorVM1 final {
    int64_t id = 0;
    std::optional<QString> name;
    std::optional<int64_t> p;
    std::vector<SensorValue> values;  // channels with their current values
    std::optional<SensorState2> state;
};

// One value channel of a sensor, flattened for the cards.
struct SensorValueVM final {
    int64_t sensorId = 0;
    int valueIndex = 0;
    std::optional<double> value;
    std::optional<SensorType_t> type;
    std::optional<QString> name;  // the sensor's name
    std::optional<SensorState2> state;

    // The value with one decimal (two for distances) and the kind's unit; "—" without a finite value.
    QString to_string_for_ui() const;
};
