#pragma once

#include <QString>
#include <optional>

#include "account/DemoModeService.h"
#include "models/ModuleFlags.h"
#include "records/UtcTime.h"

class ModuleVM;

// What the module-link hub says of one module's roads at one moment.
struct ModuleRoadFacts {
    bool direct = false;                  // a local socket to the module is connected and its identity proved
    bool backendUp = false;               // the backend socket is connected
    std::optional<UtcTime> sessionStart;  // when the backend socket last connected
    bool stateCurrent = true;             // false while the module's values are last known
    AppMode mode = AppMode::normal;
};

// Why no road reaches a module, most telling first: the app keeps to the local network; the
// module's cloud access is off; the cloud road is down (no backend socket).
enum class NoRoadCause { none, offlineMode, cloudAccessOff, cloudDown };

// The one reachability rule of the client: a module is reachable by the roads a command to it takes
// now, as the command path chooses them. The local road while the hub holds a proved local socket to
// the module; the cloud road while the module's cloud access is on, the app is in its normal mode
// and the backend socket is connected. What the backend last reported of the module's own cloud link
// does not close the road (a command still goes through the relay); the screens show it beside. In
// demo mode the client answers every command itself, so no module is out of reach. Every screen
// that says whether a module is reachable (the link status strip, the redesigned card, the dashboard
// and its alerts, the connectivity sheet, the home locations) asks here.
namespace ModuleReach {

// The hub's facts now; without a registered hub: no direct link, the backend down, no session, the
// normal mode (so no module is reachable).
ModuleRoadFacts now(const QString& mid);

DeviceReachability of(const ModuleVM& module, const ModuleRoadFacts& facts);
bool isReachable(const ModuleVM& module, const ModuleRoadFacts& facts);
// Why the module is unreachable; none when a road reaches it.
NoRoadCause causeOf(const ModuleVM& module, const ModuleRoadFacts& facts);

}  // namespace ModuleReach
