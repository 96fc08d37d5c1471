#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "link/HubRoads.h"
#include "link/LocalActorAccessPolicy.h"
#include "link/LocalActorTokenStore.h"
#include "models/WSReconnectStatus.h"
#include "utils/JsonFwd.h"

class HubForRoads;
class SessionBound;
class WebsocketAuto;

// The hub's backend road: the one WebSocket to the backend for the signed-in account, its relay of
// requests to modules, and the account's module access with the local actor tokens it fetches per
// module. The road outlives the sign-out: an answer about the account (its module list, a token) is
// taken only while the account session it was asked under is current. The account token travels only in the
// socket URL's query, as the backend expects; every logged form of that URL has its query replaced.
class WsBackendRoad final : public QObject, public BackendRoad {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WsBackendRoad)

public:
    static constexpr int kTokenRequestTimeoutMs = 5000;

    explicit WsBackendRoad(HubForRoads& hub, QObject* parent = nullptr);
    ~WsBackendRoad() override;
    // At shutdown the socket ends now and the requests relayed over it fail, so their callers finish
    // while the services they touch still exist; no socket opens after that.
    void onShutdown();

    // --- BackendRoad: what the hub drives ---
    QCoro::Task<void> connectBackend() override { return _connectBackend(); }
    QCoro::Task<void> ensureBackendConnected() override;
    QCoro::Task<void> closeBackend() override;
    void nudgeBackend() override;
    void clearAccountAccess() override;
    QCoro::Task<void> handleAccountDeviceListChanged(AccountDeviceListChange change) override {
        return _handleAccountDeviceListChanged(std::move(change));
    }

    // --- BackendRoad: the socket and its relay ---
    WSReconnectStatus status() const override { return _status; }
    std::optional<WSReconnectStatus> socketStatus() const override;
    std::optional<QDateTime> backendSessionStart() const override { return _sessionStart; }
    QCoro::Task<std::optional<Json>> sendRpcToBackend(Json request, QString mid, int timeoutMs) override;
    void sendToBackend(const Json& frame) override;

    WebsocketAuto* socket() const { return _socket; }
    // Diagnostics: whether the refresh of the account's module access that a connect starts is still
    // running.
    bool isRefreshingAccountAccess() const { return _accessRefreshFor.has_value(); }

    // The URL with its whole query replaced by "redacted=1"; unchanged without a query.
    static QString _redactUrl(const QString& url);
    // The relay URL for a backend base URL and an account token; nothing for a base that breaks the
    // backend address rule (https, or http only to a loopback host).
    static std::optional<QString> backendUrl(const QString& base, const QString& token);

    // --- BackendRoad: account module access and local actor tokens ---
    QCoro::Task<void> refreshLocalActorToken(QString mid) override;
    Json localActorContext(const QString& mid) const override;
    QCoro::Task<RemoteAccountAccessState> reconcileRemotePermissionDenied(QString mid) override;

    LocalActorAccessPolicy& policy() { return _policy; }
    LocalActorTokenStore& tokens() { return _tokens; }

private:
    QCoro::Task<void> _connectBackend();
    QCoro::Task<void> _refreshAccountModuleAccess();
    QCoro::Task<void> _applyAccountModuleAccess(QStringList ids, const SessionBound& session);
    QCoro::Task<void> _handleAccountDeviceListChanged(AccountDeviceListChange change);
    std::optional<QString> _localActorStorageKey(const QString& mid) const;
    QCoro::Task<void> _removeLocalActorToken(QString mid);
    QCoro::Task<void> _removeStoredLocalActorTokensOutsideAccount();
    void _onStatus(WebsocketAuto* socket, WSReconnectStatus status);
    QCoro::Task<QStringList> _accountModuleIds();
    QCoro::Task<void> _requestToken(QString mid, QString key);
    // The account's modules without a proved local socket get their states again through the relay.
    void _refetchRelayedStates(const QStringList& ids);

    HubForRoads& _hub;
    WebsocketAuto* _socket = nullptr;
    WSReconnectStatus _status = WSReconnectStatus::disconnected;
    std::optional<QDateTime> _sessionStart;
    LocalActorAccessPolicy _policy;
    LocalActorTokenStore _tokens;
    std::optional<uint64_t> _accessRefreshFor;  // the session of the access refresh that runs
    bool _closing = false;
    bool _connectedBefore = false;  // a later connect is a reconnect
    bool _refetchStates = false;    // the next access refresh asks for the states again
    uint64_t _connects = 0;         // connects of the backend socket so far
    QSet<QString> _tokenRefreshes;
};
