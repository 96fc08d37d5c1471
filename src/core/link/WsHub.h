#pragma once

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "link/Completer.h"
#include "link/LocalRouteTable.h"
#include "link/WsDeviceList.h"
#include "models/WSData.h"
#include "utils/JsonFwd.h"

class BackendRoad;
class ConfigM;
class ConnectivityRevision;
class HubForRoads;
class LocalNetworkAccess;
class LocalRoad;
class WebsocketAuto;
struct PeerFrame;
enum class PhoneDirectConnectionState;
enum class LocalLinkProblem;
enum class RemoteAccountAccessState;
enum class WSReconnectStatus;
struct AccountDeviceListChange;
struct MDNSClient;
class PrefContainer;
class QTimer;
class StateRefresh;

// What adding a module by its address came to.
enum class ManualAddResult {
    notAnswered,  // no configuration with a module id came from the address (the hub told the user)
    added,        // a new entry
    updated,      // an entry the list held took the address and configuration
    declined,     // the module is known at another address and the move was not confirmed
};

// A module that answered at a typed address while the device list holds it at another one.
struct ManualAddressMove {
    QString mid;
    QString oldIp;
    QString newIp;
};

// The module-link hub: the one object through which the client reaches modules. It owns the device
// list, finds modules by multicast DNS, keeps the address leases and route suppressions, serializes
// every change of local routes on one chain, and drives the local and backend roads (HubRoads.h)
// at its start, resume and reset. It does nothing until the home screen calls `init`.
//
// Its neighbours come from the registry when it needs them: the local network (LocalNetworkAccess),
// the packet sink (PacketSink), the sign-out clearing of the module records (ModuleCacheClearer)
// and the app state's "disable_local" switch (AppStateDao); the foreground flag and the notices are
// the shell's.
class WsHub final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WsHub)

