/*
 * Runs the hub that owns the device list, mDNS discovery, configuration probes by address and the
 * shared state that the local and backend roads reach through RoadSide. Start-up (init, then
 * _fullStart) opens the preference box, loads the stored devices and reads the network topology.
 * It then connects the backend and reconciles local sockets, and scans last when mDNS is on. User
 * edits and scan results follow one path: _devices.put, then _saveDevicesToStorage, then
 * _reconcile. Start, device load, scan and topology read each keep an in-flight Completer, so
 * concurrent callers wait on the running one. Coroutines check a weak_ptr to _alive after each
 * wait and stop once the hub is gone.
 */
#include "link/WsHub.h"

#include <QTimer>
#include <exception>

#include "account/DemoModeService.h"
#include "daos/AppStateDao.h"
#include "link/HubRoads.h"
#include "link/LocalAddress.h"
#include "link/LocalNetworkAccess.h"
#include "link/ModuleCacheClearer.h"
#include "link/PacketSink.h"
#include "link/StateRefresh.h"
#include "models/ConfigM.h"
#include "platform/Clock.h"
#include "platform/MDNS_Service.h"
#include "platform/PrefContainer.h"
#include "registry/Registry.h"
#include "shell/AppLifecycle.h"
#include "shell/AppNotice.h"
#include "shell/StorageService.h"
#include "utils/Async.h"
#include "utils/BidiText.h"
#include "utils/Errors.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

// Key of the device list in the hub's box. Its value is a JSON array of WsListEntry::toJson
// objects, or a string holding such an array, which loading also accepts.
const QString kDevicesKey = QStringLiteral("ws_devices_v1");
// The ids of the modules the user hid, kept beside the device list in the default preferences (which
// start-up reads before the first frame), so that the module list hides them before the device
// list itself is read.
const QString kHiddenMidsKey = QStringLiteral("ws_hidden_mids_v1");

// Null when the default container is not open; every caller then skips the hidden-id storage.
PrefContainer* defaultPrefs() { return PrefContainer::opened(QString::fromLatin1(PrefContainer::kDefault)); }
// Kept in the hub's box. A missing or non-boolean value counts as enabled (see isMdnsEnabled).
const QString kMdnsEnabledKey = QStringLiteral("mdns_enabled");
// Notice durations in milliseconds: a failed manual add, snackbar errors, and an error of the
// first scan.
constexpr int kAddManualNoticeMs = 5000;
constexpr int kSnackbarErrorMs = 3000;
constexpr int kScanErrorNoticeMs = 10000;

QString flagText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// Demo mode sends nothing: no discovery, no module sockets, no backend. Its modules live in the
// store only and count as reachable.
bool demoModeActive() {
    const auto* demo = Registry::I().tryGet<DemoModeService>();
    return demo && demo->isDemoMode();
}

// True only in demo mode, and only for the two demo module ids; such modules report connected
// without any socket.
bool isDemoModule(const QString& mid) {
    return demoModeActive() && (mid == QLatin1String(DemoModeService::kDemoModuleLivingRoom) ||
                                mid == QLatin1String(DemoModeService::kDemoModuleGarden));
}

QDateTime nowUtc() { return Clock::now().toUTC(); }

// The configuration's module id in the hub's form; none when it has none or a malformed one.
std::optional<QString> configMid(const ConfigM& config) {
    if (!config.mid) return std::nullopt;
    // Normalized first so the id matches the list's keys. An id that is empty after normalizing
    // counts as absent, with no log line.
    const QString m = WsHub::normalizeHubMid(*config.mid);
    if (m.isEmpty()) return std::nullopt;
    if (!isValidModuleId(m)) {
        LogA::w(QStringLiteral("[WS] configuration with a malformed module id ignored: ") +
                moduleIdForLog(m));
        return std::nullopt;
    }
    return m;
}

// Addresses read from storage pass the same check as typed ones and are kept in the form they are used
// in (an older file may hold "192.168.001.010", which is 192.168.1.10); a bad one is left out of the
// entry (which keeps the user's decisions and its configuration).
void dropBadStoredAddresses(WsListEntry& e) {
    // Only logs; each caller then clears the bad field itself.
    const auto skip = [&](const QString& address) {
        LogA::w(QStringLiteral("Stored address of %1 skipped: not a local address: %2").arg(e.mid, address));
    };
    // A blank ip is not checked; only an address that is present is checked.
    if (!e.ip.trimmed().isEmpty()) {
        // checkedLocalAddress returns the address in its canonical form, so even a valid address
        // may be rewritten here.
        if (const auto checked = checkedLocalAddress(e.ip)) {
            e.ip = *checked;
        } else {
            skip(e.ip);
            e.ip.clear();
        }
    }
    if (e.manualIp) {
        if (const auto checked = checkedLocalAddress(*e.manualIp)) {
            e.manualIp = *checked;
        } else {
            skip(*e.manualIp);
            e.manualIp.reset();
        }
    }
}

// The module a state packet is about: the envelope's "payload"."params" or the packet's "params" of
// kind "state", named by their "mid", else the header's or the packet's "src"; empty for any other.
QString stateModuleOf(const Json& packet) {
    // Yields the string under key only when map is an object and the field is a string; any other
    // shape yields empty.
    const auto text = [](const Json& map, const char* key) -> QString {
        if (!map.is_object()) return {};
        const auto it = map.find(key);
        return it != map.end() && it->is_string() ? json::toQString(it->get<std::string>()) : QString();
    };
    const auto field = [](const Json& map, const char* key) -> const Json* {
        if (!map.is_object()) return nullptr;
        const auto it = map.find(key);
        return it == map.end() ? nullptr : &*it;
    };
    const Json* payload = field(packet, "payload");
    // When "payload" exists, only its "params" is read, and the packet's own "params" is ignored
    // even if payload has none.
    const Json* params = payload ? field(*payload, "params") : field(packet, "params");
    // Only params whose "t" equals "state" name a module; every other packet gives an empty id.
    if (!params || text(*params, "t") != QLatin1String("state")) return {};
    QString mid = text(*params, "mid");
    // Order of fallbacks: params "mid", then header "src", then the packet's "src". For example
    // {"params":{"t":"state"},"src":"m1"} yields "m1".
    if (mid.isEmpty()) mid = text(packet.value("header", Json()), "src");
    if (mid.isEmpty()) mid = text(packet, "src");
    return mid;
}

}  // namespace

// A note for every coroutine here: an awaited value is taken into a local before it is tested. g++ 12
// never frees the frame of a coroutine that has a co_await inside an if condition.

// The roads' view of the hub: each call goes to the hub's own (private) step of the same meaning.
class WsHub::RoadSide final : public HubForRoads {
public:
    // Keeps only a reference to the hub. The hub owns this object through _roadSide, so it cannot
    // outlive the hub.
    explicit RoadSide(WsHub& hub) : _hub(hub) {}

