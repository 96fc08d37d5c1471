/*
 * Runs the backend WebSocket for the signed-in account and tracks which modules that account may
 * reach. Before _connectBackend replaces any old socket with a new WebsocketAuto, it checks demo
 * mode, the user, the app state, the token and the URL. The socket's status callbacks go through
 * _onStatus, which tells the hub and starts _refreshAccountModuleAccess on every connect. That
 * refresh fetches the module list, rewrites _policy, prunes stored tokens and spawns token
 * requests for local clients, which are relayed as RPCs over the same socket. Each account-bound
 * step holds a SessionBound and drops its result once that session has ended.
 */
#include "link/WsBackendRoad.h"

#include <QPointer>
#include <QUrl>
#include <exception>

#include "account/Auth.h"
#include "account/DemoModeService.h"
#include "account/RPC_Remote_Service.h"
#include "api/BackendAddress.h"
#include "api/SessionBound.h"
#include "daos/AppStateDao.h"
#include "link/Completer.h"
#include "link/ReplyRouter.h"
#include "link/WebsocketAuto.h"
#include "link/WsError.h"
#include "link/WsHub.h"
#include "link/WsListEntry.h"
#include "platform/Clock.h"
#include "registry/Registry.h"
#include "shell/StorageService.h"
#include "utils/Async.h"
#include "utils/Errors.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

using namespace std::chrono_literals;

// This returns true only when a DemoModeService is registered and asks for blocking; with no such
// service, remote calls go ahead.
bool remoteCallsBlocked() {
    const auto* demo = Registry::I().tryGet<DemoModeService>();
    return demo && demo->shouldBlockRemoteCalls();
}

std::optional<UserModel> signedInUser() {
    const auto* auth = Registry::I().tryGet<Auth>();
    return auth ? auth->currentUser() : std::nullopt;
}

// Returns an empty string when no Auth is registered or nobody is signed in. The socket's userId
// callback turns that empty string into nullopt.
QString currentUserId() {
    const auto user = signedInUser();
    return user ? user->id() : QString();
}

// Whole seconds, truncated: 1999 ms gives 1. Token freshness and actor context use this value.
int64_t nowSeconds() { return Clock::nowMs() / 1000; }

// Asks a replaced socket to close without anyone waiting for it, then lets it go.
QCoro::Task<void> closeAndDrop(QPointer<WebsocketAuto> socket) {
    if (socket) {
        QCoro::Task<void> closing = socket->close();
        co_await std::move(closing);
    }
    // The socket is checked again because it may have been deleted while close() was awaited, in
    // which case the QPointer reads null.
    if (socket) socket->deleteLater();
}

// 403 as a number or a text.
bool isCode403(const Json& code) {
    // Only the integer 403 or the exact string "403" matches; a float 403.0 or the string "0403"
    // does not.
    return (code.is_number_integer() && code.get<int64_t>() == 403) || (code.is_string() && code == "403");
}

}  // namespace

WsBackendRoad::WsBackendRoad(HubForRoads& hub, QObject* parent) : QObject(parent), _hub(hub) {}

// The road unregisters from the hub first. The socket was created with this road as its Qt parent,
// so QObject deletes it after it is disposed here.
WsBackendRoad::~WsBackendRoad() {
    _hub.dropBackendRoad(this);
    if (_socket) _socket->dispose();
}

// Setting _closing makes any later _connectBackend return at once, so no new socket opens after
// shutdown.
void WsBackendRoad::onShutdown() {
    _closing = true;
    if (_socket) _socket->dispose();
    deliverCompletions();
}

// Returns nullopt when no socket exists, even though _status then still reads disconnected;
// callers can tell "no socket" apart from "socket dropped".
std::optional<WSReconnectStatus> WsBackendRoad::socketStatus() const {
    if (!_socket) return std::nullopt;
    return _status;
}

// --- the socket ----------------------------------------------------------------------------------

QString WsBackendRoad::_redactUrl(const QString& url) { return WebsocketAuto::_logUrl(url); }

