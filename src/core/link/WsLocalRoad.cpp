#include "link/WsLocalRoad.h"

#include <QTimer>
#include <algorithm>
#include <exception>
#include <typeinfo>

#include "models/ConfigM.h"
#include "platform/Clock.h"
#include "registry/Registry.h"
#include "link/LocalAuthService.h"
#include "link/LocalIdentity.h"
#include "link/WebsocketAuto.h"
#include "link/WsError.h"
#include "link/WsHub.h"
#include "utils/Async.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kPingInterval = 15s;
constexpr auto kConnectTimeout = 5s;
constexpr auto kMaxRetryInterval = 60s;
constexpr auto kRetryBackoffAfter = 60s;
constexpr int64_t kFastRetryWindowMs = 60000;

QString norm(const QString& mid) { return WsHub::normalizeHubMid(mid); }

LocalAuthService* availableLocalAuthService() { return Registry::I().tryGet<LocalAuthService>(); }

QCoro::Task<void> explicitRetryScan(WsHub* hub) {
    try {
        co_await hub->triggerMdnsScan();
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[WS] explicit-retry mDNS scan failed (%1)")
                    .arg(QString::fromUtf8(typeid(e).name())));
    }
}

QString errorClassOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const WsError& e) {
        return e.className();
    } catch (const StartupTimeoutError&) {
        return QStringLiteral("timeout");
    } catch (...) {
        return QStringLiteral("other");
    }
}

}  // namespace

QString phoneDirectConnectionStateText(PhoneDirectConnectionState state) {
    switch (state) {
        case PhoneDirectConnectionState::connected:
            return QStringLiteral("PhoneDirectConnectionState.connected");
        case PhoneDirectConnectionState::reconnecting:
            return QStringLiteral("PhoneDirectConnectionState.reconnecting");
        case PhoneDirectConnectionState::unavailable:
            return QStringLiteral("PhoneDirectConnectionState.unavailable");
    }
    return QStringLiteral("PhoneDirectConnectionState.unavailable");
}

QString WsLocalRoad::LocalClient::mid() const { return norm(id); }

QString WsLocalRoad::LocalClient::toString() const {
    const QString status = socket ? wsReconnectStatusText(socket->status()) : QStringLiteral("none");
    return QStringLiteral("_LocalClient{ip:%1, id:%2, generation:%3, ws:%4}")
        .arg(ip, id)
        .arg(generation)
        .arg(status);
}

WsLocalRoad::ms WsLocalRoad::LocalPreparationBackoff::takeDelay(int64_t nowMs) {
    if (nowMs - firstFailureMs < kFastRetryWindowMs) return ms(5000);
    const ms delay = nextDelay;
    nextDelay = std::min<ms>(nextDelay * 2, kMaxRetryInterval);
    return delay;
}

WsLocalRoad::WsLocalRoad(WsHub& hub, QObject* parent) : QObject(parent), _hub(hub) {
    LocalRouteVerifier::set(this);
}

WsLocalRoad::~WsLocalRoad() {
    if (LocalRouteVerifier::current() == this) LocalRouteVerifier::set(nullptr);
    if (_hub.localRoad() == this) _hub.setLocalRoad(nullptr);
    for (const auto& c : _clients) {
        if (c->identityTimer) c->identityTimer->deleteLater();
        if (c->socket) c->socket->dispose();
    }
}

// --- link state ----------------------------------------------------------------------------------

WsLocalRoad::ClientPtr WsLocalRoad::_localClientFor(const QString& mid) const {
    const auto it = _clientByMid.find(norm(mid));
    return it == _clientByMid.end() ? nullptr : it->second;
}

WsLocalRoad::ClientPtr WsLocalRoad::_verifiedLocalClientFor(const QString& mid) const {
    auto c = _localClientFor(mid);
    if (!c || !c->identityVerified || !c->socket || c->socket->status() != WSReconnectStatus::connected)
        return nullptr;
    return c;
}

std::optional<QString> WsLocalRoad::verifiedLocalIpFor(const QString& mid) const {
    const auto c = _verifiedLocalClientFor(mid);
    if (!c) return std::nullopt;
    const QString ip = c->ip.trimmed();
    if (ip.isEmpty()) return std::nullopt;
    return ip;
}

WebsocketAuto* WsLocalRoad::verifiedLocalWebSocketFor(const QString& mid) const {
    const auto c = _verifiedLocalClientFor(mid);
    return c ? c->socket : nullptr;
}

std::optional<WSReconnectStatus> WsLocalRoad::localConnectionStatusFor(const QString& mid) const {
    const auto c = _localClientFor(mid);
    if (!c || !c->socket) return std::nullopt;
    const auto status = c->socket->status();
    if (status == WSReconnectStatus::connected && !c->identityVerified) return WSReconnectStatus::connecting;
    return status;
}

bool WsLocalRoad::isLocalConnected(const QString& mid) const {
    return localConnectionStatusFor(mid) == WSReconnectStatus::connected;
}