    WsDeviceList& devices() override { return _hub._devices; }
    LocalRouteTable& routes() override { return *_hub._routes; }
    const LocalNetworkTopology& localNetworkTopology() const override { return _hub._topology; }
    bool localConnectionsEnabled() const override { return _hub.localConnectionsEnabled(); }
    int localEnablementGeneration() const override { return _hub._localEnablementGeneration; }
    bool scanningEnabled() const override { return _hub._scanningEnabled; }
    int scanGeneration() const override { return _hub._scanGeneration; }
    // Resolves against the current clock, exactly as the hub's public one-argument
    // resolveLocalRoute does.
    std::optional<LocalRouteCandidate> resolveLocalRoute(const WsListEntry& entry) const override {
        return _hub._resolveLocalRouteLocked(entry, Clock::now());
    }
    bool hasFreshMdnsEvidence(const WsListEntry& entry) const override {
        return _hub._hasFreshMdnsEvidence(entry);
    }

    // Both overloads join the same FIFO mutation chain (_chainTurn), so a plain action and an
    // awaited one are ordered together.
    QCoro::Task<void> serializeLocalMutation(std::function<void()> action) override {
        return _hub._serializeLocalMutation(std::move(action));
    }
    QCoro::Task<void> serializeLocalMutation(std::function<QCoro::Task<void>()> action) override {
        return _hub._serializeLocalMutation(std::move(action));
    }

    void enableLocalConnections() override { _hub._enableLocalConnections(); }
    QCoro::Task<void> refreshLocalNetworkTopology() override { return _hub._refreshLocalNetworkTopology(); }
    QCoro::Task<void> reconcile() override { return _hub._reconcile(); }
    QCoro::Task<void> saveDevices() override { return _hub._saveDevicesToStorage(); }
    QCoro::Task<void> triggerMdnsScan() override { return _hub.triggerMdnsScan(); }
    QCoro::Task<void> routePacket(PeerFrame frame, bool fromLocal, QString source) override {
        return _hub._routePacket(std::move(frame), fromLocal, std::move(source));
    }

    void refetchStatesAfterReconnect(StateRoad road, QStringList mids) override {
        _hub._stateRefresh->afterReconnect(road, std::move(mids));
    }
    bool isStateCurrent(const QString& mid) const override { return _hub.isStateCurrent(mid); }
    bool hasTriedRoads() const override { return _hub.hasTriedRoads(); }

    QCoro::Task<void> refreshLocalActorToken(QString mid) override {
        return _hub.refreshLocalActorToken(std::move(mid));
    }
    QStringList localClientMids() const override { return _hub.localClientMids(); }

    void announceConnectivityRevision(int revision) override {
        Q_EMIT _hub.connectivityRevisionChanged(revision);
    }
    void announceBackendStatus(WSReconnectStatus status) override {
        Q_EMIT _hub.backendStatusChanged(status);
    }

    // Clears the hub's pointer only while it still names this road, so a road that is being
    // replaced cannot null out its successor.
    void dropLocalRoad(const LocalRoad* road) override {
        if (_hub._localRoad == road) _hub._localRoad = nullptr;
    }
    void dropBackendRoad(const BackendRoad* road) override {
        if (_hub._backendRoad == road) _hub._backendRoad = nullptr;
    }

private:
    WsHub& _hub;
};

// RoadSide and StateRefresh are built from *this in the initializer list, and the timer is
// parented to the hub, which deletes it.
WsHub::WsHub()
    : _roadSide(std::make_unique<RoadSide>(*this)),
      _stateRefresh(std::make_unique<StateRefresh>(*this)),
      _scanTimer(new QTimer(this)) {
    // The route table asks the local road for its verified address of a module; without a local
    // road it gets none.
    _routes = std::make_unique<LocalRouteTable>([this](const QString& mid) -> std::optional<QString> {
        return _localRoad ? _localRoad->verifiedLocalIpFor(mid) : std::nullopt;
    });
    // Lease expiry and timer ticks start detached tasks (spawn), so a signal handler never waits
    // on them.
    connect(_routes.get(), &LocalRouteTable::expiryDue, this,
            [this] { spawn(_expireLocalLeasesAndReconcile()); });
    connect(_routes.get(), &LocalRouteTable::suppressionChanged, this, [this](const QString& mid) {
        if (_localRoad) _localRoad->publishLocalConnectivity(mid);
    });
    connect(_scanTimer, &QTimer::timeout, this, [this] { spawn(_scanMdnsOnce()); });
}

WsHub::~WsHub() = default;

WsHub& WsHub::I() { return Registry::I().get<WsHub>(); }

HubForRoads& WsHub::forRoads() { return *_roadSide; }

LocalNetworkAccess& WsHub::_network() const {
    // A hub built alone registers the system's, which ends with the other services.
    if (auto* registered = Registry::I().tryGet<LocalNetworkAccess>()) return *registered;
    return *Registry::I().add(std::make_unique<LocalNetworkAccess>(), {}, true);
}

// Removes only the first "tavik-" wherever it occurs. For example "tavik-ab12" becomes "ab12" and
// "x-tavik-y" becomes "x-y"; an id without it comes back unchanged.
QString WsHub::normalizeHubMid(const QString& mid) {
    QString m = mid;
    const auto at = m.indexOf(QStringLiteral("tavik-"));
    if (at >= 0) m.remove(at, 6);
    return m;
}

void WsHub::_showError(const QString& text, int durationMs) { AppNotice::error(text, durationMs); }

// --- the local mutation chain --------------------------------------------------------------------

QCoro::Task<std::shared_ptr<Completer<bool>>> WsHub::_chainTurn() {
    // Swaps a fresh completer into the tail before waiting. Each caller therefore waits on its
    // predecessor's completer, and the next caller waits on this one, which gives FIFO order
    // without a lock. For example, when A, B and C arrive in turn, B waits on A and C waits on B.
    auto previous = std::exchange(_chainTail, std::make_shared<Completer<bool>>());
    auto mine = _chainTail;
    if (previous) co_await *previous;  // never fails
    co_return mine;
}

// The turn is released whether the action succeeds or throws, and only then is the failure
// rethrown, so one failing mutation never stalls those queued behind it.
QCoro::Task<void> WsHub::_serializeLocalMutation(std::function<QCoro::Task<void>()> action) {
    QCoro::Task<std::shared_ptr<Completer<bool>>> turn = _chainTurn();
    const auto mine = co_await std::move(turn);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> running = action();
        co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    mine->complete(true);
    if (failure) std::rethrow_exception(failure);
}

// The same chain and the same release-then-rethrow order, for an action that does not suspend.
QCoro::Task<void> WsHub::_serializeLocalMutation(std::function<void()> action) {
    QCoro::Task<std::shared_ptr<Completer<bool>>> turn = _chainTurn();
    const auto mine = co_await std::move(turn);
    std::exception_ptr failure;
    try {
        action();
    } catch (...) {
        failure = std::current_exception();
    }
    mine->complete(true);
    if (failure) std::rethrow_exception(failure);
}

// Only a change from off to on bumps the generation, which roads read to tell a newer enablement
// from the one they started under. Repeated calls are no-ops.
void WsHub::_enableLocalConnections() {
    if (_localConnectionsEnabled) return;
    _localConnectionsEnabled = true;
    ++_localEnablementGeneration;
}

// Without a local road there is nothing to reconcile. The expected scan generation is handed
// through unchanged.
QCoro::Task<void> WsHub::_reconcile(std::optional<int> expectedMdnsGeneration) {
    if (_localRoad) co_await _localRoad->reconcile(expectedMdnsGeneration);
}

