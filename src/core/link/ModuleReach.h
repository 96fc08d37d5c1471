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
    // False while home, painted before the link starts, waits for that start to have had its chance
    // to connect (the backend socket tried, the local sockets planned, the first discovery scan
    // made): WsHub::hasTriedRoads.
    bool tried = true;
};

// Why no road reaches a module, most telling first: the app keeps to the local network; the
// module's cloud access is off; the cloud road is down (no backend socket).
enum class NoRoadCause { none, offlineMode, cloudAccessOff, cloudDown };

// The roads a command to a module may take now, as its caller hands them to the command path: the
// local road while the module list saw the module's local socket proved (the command path takes it
// only while the hub still holds it), the cloud road while the module's cloud access is on (the
// command path itself checks the backend socket and the app mode).
struct CommandRoads {
    bool local = false;
    bool cloud = false;
};

// The one reachability rule of the client: a module is reachable by the roads a command to it takes
// now, as the command path chooses them. The local road while the hub holds a proved local socket to
// the module; the cloud road while the module's cloud access is on, the app is in its normal mode
// and the backend socket is connected. What the backend last reported of the module's own cloud link
// does not close the road (a command still goes through the relay); the screens show it beside. In
// demo mode the client answers every command itself, so no module is out of reach. Every screen
// that says whether a module is reachable (the link status strip, the redesigned card, the dashboard
// and its alerts, the connectivity sheet, the module settings and device info, the home locations)
// asks here, and so does every command that names a module.
//
// Before the link has had its first chance to connect, a module that no road reaches yet is shown
// as it was stored: reachable, its values last known, no cause.
namespace ModuleReach {

// The hub's facts now; without a registered hub: no direct link, the backend down, no session, the
// normal mode (so no module is reachable).
ModuleRoadFacts now(const QString& mid);

// Whether the module's cloud access is on: its own remote flag or network mode, or a presence report
// of the backend that says it is connected, received in this backend session (whatever its age, so a
// report that came before the module was added counts as one that came after) or still fresh.
bool cloudAccessOn(const ModuleVM& module, const ModuleRoadFacts& facts);

// The roads a command to the module may take now, from the module and the hub's facts now.
CommandRoads commandRoads(const ModuleVM& module);
CommandRoads commandRoads(const ModuleVM& module, const ModuleRoadFacts& facts);

// By which roads the module is reached now (unreachable before the link has tried, too).
DeviceReachability of(const ModuleVM& module, const ModuleRoadFacts& facts);
// Reached by a road, or not yet tried (shown as stored).
bool isReachable(const ModuleVM& module, const ModuleRoadFacts& facts);
// No road reaches the module yet, and the link has not had its first chance to connect: the screens
// show it as stored, with its values last known.
bool awaitsFirstTry(const ModuleVM& module, const ModuleRoadFacts& facts);
// Why the module is unreachable; none when a road reaches it or the link has not tried yet.
NoRoadCause causeOf(const ModuleVM& module, const ModuleRoadFacts& facts);

}  // namespace ModuleReach