PhoneDirectConnectionState WsLocalRoad::phoneDirectConnectionStateFor(const QString& mid) const {
    const auto status = localConnectionStatusFor(mid);
    if (status == WSReconnectStatus::connected) return PhoneDirectConnectionState::connected;
    if (status == WSReconnectStatus::connecting || status == WSReconnectStatus::disconnected)
        return PhoneDirectConnectionState::reconnecting;
    const QString m = norm(mid);
    if (_pending.count(m) || _retryTimers.count(m) || _hub.routes().suppressionFor(m))
        return PhoneDirectConnectionState::reconnecting;
    return PhoneDirectConnectionState::unavailable;
}

WsLocalRoad::Snapshot WsLocalRoad::_localConnectivitySnapshot(const QString& mid) const {
    return {phoneDirectConnectionStateFor(mid), localConnectionStatusFor(mid)};
}

void WsLocalRoad::publishLocalConnectivity(const QString& midIn) {
    const QString mid = norm(midIn);
    const Snapshot now = _localConnectivitySnapshot(mid);
    const auto it = _published.find(mid);
    if (it != _published.end() && it->second == now) return;
    _published[mid] = now;
    ++_globalRevision;
    auto& rev = _revisions[mid];
    if (!rev) rev = std::make_unique<ConnectivityRevision>();
    rev->bump();
    Q_EMIT _hub.connectivityRevisionChanged(_globalRevision);
}

ConnectivityRevision* WsLocalRoad::localConnectivityRevisionFor(const QString& midIn) {
    const QString mid = norm(midIn);
    if (!_published.count(mid)) _published[mid] = _localConnectivitySnapshot(mid);
    auto& rev = _revisions[mid];
    if (!rev) rev = std::make_unique<ConnectivityRevision>();
    return rev.get();
}

// --- planning ------------------------------------------------------------------------------------

std::optional<LocalRouteCandidate> WsLocalRoad::_routeFor(const QString& mid) const {
    const auto entry = _hub.devices().get(mid);
    if (!entry) return std::nullopt;
    return _hub._resolveLocalRouteLocked(*entry);
}

int WsLocalRoad::_localConnectionPriority(const WsListEntry& entry) const {
    if (_hub._hasFreshMdnsEvidence(entry)) return 0;
    if (entry.configuredManualIp()) return 1;
    if (_hub.localNetworkTopology().contains(entry.ip)) return 2;
    return 3;
}

bool WsLocalRoad::_shouldConnect(const WsListEntry& entry,
                                 const std::optional<LocalRouteCandidate>& candidate) const {
    if (entry.show != true) return false;
    const auto route = candidate ? candidate : _hub._resolveLocalRouteLocked(entry);
    return route && !route->ip.isEmpty();
}

bool WsLocalRoad::_shouldKeepLocalClient(const WsListEntry& entry, const LocalClient& client) const {
    const auto route = _hub._resolveLocalRouteLocked(entry);
    if (_shouldConnect(entry, route) && route->ip == client.ip) return true;
    return client.identityVerified && client.socket &&
           client.socket->status() == WSReconnectStatus::connected;
}

bool WsLocalRoad::_takeRouteLocked(const QString& mid) {
    const auto route = _routeFor(mid);
    if (!route) return false;
    if (const auto owner = _hub.routes()._conflictingRouteOwner(mid, *route)) {
        _hub.routes()._setLocalRouteSuppression(mid, *route, *owner);
        return false;
    }
    _removeSuppression(mid);
    return true;
}

void WsLocalRoad::_removeSuppression(const QString& mid) {
    // Clearing logs and publishes through the route table's signal.
    _hub.routes()._clearLocalRouteSuppression(mid);
}

