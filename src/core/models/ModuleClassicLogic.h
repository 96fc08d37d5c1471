#pragma once

#include <QString>
#include <optional>
#include <vector>

class ModuleVM;

// The rules behind the classic (protocol-0) module page that do not depend on widgets.
namespace module_classic {

enum class Row {
    generalSettings,
    networkSettings,
    internetConnection,
    setTime,
    rfSignals,
    zones,
    securitySettings,
    notifications,
    sharing,
    modbus,
    deviceInfo,
};

struct RowSpec {
    Row row;
    bool needsLink;  // enabled only while the local link is connected
};

// The rows of the "Settings" section in their order.
std::vector<RowSpec> settingsRows(const ModuleVM& module);
// The "Schedules" and "If-Then" tiles.
bool showsSchedules(const ModuleVM& module);
bool showsIfThen(const ModuleVM& module);

// A temperature with at most one decimal ("23.5", "23"), empty below -100 (no sensor reading).
QString temperatureText(double celsius);
// A humidity without decimals followed by the Arabic percent sign in every language, empty below -100.
QString humidityText(double percent);
// The water-level sensor's distance as "123.5 cm" when the module has one whose fill level cannot be
// computed from the reservoir settings; none otherwise.
std::optional<QString> reservoirPrompt(const ModuleVM& module);

}  // namespace module_classic