public:
    using PacketCallback = std::function<QCoro::Task<void>()>;

    static constexpr std::chrono::milliseconds kScanPeriod{10000};
    static constexpr std::chrono::milliseconds kFirstScanWindow{3000};
    static constexpr std::chrono::milliseconds kScanWindow{1000};
    // How long a device-list entry that nothing but sightings vouch for (WsListEntry::unproved) is
    // kept without a new sighting.
    static constexpr std::chrono::milliseconds kUnprovedLifetime = std::chrono::hours(24 * 7);

    WsHub();
    ~WsHub() override;

    // The registered hub.
    static WsHub& I();

    // The roads; the hub does not own them.
    void setLocalRoad(LocalRoad* road) { _localRoad = road; }
    void setBackendRoad(BackendRoad* road) { _backendRoad = road; }
    LocalRoad* localRoad() const { return _localRoad; }
    BackendRoad* backendRoad() const { return _backendRoad; }
    // The hub as its roads see it; roads are built with it.
    HubForRoads& forRoads();

    // --- start, resume, shutdown ---
    QCoro::Task<WsHub*> init(PacketCallback packetCallback);
    QCoro::Task<void> handleAppResumed();
    // Sign-out: clears the device list, its store and the cached module records, then closes every
    // socket; the sockets close also when the clearing fails, whose error then reaches the caller.
    QCoro::Task<void> reset();
    QCoro::Task<void> closeLocal();
    QCoro::Task<void> clearDatabase();
    bool isInitialized() const { return _initialized; }
    const PacketCallback& packetCallback() const { return _packetCallback; }
    // Home paints the stored modules before it starts the link. From this call until the start
    // that follows has had its chance to connect (it ended, or failed), the roads count as not yet
    // tried: the screens show a module no road reaches yet as it was stored.
    void expectStart();
    bool hasTriedRoads() const { return !_startExpected; }
    // Reads the stored device list unless it was read since the last clearing of the list; the
    // start reads it through here.
    QCoro::Task<void> loadStoredDevices();
    bool storedDevicesLoaded() const { return _devicesLoaded; }
    // The ids of the modules the user hid, as stored with the device list (kept in the default
    // preferences, which start-up reads before the first frame); none when nothing was stored yet.
    // The module list hides them before the device list itself is read.
    std::optional<QSet<QString>> storedHiddenMids() const;

    // --- packets (the packet sink's side) ---
    // Every decoded packet is published here; `wsStream` carries it to listeners.
    void publishPacket(const WSData& data);
    // A backend "DeviceListChanged" notice, for the backend road; nothing without one.
    QCoro::Task<void> handleAccountDeviceListChanged(AccountDeviceListChange change);

    // --- device list ---
    // Module ids are taken in the hub's form (normalizeHubMid), except by validateAndSetManualIp and
    // refreshConfigFor, which use them as given.
    WsDeviceList& devices() { return _devices; }
    QCoro::Task<void> setShow(QString mid, bool show);
    // `show` none undoes the decision (the entry is undecided again).
    QCoro::Task<void> setShowAndReconcile(QString mid, std::optional<bool> show);
    QCoro::Task<void> hideDevice(QString mid, std::shared_ptr<const ConfigM> config,
                                 std::optional<QString> ip);
    QCoro::Task<void> removeDevice(QString mid);
    // Asked before a module that answered at a typed address takes over the entry the list holds
    // for it at another address; true moves it.
    using ConfirmAddressMove = std::function<QCoro::Task<bool>(ManualAddressMove)>;
    // Reads the configuration at the address once. A module the list holds at another address moves
    // there only when `confirmMove` answers true; without a question the entry is never moved.
    QCoro::Task<ManualAddResult> addManualByIp(QString ip, ConfirmAddressMove confirmMove = {});
    QCoro::Task<bool> validateAndSetManualIp(QString mid, QString ip);
    // True when a configuration was read from the module's verified address and stored.
    QCoro::Task<bool> refreshConfigFor(QString mid);

    // --- discovery ---
    QCoro::Task<bool> isMdnsEnabled();
    QCoro::Task<void> setMdnsEnabled(bool enabled);
    QCoro::Task<void> ensureLocalScanning();
    QCoro::Task<void> triggerMdnsScan();
    // One scan now (sharing a scan that is running). Public under this name because the device
    // pages call it so.
    QCoro::Task<void> _scanMdnsOnce();
    bool scanningEnabled() const { return _scanningEnabled; }
    int scanGeneration() const { return _scanGeneration; }
    bool scanTimerActive() const;

    // --- routes ---
    LocalRouteTable& routes() { return *_routes; }
    const LocalNetworkTopology& localNetworkTopology() const { return _topology; }
    // The module's route from its device-list entry, as planning resolves it now (or at `now`, for a
    // caller that asks it of every module at one time).
    std::optional<LocalRouteCandidate> resolveLocalRoute(const WsListEntry& entry) const;
    std::optional<LocalRouteCandidate> resolveLocalRoute(const WsListEntry& entry,
                                                         const QDateTime& now) const;

    // --- local enablement ---
    // False in demo mode, which opens no module socket.
    bool localConnectionsEnabled() const;
    int localEnablementGeneration() const { return _localEnablementGeneration; }

    // The hub's form of a module id: the first "tavik-" removed; nothing else changes.
    static QString normalizeHubMid(const QString& mid);

    // --- link state and verified local routes (answered as for a hub without sockets while no
    // local road is set) ---
    std::optional<WSReconnectStatus> localConnectionStatusFor(const QString& mid) const;
    bool isLocalConnected(const QString& mid) const;
    PhoneDirectConnectionState phoneDirectConnectionStateFor(const QString& mid) const;
    // The module's observable revision (created on first use); none without a local road.
    ConnectivityRevision* localConnectivityRevisionFor(const QString& mid);
    int globalConnectivityRevision() const;
    std::optional<QString> verifiedLocalIpFor(const QString& mid) const;
    // Throws StateError "No MID-verified local route is available for <mid>".
    QString requireVerifiedLocalIp(const QString& mid) const;
    WebsocketAuto* verifiedLocalWebSocketFor(const QString& mid) const;
    QCoro::Task<void> retryLocalConnection(QString mid);
    // What a command learnt of the module's local road. A request that found nobody at the
    // socket's address (refused, reset, unreachable) gives the road up now, so that every screen
    // shows what the next command will find, and tries it again at once; a request that got no
    // answer in time has the socket pinged now.
    void localRequestFoundNoOne(const QString& mid);
    void localRequestUnanswered(const QString& mid);
    QStringList localClientMids() const;
    // Why the module's last local socket attempt failed; none once it proved its id.
    LocalLinkProblem localLinkProblemFor(const QString& mid) const;
    // False while the module's values are last known: its road reconnected and the state fetched
    // again over it has not been stored yet.
    bool isStateCurrent(const QString& mid) const;

    // --- backend socket, relay and account module access (as for a hub without a backend socket
    // while no backend road is set) ---
    WSReconnectStatus status() const;
    bool isBackendConnected() const;
    std::optional<QDateTime> backendSessionStart() const;
    QCoro::Task<void> ensureBackendConnected();
    QCoro::Task<void> closeBackend();
    QCoro::Task<std::optional<Json>> sendRpcToBackend(Json request, QString mid, int timeoutMs);
    void sendToBackend(const Json& frame);
    QCoro::Task<void> refreshLocalActorToken(QString mid);
    Json localActorContext(const QString& mid) const;
    QCoro::Task<RemoteAccountAccessState> reconcileRemotePermissionDenied(QString mid);