std::vector<WsLocalRoad::PreparationPtr> WsLocalRoad::_planReconcileLocked() {
    auto& routes = _hub.routes();
    routes._pruneExpiredLocalIpLeases();
    std::vector<PreparationPtr> fresh;

    std::vector<WsListEntry> entries = _hub.devices().entries();
    std::vector<std::pair<int, WsListEntry>> ordered;
    ordered.reserve(entries.size());
    for (auto& e : entries) ordered.emplace_back(_localConnectionPriority(e), std::move(e));
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.mid < b.second.mid;
    });

    for (const auto& [priority, entry] : ordered) {
        const QString mid = norm(entry.mid);
        if (!_hub.devices().contains(mid)) continue;
        const auto route = _hub._resolveLocalRouteLocked(entry);
        const auto client = _localClientFor(mid);
        const bool keepClient = client && _shouldKeepLocalClient(entry, *client);
        const bool wanted = entry.show == true ? ((route && !route->ip.isEmpty()) || keepClient) : keepClient;
        const bool marked = _reconnectMarks.remove(mid);

        if (!wanted || !route) {
            _promptWindows.erase(mid);
            _removeSuppression(mid);
            _cancelLocalPreparationLocked(mid);
            if (client) _removeLocalClientLocked(client);
            continue;
        }
        const QString address = route->ip;
        const auto owner = routes._conflictingRouteOwner(mid, *route);
        if (!owner) {
            _removeSuppression(mid);
            if (const auto p = _pending.find(mid);
                p != _pending.end() && (p->second->ip != address || marked))
                _cancelLocalPreparationLocked(mid);
            if (const auto w = _promptWindows.find(mid); w != _promptWindows.end() && w->second.ip != address)
                _promptWindows.erase(w);
            if (client && (client->ip != address || marked)) _removeLocalClientLocked(client);
            if (!_localClientFor(mid) && !_pending.count(mid) && !_retryTimers.count(mid)) {
                auto prep = std::make_shared<const LocalConnectPreparation>(
                    LocalConnectPreparation{address, mid, _hub.localEnablementGeneration()});
                _pending[mid] = prep;
                fresh.push_back(prep);
                publishLocalConnectivity(mid);
            }
        } else {
            routes._setLocalRouteSuppression(mid, *route, *owner);
            _promptWindows.erase(mid);
            _cancelLocalPreparationLocked(mid);
            if (client && !client->identityVerified) _removeLocalClientLocked(client);
        }
    }

    const auto clients = _clients;
    for (const auto& client : clients) {
        const QString mid = client->mid();
        const auto entry = _hub.devices().get(mid);
        const auto route = entry ? _hub._resolveLocalRouteLocked(*entry) : std::nullopt;
        if (!entry || !route) {
            _removeLocalClientLocked(client);
            continue;
        }
        const auto owner = routes._conflictingRouteOwner(mid, *route);
        if (owner) routes._setLocalRouteSuppression(mid, *route, *owner);
        if (_shouldKeepLocalClient(*entry, *client)) {
            if (client->ip != route->ip || owner) _removeLocalClientLocked(client);
        } else {
            _removeLocalClientLocked(client);
        }
    }

    QStringList stale;
    for (const auto& [mid, prep] : _pending) {
        const auto entry = _hub.devices().get(mid);
        const auto route = entry ? _hub._resolveLocalRouteLocked(*entry) : std::nullopt;
        const auto owner = route ? routes._conflictingRouteOwner(mid, *route) : std::nullopt;
        if (owner) routes._setLocalRouteSuppression(mid, *route, *owner);
        const bool keep = entry && entry->show == true && route && !route->ip.isEmpty() &&
                          route->ip == prep->ip && !owner &&
                          prep->generation == _hub.localEnablementGeneration();
        if (!keep) stale << mid;
    }
    for (const QString& mid : stale) _cancelLocalPreparationLocked(mid);

    for (auto it = _reconnectMarks.begin(); it != _reconnectMarks.end();)
        it = _hub.devices().contains(*it) ? std::next(it) : _reconnectMarks.erase(it);
    routes.retainSuppressions([this](const QString& mid) { return _hub.devices().contains(mid); });
    return fresh;
}

QCoro::Task<void> WsLocalRoad::reconcile(std::optional<int> expectedMdnsGeneration) {
    auto plan = std::make_shared<std::vector<PreparationPtr>>();
    {
        std::function<void()> action = [this, plan, expectedMdnsGeneration] {
            if (!_hub.localConnectionsEnabled()) return;
            if (expectedMdnsGeneration &&
                (!_hub.scanningEnabled() || _hub.scanGeneration() != *expectedMdnsGeneration))
                return;
            *plan = _planReconcileLocked();
        };
        QCoro::Task<void> locked = _hub._serializeLocalMutation(std::move(action));
        co_await std::move(locked);
    }
    QCoro::Task<void> running = _runLocalPreparations(std::move(*plan));
    co_await std::move(running);
}

// --- preparation and installation ----------------------------------------------------------------

QCoro::Task<void> WsLocalRoad::_runLocalPreparations(std::vector<PreparationPtr> preparations) {
    if (preparations.empty()) co_return;
    auto queue = std::make_shared<std::vector<PreparationPtr>>(std::move(preparations));
    std::reverse(queue->begin(), queue->end());  // taken from the back, in plan order
    const int workers = std::min<int>(_timings.preparationWorkers, static_cast<int>(queue->size()));
    std::vector<QCoro::Task<void>> running;
    for (int i = 0; i < workers; ++i) running.push_back(_preparationWorker(queue));
    for (auto& task : running) co_await std::move(task);
}

QCoro::Task<void> WsLocalRoad::_preparationWorker(std::shared_ptr<std::vector<PreparationPtr>> queue) {
    while (!queue->empty()) {
        PreparationPtr next = queue->back();
        queue->pop_back();
        QCoro::Task<void> one = _prepareAndInstallLocal(std::move(next));
        co_await std::move(one);
    }
}

QCoro::Task<void> WsLocalRoad::_prepareAuth(std::shared_ptr<std::pair<QString, QMap<QString, QString>>> out,
                                            QString url, QString ip, QString mid) {
    auto* auth = availableLocalAuthService();
    if (!auth) {
        *out = {url, {}};
        co_return;
    }
    QCoro::Task<LocalWebSocketAuth> prepared = auth->prepareWebSocketAuth(url, ip, mid);
    const LocalWebSocketAuth result = co_await std::move(prepared);
    *out = {result.url, result.headers};
}