// --- start, resume, shutdown ---------------------------------------------------------------------

QCoro::Task<PrefContainer*> WsHub::_box() {
    // Opened once and then cached: StorageService's box when that service is registered, else a
    // container named "ws_hub".
    if (!_container) {
        if (auto* storage = Registry::I().tryGet<StorageService>()) {
            _container = co_await storage->box();
        } else {
            _container = co_await PrefContainer::open(QStringLiteral("ws_hub"));
        }
    }
    co_return _container;
}

// Every call re-enables local connections and replaces the packet callback. After a full start it
// only re-ensures the backend, scanning and a reconcile. While a first start is running, later
// calls wait on its completer instead of starting again.
QCoro::Task<WsHub*> WsHub::init(PacketCallback packetCallback) {
    const auto* demo = Registry::I().tryGet<DemoModeService>();
    LogA::i(QStringLiteral("WsHub.init: starting, _initialized=%1, mode=%2")
                .arg(flagText(_initialized), appModeText(demo ? demo->appMode() : AppMode::normal)));
    _enableLocalConnections();
    _packetCallback = std::move(packetCallback);
    if (_initialized) {
        LogA::i(QStringLiteral("WsHub.init: already initialized, ensuring backend connection..."));
        if (_backendRoad) co_await _backendRoad->ensureBackendConnected();
        co_await ensureLocalScanning();
        co_await _reconcile();
        co_return this;
    }
    // A second call while the first still runs shares that start instead of running another.
    if (auto running = _startInFlight) {
        co_await *running;
        co_return this;
    }
    // _startInFlight is set before the first suspension, so a concurrent init already finds it.
    auto start = std::make_shared<Completer<bool>>();
    _startInFlight = start;
    const std::weak_ptr<bool> alive = _alive;
    try {
        co_await _fullStart();
    } catch (...) {
        // Shared state is touched only while the hub still exists. Clearing the start expectation
        // tells screens that the roads have been tried, and waiters get the same exception.
        if (!alive.expired()) {
            _startInFlight.reset();
            _setStartExpected(false);  // it had its chance
        }
        start->fail(std::current_exception());
        throw;
    }
    // The hub went away during start: waiters complete with false, and this call returns null
    // without touching any member.
    if (alive.expired()) {
        start->complete(false);
        co_return nullptr;
    }
    _startInFlight.reset();
    _setStartExpected(false);
    start->complete(true);
    co_return this;
}

// Has an effect only before initialization; the end of init clears the flag again.
void WsHub::expectStart() {
    if (!_initialized) _setStartExpected(true);
}

// Only a real change has an effect. It republishes local connectivity and emits roadsTriedChanged
// with the inverse flag, so true means the start has been tried.
void WsHub::_setStartExpected(bool expected) {
    if (_startExpected == expected) return;
    _startExpected = expected;
    // Each module's link state reads it: the modules a screen follows are published again.
    if (_localRoad) _localRoad->republishLocalConnectivity();
    Q_EMIT roadsTriedChanged(!expected);
}

// The order matters. The box and stored devices come before the topology, and the topology before
// any reconcile, so routes resolve from the loaded entries on the current network. Each wait is
// followed by an alive check, and _initialized is set only at the very end.
QCoro::Task<void> WsHub::_fullStart() {
    LogA::i(QStringLiteral("WsHub.init: doing full initialization"));
    const std::weak_ptr<bool> alive = _alive;
    co_await _box();
    if (alive.expired()) co_return;
    co_await loadStoredDevices();
    if (alive.expired()) co_return;
    co_await _refreshLocalNetworkTopology();
    if (alive.expired()) co_return;
    if (_backendRoad) {
        // Both tasks exist before either is awaited, so the backend connection and the local
        // reconcile run side by side.
        auto backend = _backendRoad->connectBackend();
        auto local = _reconcile();
        co_await std::move(backend);
        co_await std::move(local);
    } else {
        co_await _reconcile();
    }
    if (alive.expired()) co_return;
    const bool mdns = co_await isMdnsEnabled();
    if (alive.expired()) co_return;
    if (mdns) {
        // _firstScanPending makes this scan use kFirstScanWindow and show its error to the user.
        // The periodic timer starts only once this scan is done.
        _firstScanPending = true;
        _enableMdnsScanning();
        co_await _scanMdnsOnce();
        if (alive.expired()) co_return;
        _startScanTimer();
    } else {
        // With mDNS off, scan state is invalidated, which also stops the timer.
        _invalidateMdnsScan();
    }
    // Reconciles again so that entries found by the first scan are connected before init counts as
    // done.
    co_await _reconcile();
    if (alive.expired()) co_return;
    // A start that throws or loses the hub never reaches this point, so a later init runs the full
    // start again.
    _initialized = true;
    LogA::i(QStringLiteral("WsHub.init: complete, _initialized=true"));
}

// Does nothing before a full start. The topology is read again because the network may have
// changed. Retry backoffs of every listed module are reset, and after the reconcile both roads are
// nudged and a detached scan is started.
QCoro::Task<void> WsHub::handleAppResumed() {
    if (!_initialized) co_return;
    _enableLocalConnections();
    co_await _refreshLocalNetworkTopology();
    if (_localRoad) {
        QCoro::Task<void> resetting = _localRoad->resetLocalRetryBackoffs(_devices.mids());
        co_await std::move(resetting);
    }
    if (_backendRoad) co_await _backendRoad->ensureBackendConnected();
    co_await ensureLocalScanning();
    co_await _reconcile();
    if (_backendRoad) _backendRoad->nudgeBackend();
    if (_localRoad) _localRoad->nudgeAllLocalSockets();
    spawn(triggerMdnsScan());
}

