#pragma once

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "link/LocalRouteVerifier.h"
#include "link/HubRoads.h"
#include "models/WSReconnectStatus.h"

class QTimer;
class WebsocketAuto;
class WsHub;
struct LocalRouteCandidate;
struct WsListEntry;

// What the user sees of a module's direct local link.
enum class PhoneDirectConnectionState { connected, reconnecting, unavailable };
// "PhoneDirectConnectionState." followed by the value's name.
QString phoneDirectConnectionStateText(PhoneDirectConnectionState state);

// An observable counter raised on every published change of one module's local link state.
class ConnectivityRevision final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConnectivityRevision)

public:
    ConnectivityRevision() = default;
    int value() const { return _value; }
    void bump() { Q_EMIT changed(++_value); }

Q_SIGNALS:
    void changed(int value);

private:
    int _value = 0;
};

// The hub's local road: one WebSocket per shown module on the module's route, opened with the local
// token, counted as the module's only after the module proved its id on it, recovered after a
// refused token, and the link state the screens read. Every change of clients, preparations and
// retries runs on the hub's mutation chain ("Locked" operations expect to run inside an action).
class WsLocalRoad final : public QObject, public LocalRoad, public LocalRouteVerifier {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WsLocalRoad)

public:
    using ms = std::chrono::milliseconds;

    // One local socket (the module's only after its identity is verified).
    struct LocalClient {
        WebsocketAuto* socket = nullptr;
        QString ip;
        QString id;  // the module id in the hub's form
        int64_t generation = 0;
        bool identityVerified = false;
        QTimer* identityTimer = nullptr;
        std::optional<int64_t> probeId;
        std::optional<int64_t> probeStartMs;
        std::optional<int64_t> identityVerificationDurationMs;
        std::optional<QString> identityVerificationSource;

        QString mid() const;
        QString toString() const;
    };
    using ClientPtr = std::shared_ptr<LocalClient>;

    // A planned connection: the address, the module and the local enablement generation it was
    // planned under.
    struct LocalConnectPreparation {
        QString ip;
        QString mid;
        int generation = 0;
    };
    using PreparationPtr = std::shared_ptr<const LocalConnectPreparation>;

    // Retry delays of a module whose preparations fail: 5 s during the first 60 s after the first
    // failure, then 10, 20, 40 s and 60 s from then on.
    struct LocalPreparationBackoff {
        int64_t firstFailureMs = 0;
        ms nextDelay{10000};
        ms takeDelay(int64_t nowMs);
    };

    struct LocalAuthDecision {
        bool recoveryAllowed = false;
        bool promptAllowed = false;
    };

    // The hub's timings; tests shorten them.
    struct Timings {
        ms preparationTimeout{5000};
        ms identityWindow{20000};
        ms identityRetry{5000};
        ms promptWindow{20000};
        ms authCooldown{30000};
        int preparationWorkers = 2;
    };

    explicit WsLocalRoad(WsHub& hub, QObject* parent = nullptr);
    ~WsLocalRoad() override;

    Timings& timings() { return _timings; }

    // --- LocalRoad ---
    QCoro::Task<void> reconcile(std::optional<int> expectedMdnsGeneration) override;
    QCoro::Task<void> resetLocalRetryBackoffs(QStringList mids) override;
    void nudgeLocalSocket(const QString& mid) override;
    void nudgeAllLocalSockets() override;
    void closeAllLocked() override;
    void forgetPromptWindows() override;
    std::optional<QString> verifiedLocalIpFor(const QString& mid) const override;
    void publishLocalConnectivity(const QString& mid) override;
    QStringList localClientMids() const override;

    // --- link state (module ids may carry the "tavik-" prefix) ---
    std::optional<WSReconnectStatus> localConnectionStatusFor(const QString& mid) const;
    bool isLocalConnected(const QString& mid) const;
    PhoneDirectConnectionState phoneDirectConnectionStateFor(const QString& mid) const;
    ConnectivityRevision* localConnectivityRevisionFor(const QString& mid);
    int globalConnectivityRevision() const { return _globalRevision; }
    WebsocketAuto* verifiedLocalWebSocketFor(const QString& mid) const;
    // The user's retry of one module's local connection, from the device list.
    QCoro::Task<void> retryLocalConnection(QString mid);

    const std::vector<ClientPtr>& localClients() const { return _clients; }
    ClientPtr _localClientFor(const QString& mid) const;
    ClientPtr _verifiedLocalClientFor(const QString& mid) const;
    bool hasPendingPreparation(const QString& mid) const { return _pending.count(mid) > 0; }
    bool hasRetryTimer(const QString& mid) const { return _retryTimers.count(mid) > 0; }

    // --- planning ---
    std::vector<PreparationPtr> _planReconcileLocked();
    int _localConnectionPriority(const WsListEntry& entry) const;
    bool _shouldConnect(const WsListEntry& entry, const std::optional<LocalRouteCandidate>& candidate) const;
    bool _shouldKeepLocalClient(const WsListEntry& entry, const LocalClient& client) const;

    // --- preparation and installation ---
    QCoro::Task<void> _runLocalPreparations(std::vector<PreparationPtr> preparations);
    QCoro::Task<void> _prepareAndInstallLocal(PreparationPtr preparation);
    void _installPreparedLocalLocked(const QMap<QString, QString>& headers, const QString& ip,
                                     const QString& mid, const QString& url);
    void _removeLocalClientLocked(const ClientPtr& client);
    void _cancelLocalPreparationLocked(const QString& mid, bool publish = true);
    QCoro::Task<void> _scheduleLocalPreparationRetry(PreparationPtr preparation);
    bool _isCurrentLocalGeneration(const QString& mid, int64_t generation, const QString& ip) const;

    // --- identity proof ---
    // (accepted, what to pass on to the packet router)
    std::pair<bool, std::optional<QString>> _processLocalPacketIdentity(const ClientPtr& client,
                                                                        const QString& message);

    // --- authentication failures ---
    QCoro::Task<void> _handleLocalWebSocketError(QString errorText, int64_t generation, QString ip,
                                                 QString mid);
    LocalAuthDecision _localAuthDecisionLocked(const QString& mid, const QString& ip);
    std::optional<QString> _localAuthDeviceName(const QString& mid) const;