Q_SIGNALS:
    // Every packet the packet router decoded from the backend socket or a local socket.
    void wsStream(const WSData& data);
    // The backend socket's status changed.
    void backendStatusChanged(WSReconnectStatus status);
    // A module's published local link state changed; the global connectivity revision.
    void connectivityRevisionChanged(int revision);
    // hasTriedRoads changed.
    void roadsTriedChanged(bool tried);

private:
    // The roads' view of the hub (HubForRoads).
    class RoadSide;

    // --- the local mutation chain and local enablement ---
    // Waits for the actions handed in before; completing the result lets the next one run.
    QCoro::Task<std::shared_ptr<Completer<bool>>> _chainTurn();
    QCoro::Task<void> _serializeLocalMutation(std::function<QCoro::Task<void>()> action);
    QCoro::Task<void> _serializeLocalMutation(std::function<void()> action);
    void _enableLocalConnections();
    QCoro::Task<void> _reconcile(std::optional<int> expectedMdnsGeneration = std::nullopt);

    QCoro::Task<void> _fullStart();
    QCoro::Task<PrefContainer*> _box();
    QCoro::Task<void> _routePacket(PeerFrame frame, bool fromLocal, QString source);

    QCoro::Task<std::shared_ptr<const ConfigM>> _probeConfigByIp(QString ip);
    QCoro::Task<void> _loadDevicesFromStorage();
    void _setStartExpected(bool expected);
    void _storeHiddenMids();
    QCoro::Task<void> _saveDevicesToStorage();

    LocalNetworkAccess& _network() const;
    QCoro::Task<bool> _localDiscoveryDisabled() const;
    QCoro::Task<void> _runMdnsScan(int generation);
    QCoro::Task<void> _applyMdnsClients(int generation, std::vector<MDNSClient> clients);
    void _upsertFromMdns(const QString& ip, const QString& mid);
    void _expireUnprovedDevices();
    QCoro::Task<void> _maybeFetchConfig(QString mid, QString ip);
    void _enableMdnsScanning();
    void _invalidateMdnsScan();
    void _startScanTimer();
    bool _scanCurrent(int generation) const;

    QCoro::Task<void> _refreshLocalNetworkTopology();
    std::optional<LocalRouteCandidate> _resolveLocalRouteLocked(const WsListEntry& entry,
                                                                const QDateTime& now) const;
    bool _hasFreshMdnsEvidence(const WsListEntry& entry) const;
    QCoro::Task<void> _expireLocalLeasesAndReconcile();
    void _showError(const QString& text, int durationMs);

    std::unique_ptr<RoadSide> _roadSide;
    std::unique_ptr<StateRefresh> _stateRefresh;
    LocalRoad* _localRoad = nullptr;
    BackendRoad* _backendRoad = nullptr;

    WsDeviceList _devices;
    std::unique_ptr<LocalRouteTable> _routes;
    LocalNetworkTopology _topology;
    std::shared_ptr<Completer<LocalNetworkTopology>> _topologyRefresh;

    std::shared_ptr<Completer<bool>> _chainTail;
    bool _localConnectionsEnabled = true;
    int _localEnablementGeneration = 0;

    PacketCallback _packetCallback;
    bool _initialized = false;
    bool _startExpected = false;
    bool _devicesLoaded = false;
    std::shared_ptr<Completer<bool>> _devicesLoading;
    std::shared_ptr<Completer<bool>> _startInFlight;
    // Expires with the hub: a start or scan that resumes after the hub is gone ends there.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    PrefContainer* _container = nullptr;

    QTimer* _scanTimer;
    std::shared_ptr<Completer<bool>> _scanInFlight;
    int _scanGeneration = 0;
    bool _scanningEnabled = false;
    bool _firstScanPending = true;
    QSet<QString> _configProbes;
};
