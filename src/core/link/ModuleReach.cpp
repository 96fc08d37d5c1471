/*
 * Gathers the hub's road facts for one module and derives from them the command roads, the
 * reachability, whether the link still awaits its first try and why no road reaches the module.
 * of() is the base rule: isReachable and awaitsFirstTry combine it with the tried flag, and
 * causeOf only looks for a cause once isReachable has said no.
 */
#include "link/ModuleReach.h"

#include "link/LocalLinkState.h"
#include "link/WsHub.h"
#include "models/ModuleVM.h"
#include "models/WSReconnectStatus.h"
#include "registry/Registry.h"

namespace ModuleReach {

ModuleRoadFacts now(const QString& mid) {
    ModuleRoadFacts facts;
    auto* hub = Registry::I().tryGet<WsHub>();
    if (!hub) return facts;
    // Direct counts only for the connected phone-direct state; any other state of that socket
    // leaves it false.
    facts.direct = hub->phoneDirectConnectionStateFor(mid) == PhoneDirectConnectionState::connected;
    facts.backendUp = hub->isBackendConnected();
    if (const auto start = hub->backendSessionStart()) facts.sessionStart = utctime::fromQDateTime(*start);
    facts.stateCurrent = hub->isStateCurrent(mid);
    facts.tried = hub->hasTriedRoads();
    if (const auto* modes = Registry::I().tryGet<DemoModeService>()) facts.mode = modes->appMode();
    return facts;
}

bool cloudAccessOn(const ModuleVM& module, const ModuleRoadFacts& facts) {
    if (module.isCloudAccessEnabled()) return true;
    return module.effectiveCloudPresence(facts.backendUp, facts.sessionStart) == CloudPresence::connected;
}

CommandRoads commandRoads(const ModuleVM& module) { return commandRoads(module, now(module.mid)); }

CommandRoads commandRoads(const ModuleVM& module, const ModuleRoadFacts& facts) {
    return {module.local_status == WSReconnectStatus::connected, cloudAccessOn(module, facts)};
}

DeviceReachability of(const ModuleVM& module, const ModuleRoadFacts& facts) {
    // The cloud road needs the normal mode and a connected backend socket as well as cloud access,
    // so offline mode with cloud access on gives cloud false and only a direct link reaches the
    // module.
    const bool cloud = facts.mode == AppMode::normal && facts.backendUp && cloudAccessOn(module, facts);
    if (facts.direct && cloud) return DeviceReachability::localAndRemote;
    if (facts.direct) return DeviceReachability::local;
    if (cloud) return DeviceReachability::remote;
    // Demo mode answers on this device.
    if (facts.mode == AppMode::demo) return DeviceReachability::local;
    return DeviceReachability::unreachable;
}

bool awaitsFirstTry(const ModuleVM& module, const ModuleRoadFacts& facts) {
    return !facts.tried && of(module, facts) == DeviceReachability::unreachable;
}

bool isReachable(const ModuleVM& module, const ModuleRoadFacts& facts) {
    // While tried is false an unreachable module still counts as reachable, so causeOf answers
    // none then.
    return of(module, facts) != DeviceReachability::unreachable || !facts.tried;
}

NoRoadCause causeOf(const ModuleVM& module, const ModuleRoadFacts& facts) {
    // Causes are checked most telling first: offline mode wins even when the module's cloud access
    // is off too.
    if (isReachable(module, facts)) return NoRoadCause::none;
    if (facts.mode == AppMode::offline) return NoRoadCause::offlineMode;
    if (!cloudAccessOn(module, facts)) return NoRoadCause::cloudAccessOff;
    return NoRoadCause::cloudDown;
}

}  // namespace ModuleReach