bool WsLocalRoad::_installConditionsHold(const LocalConnectPreparation& p) const {
    if (!_hub.localConnectionsEnabled() || p.generation != _hub.localEnablementGeneration()) return false;
    const auto entry = _hub.devices().get(p.mid);
    if (!entry || entry->show != true) return false;
    const auto route = _hub._resolveLocalRouteLocked(*entry);
    return route && !route->ip.isEmpty() && route->ip == p.ip;
}

QCoro::Task<void> WsLocalRoad::_prepareAndInstallLocal(PreparationPtr preparation) {
    const QString mid = preparation->mid;
    const QString ip = preparation->ip;
    LogA::i(QStringLiteral("preparing local client ") + mid);
    std::exception_ptr failure;
    try {
        auto prepared = std::make_shared<std::pair<QString, QMap<QString, QString>>>();
        QCoro::Task<void> auth = _prepareAuth(prepared, QStringLiteral("ws://%1/ws").arg(ip), ip, mid);
        const QString what = QStringLiteral("Local auth preparation");
        QCoro::Task<void> bounded = awaitWithin(std::move(auth), _timings.preparationTimeout, what);
        co_await std::move(bounded);
        {
            std::function<void()> action = [this, preparation, prepared] {
                const QString m = preparation->mid;
                const auto current = _pending.find(m);
                const bool stillPending = current != _pending.end() && current->second == preparation;
                if (!stillPending || !_installConditionsHold(*preparation) || _localClientFor(m)) {
                    _cancelLocalPreparationLocked(m);
                    return;
                }
                if (!_takeRouteLocked(m)) {
                    _cancelLocalPreparationLocked(m);
                    return;
                }
                _cancelLocalPreparationLocked(m, false);
                _backoffs.erase(m);
                _installPreparedLocalLocked(prepared->second, preparation->ip, m, prepared->first);
                publishLocalConnectivity(m);
            };
            QCoro::Task<void> locked = _hub._serializeLocalMutation(std::move(action));
            co_await std::move(locked);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    try {
        std::rethrow_exception(failure);
    } catch (const StartupTimeoutError&) {
        LogA::w(QStringLiteral("[WS] local auth preparation timed out for ") + mid);
    } catch (...) {
        LogA::w(
            QStringLiteral("[WS] local auth preparation failed for %1 (%2)").arg(mid, errorClassOf(failure)));
    }
    QCoro::Task<void> retry = _scheduleLocalPreparationRetry(preparation);
    co_await std::move(retry);
}

void WsLocalRoad::_installPreparedLocalLocked(const QMap<QString, QString>& headers, const QString& ipIn,
                                              const QString& midIn, const QString& url) {
    auto& routes = _hub.routes();
    const QString mid = norm(midIn);
    const QString ip = ipIn;
    const LocalRouteCandidate candidate{ip, LocalRouteSource::lastKnown, {}};
    if (const auto owner = routes._conflictingRouteOwner(mid, candidate)) {
        routes._setLocalRouteSuppression(mid, candidate, *owner);
        return;
    }
    const auto clients = _clients;
    for (const auto& other : clients) {
        if (other->ip != ip || other->mid() == mid) continue;
        if (other->identityVerified) {
            routes._recordLocalIpLease(ip, other->mid(), LocalIpLeaseSource::identity);
            if (const auto owner = routes._conflictingRouteOwner(mid, candidate))
                routes._setLocalRouteSuppression(mid, candidate, *owner);
            return;
        }
        const auto lease = routes._actionableLeaseForIp(ip);
        if (lease && lease->mid == mid) {
            _removeLocalClientLocked(other);
            continue;
        }
        return;
    }

    auto client = std::make_shared<LocalClient>();
    client->ip = ip;
    client->id = mid;
    client->generation = ++_clientGeneration;
    const std::weak_ptr<LocalClient> weak = client;
    WebsocketAuto::Options o;
    o.url = url;
    o.connectTimeout = kConnectTimeout;
    o.route = ConnectionRoute::localWs;
    o.headers = headers;
    o.pingInterval = kPingInterval;
    o.useTextPing = true;
    o.diagnosticMid = mid;
    o.maxRetryInterval = kMaxRetryInterval;
    o.retryBackoffAfter = kRetryBackoffAfter;
    o.onStatus = [this, weak](WSReconnectStatus s) { _onStatus(weak, s); };
    o.onData = [this, weak](const WebsocketAuto::Message& m) {
        if (m.isText) _onData(weak, m.text);
    };
    o.onError = [this, weak, generation = client->generation, ip, mid, url](const WsError& e) {
        LogA::d(QStringLiteral("ws %1 error=%2").arg(WebsocketAuto::_logUrl(url), e.className()));
        const auto c = weak.lock();
        if (!c || !_isCurrent(c)) return;
        spawn(_handleLocalWebSocketError(e.text(), generation, ip, mid));
    };
    client->socket = new WebsocketAuto(std::move(o), this);
    _clientByMid[mid] = client;
    _clients.push_back(client);
    publishLocalConnectivity(mid);
    // The socket may already have connected while it was being made.
    if (client->socket->status() == WSReconnectStatus::connected)
        _onStatus(weak, WSReconnectStatus::connected);
}

bool WsLocalRoad::_isCurrent(const ClientPtr& client) const {
    const auto it = _clientByMid.find(client->mid());
    return it != _clientByMid.end() && it->second == client;
}

void WsLocalRoad::_onStatus(const std::weak_ptr<LocalClient>& weak, WSReconnectStatus status) {
    const auto client = weak.lock();
    if (!client || !_isCurrent(client)) return;
    if (status == WSReconnectStatus::connected) {
        client->probeStartMs = Clock::nowMs();
        client->identityVerificationDurationMs.reset();
        client->identityVerificationSource.reset();
        _scheduleIdentityVerificationExpiryLocked(client);
        _requestLocalIdentityLocked(client);
    } else {
        _cancelIdentityVerificationExpiryLocked(client);
        if (client->identityVerified) _markIdentityLeaseDisconnectedLocked(client);
        client->identityVerified = false;
        client->probeId.reset();
        client->probeStartMs.reset();
        client->identityVerificationDurationMs.reset();
        client->identityVerificationSource.reset();
    }
    publishLocalConnectivity(client->mid());
    if (status == WSReconnectStatus::connected)
        LogA::i(QStringLiteral("[WS] local %1 connected").arg(client->mid()));
}

void WsLocalRoad::_onData(const std::weak_ptr<LocalClient>& weak, const QString& text) {
    const auto client = weak.lock();
    if (!client || !_isCurrent(client)) return;
    const auto [accepted, passOn] = _processLocalPacketIdentity(client, text);
    if (!accepted || !passOn || !client->socket) return;
    spawn(_hub.routePacket(*passOn, true, WebsocketAuto::_logUrl(client->socket->url())));
}

void WsLocalRoad::_removeLocalClientLocked(const ClientPtr& client) {
    const auto at = std::find(_clients.begin(), _clients.end(), client);
    if (at == _clients.end()) return;
    if (client->identityVerified) _markIdentityLeaseDisconnectedLocked(client);
    _cancelIdentityVerificationExpiryLocked(client);
    if (client->socket) {
        client->socket->dispose();
        client->socket->deleteLater();
        client->socket = nullptr;
    }
    if (_isCurrent(client)) _clientByMid.erase(client->mid());
    _clients.erase(std::find(_clients.begin(), _clients.end(), client));
    publishLocalConnectivity(client->mid());
}

void WsLocalRoad::_dropRetryTimer(const QString& mid) {
    const auto it = _retryTimers.find(mid);
    if (it == _retryTimers.end()) return;
    it->second->stop();
    it->second->deleteLater();
    _retryTimers.erase(it);
}

void WsLocalRoad::_armRetryTimer(const QString& mid, ms delay, std::function<void(QTimer*)> onFire) {
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [timer, onFire = std::move(onFire)] { onFire(timer); });
    _retryTimers[mid] = timer;
    timer->start(delay);
}

void WsLocalRoad::_cancelLocalPreparationLocked(const QString& mid, bool publish) {
    const bool hadPreparation = _pending.erase(mid) > 0;
    const bool hadTimer = _retryTimers.count(mid) > 0;
    _dropRetryTimer(mid);
    _backoffs.erase(mid);
    if ((hadPreparation || hadTimer) && publish) publishLocalConnectivity(mid);
}

QCoro::Task<void> WsLocalRoad::_scheduleLocalPreparationRetry(PreparationPtr preparation) {
    {
        std::function<void()> action = [this, preparation] {
            const QString mid = preparation->mid;
            const auto current = _pending.find(mid);
            if (current == _pending.end() || current->second != preparation) return;
            if (!_installConditionsHold(*preparation)) {
                _cancelLocalPreparationLocked(mid);
                return;
            }
            if (!_takeRouteLocked(mid)) {
                _cancelLocalPreparationLocked(mid);
                return;
            }
            if (_retryTimers.count(mid)) return;
            auto& backoff =
                _backoffs.try_emplace(mid, LocalPreparationBackoff{Clock::nowMs(), ms(10000)}).first->second;
            _armRetryTimer(mid, backoff.takeDelay(Clock::nowMs()), [this, preparation](QTimer* timer) {
                spawn(_retryLocalPreparation(preparation, timer));
            });
        };
        QCoro::Task<void> locked = _hub._serializeLocalMutation(std::move(action));
        co_await std::move(locked);
    }
}

QCoro::Task<void> WsLocalRoad::_retryLocalPreparation(PreparationPtr preparation, QTimer* timer) {
    bool proceed = false;
    {
        std::function<void()> action = [this, preparation, timer, &proceed] {
            const QString mid = preparation->mid;
            const auto current = _pending.find(mid);
            const auto armed = _retryTimers.find(mid);
            if (current == _pending.end() || current->second != preparation || armed == _retryTimers.end() ||
                armed->second != timer)
                return;
            _pending.erase(current);
            _dropRetryTimer(mid);  // the back-off stays
            if (!_installConditionsHold(*preparation)) {
                publishLocalConnectivity(mid);
                return;
            }
            if (!_takeRouteLocked(mid)) return;
            proceed = true;
        };
        QCoro::Task<void> locked = _hub._serializeLocalMutation(std::move(action));
        co_await std::move(locked);
    }
    if (!proceed) co_return;
    co_await _hub._reconcile();
    const QString mid = preparation->mid;
    {
        std::function<void()> action = [this, mid] { publishLocalConnectivity(mid); };
        QCoro::Task<void> locked = _hub._serializeLocalMutation(std::move(action));
        co_await std::move(locked);
    }
}

QCoro::Task<void> WsLocalRoad::resetLocalRetryBackoffs(QStringList mids) {
    {
        std::function<void()> action = [this, mids] {
            QStringList touched;
            for (const QString& raw : mids) {
                const QString mid = norm(raw);
                _backoffs.erase(mid);
                if (!_retryTimers.count(mid)) continue;
                _dropRetryTimer(mid);
                _pending.erase(mid);
                touched << mid;
            }
            for (const QString& mid : touched) publishLocalConnectivity(mid);
        };
        QCoro::Task<void> locked = _hub._serializeLocalMutation(std::move(action));
        co_await std::move(locked);
    }
}

bool WsLocalRoad::_isCurrentLocalGeneration(const QString& mid, int64_t generation, const QString& ip) const {
    const auto c = _localClientFor(mid);
    return c && c->generation == generation && c->ip == ip;
}

void WsLocalRoad::nudgeLocalSocket(const QString& mid) {
    if (const auto c = _localClientFor(mid); c && c->socket) c->socket->nudgeConnection(true);
}

void WsLocalRoad::nudgeAllLocalSockets() {
    const auto clients = _clients;
    for (const auto& c : clients)
        if (c->socket) c->socket->nudgeConnection(true);
}

void WsLocalRoad::closeAllLocked() {
    QSet<QString> mids;
    for (const auto& [mid, p] : _pending) mids.insert(mid);
    for (const auto& [mid, t] : _retryTimers) mids.insert(mid);
    for (const QString& mid : mids) _cancelLocalPreparationLocked(mid);
    _reconnectMarks.clear();
    _backoffs.clear();
    _promptWindows.clear();
    LogA::i(QStringLiteral("WsHub.closeLocal: disposing %1 local connections").arg(_clients.size()));
    const auto clients = _clients;
    for (const auto& c : clients) _removeLocalClientLocked(c);
}

void WsLocalRoad::forgetPromptWindows() { _promptWindows.clear(); }

QStringList WsLocalRoad::localClientMids() const {
    QStringList mids;
    for (const auto& c : _clients) mids << c->id;
    return mids;
}

QCoro::Task<void> WsLocalRoad::retryLocalConnection(QString midIn) {
    const QString mid = norm(midIn);
    if (!_hub.devices().contains(mid)) co_return;
    _hub._enableLocalConnections();
    QCoro::Task<void> topology = _hub._refreshLocalNetworkTopology();
    co_await std::move(topology);
    const QStringList mids{mid};
    QCoro::Task<void> reset = resetLocalRetryBackoffs(mids);
    co_await std::move(reset);
    {
        std::function<void()> action = [this, mid] {
            const auto route = _routeFor(mid);
            if (!route || route->ip.isEmpty() || !_takeRouteLocked(mid)) return;
            _authCooldownUntilMs.erase(route->ip);
            _promptWindows[mid] = {route->ip, Clock::nowMs() + _timings.promptWindow.count()};
        };
        QCoro::Task<void> locked = _hub._serializeLocalMutation(std::move(action));
        co_await std::move(locked);
    }
    nudgeLocalSocket(mid);
    co_await _hub._reconcile();
    spawn(explicitRetryScan(&_hub));
}

// --- identity proof ------------------------------------------------------------------------------

void WsLocalRoad::_requestLocalIdentityLocked(const ClientPtr& client) {
    if (client->identityVerified || !client->socket ||
        client->socket->status() != WSReconnectStatus::connected)
        return;
    client->probeId = -client->generation;
    try {
        client->socket->add(json::dumpText(LocalIdentity::identityRequest(*client->probeId)));
        LogA::d(QStringLiteral("[WS] requested local identity for %1 @ %2").arg(client->mid(), client->ip));
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[WS] local identity request failed for %1 (%2)")
                    .arg(client->mid(), QString::fromUtf8(typeid(e).name())));
    }
}

