#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "link/LocalActorAccessPolicy.h"
#include "link/LocalLinkState.h"
#include "link/ModuleLinkFacts.h"
#include "models/WSReconnectStatus.h"
#include "utils/JsonFwd.h"

class LocalRouteTable;
struct PeerFrame;
class WebsocketAuto;
class WsDeviceList;
struct LocalNetworkTopology;
struct LocalRouteCandidate;
struct WsListEntry;

// The road a module's state came by, and is fetched again by after that road reconnects.
enum class StateRoad { local, relay };

// The two roads the hub drives but does not build itself: the local road (socket planning,
// preparation and installation, identity proof, link state) and the backend road (the backend
// socket, its relay and the account's module access). The hub calls them at the points its start,
// resume, reset, scans and device-list changes name, and answers what screens and services ask of
// a road through them; without a road set, those calls do nothing and every query answers as for a
// hub without sockets.
class LocalRoad {
public:
    virtual ~LocalRoad() = default;

    // --- what the hub drives ---
    // Plans the local sockets (as one action on the hub's mutation chain) and runs the preparations
    // the plan made. With `expectedMdnsGeneration` it plans nothing when scanning was switched off or
    // restarted since that scan began.
    virtual QCoro::Task<void> reconcile(std::optional<int> expectedMdnsGeneration) = 0;
    // Drops the preparation back-offs and armed retries of these modules.
    virtual QCoro::Task<void> resetLocalRetryBackoffs(QStringList mids) = 0;
    // Nudges the module's socket with a back-off reset, when it has one.
    virtual void nudgeLocalSocket(const QString& mid) = 0;
    // Nudges every local socket with a back-off reset.
    virtual void nudgeAllLocalSockets() = 0;
    // Inside a chain action: cancels every preparation and retry, forgets reconnect marks,
    // back-offs and password prompt windows, and removes every local client.
    virtual void closeAllLocked() = 0;
    // Forgets the password prompt windows (sign-out).
    virtual void forgetPromptWindows() = 0;
    // Publishes the module's link state when it changed.
    virtual void publishLocalConnectivity(const QString& mid) = 0;
    // Publishes again the link state of every module whose state was asked for or published, when
    // it changed (the hub's own part of it did).
    virtual void republishLocalConnectivity() {}
    // A request to the module found nobody at its socket's address: the socket is given up now and
    // tried again at once.
    virtual void giveUpLocalSocket(const QString& mid) { (void)mid; }

    // --- link state (module ids may carry the "tavik-" prefix) ---
    // The address of the module's verified, connected local socket.
    virtual std::optional<QString> verifiedLocalIpFor(const QString& mid) const = 0;
    // The module's verified, connected local socket.
    virtual WebsocketAuto* verifiedLocalWebSocketFor(const QString& mid) const = 0;
    // The socket status the screens see (connected only once the module proved its id); none
    // without a socket.
    virtual std::optional<WSReconnectStatus> localConnectionStatusFor(const QString& mid) const = 0;
    virtual PhoneDirectConnectionState phoneDirectConnectionStateFor(const QString& mid) const = 0;
    // The module's observable revision (created on first use).
    virtual ConnectivityRevision* localConnectivityRevisionFor(const QString& mid) = 0;
    virtual int globalConnectivityRevision() const = 0;
    // Why the module's last local socket attempt failed; none once it proved its id (and for a road
    // that keeps no record of failures).
    virtual LocalLinkProblem localLinkProblemFor(const QString& mid) const {
        (void)mid;
        return LocalLinkProblem::none;
    }
    // The user's retry of one module's local connection, from the device list.
    virtual QCoro::Task<void> retryLocalConnection(QString mid) = 0;
    // The module ids of every local socket, proved or not, in installation order.
    virtual QStringList localClientMids() const = 0;
    // Every local socket as the module list and the support observations read it.
    virtual std::vector<LocalClientFacts> localClientFacts() const = 0;
};

class BackendRoad {
public:
    virtual ~BackendRoad() = default;

    // --- what the hub drives ---
    virtual QCoro::Task<void> connectBackend() = 0;
    virtual QCoro::Task<void> ensureBackendConnected() = 0;
    virtual QCoro::Task<void> closeBackend() = 0;
    // Reconnects now when disconnected, pings when connected; the back-off is kept.
    virtual void nudgeBackend() = 0;
    // Forgets which modules belong to the account (sign-out).
    virtual void clearAccountAccess() = 0;
    // Applies a "DeviceListChanged" notice of the backend to the account's module access.
    virtual QCoro::Task<void> handleAccountDeviceListChanged(AccountDeviceListChange change) = 0;