// Steps run in this order: stored data, the module cache, the backend socket, the local sockets,
// then account access and state refresh. _firstScanPending is set again, so the next start's first
// scan once more uses the long window and reports its error.
QCoro::Task<void> WsHub::reset() {
    const std::weak_ptr<bool> alive = _alive;
    // Leaving an account closes its sockets whatever its clearing meets (a full disk): a failure to
    // clear reaches the caller once they are closed.
    std::exception_ptr failure;
    try {
        co_await clearDatabase();
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive.expired()) co_return;
    if (auto* cache = Registry::I().tryGet<ModuleCacheClearer>()) {
        try {
            QCoro::Task<void> clearing = cache->clearModuleCache();
            co_await std::move(clearing);
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
        if (alive.expired()) co_return;
    }
    // Read at log time, so the two log lines show the backend status before and after closing.
    const auto status = [this] {
        return wsReconnectStatusText(_backendRoad ? _backendRoad->status() : WSReconnectStatus::disconnected);
    };
    LogA::i(QStringLiteral("WsHub.reset: starting, _initialized=%1, status=%2")
                .arg(flagText(_initialized), status()));
    if (_backendRoad) co_await _backendRoad->closeBackend();
    if (alive.expired()) co_return;
    LogA::i(QStringLiteral("WsHub.reset: backend closed"));
    co_await closeLocal();
    if (alive.expired()) co_return;
    LogA::i(QStringLiteral("WsHub.reset: local closed"));
    if (_backendRoad) _backendRoad->clearAccountAccess();
    _stateRefresh->clear();
    _initialized = false;
    _firstScanPending = true;
    LogA::i(QStringLiteral("WsHub.reset: complete, _initialized=false, status=%1").arg(status()));
    if (failure) std::rethrow_exception(failure);
}

// Local connections and scanning are turned off at once, outside the chain, so no new local work
// begins. Closing the sockets waits its turn behind mutations already queued.
QCoro::Task<void> WsHub::closeLocal() {
    _localConnectionsEnabled = false;
    ++_localEnablementGeneration;
    _invalidateMdnsScan();
    {
        std::function<void()> action = [this] {
            if (_localRoad) {
                _localRoad->closeAllLocked();
            } else {
                LogA::i(QStringLiteral("WsHub.closeLocal: disposing 0 local connections"));
            }
        };
        QCoro::Task<void> locked = _serializeLocalMutation(std::move(action));
        co_await std::move(locked);
    }
}

QCoro::Task<void> WsHub::clearDatabase() {
    LogA::i(QStringLiteral("WsHub.clearDatabase: start"));
    PrefContainer* box = co_await _box();
    // The stored list goes with the list itself, before any wait: a read of it meanwhile (a module
    // list built while the reconcile below waits) finds nothing to bring back.
    _devices.clear();
    // Cleared so that the next loadStoredDevices reads storage again, which by then is empty.
    _devicesLoaded = false;
    // Erases the whole box, including the mDNS flag, so discovery counts as enabled again
    // afterwards.
    box->erase();
    if (PrefContainer* prefs = defaultPrefs()) prefs->remove(kHiddenMidsKey);
    _routes->clear();
    if (_localRoad) _localRoad->forgetPromptWindows();
    _configProbes.clear();
    if (_backendRoad) _backendRoad->clearAccountAccess();
    co_await _reconcile();
    LogA::i(QStringLiteral("WsHub.clearDatabase: done"));
}

// --- packets -------------------------------------------------------------------------------------

QCoro::Task<void> WsHub::_routePacket(PeerFrame frame, bool fromLocal, QString source) {
    // With no PacketSink registered, the frame is dropped with only a debug line.
    auto* sink = Registry::I().tryGet<PacketSink>();
    if (!sink) {
        LogA::d(QStringLiteral("[WS] no packet router; dropped a packet from ") + source);
        co_return;
    }
    // A module's state, by whichever road it came, makes its values current again once it is
    // stored with what it announces.
    QString stateOf;
    // The module id is read before the frame is moved into the sink, and only while some state
    // refresh is waiting.
    if (_stateRefresh->hasAwaited() && frame.json) stateOf = stateModuleOf(*frame.json);
    const std::weak_ptr<bool> alive = _alive;
    QCoro::Task<void> routed = sink->handle(std::move(frame), fromLocal, std::move(source));
    co_await std::move(routed);
    // State counts as current only after the sink has handled the packet, and only if the hub
    // survived that wait.
    if (!alive.expired() && !stateOf.isEmpty()) _stateRefresh->stateArrived(stateOf);
}

void WsHub::publishPacket(const WSData& data) { Q_EMIT wsStream(data); }

bool WsHub::isStateCurrent(const QString& mid) const { return _stateRefresh->isCurrent(mid); }

QCoro::Task<void> WsHub::handleAccountDeviceListChanged(AccountDeviceListChange change) {
    if (!_backendRoad) co_return;
    QCoro::Task<void> applying = _backendRoad->handleAccountDeviceListChanged(std::move(change));
    co_await std::move(applying);
}

// --- device list storage -------------------------------------------------------------------------

QCoro::Task<void> WsHub::loadStoredDevices() {
    // Reads storage at most once per clear, and concurrent calls share the running read. A failed
    // read leaves _devicesLoaded false so a later call retries. The exception reaches only the
    // first caller, because waiters are always completed with true.
    if (_devicesLoaded) co_return;
    // A second call while the first reads shares that read.
    if (auto running = _devicesLoading) {
        co_await *running;
        co_return;
    }
    auto loading = std::make_shared<Completer<bool>>();
    _devicesLoading = loading;
    const std::weak_ptr<bool> alive = _alive;
    std::exception_ptr failure;
    try {
        co_await _loadDevicesFromStorage();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive.expired()) {
        _devicesLoading.reset();
        if (!failure) _devicesLoaded = true;
    }
    loading->complete(true);
    if (failure) std::rethrow_exception(failure);
}

// Accepts an array or a string that holds one; any other stored shape leaves the list untouched.
QCoro::Task<void> WsHub::_loadDevicesFromStorage() {
    PrefContainer* box = co_await _box();
    const auto stored = box->read(kDevicesKey);
    Json list = stored ? *stored : Json();
    if (list.is_string()) list = json::parse(json::toQString(list.get<std::string>()));
    if (!list.is_array()) co_return;
    const QDateTime now = nowUtc();
    std::vector<WsListEntry> loaded;
    loaded.reserve(list.size());
    for (const Json& item : list) {
        // One damaged entry is left out; the others load, so the next save keeps them.
        try {
            WsListEntry e = WsListEntry::fromJson(item);
            dropBadStoredAddresses(e);
            const QString ip = e.ip.trimmed();
            // A stored sighting that is still fresh re-creates its mDNS lease with the original
            // sighting time, so that address can serve as a route before the next scan.
            if (e.lastMdnsSeen && LocalRouteTable::_isFreshEvidence(*e.lastMdnsSeen, now) && !ip.isEmpty())
                _routes->_recordLocalIpLease(ip, normalizeHubMid(e.mid), LocalIpLeaseSource::mdns,
                                             *e.lastMdnsSeen);
            loaded.push_back(std::move(e));
        } catch (...) {
            LogA::e(QStringLiteral("Failed to load devices: ") + describeError(std::current_exception()));
        }
    }
    // Put as one batch so listeners see one change. Stale unproved entries are then expired, and
    // the hidden-id copy is rewritten to match.
    _devices.putAll(std::move(loaded));
    _expireUnprovedDevices();
    _storeHiddenMids();
    LogA::i(QStringLiteral("Loaded %1 devices from storage").arg(_devices.size()));
}

// Returns none when nothing usable is stored (no container, no key, not an array), so a caller can
// tell "unknown" from an empty set. Items that are not strings are skipped.
std::optional<QSet<QString>> WsHub::storedHiddenMids() const {
    const PrefContainer* prefs = defaultPrefs();
    const std::optional<Json> stored = prefs ? prefs->read(kHiddenMidsKey) : std::nullopt;
    if (!stored || !stored->is_array()) return std::nullopt;
    QSet<QString> mids;
    for (const Json& mid : *stored)
        if (mid.is_string()) mids.insert(json::toQString(mid.get<std::string>()));
    return mids;
}

// Collects the ids whose show is exactly false; an undecided entry is not hidden. Writes only when
// the array differs from the stored one.
void WsHub::_storeHiddenMids() {
    PrefContainer* prefs = defaultPrefs();
    if (!prefs) return;
    Json mids = Json::array();
    for (const WsListEntry& e : _devices.entries())
        if (e.show == false) mids.push_back(json::toStd(e.mid));
    if (prefs->read(kHiddenMidsKey) != std::optional<Json>(mids)) prefs->write(kHiddenMidsKey, mids);
}

// Failures are logged and swallowed, so a caller that saves and then reconciles still reconciles.
QCoro::Task<void> WsHub::_saveDevicesToStorage() {
    try {
        PrefContainer* box = co_await _box();
        _storeHiddenMids();
        Json list = Json::array();
        for (const auto& e : _devices.entries()) list.push_back(e.toJson());
        // Written only when it changed: a scan that finds the same modules leaves the file alone.
        if (!WsDeviceList::needsWrite(box->read(kDevicesKey), list)) co_return;
        box->write(kDevicesKey, list);
    } catch (...) {
        LogA::e(QStringLiteral("Failed to save devices: ") + describeError(std::current_exception()));
    }
}

// --- reading a configuration at an address -------------------------------------------------------

QCoro::Task<std::shared_ptr<const ConfigM>> WsHub::_probeConfigByIp(QString ip) {
    // Rejects a non-local or subnet-edge address before sending anything. Every failure (no reply,
    // not an object, no "params", an unparsable config, or an exception) returns null and never
    // throws.
    if (!isValidLocalAddress(ip) || isKnownSubnetEdge(ip)) {
        LogA::w(QStringLiteral("probe config_get skipped: not a local address: ") + ip);
        co_return std::shared_ptr<const ConfigM>();
    }
    try {
        Json packet = Json::object();
        packet["method"] = "config.get";
        QCoro::Task<std::optional<Json>> sending = _network().sendLocalCommand(std::move(packet), ip);
        const auto reply = co_await std::move(sending);
        if (!reply || !reply->is_object()) co_return std::shared_ptr<const ConfigM>();
        const auto params = reply->find("params");
        if (params == reply->end()) co_return std::shared_ptr<const ConfigM>();
        auto config = ConfigM::fromMap2(*params);
        if (!config) co_return std::shared_ptr<const ConfigM>();
        co_return std::make_shared<const ConfigM>(std::move(*config));
    } catch (...) {
        LogA::e(QStringLiteral("probe config_get failed @ %1: %2")
                    .arg(ip, describeError(std::current_exception())));
        co_return std::shared_ptr<const ConfigM>();
    }
}

// --- user operations on the device list ----------------------------------------------------------

QCoro::Task<void> WsHub::setShow(QString mid, bool show) {
    // An unknown id is ignored. Otherwise the entry is stamped with now, saved, then reconciled.
    const auto entry = _devices.get(normalizeHubMid(mid));
    if (!entry) co_return;
    _devices.put(entry->copyWith(nowUtc(), {.show = std::optional<bool>(show)}));
    co_await _saveDevicesToStorage();
    co_await _reconcile();
}

// Unlike setShow, it can store an undecided value (nullopt). Showing a module (true) also
// re-enables local connections before the reconcile.
QCoro::Task<void> WsHub::setShowAndReconcile(QString mid, std::optional<bool> show) {
    const auto entry = _devices.get(normalizeHubMid(mid));
    if (!entry) co_return;
    _devices.put(entry->copyWith(nowUtc(), {.show = std::make_optional(show)}));
    co_await _saveDevicesToStorage();
    if (show == true) _enableLocalConnections();
    co_await _reconcile();
}

// A blank address counts as none, and an invalid one is logged and dropped. An unknown id creates
// a hidden manual entry whose address serves as both ip and manualIp, with an empty ip when none
// is given.
QCoro::Task<void> WsHub::hideDevice(QString mid, std::shared_ptr<const ConfigM> config,
                                    std::optional<QString> ip) {
    if (ip && ip->isEmpty()) ip.reset();
    if (ip) {
        if (const auto checked = checkedLocalAddress(*ip)) {
            ip = *checked;
        } else {
            LogA::w(QStringLiteral("hideDevice: address skipped: not a local address: ") + *ip);
            ip.reset();
        }
    }
    mid = normalizeHubMid(mid);
    const QDateTime now = nowUtc();
    if (const auto entry = _devices.get(mid)) {
        _devices.put(entry->copyWith(
            now, {.config = config, .configUpdatedAt = now, .ip = ip, .show = std::optional<bool>(false)}));
    } else {
        WsListEntry e;
        e.mid = mid;
        e.ip = ip.value_or(QString());
        e.manualIp = ip;
        e.detection = Detection::manualIp;
        e.show = false;
        e.firstSeen = e.lastUpdated = now;
        e.configUpdatedAt = now;
        e.config = std::move(config);
        _devices.put(std::move(e));
    }
    co_await _saveDevicesToStorage();
    co_await _reconcile();
}

QCoro::Task<void> WsHub::removeDevice(QString mid) {
    _devices.remove(normalizeHubMid(mid));
    co_await _saveDevicesToStorage();
    co_await _reconcile();
}

// Probes the address for a configuration and takes the module id from it. A known module is never
// moved to a new address unless confirmMove agrees. The entry is then added or updated, saved and
// reconciled. An address that fails the check is kept as typed, the probe refuses it, and the
// result is notAnswered.
QCoro::Task<ManualAddResult> WsHub::addManualByIp(QString ip, ConfirmAddressMove confirmMove) {
    ip = checkedLocalAddress(ip).value_or(ip);  // kept and compared in its one written form
    const auto config = co_await _probeConfigByIp(ip);
    const auto mid = config ? configMid(*config) : std::nullopt;
    if (!mid) {
        _showError(tr("Configuration is not available from %1").arg(BidiText::ltr(ip)), kAddManualNoticeMs);
        co_return ManualAddResult::notAnswered;
    }
    // A module's own claim never silently moves a known entry to another address.
    if (const auto known = _devices.get(*mid)) {
        const QString oldIp = known->configuredManualIp().value_or(known->ip.trimmed());
        if (!oldIp.isEmpty() && oldIp != ip.trimmed()) {
            bool move = false;
            if (confirmMove) {
                QCoro::Task<bool> asking = confirmMove(ManualAddressMove{*mid, oldIp, ip});
                move = co_await std::move(asking);
            }
            if (!move) {
                LogA::i(QStringLiteral("[WS] address move of %1 not confirmed").arg(moduleIdForLog(*mid)));
                co_return ManualAddResult::declined;
            }
        }
    }
    const QDateTime now = nowUtc();
    ManualAddResult result = ManualAddResult::added;
    // Looked up again: the list may have changed while the user was asked.
    if (const auto entry = _devices.get(*mid)) {
        result = ManualAddResult::updated;
        // A module the user hid stays hidden; an undecided one is added.
        _devices.put(entry->copyWith(now, {.config = config,
                                           .configUpdatedAt = now,
                                           .detection = Detection::manualIp,
                                           .ip = ip,
                                           .manualIp = std::optional<QString>(ip),
                                           .show = std::optional<bool>(entry->show.value_or(true))}));
    } else {
        WsListEntry e;
        e.mid = *mid;
        e.ip = ip;
        e.manualIp = ip;
        e.detection = Detection::manualIp;
        e.show = true;
        e.firstSeen = e.lastUpdated = now;
        e.configUpdatedAt = now;
        e.config = config;
        _devices.put(std::move(e));
    }
    co_await _saveDevicesToStorage();
    co_await _reconcile();
    co_return result;
}

// Accepts the address only when the module answering there reports an id equal to mid. On a
// mismatch the error shows the raw id from the configuration.
QCoro::Task<bool> WsHub::validateAndSetManualIp(QString mid, QString ip) {
    ip = checkedLocalAddress(ip).value_or(ip);  // kept and compared in its one written form
    const auto config = co_await _probeConfigByIp(ip);
    const auto cfgMid = config ? configMid(*config) : std::nullopt;
    if (!cfgMid) {
        _showError(tr("No configuration received from %1").arg(BidiText::ltr(ip)), kSnackbarErrorMs);
        co_return false;
    }
    if (*cfgMid != mid) {
        _showError(tr("The new IP belongs to another device (%1)")
                       .arg(BidiText::ltr(config->mid.value_or(QString()))),
                   kSnackbarErrorMs);
        co_return false;
    }
    const auto entry = _devices.get(mid);
    if (!entry) co_return false;
    const QDateTime now = nowUtc();
    _devices.put(entry->copyWith(now, {.config = config,
                                       .configUpdatedAt = now,
                                       .detection = Detection::manualIp,
                                       .ip = ip,
                                       .manualIp = std::optional<QString>(ip)}));
    co_await _saveDevicesToStorage();
    // Enabled after the save, so the reconcile that follows runs with local connections on.
    _enableLocalConnections();
    co_await _reconcile();
    co_return true;
}

// Probes only a listed module that has a verified local address, and replaces its configuration
// only when the module there reports the same id. Only the configuration and its time change, so
// no reconcile follows.
QCoro::Task<bool> WsHub::refreshConfigFor(QString mid) {
    if (!_devices.contains(mid) || !_localRoad) co_return false;
    const auto address = _localRoad->verifiedLocalIpFor(normalizeHubMid(mid));
    if (!address || address->trimmed().isEmpty()) co_return false;
    const QString ip = address->trimmed();
    const auto config = co_await _probeConfigByIp(ip);
    const auto cfgMid = config ? configMid(*config) : std::nullopt;
    if (!cfgMid) co_return false;
    if (*cfgMid != mid) {
        _showError(tr("IP %1 belongs to another device (%2)")
                       .arg(BidiText::ltr(ip), BidiText::ltr(config->mid.value_or(QString()))),
                   kSnackbarErrorMs);
        co_return false;
    }
    const auto entry = _devices.get(mid);
    if (!entry) co_return false;
    const QDateTime now = nowUtc();
    _devices.put(entry->copyWith(now, {.config = config, .configUpdatedAt = now}));
    co_await _saveDevicesToStorage();
    co_return true;
}

// --- discovery -----------------------------------------------------------------------------------

QCoro::Task<bool> WsHub::isMdnsEnabled() {
    // True unless the stored value is exactly false; a missing, null or non-boolean value reads as
    // enabled.
    PrefContainer* box = co_await _box();
    const auto v = box->read(kMdnsEnabledKey);
    co_return !(v && v->is_boolean() && !v->get<bool>());
}

// The setting is stored first. Disabling invalidates scanning, which stops the timer. Enabling
// re-enables local connections, scans once, then starts the periodic timer.
QCoro::Task<void> WsHub::setMdnsEnabled(bool enabled) {
    PrefContainer* box = co_await _box();
    box->write(kMdnsEnabledKey, enabled);
    if (!enabled) {
        _invalidateMdnsScan();
        co_return;
    }
    _enableLocalConnections();
    _enableMdnsScanning();
    co_await _scanMdnsOnce();
    _startScanTimer();
}

// An active timer means scanning is already running. Otherwise one scan runs, then the timer
// starts.
QCoro::Task<void> WsHub::ensureLocalScanning() {
    const bool enabled = co_await isMdnsEnabled();
    if (!enabled) co_return;
    _enableMdnsScanning();
    if (_scanTimer->isActive()) co_return;
    co_await _scanMdnsOnce();
    _startScanTimer();
}

// Checks both the stored setting and the live scan flag, so after closeLocal it does nothing until
// scanning is enabled again.
QCoro::Task<void> WsHub::triggerMdnsScan() {
    const bool enabled = co_await isMdnsEnabled();
    if (!enabled || !_scanningEnabled) co_return;
    LogA::i(QStringLiteral("Triggering immediate mDNS scan"));
    co_await _scanMdnsOnce();
}

bool WsHub::scanTimerActive() const { return _scanTimer->isActive(); }

// Stopping first restarts the period from now, even on a running timer.
void WsHub::_startScanTimer() {
    _scanTimer->stop();
    _scanTimer->start(kScanPeriod);
}

void WsHub::_enableMdnsScanning() {
    if (_scanningEnabled) return;
    _scanningEnabled = true;
    ++_scanGeneration;
}

// Every call bumps the generation, so a scan already running drops its results at its next
// _scanCurrent check. Clearing _scanInFlight lets a new scan start without waiting for the old
// one.
void WsHub::_invalidateMdnsScan() {
    ++_scanGeneration;
    _scanInFlight.reset();
    _scanningEnabled = false;
    _scanTimer->stop();
}

// A scan started under generation g stays current only while scanning is on and no invalidation or
// re-enable has happened since. For example, a scan starts at 4 and closeLocal makes it 5: its
// results are dropped.
bool WsHub::_scanCurrent(int generation) const { return _scanningEnabled && _scanGeneration == generation; }

// Concurrent calls wait for the in-flight scan and return when it ends; errors are logged, never
// thrown. The slot is cleared only if it still holds this scan, since an invalidation and a new
// scan may have replaced it meanwhile.
QCoro::Task<void> WsHub::_scanMdnsOnce() {
    if (!_scanningEnabled) co_return;
    if (auto running = _scanInFlight) {
        co_await *running;
        co_return;
    }
    auto scan = std::make_shared<Completer<bool>>();
    _scanInFlight = scan;
    const std::weak_ptr<bool> alive = _alive;
    try {
        co_await _runMdnsScan(_scanGeneration);
    } catch (...) {
        LogA::e(QStringLiteral("Network scan error: ") + describeError(std::current_exception()));
    }
    if (alive.expired()) {
        scan->complete(true);
        co_return;
    }
    if (_scanInFlight == scan) _scanInFlight.reset();
    scan->complete(true);
}

// True only when the app state explicitly sets disableLocal; with no AppStateDao, discovery is not
// disabled.
QCoro::Task<bool> WsHub::_localDiscoveryDisabled() const {
    auto* states = Registry::I().tryGet<AppStateDao>();
    if (!states) co_return false;
    QCoro::Task<AppState> reading = states->get();
    const AppState state = co_await std::move(reading);
    co_return state.disableLocal == true;
}

// After each wait it checks again that the hub is alive, mDNS is enabled and the scan is current;
// the first check also requires the app to be in the foreground. Demo mode and an app-level
// disable skip the scan entirely.
QCoro::Task<void> WsHub::_runMdnsScan(int generation) {
    const std::weak_ptr<bool> alive = _alive;
    const bool enabled = co_await isMdnsEnabled();
    if (alive.expired() || !enabled || !appInForeground() || !_scanCurrent(generation)) co_return;
    if (demoModeActive()) co_return;
    const bool disabledByApp = co_await _localDiscoveryDisabled();
    if (alive.expired() || disabledByApp || !_scanCurrent(generation)) co_return;
    co_await _refreshLocalNetworkTopology();
    if (alive.expired() || !_scanCurrent(generation)) co_return;
    // The first-scan flag is used up only once a scan really runs, so an early return keeps it for
    // the next scan.
    const bool first = std::exchange(_firstScanPending, false);
    std::vector<MDNSClient> clients;
    try {
        QCoro::Task<std::vector<MDNSClient>> scanning =
            _network().scanClients(first ? kFirstScanWindow : kScanWindow);
        clients = co_await std::move(scanning);
    } catch (...) {
        if (alive.expired() || !_scanCurrent(generation)) co_return;
        const QString error = describeError(std::current_exception());
        LogA::e(QStringLiteral("Network scan error: ") + error);
        if (first) _showError(tr("Network scan error: %1").arg(error), kScanErrorNoticeMs);
    }
    // A failed scan still applies an empty client list, which expires stale unproved entries and
    // saves the list.
    if (alive.expired()) co_return;
    co_await _applyMdnsClients(generation, std::move(clients));
}

// Takes each client only with a local address and a valid module id, and upserts its entry and
// lease. Stale unproved entries then expire. Found modules get their retry backoffs reset and a
// nudge, the list is saved, and a reconcile runs under the same generation.
QCoro::Task<void> WsHub::_applyMdnsClients(int generation, std::vector<MDNSClient> clients) {
    if (!_scanCurrent(generation)) co_return;
    QStringList found;
    for (const auto& c : clients) {
        // Only a local IPv4 address (with an optional port) and a well-formed module id are taken
        // from the network.
        if (!isValidLocalAddress(c.ip.trimmed()) || isKnownSubnetEdge(c.ip)) {
            LogA::w(QStringLiteral("[WS] ignoring discovered address ") + c.toString());
            continue;
        }
        const QString mid = normalizeHubMid(c.mid());
        if (!isValidModuleId(mid)) {
            LogA::w(QStringLiteral("[WS] ignoring discovered module id ") + moduleIdForLog(mid));
            continue;
        }
        // Passes the raw id; _upsertFromMdns normalizes it itself.
        _upsertFromMdns(c.ip, c.mid());
        found.append(mid);
    }
    _expireUnprovedDevices();
    if (!_scanCurrent(generation)) co_return;
    if (_localRoad) {
        QCoro::Task<void> resetting = _localRoad->resetLocalRetryBackoffs(found);
        co_await std::move(resetting);
        for (const QString& mid : found) _localRoad->nudgeLocalSocket(mid);
    }
    co_await _saveDevicesToStorage();
    if (_scanCurrent(generation)) co_await _reconcile(generation);
}

// Records a lease stamped now, then either creates an mDNS entry or refreshes the ip and
// lastMdnsSeen of a known one, keeping its configured manual address. A configuration probe is
// spawned whenever the entry has none.
void WsHub::_upsertFromMdns(const QString& ipIn, const QString& midIn) {
    const QString mid = normalizeHubMid(midIn);
    // When the address fails the check, the trimmed raw text is used instead.
    const QString ip = checkedLocalAddress(ipIn).value_or(ipIn.trimmed());
    if (ip.isEmpty()) return;
    const QDateTime now = nowUtc();
    _routes->_recordLocalIpLease(ip, mid, LocalIpLeaseSource::mdns, now);
    const auto entry = _devices.get(mid);
    if (!entry) {
        WsListEntry e;
        e.mid = mid;
        e.ip = ip;
        e.detection = Detection::mdns;
        e.firstSeen = e.lastUpdated = now;
        e.lastMdnsSeen = now;
        _devices.put(std::move(e));
        spawn(_maybeFetchConfig(mid, ip));
        return;
    }
    _devices.put(
        entry->copyWith(now, {.ip = ip, .lastMdnsSeen = now, .manualIp = entry->configuredManualIp()}));
    if (!entry->config) spawn(_maybeFetchConfig(mid, ip));
}

// _configProbes holds the ids with a probe running, so a second sighting during a probe starts
// none. A configuration is stored only when its id matches, and a mismatch is logged. The id is
// released on every path because exceptions are caught here.
QCoro::Task<void> WsHub::_maybeFetchConfig(QString mid, QString ip) {
    if (_configProbes.contains(mid)) co_return;
    const auto entry = _devices.get(mid);
    if (!entry || entry->config) co_return;
    _configProbes.insert(mid);
    try {
        const auto config = co_await _probeConfigByIp(ip);
        const auto cfgMid = config ? configMid(*config) : std::nullopt;
        if (cfgMid && *cfgMid == mid) {
            if (const auto current = _devices.get(mid)) {
                const QDateTime now = nowUtc();
                _devices.put(current->copyWith(now, {.config = config, .configUpdatedAt = now}));
                co_await _saveDevicesToStorage();
            }
        } else if (cfgMid) {
            LogA::e(QStringLiteral("Config MID mismatch mdns=%1 config=%2 @ %3")
                        .arg(mid, config->mid.value_or(QString()), ip));
        }
    } catch (...) {
        LogA::e(QStringLiteral("mdns config fetch failed for %1 @ %2: %3")
                    .arg(mid, ip, describeError(std::current_exception())));
    }
    _configProbes.remove(mid);
}

// --- routes --------------------------------------------------------------------------------------

QCoro::Task<void> WsHub::_refreshLocalNetworkTopology() {
    // Concurrent callers wait for the running read. The new topology is stored before the
    // completer is completed, and a failure is passed to the completer and then rethrown to the
    // first caller.
    if (auto running = _topologyRefresh) {
        co_await *running;
        co_return;
    }
    auto refresh = std::make_shared<Completer<LocalNetworkTopology>>();
    _topologyRefresh = refresh;
    std::exception_ptr failure;
    try {
        QCoro::Task<LocalNetworkTopology> reading = _network().topology();
        _topology = co_await std::move(reading);
        refresh->complete(_topology);
    } catch (...) {
        failure = std::current_exception();
        refresh->fail(failure);
    }
    // Cleared only if the slot still holds this refresh.
    if (_topologyRefresh == refresh) _topologyRefresh.reset();
    if (failure) std::rethrow_exception(failure);
}

void WsHub::_expireUnprovedDevices() {
    // The cutoff is now minus kUnprovedLifetime; unproved entries last updated before it are
    // removed.
    const int n = _devices.expireUnproved(nowUtc().addMSecs(-kUnprovedLifetime.count()));
    if (n) LogA::i(QStringLiteral("[WS] %1 unconfirmed device entries expired").arg(n));
}

bool WsHub::_hasFreshMdnsEvidence(const WsListEntry& entry) const {
    return entry.lastMdnsSeen && LocalRouteTable::_isFreshEvidence(*entry.lastMdnsSeen, Clock::now());
}

// A blank address passes the check because there is nothing to route. A bad one is logged through
// logIfChanged, so only when it changes, and then dropped. The route table receives the normalized
// id, the checked ip, the sighting time and the manual address.
std::optional<LocalRouteCandidate> WsHub::_resolveLocalRouteLocked(const WsListEntry& entry,
                                                                   const QDateTime& now) const {
    // Only addresses that pass the address check become routes.
    const auto checked = [&entry](const QString& address) {
        if (address.trimmed().isEmpty() || isValidLocalAddress(address)) return true;
        LogA::logIfChanged(
            QStringLiteral("badRoute.") + entry.mid, address,
            QStringLiteral("[WS] route of %1 skipped: not a local address: %2").arg(entry.mid, address));
        return false;
    };
    auto manual = entry.configuredManualIp();
    if (manual && !checked(*manual)) manual.reset();
    const QString ip = checked(entry.ip) ? entry.ip : QString();
    return _routes->_resolveLocalRoute({normalizeHubMid(entry.mid), ip, entry.lastMdnsSeen, manual}, now);
}

std::optional<LocalRouteCandidate> WsHub::resolveLocalRoute(const WsListEntry& entry) const {
    return _resolveLocalRouteLocked(entry, Clock::now());
}

std::optional<LocalRouteCandidate> WsHub::resolveLocalRoute(const WsListEntry& entry,
                                                            const QDateTime& now) const {
    return _resolveLocalRouteLocked(entry, now);
}

// Runs in the mutation chain and does nothing while local connections are off. It prunes expired
// leases and schedules the next expiry. A reconcile follows only when a lease was pruned or some
// route is suppressed.
QCoro::Task<void> WsHub::_expireLocalLeasesAndReconcile() {
    bool changed = false;
    {
        std::function<void()> action = [this, &changed] {
            if (!_localConnectionsEnabled) return;
            const auto before = _routes->leases().size();
            _routes->_pruneExpiredLocalIpLeases();
            _routes->_scheduleLocalLeaseExpiry();
            changed = before != _routes->leases().size() || _routes->anySuppressed();
        };
        QCoro::Task<void> locked = _serializeLocalMutation(std::move(action));
        co_await std::move(locked);
    }
    if (changed) co_await _reconcile();
}

// --- what screens and services ask of the roads ----------------------------------------------------

std::optional<WSReconnectStatus> WsHub::localConnectionStatusFor(const QString& mid) const {
    // Demo modules report connected without any socket.
    if (isDemoModule(mid)) return WSReconnectStatus::connected;
    return _localRoad ? _localRoad->localConnectionStatusFor(mid) : std::nullopt;
}

bool WsHub::isLocalConnected(const QString& mid) const {
    return localConnectionStatusFor(mid) == WSReconnectStatus::connected;
}

PhoneDirectConnectionState WsHub::phoneDirectConnectionStateFor(const QString& mid) const {
    if (isDemoModule(mid)) return PhoneDirectConnectionState::connected;
    return _localRoad ? _localRoad->phoneDirectConnectionStateFor(mid)
                      : PhoneDirectConnectionState::unavailable;
}

// Null when there is no local road.
ConnectivityRevision* WsHub::localConnectivityRevisionFor(const QString& mid) {
    return _localRoad ? _localRoad->localConnectivityRevisionFor(mid) : nullptr;
}

int WsHub::globalConnectivityRevision() const {
    return _localRoad ? _localRoad->globalConnectivityRevision() : 0;
}

// A request that reached no module makes the local road give up that module's socket.
void WsHub::localRequestFoundNoOne(const QString& mid) {
    if (_localRoad) _localRoad->giveUpLocalSocket(mid);
}

// An unanswered request only nudges that module's socket.
void WsHub::localRequestUnanswered(const QString& mid) {
    if (_localRoad) _localRoad->nudgeLocalSocket(mid);
}

std::optional<QString> WsHub::verifiedLocalIpFor(const QString& mid) const {
    return _localRoad ? _localRoad->verifiedLocalIpFor(mid) : std::nullopt;
}

// Throws StateError when no verified local address exists for mid.
QString WsHub::requireVerifiedLocalIp(const QString& mid) const {
    if (const auto ip = verifiedLocalIpFor(mid)) return *ip;
    throw StateError(("No MID-verified local route is available for " + mid).toStdString());
}

WebsocketAuto* WsHub::verifiedLocalWebSocketFor(const QString& mid) const {
    return _localRoad ? _localRoad->verifiedLocalWebSocketFor(mid) : nullptr;
}

QCoro::Task<void> WsHub::retryLocalConnection(QString mid) {
    if (!_localRoad) co_return;
    QCoro::Task<void> retry = _localRoad->retryLocalConnection(std::move(mid));
    co_await std::move(retry);
}

QStringList WsHub::localClientMids() const {
    return _localRoad ? _localRoad->localClientMids() : QStringList();
}

LocalLinkProblem WsHub::localLinkProblemFor(const QString& mid) const {
    return _localRoad ? _localRoad->localLinkProblemFor(mid) : LocalLinkProblem::none;
}

WSReconnectStatus WsHub::status() const {
    return _backendRoad ? _backendRoad->status() : WSReconnectStatus::disconnected;
}

bool WsHub::isBackendConnected() const { return status() == WSReconnectStatus::connected; }

std::optional<QDateTime> WsHub::backendSessionStart() const {
    return _backendRoad ? _backendRoad->backendSessionStart() : std::nullopt;
}

QCoro::Task<void> WsHub::ensureBackendConnected() {
    if (!_backendRoad) co_return;
    QCoro::Task<void> ensure = _backendRoad->ensureBackendConnected();
    co_await std::move(ensure);
}

QCoro::Task<void> WsHub::closeBackend() {
    if (!_backendRoad) co_return;
    QCoro::Task<void> closing = _backendRoad->closeBackend();
    co_await std::move(closing);
}

// With no backend road there is no reply (nullopt) rather than an exception.
QCoro::Task<std::optional<Json>> WsHub::sendRpcToBackend(Json request, QString mid, int timeoutMs) {
    if (!_backendRoad) co_return std::nullopt;
    QCoro::Task<std::optional<Json>> sent =
        _backendRoad->sendRpcToBackend(std::move(request), std::move(mid), timeoutMs);
    co_return co_await std::move(sent);
}

void WsHub::sendToBackend(const Json& frame) {
    if (_backendRoad) _backendRoad->sendToBackend(frame);
}

QCoro::Task<void> WsHub::refreshLocalActorToken(QString mid) {
    if (!_backendRoad) co_return;
    QCoro::Task<void> refresh = _backendRoad->refreshLocalActorToken(std::move(mid));
    co_await std::move(refresh);
}

Json WsHub::localActorContext(const QString& mid) const {
    return _backendRoad ? _backendRoad->localActorContext(mid) : Json{{"a", "app"}, {"p", "windows"}};
}

QCoro::Task<RemoteAccountAccessState> WsHub::reconcileRemotePermissionDenied(QString mid) {
    if (!_backendRoad) co_return RemoteAccountAccessState::unavailable;
    QCoro::Task<RemoteAccountAccessState> reconciling =
        _backendRoad->reconcileRemotePermissionDenied(std::move(mid));
    co_return co_await std::move(reconciling);
}

// Demo mode overrides the flag: while it is active, local connections never count as enabled.
bool WsHub::localConnectionsEnabled() const { return _localConnectionsEnabled && !demoModeActive(); }
