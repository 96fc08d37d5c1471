/*
 * Keeps the hub's table of local module sockets, each a WebsocketAuto bound to its client through
 * a weak pointer and a per-install generation. Status changes and text frames from a socket go
 * through the identity proof before the link counts as the module's; proved frames are passed to
 * the hub's router. Every status, problem or proof change is published as a per-module snapshot,
 * and a change bumps both the module's revision and a global revision that the hub announces. The
 * planner, identity proof and auth recovery all receive this road and call back into its table.
 * Installation refuses an address that another module's route or proved socket holds.
 */
#include "link/WsLocalRoad.h"

#include <QTimer>
#include <algorithm>
#include <exception>
#include <typeinfo>

#include "link/Completer.h"
#include "link/LocalAuthRecovery.h"
#include "link/LocalIdentityProof.h"
#include "link/LocalRouteTable.h"
#include "link/LocalSocketPlanner.h"
#include "link/WebsocketAuto.h"
#include "link/WsDeviceList.h"
#include "link/WsError.h"
#include "link/WsHub.h"
#include "platform/Clock.h"
#include "utils/Async.h"
#include "utils/ClockTimer.h"
#include "utils/LogA.h"

namespace {

using namespace std::chrono_literals;

// Each local socket sends a text ping every 15 s, and gives up a connect attempt after 5 s.
// Retries back off to at most 60 s.
constexpr auto kPingInterval = 15s;
constexpr auto kConnectTimeout = 5s;
constexpr auto kMaxRetryInterval = 60s;
constexpr auto kRetryBackoffAfter = 60s;

// Every table here is keyed by the normalized id, so lookups made with either form of an id reach
// the same entry.
QString norm(const QString& mid) { return WsHub::normalizeHubMid(mid); }

// What a failed socket attempt says about the module's address.
LocalLinkProblem problemOf(const WsError& e) {
    const QString text = e.text().toLower();
    if (e.kind() == WsErrorKind::http || text.contains(QLatin1String("401")) ||
        text.contains(QLatin1String("403")) || text.contains(QLatin1String("unauthorized")) ||
        text.contains(QLatin1String("forbidden")))
        return LocalLinkProblem::refused;
    if (e.kind() == WsErrorKind::timeout) return LocalLinkProblem::timedOut;
    return LocalLinkProblem::notAnswering;
}

// Catches std::exception and logs only its type, so a failed scan never escapes the task that is
// spawned without being awaited.
QCoro::Task<void> explicitRetryScan(HubForRoads* hub) {
    try {
        co_await hub->triggerMdnsScan();
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[WS] explicit-retry mDNS scan failed (%1)")
                    .arg(QString::fromUtf8(typeid(e).name())));
    }
}

}  // namespace

WsLocalRoad::WsLocalRoad(HubForRoads& hub, QObject* parent)
    : QObject(parent),
      _hub(hub),
      _planner(std::make_unique<LocalSocketPlanner>(*this)),
      _identity(std::make_unique<LocalIdentityProof>(*this)),
      _authRecovery(std::make_unique<LocalAuthRecovery>(*this)) {
    // Registers itself as the current route verifier; a later road replaces it.
    LocalRouteVerifier::set(this);
}

WsLocalRoad::~WsLocalRoad() {
    // Clears the verifier only while it is still this road, so a newer road's registration
    // survives.
    if (LocalRouteVerifier::current() == this) LocalRouteVerifier::set(nullptr);
    _hub.dropLocalRoad(this);
    for (const auto& c : _clients) {
        if (c->identityTimer) c->identityTimer->deleteLater();
        if (c->socket) c->socket->dispose();
    }
}

void WsLocalRoad::onShutdown() {
    // Setting the flag first makes installPreparedLocalLocked refuse new sockets while the old
    // ones are being disposed.
    _closing = true;
    const auto clients = _clients;  // a socket's last status may change the table
    for (const auto& c : clients)
        if (c->socket) c->socket->dispose();
    // Runs deliverCompletions only after every socket has been disposed.
    deliverCompletions();
}

// --- link state ----------------------------------------------------------------------------------

WsLocalRoad::ClientPtr WsLocalRoad::localClientFor(const QString& mid) const {
    const auto it = _clientByMid.find(norm(mid));
    return it == _clientByMid.end() ? nullptr : it->second;
}

// A proved client whose socket has since dropped gives null, so callers never get an address or
// socket that is not live and proved.
WsLocalRoad::ClientPtr WsLocalRoad::_verifiedLocalClientFor(const QString& mid) const {
    auto c = localClientFor(mid);
    if (!c || !c->identityVerified || !c->socket || c->socket->status() != WSReconnectStatus::connected)
        return nullptr;
    return c;
}

