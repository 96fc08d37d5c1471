#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "models/ModuleFlags.h"

class ModuleVM;

// The rules behind the module settings menu and the device information page that do not depend on
// widgets: which rows a module gets, how its identity and link state read, and the texts of its
// status values.
namespace module_settings {

enum class Section { general, connectivity, security, automation, device };

enum class Row {
    generalSettings,
    networkSettings,
    inputs,
    notifications,
    events,
    internetConnection,
    mqtt,
    modbus,
    localPassword,
    sharing,
    zones,
    securitySettings,
    scenes,
    advancedControllers,
    irRemotes,
    rfSignals,
    simUsers,
    setTime,
    deviceInfo,
    update,
};

struct RowSpec {
    Section section;
    Row row;
    bool locked = false;
};

// The rows of the settings menu in their order. localConnected is the view model's local socket
// status at build time; it only decides the lock marks.
std::vector<RowSpec> settingsRows(const ModuleVM& module, bool localConnected);

// Columns of the section cards for a body width: one below 720 px; from there a grid of tiles at
// least 400 px wide with 14 px spacing, at most two.
int settingsColumns(int width);

// The chip of the identity card, chosen from the module's reachability and cloud presence;
// `connecting` while no road reaches the module yet and the link has not tried.
enum class Badge { connectedCloud, localOnly, connectedLocal, online, unreachable, connecting };
Badge connectionBadge(DeviceReachability reachability, CloudPresence remotePresence);

// The product text: the configuration's product name, else the model code of the module type.
QString productText(const ModuleVM& module);
// The module name as stored when its trimmed form is not empty, else the product text.
QString identityTitle(const ModuleVM& module);
// The product text, " · " and the MID.
QString identitySubtitle(const ModuleVM& module);
// Names the module in the local password dialog: "name (MID)", the name alone when it holds the MID,
// the MID when the name is missing or blank.
QString localPasswordTargetLabel(const ModuleVM& module);

// Status alerts raised by the module's status flags, in the order the page lists them.
enum class Alert { fatalError, storageError, firmwareUpdateError, lowMemory };
std::vector<Alert> alerts(const ModuleVM& module);

// The Wi-Fi state the connectivity card shows.
enum class WifiPill { legacyConflict, connected, notConnected, notConfigured };
WifiPill wifiPill(const ModuleVM& module, bool directConnected);

// "N/A" below one second, else "59s", "1m 1s", "1h 0m", "1d 1h 1m".
QString formatUptime(std::optional<int64_t> seconds);
// Tenths as a decimal with at least one digit after the point (12 → "1.2", 20 → "2.0").
std::optional<QString> hardwareVersionText(std::optional<int64_t> tenths);
// The module clock in the computer's time zone as "2025-03-07 14:05:09", none without a clock.
std::optional<QString> deviceTimeText(const ModuleVM& module);
// The untranslated label of a reset cause; none for no cause.
std::optional<QString> resetReasonLabel(ResetReasonLast reason);
// The level (0..4) of the cellular glyph for a signal quality of 0..15.
int cellularLevel(int csq);

// The plain-text summary the information page shares: eleven "key: value" lines, an empty line and
// the "APP: " line. localConnectionText is already in the user's language.
QString shareText(const ModuleVM& module, const QString& localConnectionText, CloudPresence remotePresence,
                  const QString& appVersion);

}  // namespace module_settings