void WsLocalRoad::_cancelIdentityVerificationExpiryLocked(const ClientPtr& client) {
    if (!client->identityTimer) return;
    client->identityTimer->stop();
    client->identityTimer->deleteLater();
    client->identityTimer = nullptr;
}

void WsLocalRoad::_scheduleIdentityVerificationExpiryLocked(const ClientPtr& client) {
    _cancelIdentityVerificationExpiryLocked(client);
    if (client->identityVerified || !client->socket ||
        client->socket->status() != WSReconnectStatus::connected)
        return;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    const std::weak_ptr<LocalClient> weak = client;
    connect(timer, &QTimer::timeout, this, [this, weak] {
        if (auto c = weak.lock()) spawn(_expireUnverifiedLocalClient(c));
    });
    client->identityTimer = timer;
    timer->start(_timings.identityWindow);
}

QCoro::Task<void> WsLocalRoad::_expireUnverifiedLocalClient(ClientPtr client) {
    bool removed = false;
    {
        std::function<void()> action = [this, client, &removed] {
            if (!_isCurrent(client) || client->identityVerified) return;
            if (!client->socket || client->socket->status() != WSReconnectStatus::connected) {
                _cancelIdentityVerificationExpiryLocked(client);
                return;
            }
            if (_passwordRecoveries.contains(client->mid())) {
                _scheduleIdentityVerificationExpiryLocked(client);  // the proof waits for the recovery
                return;
            }
            QString after;
            if (client->probeStartMs)
                after = QStringLiteral(" after %1ms").arg(Clock::nowMs() - *client->probeStartMs);
            LogA::w(QStringLiteral("[WS] local identity verification timed out for %1 @ %2%3")
                        .arg(client->mid(), client->ip, after));
            _removeLocalClientLocked(client);
            _scheduleIdentityVerificationRetryLocked(client->mid());
            removed = true;
        };
        QCoro::Task<void> locked = _hub._serializeLocalMutation(std::move(action));
        co_await std::move(locked);
    }
    if (removed) co_await _hub._reconcile();
}