std::optional<QString> WsLocalRoad::verifiedLocalIpFor(const QString& mid) const {
    const auto c = _verifiedLocalClientFor(mid);
    if (!c) return std::nullopt;
    const QString ip = c->ip.trimmed();
    // A client whose address is blank after trimming counts as having no verified address.
    if (ip.isEmpty()) return std::nullopt;
    return ip;
}

WebsocketAuto* WsLocalRoad::verifiedLocalWebSocketFor(const QString& mid) const {
    const auto c = _verifiedLocalClientFor(mid);
    return c ? c->socket : nullptr;
}

std::optional<WSReconnectStatus> WsLocalRoad::localConnectionStatusFor(const QString& mid) const {
    const auto c = localClientFor(mid);
    if (!c || !c->socket) return std::nullopt;
    const auto status = c->socket->status();
    // A connected but unproved socket is reported as connecting, so screens show no link until the
    // module has proved its id.
    if (status == WSReconnectStatus::connected && !c->identityVerified) return WSReconnectStatus::connecting;
    return status;
}

// A socket that is connecting or disconnected counts as reconnecting. With no socket status, or a
// disposed socket, a pending preparation, a retry timer or a route suppression still counts as
// reconnecting; otherwise the module is unavailable.
PhoneDirectConnectionState WsLocalRoad::phoneDirectConnectionStateFor(const QString& mid) const {
    const auto status = localConnectionStatusFor(mid);
    if (status == WSReconnectStatus::connected) return PhoneDirectConnectionState::connected;
    if (status == WSReconnectStatus::connecting || status == WSReconnectStatus::disconnected)
        return PhoneDirectConnectionState::reconnecting;
    const QString m = norm(mid);
    if (_planner->hasPendingPreparation(m) || _planner->hasRetryTimer(m) || _hub.routes().suppressionFor(m))
        return PhoneDirectConnectionState::reconnecting;
    return PhoneDirectConnectionState::unavailable;
}

WsLocalRoad::Snapshot WsLocalRoad::_localConnectivitySnapshot(const QString& mid) const {
    return {phoneDirectConnectionStateFor(mid), localConnectionStatusFor(mid), _hub.isStateCurrent(mid),
            localLinkProblemFor(mid), _hub.hasTriedRoads()};
}

void WsLocalRoad::republishLocalConnectivity() {
    QStringList mids;
    // The ids are collected first because publishing writes to _published.
    for (const auto& [mid, snapshot] : _published) mids << mid;
    for (const QString& mid : mids) publishLocalConnectivity(mid);
}

void WsLocalRoad::publishLocalConnectivity(const QString& midIn) {
    const QString mid = norm(midIn);
    const Snapshot now = _localConnectivitySnapshot(mid);
    const auto it = _published.find(mid);
    // Nothing is bumped unless the snapshot changed. For example, two changes for two modules
    // raise the global revision by 2 and each module's revision once.
    if (it != _published.end() && it->second == now) return;
    _published[mid] = now;
    ++_globalRevision;
    auto& rev = _revisions[mid];
    if (!rev) rev = std::make_unique<ConnectivityRevision>();
    rev->bump();
    _hub.announceConnectivityRevision(_globalRevision);
}

ConnectivityRevision* WsLocalRoad::localConnectivityRevisionFor(const QString& midIn) {
    const QString mid = norm(midIn);
    // Seeds the snapshot without bumping, so the first later publish fires only on a real change.
    // The revision object stays owned by the road and keeps its address while the map grows.
    if (!_published.count(mid)) _published[mid] = _localConnectivitySnapshot(mid);
    auto& rev = _revisions[mid];
    if (!rev) rev = std::make_unique<ConnectivityRevision>();
    return rev.get();
}

QStringList WsLocalRoad::localClientMids() const {
    QStringList mids;
    for (const auto& c : _clients) mids << c->id;
    return mids;
}

std::vector<LocalClientFacts> WsLocalRoad::localClientFacts() const {
    std::vector<LocalClientFacts> out;
    for (const auto& c : _clients) {
        LocalClientFacts f;
        f.mid = c->id;
        f.address = c->ip;
        // A client without a socket is reported as disposed.
        f.socketStatus = c->socket ? c->socket->status() : WSReconnectStatus::disposed;
        f.identityVerified = c->identityVerified;
        // A probe waits while its request is out and no proof has come.
        if (c->probeId && !c->identityVerified && c->probeStartMs)
            f.identityProbeSentAt = QDateTime::fromMSecsSinceEpoch(*c->probeStartMs, Qt::UTC);
        f.identityVerificationDurationMs = c->identityVerificationDurationMs;
        f.identityVerificationSource = c->identityVerificationSource;
        out.push_back(std::move(f));
    }
    return out;
}

bool WsLocalRoad::hasPendingPreparation(const QString& mid) const {
    return _planner->hasPendingPreparation(mid);
}

bool WsLocalRoad::hasRetryTimer(const QString& mid) const { return _planner->hasRetryTimer(mid); }