std::optional<QString> WsBackendRoad::backendUrl(const QString& base, const QString& token) {
    // A query component: UTF-8, percent-encoded, a space as "+".
    QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(token));
    encoded.replace(QLatin1String("%20"), QLatin1String("+"));
    try {
        // A base that breaks the address rule makes backendSocketUrl throw StateError; that
        // becomes nullopt, which _connectBackend logs as a skipped connect.
        const QUrl url = backendSocketUrl(
            base, QStringLiteral("/api/v1"),
            QStringLiteral("type=phone&token=") + encoded + QStringLiteral("&ch=app&p=windows"));
        return url.toString(QUrl::FullyEncoded);
    } catch (const StateError&) {
        return std::nullopt;
    }
}

QCoro::Task<void> WsBackendRoad::ensureBackendConnected() {
    if (remoteCallsBlocked()) {
        LogA::i(QStringLiteral("ensureBackendConnected: skipping (special mode)"));
        co_return;
    }
    if (!signedInUser()) {
        LogA::i(QStringLiteral("ensureBackendConnected: skipping (no user)"));
        co_return;
    }
    // Connecting and connected both count as busy, so calling this repeatedly never opens a second
    // socket.
    if (_socket && _socket->status() != WSReconnectStatus::disconnected) {
        LogA::i(QStringLiteral("ensureBackendConnected: already connected/connecting (%1)")
                    .arg(wsReconnectStatusText(_socket->status())));
        co_return;
    }
    LogA::i(QStringLiteral("ensureBackendConnected: connecting (backend=%1)")
                .arg(_socket ? wsReconnectStatusText(_socket->status()) : QStringLiteral("null")));
    // _connectBackend runs its own checks again because connectBackend calls it directly, without
    // the checks above.
    co_await _connectBackend();
}

QCoro::Task<void> WsBackendRoad::_connectBackend() {
    if (_closing) co_return;
    if (remoteCallsBlocked()) {
        LogA::i(QStringLiteral("_connectBackend: skipping (special mode active)"));
        co_return;
    }
    const auto user = signedInUser();
    if (!user) {
        LogA::i(QStringLiteral("_connectBackend: skipping (no user logged in)"));
        co_return;
    }
    // With no AppStateDao, the remote-disabled check is skipped; only an explicit true value
    // disables the connect.
    if (auto* states = Registry::I().tryGet<AppStateDao>()) {
        QCoro::Task<AppState> reading = states->get();
        const AppState state = co_await std::move(reading);
        if (state.disableRemote == true) {
            LogA::i(QStringLiteral("_connectBackend: skipping (remote disabled in appState)"));
            co_return;
        }
    }
    const QString token = user->trimmedToken();
    if (token.isEmpty()) {
        LogA::w(QStringLiteral("_connectBackend: skipping (missing auth token)"));
        co_return;
    }
    const std::optional<QString> relay = backendUrl(get_server_url(), token);
    if (!relay) {
        LogA::w(QStringLiteral("_connectBackend: skipping (the backend address must use https)"));
        co_return;
    }
    const QString url = *relay;
    LogA::i(QStringLiteral("_connectBackend: connecting to ") + _redactUrl(url));
    // The old socket is taken out of _socket before it closes, so its late status callbacks fail
    // the identity check in _onStatus. Its close runs detached and is not awaited.
    if (_socket) {
        WebsocketAuto* old = std::exchange(_socket, nullptr);
        spawn(closeAndDrop(old));
    }
    WebsocketAuto::Options o;
    o.url = url;
    o.connectTimeout = 15s;
    o.route = ConnectionRoute::remoteWs;
    o.pingInterval = 5s;
    o.useTextPing = false;
    o.maxRetryInterval = 30s;
    // The id is read on each call, so the socket sees whoever is signed in now, or nothing after a
    // sign-out.
    o.userId = []() -> std::optional<QString> {
        const QString id = currentUserId();
        return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    };
    const QString source = _redactUrl(url);
    // Only text frames are routed and binary frames are dropped. The source passed along is the
    // redacted URL, so the token never reaches the hub.
    o.onData = [this, source](const WebsocketAuto::Message& m) {
        if (m.isText) spawn(_hub.routePacket(m, false, source));
    };
    o.onError = [](const WsError& e) { LogA::d(QStringLiteral("ws backend error=") + e.className()); };
    // The status handler learns its socket once it exists; statuses of a replaced socket are ignored.
    auto holder = std::make_shared<WebsocketAuto*>(nullptr);
    o.onStatus = [this, holder](WSReconnectStatus s) { _onStatus(*holder, s); };
    _socket = new WebsocketAuto(std::move(o), this);
    *holder = _socket;
    // A status that the socket reached inside its constructor came while holder was still null, so
    // _onStatus ignored it. It is replayed once here so that _status and the hub catch up.
    if (_socket->status() != _status) _onStatus(_socket, _socket->status());
}