    // --- the socket and its relay ---
    virtual WSReconnectStatus status() const = 0;
    // The backend socket's status; none while there is no socket.
    virtual std::optional<WSReconnectStatus> socketStatus() const = 0;
    // When the socket last turned connected (UTC); none while it is in any other status.
    virtual std::optional<QDateTime> backendSessionStart() const = 0;
    // The reply envelope; none without a socket. Fails with "WebSocket is not connected", a time-out
    // or the reply itself when it carries an error.
    virtual QCoro::Task<std::optional<Json>> sendRpcToBackend(Json request, QString mid, int timeoutMs) = 0;
    // Writes a legacy frame without waiting; nothing without a socket.
    virtual void sendToBackend(const Json& frame) = 0;

    // --- account module access and local actor tokens ---
    virtual QCoro::Task<void> refreshLocalActorToken(QString mid) = 0;
    virtual Json localActorContext(const QString& mid) const = 0;
    virtual QCoro::Task<RemoteAccountAccessState> reconcileRemotePermissionDenied(QString mid) = 0;
};

// What the roads ask of the hub: its device list, routes and topology, its one chain of local
// mutations, the steps it takes for them (a reconcile, a save, a scan), the other road, and its
// signals. The hub implements it for the roads it drives; module ids are in the hub's form.
class HubForRoads {
public:
    virtual ~HubForRoads() = default;

    // --- what the roads read ---
    virtual WsDeviceList& devices() = 0;
    virtual LocalRouteTable& routes() = 0;
    virtual const LocalNetworkTopology& localNetworkTopology() const = 0;
    virtual bool localConnectionsEnabled() const = 0;
    virtual int localEnablementGeneration() const = 0;
    virtual bool scanningEnabled() const = 0;
    virtual int scanGeneration() const = 0;
    // The module's route from its device-list entry (inside a chain action).
    virtual std::optional<LocalRouteCandidate> resolveLocalRoute(const WsListEntry& entry) const = 0;
    // Whether the entry's last multicast DNS sighting is still fresh.
    virtual bool hasFreshMdnsEvidence(const WsListEntry& entry) const = 0;

    // --- the local mutation chain ---
    // Runs `action` after every action handed in before it; its failure fails only this caller.
    virtual QCoro::Task<void> serializeLocalMutation(std::function<void()> action) = 0;
    virtual QCoro::Task<void> serializeLocalMutation(std::function<QCoro::Task<void>()> action) = 0;

    // --- what the roads ask the hub to do ---
    // Allows local connections again (a new enablement generation) when they were switched off.
    virtual void enableLocalConnections() = 0;
    virtual QCoro::Task<void> refreshLocalNetworkTopology() = 0;
    // Plans the local sockets again.
    virtual QCoro::Task<void> reconcile() = 0;
    // Stores the device list.
    virtual QCoro::Task<void> saveDevices() = 0;
    // An immediate discovery scan, when scanning is on.
    virtual QCoro::Task<void> triggerMdnsScan() = 0;
    // Hands a received frame, as its socket decoded it, to the packet sink (from a local socket or
    // not; the source URL in its log form).
    virtual QCoro::Task<void> routePacket(PeerFrame frame, bool fromLocal, QString source) = 0;

    // --- states after a reconnect ---
    // What was pushed while the road was down never came: the modules' values count as last known
    // until each has its state, and the collections that state announces, fetched again over `road`.
    virtual void refetchStatesAfterReconnect(StateRoad road, QStringList mids) = 0;
    // False while the module's values are last known (a fetch after a reconnect has not answered).
    virtual bool isStateCurrent(const QString& mid) const = 0;
    // False until the hub's first start has had its chance to connect (WsHub::hasTriedRoads).
    virtual bool hasTriedRoads() const { return true; }

    // --- the other road ---
    virtual QCoro::Task<void> refreshLocalActorToken(QString mid) = 0;
    virtual QStringList localClientMids() const = 0;

    // --- the hub's signals ---
    virtual void announceConnectivityRevision(int revision) = 0;
    virtual void announceBackendStatus(WSReconnectStatus status) = 0;

    // A road going away: the hub stops using it when it is the one set.
    virtual void dropLocalRoad(const LocalRoad* road) = 0;
    virtual void dropBackendRoad(const BackendRoad* road) = 0;
};