// --- planning ------------------------------------------------------------------------------------

QCoro::Task<void> WsLocalRoad::reconcile(std::optional<int> expectedMdnsGeneration) {
    return _planner->reconcile(expectedMdnsGeneration);
}

QCoro::Task<void> WsLocalRoad::resetLocalRetryBackoffs(QStringList mids) {
    return _planner->resetLocalRetryBackoffs(std::move(mids));
}

// --- the client table ----------------------------------------------------------------------------

void WsLocalRoad::installPreparedLocalLocked(const QMap<QString, QString>& headers, const QString& ipIn,
                                             const QString& midIn, const QString& url) {
    // Once closing, no socket is installed.
    if (_closing) return;
    auto& routes = _hub.routes();
    const QString mid = norm(midIn);
    const QString ip = ipIn;
    const LocalRouteCandidate candidate{ip, LocalRouteSource::lastKnown, {}};
    if (const auto owner = routes._conflictingRouteOwner(mid, candidate)) {
        routes._setLocalRouteSuppression(mid, candidate, *owner);
        return;
    }
    // Iterates a copy, because removing a stale client edits _clients during the loop.
    const auto clients = _clients;
    // Another module's client on the same address decides the outcome. If it is proved, its lease
    // is recorded and this module may be suppressed; either way nothing is installed. If it is
    // unproved and the address's actionable lease names this module, the other client is removed
    // and the scan continues. Otherwise nothing is installed.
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
            removeLocalClientLocked(other);
            continue;
        }
        return;
    }

    auto client = std::make_shared<LocalClient>();
    client->ip = ip;
    client->id = mid;
    // Each install gets a new generation, so code holding an older generation for the same id and
    // address can tell it is stale.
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
    // Callbacks hold only a weak pointer and check isCurrent, so a removed or replaced client's
    // late events do nothing.
    o.onStatus = [this, weak](WSReconnectStatus s) { _onStatus(weak, s); };
    o.onData = [this, weak](const WebsocketAuto::Message& m) {
        if (m.isText) _onData(weak, m);
    };
    o.onError = [this, weak, generation = client->generation, ip, mid, url](const WsError& e) {
        LogA::d(QStringLiteral("ws %1 error=%2").arg(WebsocketAuto::_logUrl(url), e.className()));
        const auto c = weak.lock();
        if (!c || !isCurrent(c)) return;
        // A problem is recorded only before proof; errors after proof go only to auth recovery,
        // which gets the generation and address so it can check isCurrentLocalGeneration later.
        if (!c->identityVerified) noteProblem(mid, problemOf(e));
        spawn(_authRecovery->handleSocketError(e.text(), generation, ip, mid));
    };
    client->socket = new WebsocketAuto(std::move(o), this);
    // Replacing an earlier entry for this id makes that client fail isCurrent, so its callbacks
    // return early.
    _clientByMid[mid] = client;
    _clients.push_back(client);
    publishLocalConnectivity(mid);
    // The socket may already have connected while it was being made.
    if (client->socket->status() == WSReconnectStatus::connected)
        _onStatus(weak, WSReconnectStatus::connected);
}

// Compares pointers, not ids, so an old client of the same module is not current.
bool WsLocalRoad::isCurrent(const ClientPtr& client) const {
    const auto it = _clientByMid.find(client->mid());
    return it != _clientByMid.end() && it->second == client;
}

void WsLocalRoad::_onStatus(const std::weak_ptr<LocalClient>& weak, WSReconnectStatus status) {
    const auto client = weak.lock();
    if (!client || !isCurrent(client)) return;
    if (status == WSReconnectStatus::connected) {
        // The identity proof is updated before publishing, so the snapshot already carries the
        // proof state.
        _identity->onSocketConnected(client);
    } else {
        _identity->onSocketLeftConnected(client);
    }
    publishLocalConnectivity(client->mid());
    if (status == WSReconnectStatus::connected)
        LogA::i(QStringLiteral("[WS] local %1 connected").arg(client->mid()));
}

void WsLocalRoad::_onData(const std::weak_ptr<LocalClient>& weak, const PeerFrame& frame) {
    const auto client = weak.lock();
    if (!client || !isCurrent(client)) return;
    // Only frames the proof accepts and hands back are routed. A socket cleared by removal stops
    // routing too.
    const auto [accepted, passOn] = _identity->processPacket(client, frame);
    if (!accepted || !passOn || !client->socket) return;
    PeerFrame routed = *passOn;
    routed.provedMid = client->mid();  // the router lets it speak only for this module
    spawn(_hub.routePacket(std::move(routed), true, WebsocketAuto::_logUrl(client->socket->url())));
}