void WsBackendRoad::_onStatus(WebsocketAuto* socket, WSReconnectStatus status) {
    // Statuses from a replaced or closed socket, or from a null holder, change nothing.
    if (!socket || socket != _socket) return;
    LogA::i(QStringLiteral("_connectBackend: status changed to ") + wsReconnectStatusText(status));
    if (status == WSReconnectStatus::connected) {
        _sessionStart = Clock::now().toUTC();
    } else {
        _sessionStart.reset();
    }
    _status = status;
    _hub.announceBackendStatus(status);
    if (status != WSReconnectStatus::connected) return;
    // After a lost socket what was pushed meanwhile never came: the states are asked for again.
    if (std::exchange(_connectedBefore, true)) _refetchStates = true;
    // A refresh that is running compares this count with its snapshot to notice a connect that
    // happened while it waited.
    ++_connects;
    spawn(_refreshAccountModuleAccess());
}

void WsBackendRoad::_refetchRelayedStates(const QStringList& ids) {
    auto* hub = Registry::I().tryGet<WsHub>();
    QStringList relayed;
    // A module with a proved local socket gets its states over that socket.
    for (const QString& mid : ids)
        if (!hub || !hub->isLocalConnected(WsHub::normalizeHubMid(mid))) relayed << mid;
    _hub.refetchStatesAfterReconnect(StateRoad::relay, relayed);
}

QCoro::Task<void> WsBackendRoad::closeBackend() {
    LogA::i(QStringLiteral("WsHub.closeBackend: disposing backend"));
    // The socket is disposed rather than closed, so it reports no status of its own; that is why
    // the hub hears here, and only when the status really changed.
    if (WebsocketAuto* old = std::exchange(_socket, nullptr)) {
        old->dispose();
        old->deleteLater();
    }
    _sessionStart.reset();
    const bool changed = _status != WSReconnectStatus::disconnected;
    _status = WSReconnectStatus::disconnected;
    if (changed) _hub.announceBackendStatus(_status);
    co_return;
}

void WsBackendRoad::nudgeBackend() {
    if (_socket) _socket->nudgeConnection(false);
}

// Resetting _connectedBefore keeps the next account's first connect from counting as a reconnect.
// Clearing _accessRefreshFor lets a new refresh start at once.
void WsBackendRoad::clearAccountAccess() {
    _policy.clear();
    _connectedBefore = false;
    _refetchStates = false;
    _accessRefreshFor.reset();
    // The tokens belonged with the hub's stored state, which this clearing erases as well.
    spawn(_tokens.removeAll());
}

QCoro::Task<std::optional<Json>> WsBackendRoad::sendRpcToBackend(Json request, QString mid, int timeoutMs) {
    // nullopt means there is no socket; errors from send reach the caller as exceptions.
    if (!_socket) co_return std::nullopt;
    QCoro::Task<Json> sent = _socket->send(std::move(request), Json(json::toStd(mid)), timeoutMs);
    Json reply = co_await std::move(sent);
    co_return reply;
}