private:
    using Snapshot = std::pair<PhoneDirectConnectionState, std::optional<WSReconnectStatus>>;
    struct PromptWindow {
        QString ip;
        int64_t untilMs = 0;
    };

    QCoro::Task<void> _preparationWorker(std::shared_ptr<std::vector<PreparationPtr>> queue);
    QCoro::Task<void> _prepareAuth(std::shared_ptr<std::pair<QString, QMap<QString, QString>>> out,
                                   QString url, QString ip, QString mid);
    bool _installConditionsHold(const LocalConnectPreparation& p) const;
    std::optional<LocalRouteCandidate> _routeFor(const QString& mid) const;
    QCoro::Task<void> _retryLocalPreparation(PreparationPtr preparation, QTimer* timer);
    void _armRetryTimer(const QString& mid, ms delay, std::function<void(QTimer*)> onFire);
    void _dropRetryTimer(const QString& mid);

    void _onStatus(const std::weak_ptr<LocalClient>& weak, WSReconnectStatus status);
    void _onData(const std::weak_ptr<LocalClient>& weak, const QString& text);
    bool _isCurrent(const ClientPtr& client) const;

    void _requestLocalIdentityLocked(const ClientPtr& client);
    void _scheduleIdentityVerificationExpiryLocked(const ClientPtr& client);
    void _cancelIdentityVerificationExpiryLocked(const ClientPtr& client);
    QCoro::Task<void> _expireUnverifiedLocalClient(ClientPtr client);
    void _scheduleIdentityVerificationRetryLocked(const QString& mid);
    QCoro::Task<void> _retryAfterIdentityVerificationTimeout(QString mid, QTimer* timer);
    QCoro::Task<void> _handleLocalIdentityMismatch(QString actualMid, ClientPtr client, QString expectedMid);
    void _markIdentityLeaseDisconnectedLocked(const ClientPtr& client);
    QCoro::Task<void> _afterIdentityProof(QString ip, QString mid);

    Snapshot _localConnectivitySnapshot(const QString& mid) const;
    void _removeSuppression(const QString& mid);
    // With another module's actionable lease on the module's route: suppresses the route and answers
    // false; otherwise clears any suppression and answers true.
    bool _takeRouteLocked(const QString& mid);

    WsHub& _hub;
    Timings _timings;
    std::vector<ClientPtr> _clients;
    std::map<QString, ClientPtr> _clientByMid;
    int64_t _clientGeneration = 0;
    std::map<QString, PreparationPtr> _pending;
    std::map<QString, QTimer*> _retryTimers;
    std::map<QString, LocalPreparationBackoff> _backoffs;
    QSet<QString> _reconnectMarks;
    std::map<QString, PromptWindow> _promptWindows;
    QSet<QString> _passwordRecoveries;
    std::map<QString, int64_t> _authCooldownUntilMs;
    std::map<QString, Snapshot> _published;
    std::map<QString, std::unique_ptr<ConnectivityRevision>> _revisions;
    int _globalRevision = 0;
};