void WsLocalRoad::_scheduleIdentityVerificationRetryLocked(const QString& midIn) {
    const QString mid = norm(midIn);
    if (_retryTimers.count(mid)) return;
    _armRetryTimer(mid, _timings.identityRetry,
                   [this, mid](QTimer* timer) { spawn(_retryAfterIdentityVerificationTimeout(mid, timer)); });
    publishLocalConnectivity(mid);
}

QCoro::Task<void> WsLocalRoad::_retryAfterIdentityVerificationTimeout(QString mid, QTimer* timer) {
    bool again = false;
    {
        std::function<void()> action = [this, mid, timer, &again] {
            const auto armed = _retryTimers.find(mid);
            if (armed == _retryTimers.end() || armed->second != timer) return;
            _dropRetryTimer(mid);
            again = _hub.localConnectionsEnabled() && _hub.devices().contains(mid);
            publishLocalConnectivity(mid);
        };
        QCoro::Task<void> locked = _hub._serializeLocalMutation(std::move(action));
        co_await std::move(locked);
    }
    if (again) co_await _hub._reconcile();
}

std::pair<bool, std::optional<QString>> WsLocalRoad::_processLocalPacketIdentity(const ClientPtr& client,
                                                                                 const QString& message) {
    using namespace LocalIdentity;
    const auto probeId = client->probeId;
    const Json text = json::toStd(message);
    const auto pushed = localDeviceMidFromIdentityPacket(text);
    const auto probed = localDeviceMidFromIdentityProbeResponse(text, probeId);
    const auto claimed = pushed ? pushed : probed;
    const bool viaProbe = !pushed && probed;
    if (!claimed) {
        if (client->identityVerified) return {true, message};
        return {false, std::nullopt};
    }
    const QString actual = norm(claimed->trimmed());
    const QString expected = client->mid();
    if (actual != expected) {
        LogA::w(QStringLiteral("[WS] local identity mismatch @ %1: expected=%2 actual=%3")
                    .arg(client->ip, expected, actual));
        if (client->socket) client->socket->dispose();
        if (auto* auth = availableLocalAuthService()) auth->noteIdentityAnswer(client->ip, actual);
        spawn(_handleLocalIdentityMismatch(actual, client, expected));
        return {false, std::nullopt};
    }
    if (!client->identityVerified) {
        client->identityVerified = true;
        _cancelIdentityVerificationExpiryLocked(client);
        if (client->probeStartMs)
            client->identityVerificationDurationMs = Clock::nowMs() - *client->probeStartMs;
        client->identityVerificationSource =
            viaProbe ? QStringLiteral("config.get") : QStringLiteral("device-push");
        client->probeStartMs.reset();
        _hub.routes()._recordLocalIpLease(client->ip, expected, LocalIpLeaseSource::identity);
        if (const auto entry = _hub.devices().get(expected); entry && entry->ip != client->ip) {
            _hub.devices().put(entry->copyWith(Clock::now().toUTC(), {.ip = client->ip}));
            spawn(_hub._saveDevicesToStorage());
        }
        _removeSuppression(expected);
        publishLocalConnectivity(expected);
        const QString duration = client->identityVerificationDurationMs
                                     ? QStringLiteral(" in %1ms").arg(*client->identityVerificationDurationMs)
                                     : QString();
        LogA::i(QStringLiteral("[WS] verified local identity %1 @ %2%3 via %4")
                    .arg(expected, client->ip, duration, *client->identityVerificationSource));
        spawn(_afterIdentityProof(client->ip, expected));
    }
    if (viaProbe) {
        client->probeId.reset();
        return {true, localIdentityProbeConfigNotification(text, probeId)};
    }
    return {true, message};
}