void WsBackendRoad::sendToBackend(const Json& frame) {
    // The frame is dropped silently when there is no socket.
    if (_socket) _socket->add(json::dumpText(frame));
}

// --- account module access -----------------------------------------------------------------------

std::optional<QString> WsBackendRoad::_localActorStorageKey(const QString& mid) const {
    // Without Auth there is no key, so token lookups, requests and removals all skip that module.
    if (!Registry::I().has<Auth>()) return std::nullopt;
    return LocalActorTokenStore::storageKey(currentUserId(), WsHub::normalizeHubMid(mid));
}

QCoro::Task<void> WsBackendRoad::_removeLocalActorToken(QString mid) {
    const auto key = _localActorStorageKey(mid);
    if (!key) co_return;
    QCoro::Task<void> loading = _tokens.load();
    co_await std::move(loading);
    // If the key is not cached after the load, there is nothing to remove.
    if (!_tokens.cached(*key)) co_return;
    QCoro::Task<void> removing = _tokens.remove(*key);
    co_await std::move(removing);
}

QCoro::Task<void> WsBackendRoad::_removeStoredLocalActorTokensOutsideAccount() {
    QCoro::Task<void> removing = _tokens.removeOutsideAccount(currentUserId(), _policy);
    co_await std::move(removing);
}

QCoro::Task<QStringList> WsBackendRoad::_accountModuleIds() {
    auto& rpc = Registry::I().get<RPC_Remote_Service>();
    QCoro::Task<std::vector<AccountModule>> listing = rpc.v1_module_list_for_user();
    const std::vector<AccountModule> modules = co_await std::move(listing);
    QStringList ids;
    for (const auto& m : modules) {
        // The normalized form is checked for validity, but the raw mid is what goes into the list.
        if (isValidModuleId(normalizeAccountModuleId(m.mid))) {
            ids << m.mid;
        } else {
            LogA::w(QStringLiteral("account module list: malformed module id ignored: ") +
                    moduleIdForLog(m.mid));
        }
    }
    co_return ids;
}

QCoro::Task<void> WsBackendRoad::_refreshAccountModuleAccess() {
    // One refresh at a time for a session; one of an ended session holds nothing back.
    const SessionBound session;
    // The refresh is skipped when one is already running for this session, when the socket is not
    // connected, or when no RPC service is registered.
    if (_accessRefreshFor == session.id() || _status != WSReconnectStatus::connected ||
        !Registry::I().has<RPC_Remote_Service>())
        co_return;
    _accessRefreshFor = session.id();
    // This snapshot is compared after the awaits to detect a connect whose own refresh was turned
    // away by the guard above.
    const uint64_t connects = _connects;
    // The backend may answer after the road went away (at shutdown): the refresh then ends without
    // touching it. An answer for an account session that has ended (a sign-out, maybe another
    // sign-in since) is that account's list: it sets nothing.
    const QPointer<WsBackendRoad> self(this);
    try {
        QCoro::Task<QStringList> listing = _accountModuleIds();
        const QStringList ids = co_await std::move(listing);
        if (self && !session.ended("account module list")) {
            QCoro::Task<void> applying = _applyAccountModuleAccess(ids, session);
            co_await std::move(applying);
            // _refetchStates is used up only once access has been applied in a current session, so
            // a refresh whose session ended leaves it set for a later refresh.
            if (self && session.current() && std::exchange(_refetchStates, false)) _refetchRelayedStates(ids);
        }
    } catch (...) {
        LogA::d(QStringLiteral("account module access refresh skipped: ") +
                describeError(std::current_exception()));
    }
    // Only the refresh that owns the marker clears it; a refresh started for a newer session keeps
    // its own marker.
    if (!self || _accessRefreshFor != session.id()) co_return;
    _accessRefreshFor.reset();
    // A connect while this refresh ran started none of its own, and a sign-in meanwhile dropped this
    // one's list: the states a reconnect asks for again are then asked for by one more refresh.
    if (_refetchStates && (_connects != connects || !session.current())) spawn(_refreshAccountModuleAccess());
}

