#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "link/LocalActorAccessPolicy.h"
#include "link/LocalActorTokenStore.h"
#include "link/HubRoads.h"
#include "models/WSReconnectStatus.h"
#include "utils/JsonFwd.h"

class WebsocketAuto;
class WsHub;

// The hub's backend road: the one WebSocket to the backend for the signed-in account, its relay of
// requests to modules, and the account's module access with the local actor tokens it fetches per
// module. The account token travels only in the socket URL's query, as the backend expects; every
// logged form of that URL has its query replaced.
class WsBackendRoad final : public QObject, public BackendRoad {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WsBackendRoad)

public:
    static constexpr int kTokenRequestTimeoutMs = 5000;

    explicit WsBackendRoad(WsHub& hub, QObject* parent = nullptr);
    ~WsBackendRoad() override;

    // --- BackendRoad ---
    QCoro::Task<void> connectBackend() override { return _connectBackend(); }
    QCoro::Task<void> ensureBackendConnected() override;
    QCoro::Task<void> closeBackend() override;
    void nudgeBackend() override;
    void clearAccountAccess() override;
    QString statusText() const override { return wsReconnectStatusText(_status); }
    QCoro::Task<void> handleAccountDeviceListChanged(AccountDeviceListChange change) override {
        return _handleAccountDeviceListChanged(std::move(change));
    }

    // --- the socket and its relay ---
    QCoro::Task<void> _connectBackend();
    WSReconnectStatus status() const { return _status; }
    bool isBackendConnected() const { return _status == WSReconnectStatus::connected; }
    // When the socket last turned connected (UTC); none while it is in any other status.
    const std::optional<QDateTime>& backendSessionStart() const { return _sessionStart; }
    WebsocketAuto* socket() const { return _socket; }
    // The reply envelope; none without a socket. Fails with "WebSocket is not connected", a time-out
    // or the reply itself when it carries an error.
    QCoro::Task<std::optional<Json>> sendRpcToBackend(Json request, QString mid, int timeoutMs);
    // Writes a legacy frame without waiting; nothing without a socket.
    void sendToBackend(const Json& frame);

    // The URL with its whole query replaced by "redacted=1"; unchanged without a query.
    static QString _redactUrl(const QString& url);
    // The relay URL for a backend base URL and an account token.
    static QString backendUrl(const QString& base, const QString& token);

    // --- account module access and local actor tokens ---
    LocalActorAccessPolicy& policy() { return _policy; }
    LocalActorTokenStore& tokens() { return _tokens; }
    QCoro::Task<void> refreshLocalActorToken(QString mid);
    Json localActorContext(const QString& mid) const;
    QCoro::Task<RemoteAccountAccessState> reconcileRemotePermissionDenied(QString mid);
    QCoro::Task<void> _refreshAccountModuleAccess();
    QCoro::Task<void> _applyAccountModuleAccess(QStringList ids);
    QCoro::Task<void> _handleAccountDeviceListChanged(AccountDeviceListChange change);
    std::optional<QString> _localActorStorageKey(const QString& mid) const;
    QCoro::Task<void> _removeLocalActorToken(QString mid);
    QCoro::Task<void> _removeStoredLocalActorTokensOutsideAccount();

private:
    void _onStatus(WebsocketAuto* socket, WSReconnectStatus status);
    QCoro::Task<QStringList> _accountModuleIds();
    QCoro::Task<void> _requestToken(QString mid, QString key);

    WsHub& _hub;
    WebsocketAuto* _socket = nullptr;
    WSReconnectStatus _status = WSReconnectStatus::disconnected;
    std::optional<QDateTime> _sessionStart;
    LocalActorAccessPolicy _policy;
    LocalActorTokenStore _tokens;
    bool _accessRefreshRunning = false;
    QSet<QString> _tokenRefreshes;
};
