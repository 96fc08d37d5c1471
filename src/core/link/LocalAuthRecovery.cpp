/*
 * Recovers the local road after a module's socket reports an auth error. handleSocketError first
 * decides, inside the hub's serialized local mutation, what evidence ties the address to the
 * module. Outside that lock it then tries the saved password and, if a prompt window is open, a
 * password dialog. Success marks the module for reconnect and reconciles the hub; failure starts a
 * cool-down for the address. _passwordRecoveries allows one recovery per module at a time,
 * _promptWindows holds the user's retries, and _authCooldownUntilMs holds the cool-downs.
 */
#include "link/LocalAuthRecovery.h"

#include <exception>

#include "link/HubRoads.h"
#include "link/LocalAuthService.h"
#include "link/LocalIdentity.h"
#include "link/LocalRouteTable.h"
#include "link/LocalSocketPlanner.h"
#include "link/WsDeviceList.h"
#include "link/WsError.h"
#include "link/WsHub.h"
#include "link/WsLocalRoad.h"
#include "models/ConfigM.h"
#include "platform/Clock.h"
#include "registry/Registry.h"
#include "utils/LogA.h"

namespace {

QString norm(const QString& mid) { return WsHub::normalizeHubMid(mid); }

}  // namespace

LocalAuthRecovery::LocalAuthRecovery(WsLocalRoad& road) : _road(road), _hub(road.hub()) {}

void LocalAuthRecovery::openPromptWindow(const QString& mid, const QString& ip) {
    // A retry lifts the address's cool-down at once, so the next socket error is not skipped.
    _authCooldownUntilMs.erase(ip);
    // Keyed by module, so a newer retry replaces an earlier window for the same module.
    _promptWindows[mid] = {ip, Clock::nowMs() + _road.timings().promptWindow.count()};
}

void LocalAuthRecovery::forgetPromptWindow(const QString& mid) { _promptWindows.erase(mid); }

void LocalAuthRecovery::forgetPromptWindowUnlessFor(const QString& mid, const QString& ip) {
    if (const auto w = _promptWindows.find(mid); w != _promptWindows.end() && w->second.ip != ip)
        _promptWindows.erase(w);
}

void LocalAuthRecovery::forgetPromptWindows() { _promptWindows.clear(); }

std::optional<QString> LocalAuthRecovery::_localAuthDeviceName(const QString& mid) const {
    const auto entry = _hub.devices().get(norm(mid));
    if (!entry || !entry->config || !entry->config->nodeName) return std::nullopt;
    const QString name = entry->config->nodeName->trimmed();
    if (name.isEmpty()) return std::nullopt;
    return name;
}

LocalAuthRecovery::LocalAuthDecision LocalAuthRecovery::_localAuthDecisionLocked(const QString& midIn,
                                                                                 const QString& ip) {
    const QString mid = norm(midIn);
    const auto entry = _hub.devices().get(mid);
    const auto client = _road.localClientFor(mid);
    // A missing entry, a missing client, or a client on another address gives the default decision
    // with both flags false.
    if (!entry || !client || client->ip != ip) return {};
    const auto lease = _hub.routes()._actionableLeaseForIp(ip);
    const bool identity = lease && lease->mid == mid && lease->source == LocalIpLeaseSource::identity;
    // Discovery evidence is either an mDNS lease of this module on the address, or the entry's own
    // address backed by fresh mDNS evidence.
    const bool discovery = (lease && lease->mid == mid && lease->source == LocalIpLeaseSource::mdns) ||
                           (entry->ip == ip && _hub.hasFreshMdnsEvidence(*entry));
    const auto window = _promptWindows.find(mid);
    const bool explicitWindow =
        window != _promptWindows.end() && window->second.ip == ip && window->second.untilMs > Clock::nowMs();
    // Any kind of evidence allows recovery, but a dialog needs an unexpired window opened for this
    // exact address.
    return {identity || discovery || explicitWindow, explicitWindow};
}