QCoro::Task<void> WsBackendRoad::_applyAccountModuleAccess(QStringList ids, const SessionBound& session) {
    // Each step acts on the signed-in account's tokens: none after its session ended.
    if (!session.current()) co_return;
    // The return value holds the modules no longer in the account. Their tokens are removed one at
    // a time, and the session is checked again between each await.
    const QSet<QString> dropped = _policy.replaceAccountModules(ids);
    co_await _removeStoredLocalActorTokensOutsideAccount();
    for (const QString& mid : dropped) {
        if (!session.current()) co_return;
        QCoro::Task<void> removing = _removeLocalActorToken(mid);
        co_await std::move(removing);
    }
    if (!session.current()) co_return;
    // Only modules connected locally right now, and allowed by the policy, get a detached token
    // request.
    for (const QString& raw : _hub.localClientMids()) {
        const QString mid = WsHub::normalizeHubMid(raw);
        if (_policy.canRequestActorAssertion(mid)) spawn(refreshLocalActorToken(mid));
    }
}

QCoro::Task<void> WsBackendRoad::_handleAccountDeviceListChanged(AccountDeviceListChange change) {
    if (!isValidModuleId(change.mid)) {
        LogA::w(QStringLiteral("device list notice with a malformed module id ignored: ") +
                moduleIdForLog(change.mid));
        co_return;
    }
    _policy.applyDeviceListChange(change);
    // Any other action only updates the policy.
    if (change.action == QLatin1String("removed")) {
        QCoro::Task<void> removing = _removeLocalActorToken(change.mid);
        co_await std::move(removing);
    } else if (change.action == QLatin1String("added")) {
        spawn(refreshLocalActorToken(change.mid));
    }
}

QCoro::Task<RemoteAccountAccessState> WsBackendRoad::reconcileRemotePermissionDenied(QString mid) {
    if (!Registry::I().has<RPC_Remote_Service>()) co_return RemoteAccountAccessState::unavailable;
    std::optional<RemoteAccountAccessState> state;
    const SessionBound session;
    try {
        QCoro::Task<QStringList> listing = _accountModuleIds();
        const QStringList ids = co_await std::move(listing);
        if (session.ended("account module list")) co_return RemoteAccountAccessState::unavailable;
        QCoro::Task<void> applying = _applyAccountModuleAccess(ids, session);
        co_await std::move(applying);
        state = classifyRemoteAccountAccess(mid, ids);
        // When the state is sessionRefreshing, the backend socket is closed and opened again
        // before the state is returned to the caller.
        if (*state == RemoteAccountAccessState::sessionRefreshing) {
            co_await closeBackend();
            co_await ensureBackendConnected();
        }
    } catch (...) {
        QString type;
        describeError(std::current_exception(), &type);
        LogA::d(QStringLiteral("remote account access reconciliation failed: ") + type);
        state = RemoteAccountAccessState::unavailable;
    }
    // state is set on every path that gets here, either by the classification or in the catch.
    co_return *state;
}

// --- local actor tokens --------------------------------------------------------------------------

Json WsBackendRoad::localActorContext(const QString& mid) const {
    const auto key = _localActorStorageKey(mid);
    // A cached token is passed on with allowed false when there is no key or the policy forbids
    // its use.
    const bool allowed = key && _policy.canUseActorAssertion(mid);
    return LocalActorTokenStore::actorContext(key ? _tokens.cached(*key) : std::nullopt, allowed,
                                              nowSeconds());
}

