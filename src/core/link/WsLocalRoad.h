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
#include <tuple>
#include <utility>
#include <vector>

#include "link/HubRoads.h"
#include "link/LocalClient.h"
#include "link/LocalRouteVerifier.h"
#include "models/WSReconnectStatus.h"

class LocalAuthRecovery;
class LocalIdentityProof;
class LocalSocketPlanner;
struct PeerFrame;

// The hub's local road: one WebSocket per shown module on the module's route, opened with the local
// token, counted as the module's only after the module proved its id on it, recovered after a
// refused token, and the link state the screens read. The road keeps the table of local clients and
// their published link state; it composes the socket planner (which sockets to prepare, their
// preparation, retries and back-offs), the identity proof and the recovery after a refused token.
// Every change of clients, preparations and retries runs on the hub's mutation chain ("Locked"
// operations expect to run inside an action).
class WsLocalRoad final : public QObject, public LocalRoad, public LocalRouteVerifier {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WsLocalRoad)

public:
    using ms = std::chrono::milliseconds;
    using ClientPtr = LocalClientPtr;

    // The road's timings; tests shorten them.
    struct Timings {
        ms preparationTimeout{5000};
        ms identityWindow{20000};
        ms identityRetry{5000};
        ms promptWindow{20000};
        ms authCooldown{30000};
        int preparationWorkers = 2;
    };

    explicit WsLocalRoad(HubForRoads& hub, QObject* parent = nullptr);
    ~WsLocalRoad() override;
    // At shutdown every socket ends now and the requests waiting on them fail, so their callers
    // finish while the services they touch still exist; no socket opens after that.
    void onShutdown();

    Timings& timings() { return _timings; }
    HubForRoads& hub() const { return _hub; }
    LocalSocketPlanner& planner() { return *_planner; }
    LocalIdentityProof& identity() { return *_identity; }
    LocalAuthRecovery& authRecovery() { return *_authRecovery; }

    // --- LocalRoad ---
    QCoro::Task<void> reconcile(std::optional<int> expectedMdnsGeneration) override;
    QCoro::Task<void> resetLocalRetryBackoffs(QStringList mids) override;
    void nudgeLocalSocket(const QString& mid) override;
    void nudgeAllLocalSockets() override;
    void closeAllLocked() override;
    void forgetPromptWindows() override;
    void publishLocalConnectivity(const QString& mid) override;
    void republishLocalConnectivity() override;
    void giveUpLocalSocket(const QString& mid) override;
    std::optional<QString> verifiedLocalIpFor(const QString& mid) const override;
    WebsocketAuto* verifiedLocalWebSocketFor(const QString& mid) const override;
    std::optional<WSReconnectStatus> localConnectionStatusFor(const QString& mid) const override;
    PhoneDirectConnectionState phoneDirectConnectionStateFor(const QString& mid) const override;
    ConnectivityRevision* localConnectivityRevisionFor(const QString& mid) override;
    int globalConnectivityRevision() const override { return _globalRevision; }
    LocalLinkProblem localLinkProblemFor(const QString& mid) const override;
    QCoro::Task<void> retryLocalConnection(QString mid) override;
    QStringList localClientMids() const override;
    std::vector<LocalClientFacts> localClientFacts() const override;

    // --- the client table (module ids may carry the "tavik-" prefix) ---
    const std::vector<ClientPtr>& localClients() const { return _clients; }
    ClientPtr localClientFor(const QString& mid) const;
    // Whether the client is still the module's current one.
    bool isCurrent(const ClientPtr& client) const;
    // Whether the module's current client is the one of that installation and address.
    bool isCurrentLocalGeneration(const QString& mid, int64_t generation, const QString& ip) const;
    bool hasPendingPreparation(const QString& mid) const;
    bool hasRetryTimer(const QString& mid) const;
    // Opens the prepared socket as the module's client, unless another module holds the address.
    void installPreparedLocalLocked(const QMap<QString, QString>& headers, const QString& ip,
                                    const QString& mid, const QString& url);
    void removeLocalClientLocked(const ClientPtr& client);
    // The module proved its id on a socket; true when it had done so on an earlier one of this run,
    // which makes this one a reconnect. Its last problem is over.
    bool noteProved(const QString& mid);
    // Records why the module's socket attempt failed and publishes it when it changed.
    void noteProblem(const QString& mid, LocalLinkProblem problem);

private:
    // The link state, the socket status, whether the module's values are current and its last problem.
    // What a module's published link state is made of; the last one is the hub's hasTriedRoads.
    using Snapshot = std::tuple<PhoneDirectConnectionState, std::optional<WSReconnectStatus>, bool,
                                LocalLinkProblem, bool>;

    ClientPtr _verifiedLocalClientFor(const QString& mid) const;
    void _onStatus(const std::weak_ptr<LocalClient>& weak, WSReconnectStatus status);
    void _onData(const std::weak_ptr<LocalClient>& weak, const PeerFrame& frame);
    Snapshot _localConnectivitySnapshot(const QString& mid) const;

    HubForRoads& _hub;
    Timings _timings;
    std::unique_ptr<LocalSocketPlanner> _planner;
    std::unique_ptr<LocalIdentityProof> _identity;
    std::unique_ptr<LocalAuthRecovery> _authRecovery;
    std::vector<ClientPtr> _clients;
    std::map<QString, ClientPtr> _clientByMid;
    int64_t _clientGeneration = 0;
    std::map<QString, Snapshot> _published;
    std::map<QString, std::unique_ptr<ConnectivityRevision>> _revisions;
    int _globalRevision = 0;
    QSet<QString> _provedBefore;
    std::map<QString, LocalLinkProblem> _problems;
    bool _closing = false;
};