void WsLocalRoad::removeLocalClientLocked(const ClientPtr& client) {
    const auto at = std::find(_clients.begin(), _clients.end(), client);
    // A client no longer in the table is skipped, so removing it twice is harmless.
    if (at == _clients.end()) return;
    if (client->identityVerified) _identity->markLeaseDisconnectedLocked(client);
    _identity->cancelExpiryLocked(client);
    if (client->socket) {
        client->socket->dispose();
        // deleteLater defers deletion to the event loop, so removal from inside one of this
        // socket's own callbacks does not delete it mid-call.
        client->socket->deleteLater();
        client->socket = nullptr;
    }
    // The id entry is erased only when it still points at this client, so removing a replaced
    // client keeps the newer one reachable.
    if (isCurrent(client)) _clientByMid.erase(client->mid());
    _clients.erase(std::find(_clients.begin(), _clients.end(), client));
    publishLocalConnectivity(client->mid());
}

// The first proof of an id returns false and later ones return true. The set is kept for the
// road's lifetime.
bool WsLocalRoad::noteProved(const QString& mid) {
    const QString m = norm(mid);
    _problems.erase(m);  // published with the proved link
    if (_provedBefore.contains(m)) return true;
    _provedBefore.insert(m);
    return false;
}

void WsLocalRoad::noteProblem(const QString& mid, LocalLinkProblem problem) {
    const QString m = norm(mid);
    auto& held = _problems[m];
    // Repeating the same problem publishes nothing.
    if (held == problem) return;
    held = problem;
    publishLocalConnectivity(m);
}

LocalLinkProblem WsLocalRoad::localLinkProblemFor(const QString& mid) const {
    const auto it = _problems.find(norm(mid));
    return it == _problems.end() ? LocalLinkProblem::none : it->second;
}

// Both must match: a client reinstalled at the same address has a newer generation and fails.
bool WsLocalRoad::isCurrentLocalGeneration(const QString& mid, int64_t generation, const QString& ip) const {
    const auto c = localClientFor(mid);
    return c && c->generation == generation && c->ip == ip;
}

// --- what the hub drives -------------------------------------------------------------------------

void WsLocalRoad::nudgeLocalSocket(const QString& mid) {
    if (const auto c = localClientFor(mid); c && c->socket) c->socket->nudgeConnection(true);
}

// Acts only on a proved, connected client: the link is dropped and a new attempt is nudged at
// once.
void WsLocalRoad::giveUpLocalSocket(const QString& mid) {
    const auto c = _verifiedLocalClientFor(mid);
    if (!c) return;
    LogA::i(QStringLiteral("[WS] local %1: a request found nobody at %2; reconnecting").arg(c->mid(), c->ip));
    // The lost socket is published as its status changes; the new attempt starts at once.
    c->socket->dropConnection(QStringLiteral("a request found nobody at the address"));
    if (c->socket) c->socket->nudgeConnection(true);
}

void WsLocalRoad::nudgeAllLocalSockets() {
    const auto clients = _clients;
    for (const auto& c : clients)
        if (c->socket) c->socket->nudgeConnection(true);
}

void WsLocalRoad::closeAllLocked() {
    // Planning is cancelled first, so no prepared socket is installed while the table is being
    // emptied.
    _planner->cancelAllLocked();
    _authRecovery->forgetPromptWindows();
    LogA::i(QStringLiteral("WsHub.closeLocal: disposing %1 local connections").arg(_clients.size()));
    const auto clients = _clients;
    for (const auto& c : clients) removeLocalClientLocked(c);
}

void WsLocalRoad::forgetPromptWindows() { _authRecovery->forgetPromptWindows(); }

// Ignores unknown devices. It enables local links, refreshes the network topology and clears this
// module's back-off before taking its route on the mutation chain. A prompt window opens only when
// the planner has a route with an address and takeRouteLocked succeeds. The scan is spawned last
// and not awaited.
QCoro::Task<void> WsLocalRoad::retryLocalConnection(QString midIn) {
    const QString mid = norm(midIn);
    if (!_hub.devices().contains(mid)) co_return;
    _hub.enableLocalConnections();
    QCoro::Task<void> topology = _hub.refreshLocalNetworkTopology();
    co_await std::move(topology);
    const QStringList mids{mid};
    QCoro::Task<void> reset = resetLocalRetryBackoffs(mids);
    co_await std::move(reset);
    {
        std::function<void()> action = [this, mid] {
            const auto route = _planner->routeFor(mid);
            if (!route || route->ip.isEmpty() || !_planner->takeRouteLocked(mid)) return;
            _authRecovery->openPromptWindow(mid, route->ip);
        };
        QCoro::Task<void> locked = _hub.serializeLocalMutation(std::move(action));
        co_await std::move(locked);
    }
    nudgeLocalSocket(mid);
    QCoro::Task<void> reconciling = _hub.reconcile();
    co_await std::move(reconciling);
    spawn(explicitRetryScan(&_hub));
}
