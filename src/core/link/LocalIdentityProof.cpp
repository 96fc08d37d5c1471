/*
 * Runs each local client's identity proof. On connect it stamps the probe start, arms the expiry
 * window and sends the config.get probe; every received frame then goes through processPacket,
 * which proves the socket when the claimed id matches and drops it when another module answers.
 * Changes made from timers and mismatches (client list, leases, device list) run inside
 * _hub.serializeLocalMutation, and a reconcile follows only when the change happened. Timer
 * callbacks hold the client weakly and check that it is still current, so a replaced client's
 * timer does nothing. An expired window removes the client and arms one retry timer per module in
 * the planner.
 */
#include "link/LocalIdentityProof.h"

#include <QTimer>
#include <algorithm>
#include <exception>
#include <typeinfo>

#include "link/HubRoads.h"
#include "link/LocalAuthRecovery.h"
#include "link/LocalAuthService.h"
#include "link/LocalIdentity.h"
#include "link/LocalRouteTable.h"
#include "link/LocalSocketPlanner.h"
#include "link/WebsocketAuto.h"
#include "link/WsDeviceList.h"
#include "link/WsHub.h"
#include "link/WsLocalRoad.h"
#include "platform/Clock.h"
#include "registry/Registry.h"
#include "utils/Async.h"
#include "utils/ClockTimer.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

// Ids from frames and planner keys go through this one form before they are compared or stored.
QString norm(const QString& mid) { return WsHub::normalizeHubMid(mid); }

}  // namespace

LocalIdentityProof::LocalIdentityProof(WsLocalRoad& road) : _road(road), _hub(road.hub()) {}

// The window is armed before the probe is sent. Both steps do nothing unless the socket is
// connected. The durations are reset so that a reconnect never reports the previous proof.
void LocalIdentityProof::onSocketConnected(const LocalClientPtr& client) {
    client->probeStartMs = Clock::nowMs();
    client->identityVerificationDurationMs.reset();
    client->identityVerificationSource.reset();
    _scheduleIdentityVerificationExpiryLocked(client);
    _requestLocalIdentityLocked(client);
}

// The lease is marked disconnected only for a proved client, before the flag is cleared. Clearing
// probeId makes a late probe answer go unmatched.
void LocalIdentityProof::onSocketLeftConnected(const LocalClientPtr& client) {
    cancelExpiryLocked(client);
    if (client->identityVerified) markLeaseDisconnectedLocked(client);
    client->identityVerified = false;
    client->probeId.reset();
    client->probeStartMs.reset();
    client->identityVerificationDurationMs.reset();
    client->identityVerificationSource.reset();
}

void LocalIdentityProof::_requestLocalIdentityLocked(const LocalClientPtr& client) {
    if (client->identityVerified || !client->socket ||
        client->socket->status() != WSReconnectStatus::connected)
        return;
    // The probe id is the negated generation, so generation 7 sends id -7. It stays set even when
    // the send throws, so a later answer can still match; it is cleared in processPacket or when
    // the socket leaves connected.
    client->probeId = -client->generation;
    try {
        client->socket->add(json::dumpText(LocalIdentity::identityRequest(*client->probeId)));
        LogA::d(QStringLiteral("[WS] requested local identity for %1 @ %2").arg(client->mid(), client->ip));
    } catch (const std::exception& e) {
        // Only the exception's type name is logged, not its message.
        LogA::w(QStringLiteral("[WS] local identity request failed for %1 (%2)")
                    .arg(client->mid(), QString::fromUtf8(typeid(e).name())));
    }
}

// The free is deferred to the event loop with deleteLater. The pointer is cleared, so a second
// call does nothing.
void LocalIdentityProof::cancelExpiryLocked(const LocalClientPtr& client) {
    if (!client->identityTimer) return;
    client->identityTimer->stop();
    client->identityTimer->deleteLater();
    client->identityTimer = nullptr;
}

// Any earlier timer is cancelled first, so a client has at most one window. The timer is parented
// to the road, and the weak pointer makes a freed client's timeout a no-op.
void LocalIdentityProof::_scheduleIdentityVerificationExpiryLocked(const LocalClientPtr& client) {
    cancelExpiryLocked(client);
    if (client->identityVerified || !client->socket ||
        client->socket->status() != WSReconnectStatus::connected)
        return;
    auto* timer = new ClockTimer(&_road);
    timer->setSingleShot(true);
    const std::weak_ptr<LocalClient> weak = client;
    QObject::connect(timer, &ClockTimer::timeout, &_road, [this, weak] {
        if (auto c = weak.lock()) spawn(_expireUnverifiedLocalClient(c));
    });
    client->identityTimer = timer;
    timer->start(_road.timings().identityWindow);
}