QCoro::Task<void> LocalAuthRecovery::handleSocketError(QString errorText, int64_t generation, QString ip,
                                                       QString midIn) {
    if (!isLocalWebSocketAuthError(errorText) || !_road.isCurrentLocalGeneration(midIn, generation, ip))
        co_return;
    // Shared so the lambda run by serializeLocalMutation can fill the decision and the coroutine
    // can read it afterwards.
    auto decision = std::make_shared<LocalAuthDecision>();
    {
        std::function<void()> action = [this, decision, midIn, generation, ip] {
            // The generation is checked again inside the lock because the socket may have been
            // replaced while waiting. A stale one leaves both flags false.
            if (!_road.isCurrentLocalGeneration(midIn, generation, ip)) return;
            _hub.routes()._pruneExpiredLocalIpLeases();
            *decision = _localAuthDecisionLocked(midIn, ip);
        };
        QCoro::Task<void> locked = _hub.serializeLocalMutation(std::move(action));
        co_await std::move(locked);
    }
    if (!decision->recoveryAllowed && !decision->promptAllowed) {
        LogA::d(QStringLiteral("[WS] skipping local auth recovery without current MID evidence for %1 @ %2")
                    .arg(midIn, ip));
        co_return;
    }
    const QString mid = norm(midIn);
    // Errors that arrive while a recovery for the module runs are dropped, and so are errors for
    // an address still cooling down.
    if (_passwordRecoveries.contains(mid)) co_return;
    if (const auto cool = _authCooldownUntilMs.find(ip);
        cool != _authCooldownUntilMs.end() && cool->second > Clock::nowMs())
        co_return;
    _passwordRecoveries.insert(mid);
    auto* auth = Registry::I().tryGet<LocalAuthService>();
    // Without the auth service, the module's guard is released at once so that later errors can
    // try again.
    if (!auth) {
        _passwordRecoveries.remove(mid);
        co_return;
    }
    bool unlocked = false;
    try {
        if (decision->recoveryAllowed) {
            QCoro::Task<bool> saved = auth->refreshTokenFromSavedPassword(ip, mid);
            unlocked = co_await std::move(saved);
        }
        if (!unlocked && decision->promptAllowed) {
            // Erased before the await, so a later error for this module needs a new user retry
            // before another dialog can show.
            _promptWindows.erase(mid);  // one dialog per window
            QCoro::Task<bool> asked =
                auth->_passwordDialog(ip, mid, _localAuthDeviceName(mid).value_or(QString()));
            unlocked = co_await std::move(asked);
        }
    } catch (...) {
        LogA::w(QStringLiteral("[WS] local auth recovery failed for %1 @ %2 (%3)")
                    .arg(mid, ip, wsFailureClassOf(std::current_exception())));
        unlocked = false;
    }
    if (unlocked) {
        _authCooldownUntilMs.erase(ip);
        bool marked = false;
        {
            // A reconnect is marked only if the same socket is still current, the module is shown,
            // its resolved route still points at this address, and no other module owns that
            // route.
            std::function<void()> action = [this, mid, generation, ip, &marked] {
                if (!_road.isCurrentLocalGeneration(mid, generation, ip)) return;
                const auto entry = _hub.devices().get(mid);
                const auto route = entry ? _hub.resolveLocalRoute(*entry) : std::nullopt;
                if (!entry || entry->show != true || !route || route->ip.isEmpty() || route->ip != ip) return;
                if (_hub.routes()._conflictingRouteOwner(mid, *route)) return;
                _road.planner().markForReconnect(mid);
                marked = true;
            };
            QCoro::Task<void> locked = _hub.serializeLocalMutation(std::move(action));
            co_await std::move(locked);
        }
        // reconcile runs only when a reconnect was marked, and after the serialized mutation has
        // finished.
        if (marked) {
            QCoro::Task<void> reconciling = _hub.reconcile();
            co_await std::move(reconciling);
        }
    } else {
        // The cool-down belongs to the address, so errors from any module on it are skipped until
        // it ends, unless openPromptWindow lifts it first.
        _authCooldownUntilMs[ip] = Clock::nowMs() + _road.timings().authCooldown.count();
    }
    // Releases the module's guard so that a later error can start a new recovery.
    _passwordRecoveries.remove(mid);
}