QCoro::Task<void> WsLocalRoad::_afterIdentityProof(QString ip, QString mid) {
    if (auto* auth = availableLocalAuthService())
        spawn(auth->promoteLegacyCredentialsAfterIdentityVerification(ip, mid));
    spawn(_hub.refreshLocalActorToken(mid));
    co_await _hub._reconcile();
}

QCoro::Task<void> WsLocalRoad::_handleLocalIdentityMismatch(QString actualMid, ClientPtr client,
                                                            QString expectedMid) {
    bool handled = false;
    {
        std::function<void()> action = [this, actualMid, client, expectedMid, &handled] {
            if (std::find(_clients.begin(), _clients.end(), client) == _clients.end()) return;
            _removeLocalClientLocked(client);
            _promptWindows.erase(expectedMid);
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
        QCoro::Task<void> locked = _hub._serializeLocalMutation(std::move(action));
        co_await std::move(locked);
    }
    if (!handled) co_return;
    co_await _hub._saveDevicesToStorage();
    co_await _hub._reconcile();
}

void WsLocalRoad::_markIdentityLeaseDisconnectedLocked(const ClientPtr& client) {
    _hub.routes().markIdentityLeaseDisconnected(client->ip, client->mid());
}

// --- authentication failures ---------------------------------------------------------------------

std::optional<QString> WsLocalRoad::_localAuthDeviceName(const QString& mid) const {
    const auto entry = _hub.devices().get(norm(mid));
    if (!entry || !entry->config || !entry->config->nodeName) return std::nullopt;
    const QString name = entry->config->nodeName->trimmed();
    if (name.isEmpty()) return std::nullopt;
    return name;
}

WsLocalRoad::LocalAuthDecision WsLocalRoad::_localAuthDecisionLocked(const QString& midIn,
                                                                     const QString& ip) {
    const QString mid = norm(midIn);
    const auto entry = _hub.devices().get(mid);
    const auto client = _localClientFor(mid);
    if (!entry || !client || client->ip != ip) return {};
    const auto lease = _hub.routes()._actionableLeaseForIp(ip);
    const bool identity = lease && lease->mid == mid && lease->source == LocalIpLeaseSource::identity;
    const bool discovery = (lease && lease->mid == mid && lease->source == LocalIpLeaseSource::mdns) ||
                           (entry->ip == ip && _hub._hasFreshMdnsEvidence(*entry));
    const auto window = _promptWindows.find(mid);
    const bool explicitWindow =
        window != _promptWindows.end() && window->second.ip == ip && window->second.untilMs > Clock::nowMs();
    return {identity || discovery || explicitWindow, explicitWindow};
}

QCoro::Task<void> WsLocalRoad::_handleLocalWebSocketError(QString errorText, int64_t generation, QString ip,
                                                          QString midIn) {
    if (!isLocalWebSocketAuthError(errorText) || !_isCurrentLocalGeneration(midIn, generation, ip)) co_return;
    auto decision = std::make_shared<LocalAuthDecision>();
    {
        std::function<void()> action = [this, decision, midIn, generation, ip] {
            if (!_isCurrentLocalGeneration(midIn, generation, ip)) return;
            _hub.routes()._pruneExpiredLocalIpLeases();
            *decision = _localAuthDecisionLocked(midIn, ip);
        };
        QCoro::Task<void> locked = _hub._serializeLocalMutation(std::move(action));
        co_await std::move(locked);
    }
    if (!decision->recoveryAllowed && !decision->promptAllowed) {
        LogA::d(QStringLiteral("[WS] skipping local auth recovery without current MID evidence for %1 @ %2")
                    .arg(midIn, ip));
        co_return;
    }
    const QString mid = norm(midIn);
    if (_passwordRecoveries.contains(mid)) co_return;
    if (const auto cool = _authCooldownUntilMs.find(ip);
        cool != _authCooldownUntilMs.end() && cool->second > Clock::nowMs())
        co_return;
    _passwordRecoveries.insert(mid);
    auto* auth = availableLocalAuthService();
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
            _promptWindows.erase(mid);  // one dialog per window
            QCoro::Task<bool> asked =
                auth->_passwordDialog(ip, mid, _localAuthDeviceName(mid).value_or(QString()));
            unlocked = co_await std::move(asked);
        }
    } catch (...) {
        LogA::w(QStringLiteral("[WS] local auth recovery failed for %1 @ %2 (%3)")
                    .arg(mid, ip, errorClassOf(std::current_exception())));
        unlocked = false;
    }
    if (unlocked) {
        _authCooldownUntilMs.erase(ip);
        bool marked = false;
        {
            std::function<void()> action = [this, mid, generation, ip, &marked] {
                if (!_isCurrentLocalGeneration(mid, generation, ip)) return;
                const auto entry = _hub.devices().get(mid);
                const auto route = entry ? _hub._resolveLocalRouteLocked(*entry) : std::nullopt;
                if (!entry || entry->show != true || !route || route->ip.isEmpty() || route->ip != ip) return;
                if (_hub.routes()._conflictingRouteOwner(mid, *route)) return;
                _reconnectMarks.insert(mid);
                marked = true;
            };
            QCoro::Task<void> locked = _hub._serializeLocalMutation(std::move(action));
            co_await std::move(locked);
        }
        if (marked) co_await _hub._reconcile();
    } else {
        _authCooldownUntilMs[ip] = Clock::nowMs() + _timings.authCooldown.count();
    }
    _passwordRecoveries.remove(mid);
}