// `removed` is set through a reference by the serialized action. That is valid because the
// coroutine awaits the task inside the same scope. The action stands down for a stale or already
// proved client, cancels the window for a socket no longer connected, and re-arms the window while
// auth recovery runs for the module.
QCoro::Task<void> LocalIdentityProof::_expireUnverifiedLocalClient(LocalClientPtr client) {
    bool removed = false;
    {
        std::function<void()> action = [this, client, &removed] {
            if (!_road.isCurrent(client) || client->identityVerified) return;
            if (!client->socket || client->socket->status() != WSReconnectStatus::connected) {
                cancelExpiryLocked(client);
                return;
            }
            if (_road.authRecovery().isRecovering(client->mid())) {
                _scheduleIdentityVerificationExpiryLocked(client);  // the proof waits for the recovery
                return;
            }
            QString after;
            // For example, a probe started at 1000 and a timeout at 6200 log " after 5200ms".
            if (client->probeStartMs)
                after = QStringLiteral(" after %1ms").arg(Clock::nowMs() - *client->probeStartMs);
            LogA::w(QStringLiteral("[WS] local identity verification timed out for %1 @ %2%3")
                        .arg(client->mid(), client->ip, after));
            // The client is removed before the retry is armed; the retry's key comes from the held
            // client's id.
            _road.removeLocalClientLocked(client);
            _scheduleIdentityVerificationRetryLocked(client->mid());
            removed = true;
        };
        QCoro::Task<void> locked = _hub.serializeLocalMutation(std::move(action));
        co_await std::move(locked);
    }
    if (!removed) co_return;
    QCoro::Task<void> reconciling = _hub.reconcile();
    co_await std::move(reconciling);
}

// An armed retry is kept, so repeated expiries never push the retry later. Connectivity is
// published in either case only when a new timer is armed.
void LocalIdentityProof::_scheduleIdentityVerificationRetryLocked(const QString& midIn) {
    const QString mid = norm(midIn);
    auto& planner = _road.planner();
    if (planner.hasRetryTimer(mid)) return;
    planner.armRetryTimer(mid, _road.timings().identityRetry, [this, mid](QTimer* timer) {
        spawn(_retryAfterIdentityVerificationTimeout(mid, timer));
    });
    _road.publishLocalConnectivity(mid);
}

// The timer is followed, not kept by address: while this waits for its turn, the retry may be dropped
// and another armed, whose timer could take the freed timer's place.
QCoro::Task<void> LocalIdentityProof::_retryAfterIdentityVerificationTimeout(QString mid,
                                                                             QPointer<QTimer> timer) {
    bool again = false;
    {
        std::function<void()> action = [this, mid, timer, &again] {
            auto& planner = _road.planner();
            // A dropped or replaced retry finds its timer no longer armed, so it does nothing and
            // no reconcile follows.
            if (!planner.isArmedRetry(mid, timer.data())) return;
            planner.dropRetryTimer(mid);
            // Reconnecting is attempted only while local connections are on and the module is
            // still in the device list.
            again = _hub.localConnectionsEnabled() && _hub.devices().contains(mid);
            _road.publishLocalConnectivity(mid);
        };
        QCoro::Task<void> locked = _hub.serializeLocalMutation(std::move(action));
        co_await std::move(locked);
    }
    if (!again) co_return;
    QCoro::Task<void> reconciling = _hub.reconcile();
    co_await std::move(reconciling);
}