QCoro::Task<void> WsBackendRoad::refreshLocalActorToken(QString midIn) {
    const QString mid = WsHub::normalizeHubMid(midIn);
    const auto key = _localActorStorageKey(mid);
    // The request is skipped without a key, a connected socket or policy permission. It is also
    // skipped while a request for the same mid is already running, so each mid has at most one at
    // a time.
    if (!key || _status != WSReconnectStatus::connected || !_policy.canRequestActorAssertion(mid) ||
        _tokenRefreshes.contains(mid))
        co_return;
    _tokenRefreshes.insert(mid);
    // The exception is kept so that the mid always leaves _tokenRefreshes before the rethrow;
    // otherwise one failure would block every later refresh for that mid.
    std::exception_ptr failure;
    try {
        QCoro::Task<void> requesting = _requestToken(mid, *key);
        co_await std::move(requesting);
    } catch (...) {
        failure = std::current_exception();
    }
    _tokenRefreshes.remove(mid);
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> WsBackendRoad::_requestToken(QString mid, QString key) {
    // The key names the account asked for; a token that comes after its session ended is not kept.
    const SessionBound session;
    QCoro::Task<void> loading = _tokens.load();
    co_await std::move(loading);
    if (session.ended("local actor token")) co_return;
    // A cached token that is still fresh counts as a success, and no request is sent.
    if (LocalActorTokenStore::isFresh(_tokens.cached(key), nowSeconds())) {
        _policy.markRefreshSucceeded(mid);
        co_return;
    }
    const auto seconds = [](std::chrono::seconds d) { return QString::number(d.count()); };
    bool denied = false;
    try {
        Json request = {{"method", "auth.local_actor_token_get"}, {"params", Json::object()}};
        QCoro::Task<std::optional<Json>> sent =
            sendRpcToBackend(std::move(request), mid, kTokenRequestTimeoutMs);
        const std::optional<Json> reply = co_await std::move(sent);
        if (session.ended("local actor token")) co_return;
        // No reply, or a reply without object params, takes the "no token" branch and backs off
        // like any other transient failure.
        const Json params = reply ? ReplyRouter::replyParams(*reply) : Json();
        if (params.is_object() && LocalActorTokenStore::isIssuedToken(params)) {
            QCoro::Task<void> storing = _tokens.write(key, params);
            co_await std::move(storing);
            _policy.markRefreshSucceeded(mid);
        } else if (params.is_object()) {
            const auto delay = _policy.markTransientFailure(mid);
            LogA::d(QStringLiteral("local actor token refresh returned an invalid token for %1; retry in %2s")
                        .arg(mid, seconds(delay)));
        } else {
            const auto delay = _policy.markTransientFailure(mid);
            LogA::d(QStringLiteral("local actor token refresh returned no token for %1; retry in %2s")
                        .arg(mid, seconds(delay)));
        }
    } catch (const WsReplyError& e) {
        // A failure answered after the session ended is that session's: the policy now is the next
        // account's (the catch below alike).
        if (session.ended("local actor token failure")) co_return;
        const auto error = WebsocketAuto::rpcError(e.reply());
        const Json code = error && error->is_object() ? error->value("code", Json()) : Json();
        const Json reason = error && error->is_object() ? error->value("reason", Json()) : Json();
        // Only code 403 with reason "permission_denied" counts as a denial; any other error backs
        // off through markTransientFailure.
        if (isCode403(code) && reason == "permission_denied") {
            denied = true;
        } else {
            const auto delay = _policy.markTransientFailure(mid);
            LogA::d(QStringLiteral("local actor token refresh deferred for %1 by %2s: %3")
                        .arg(mid, seconds(delay), QString::fromUtf8(e.what())));
        }
    } catch (const std::exception& e) {
        if (session.ended("local actor token failure")) co_return;
        const auto delay = _policy.markTransientFailure(mid);
        LogA::d(QStringLiteral("local actor token refresh deferred for %1 by %2s: %3")
                    .arg(mid, seconds(delay), QString::fromUtf8(e.what())));
    }
    // The denial is handled after the try block because C++ forbids co_await inside a catch
    // handler, and removing the token must be awaited.
    if (!denied) co_return;
    _policy.markPermissionDenied(mid);
    LogA::d(QStringLiteral("local actor token refresh permission denied for ") + mid);
    QCoro::Task<void> removing = _tokens.remove(key);
    co_await std::move(removing);
}
