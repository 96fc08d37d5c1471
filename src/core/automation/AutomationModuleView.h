#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class ScheduleM;

// What the display texts of conditions, actions and schedules read of the module that owns them.
// The module view model implements it (or hands out an adapter); every lookup answers "nothing"
// by default, so a record can always be shown, also without a module.
class AutomationModuleView {
public:
    // One item the module has. `name` is absent when the item has no name; an empty name stays empty.
    struct NamedItem {
        std::optional<QString> name;
    };
    // One value of one of the module's protocol-1 sensors.
    struct SensorValueRef {
        std::optional<QString> sensorName;
        std::optional<QString> kindName;  // the value kind's row name as the sensor table spells it
    };

    virtual ~AutomationModuleView() = default;

    // The input / output with that index (outputs: hidden ones included).
    virtual std::optional<NamedItem> input(int64_t index) const;
    virtual std::optional<NamedItem> output(int64_t index) const;
    // The first sensor value with that sensor id and value index.
    virtual std::optional<SensorValueRef> sensorValue(int64_t sensorId, int64_t valueIndex) const;
    // Display name of the first RF library code with that library id / raw code.
    virtual std::optional<QString> rfCodeNameById(int64_t rid) const;
    virtual std::optional<QString> rfCodeNameByCode(int64_t code) const;
    // The first security sensor whose code equals `code`.
    virtual std::optional<NamedItem> securitySensorByCode(int64_t code) const;
    virtual const ScheduleM* schedule(int64_t id) const;
    virtual std::optional<NamedItem> scene(int64_t id) const;
    // Localized labels of an arming mode / alarm status code; nothing when the code is not in the table.
    virtual std::optional<QString> securityModeLabel(int64_t code) const;
    virtual std::optional<QString> securityRuntimeLabel(int64_t code) const;

    // A view of no module: every lookup finds nothing.
    static const AutomationModuleView& none();
};

// The number an item shows for its index, counted from 1 ("Output 3" for index 2); right for every
// index a peer can send, the last one included.
QString itemNumber(int64_t index);