std::pair<bool, std::optional<PeerFrame>> LocalIdentityProof::processPacket(const LocalClientPtr& client,
                                                                            const PeerFrame& frame) {
    using namespace LocalIdentity;
    // A pushed identity is looked for first. The probe answer is read only when nothing was pushed
    // and a probe is pending, so `viaProbe` is true only for the probe answer.
    const auto probeId = client->probeId;
    // The frame's one decoding; a text that holds no object names no module.
    const Json* packet = frame.json && frame.json->is_object() ? frame.json.get() : nullptr;
    const auto pushed = packet ? localDeviceMidFromIdentityPacket(*packet) : std::nullopt;
    const auto probed = packet && !pushed && probeId
                            ? localDeviceMidFromIdentityProbeResponse(*packet, probeId)
                            : std::nullopt;
    const auto claimed = pushed ? pushed : probed;
    const bool viaProbe = !pushed && probed;
    // With no id claimed, a proved socket passes the frame on unchanged. A socket not yet proved
    // drops the frame.
    if (!claimed) {
        if (client->identityVerified) return {true, frame};
        return {false, std::nullopt};
    }
    // The claimed id is trimmed and normalized before the comparison, and the logged id is cut to
    // 128 characters. On a mismatch the socket is disposed at once and the rest of the work runs
    // serialized in _handleLocalIdentityMismatch.
    const QString actual = norm(claimed->trimmed());
    const QString expected = client->mid();
    if (actual != expected) {
        LogA::w(QStringLiteral("[WS] local identity mismatch @ %1: expected=%2 actual=%3")
                    .arg(client->ip, expected, json::cutPeerText(actual, 128)));
        if (client->socket) client->socket->dispose();
        _road.noteProblem(expected, LocalLinkProblem::otherModule);
        if (auto* auth = Registry::I().tryGet<LocalAuthService>())
            auth->noteIdentityAnswer(client->ip, actual);
        spawn(_handleLocalIdentityMismatch(actual, client, expected));
        return {false, std::nullopt};
    }
    // This runs only on the first proof. Later matching frames skip it and only pass through.
    if (!client->identityVerified) {
        client->identityVerified = true;
        cancelExpiryLocked(client);
        if (client->probeStartMs)
            client->identityVerificationDurationMs = Clock::nowMs() - *client->probeStartMs;
        client->identityVerificationSource =
            viaProbe ? QStringLiteral("config.get") : QStringLiteral("device-push");
        client->probeStartMs.reset();
        _hub.routes()._recordLocalIpLease(client->ip, expected, LocalIpLeaseSource::identity);
        // When the device entry has a different address, it is moved to this socket's address, and
        // the device list is saved without waiting.
        if (const auto entry = _hub.devices().get(expected); entry && entry->ip != client->ip) {
            _hub.devices().put(entry->copyWith(Clock::now().toUTC(), {.ip = client->ip}));
            spawn(_hub.saveDevices());
        }
        // After a reconnect (or while a fetch over the relay is still owed) the module's values
        // count as last known until its state is fetched again over this socket; marked before the
        // proved link is published.
        const bool again = _road.noteProved(expected);
        if (again || !_hub.isStateCurrent(expected))
            _hub.refetchStatesAfterReconnect(StateRoad::local, {expected});
        // Clearing logs and publishes through the route table's signal.
        _hub.routes()._clearLocalRouteSuppression(expected);
        _road.publishLocalConnectivity(expected);
        const QString duration = client->identityVerificationDurationMs
                                     ? QStringLiteral(" in %1ms").arg(*client->identityVerificationDurationMs)
                                     : QString();
        LogA::i(QStringLiteral("[WS] verified local identity %1 @ %2%3 via %4")
                    .arg(expected, client->ip, duration, *client->identityVerificationSource));
        spawn(_afterIdentityProof(client->ip, expected));
    }
    // The probe is answered, so probeId is cleared. The frame is replaced by the NotifyConfig
    // notice; an answer without object params is accepted with nothing passed on.
    if (viaProbe) {
        client->probeId.reset();
        auto note = localIdentityProbeConfigNote(*packet, probeId);
        if (!note) return {true, std::nullopt};
        return {true, PeerFrame::fromValue(std::move(*note))};
    }
    return {true, frame};
}

// Credential promotion and the token refresh are started without waiting; only the reconcile is
// awaited.
QCoro::Task<void> LocalIdentityProof::_afterIdentityProof(QString ip, QString mid) {
    if (auto* auth = Registry::I().tryGet<LocalAuthService>())
        spawn(auth->promoteLegacyCredentialsAfterIdentityVerification(ip, mid));
    spawn(_hub.refreshLocalActorToken(mid));
    QCoro::Task<void> reconciling = _hub.reconcile();
    co_await std::move(reconciling);
}

QCoro::Task<void> LocalIdentityProof::_handleLocalIdentityMismatch(QString actualMid, LocalClientPtr client,
                                                                   QString expectedMid) {
    bool handled = false;
    {
        // This stands down when the client is already gone from the list, since another path
        // removed it, and the save and reconcile are then skipped too. Otherwise the address is
        // leased to the module that answered, and that module's device entry is updated, or
        // created with mDNS detection and both times set to now.
        std::function<void()> action = [this, actualMid, client, expectedMid, &handled] {
            const auto& clients = _road.localClients();
            if (std::find(clients.begin(), clients.end(), client) == clients.end()) return;
            _road.removeLocalClientLocked(client);
            _road.authRecovery().forgetPromptWindow(expectedMid);
            _hub.routes()._recordLocalIpLease(client->ip, actualMid, LocalIpLeaseSource::identity);
            const QDateTime now = Clock::now().toUTC();
            if (const auto entry = _hub.devices().get(actualMid)) {
                _hub.devices().put(entry->copyWith(now, {.ip = client->ip}));
            } else {
                WsListEntry e;
                e.mid = actualMid;
                e.ip = client->ip;
                e.detection = Detection::mdns;
                e.firstSeen = e.lastUpdated = now;
                _hub.devices().put(std::move(e));
            }
            handled = true;
        };
        QCoro::Task<void> locked = _hub.serializeLocalMutation(std::move(action));
        co_await std::move(locked);
    }
    if (!handled) co_return;
    // The device list is saved before the reconcile runs.
    QCoro::Task<void> saving = _hub.saveDevices();
    co_await std::move(saving);
    QCoro::Task<void> reconciling = _hub.reconcile();
    co_await std::move(reconciling);
}

void LocalIdentityProof::markLeaseDisconnectedLocked(const LocalClientPtr& client) {
    _hub.routes().markIdentityLeaseDisconnected(client->ip, client->mid());
}
