/*
 * Plans and runs the hub's local websocket connections, one per listed module. Under the hub's
 * serialized local mutation, planReconcileLocked resolves each module's route, records
 * suppressions where another module owns the address, drops clients and pending preparations that
 * no longer fit, and queues a preparation where none exists. reconcile then runs those
 * preparations outside the lock on a small worker pool. A preparation builds its auth, then
 * installs a client back under the lock only if it is still current and its conditions still hold.
 * Failures arm a per-module retry timer with a back-off; _pending, _retryTimers and _backoffs are
 * all keyed by normalized module id.
 */
#include "link/LocalSocketPlanner.h"

#include <QTimer>
#include <algorithm>
#include <exception>

#include "link/HubRoads.h"
#include "link/LocalAddress.h"
#include "link/LocalAuthRecovery.h"
#include "link/LocalAuthService.h"
#include "link/LocalRouteTable.h"
#include "link/WebsocketAuto.h"
#include "link/WsDeviceList.h"
#include "link/WsError.h"
#include "link/WsHub.h"
#include "link/WsLocalRoad.h"
#include "platform/Clock.h"
#include "registry/Registry.h"
#include "utils/Async.h"
#include "utils/Errors.h"
#include "utils/LogA.h"

namespace {

// Ceiling for the doubling retry delay once a module is past the fast retry window.
constexpr std::chrono::milliseconds kMaxRetryInterval{60000};
// For the first minute after a module's first failure, every retry waits a flat 5 s.
constexpr int64_t kFastRetryWindowMs = 60000;

QString norm(const QString& mid) { return WsHub::normalizeHubMid(mid); }

}  // namespace

// Returns a flat 5 s while within kFastRetryWindowMs of the first failure and leaves nextDelay
// untouched; afterwards it returns nextDelay and doubles it up to kMaxRetryInterval. With the 10 s
// start set on scheduling, failures at 0 s and 30 s wait 5 s, later ones wait 10 s, 20 s, 40 s,
// then 60 s from then on.
LocalSocketPlanner::ms LocalSocketPlanner::LocalPreparationBackoff::takeDelay(int64_t nowMs) {
    if (nowMs - firstFailureMs < kFastRetryWindowMs) return ms(5000);
    const ms delay = nextDelay;
    nextDelay = std::min<ms>(nextDelay * 2, kMaxRetryInterval);
    return delay;
}

LocalSocketPlanner::LocalSocketPlanner(WsLocalRoad& road) : _road(road), _hub(road.hub()) {}

LocalSocketPlanner::~LocalSocketPlanner() = default;

// --- planning ------------------------------------------------------------------------------------

std::optional<LocalRouteCandidate> LocalSocketPlanner::routeFor(const QString& mid) const {
    // The id is looked up as given; none when the module is not listed or has no route.
    const auto entry = _hub.devices().get(mid);
    if (!entry) return std::nullopt;
    return _hub.resolveLocalRoute(*entry);
}

// Sets the planning order: fresh mDNS evidence first (0), then a configured manual address (1),
// then an address inside a known local subnet (2), everything else last (3).
int LocalSocketPlanner::_localConnectionPriority(const WsListEntry& entry) const {
    if (_hub.hasFreshMdnsEvidence(entry)) return 0;
    if (entry.configuredManualIp()) return 1;
    if (_hub.localNetworkTopology().contains(entry.ip)) return 2;
    return 3;
}

bool LocalSocketPlanner::_shouldConnect(const WsListEntry& entry,
                                        const std::optional<LocalRouteCandidate>& candidate) const {
    // Only an entry whose show is exactly true connects, and only when the route (the given
    // candidate, or a fresh resolution) has a non-empty address.
    if (entry.show != true) return false;
    const auto route = candidate ? candidate : _hub.resolveLocalRoute(entry);
    return route && !route->ip.isEmpty();
}

bool LocalSocketPlanner::_shouldKeepLocalClient(const WsListEntry& entry, const LocalClient& client) const {
    // A client is kept when its address still matches the route it should connect to, or when it
    // has proved its identity and its socket is currently connected, even if the route now points
    // elsewhere.
    const auto route = _hub.resolveLocalRoute(entry);
    if (_shouldConnect(entry, route) && route->ip == client.ip) return true;
    return client.identityVerified && client.socket &&
           client.socket->status() == WSReconnectStatus::connected;
}

bool LocalSocketPlanner::takeRouteLocked(const QString& mid) {
    // Claims the route under the lock: when another module owns the address the suppression is
    // recorded and false is returned; otherwise any suppression is cleared. Also false for an
    // unlisted or unroutable module.
    const auto route = routeFor(mid);
    if (!route) return false;
    if (const auto owner = _hub.routes()._conflictingRouteOwner(mid, *route)) {
        _hub.routes()._setLocalRouteSuppression(mid, *route, *owner);
        return false;
    }
    _removeSuppression(mid);
    return true;
}

void LocalSocketPlanner::_removeSuppression(const QString& mid) {
    // Clearing logs and publishes through the route table's signal.
    _hub.routes()._clearLocalRouteSuppression(mid);
}

std::vector<LocalSocketPlanner::PreparationPtr> LocalSocketPlanner::planReconcileLocked() {
    auto& routes = _hub.routes();
    auto& auth = _road.authRecovery();
    // Expired leases are pruned first, so an owner whose evidence has lapsed no longer suppresses
    // a route in the passes below.
    routes._pruneExpiredLocalIpLeases();
    std::vector<PreparationPtr> fresh;

    // The plan's order by module id; each entry is looked up again by its id when its turn comes.
    std::vector<std::pair<int, QString>> ordered;
    ordered.reserve(_hub.devices().entries().size());
    for (const auto& e : _hub.devices().entries()) ordered.emplace_back(_localConnectionPriority(e), e.mid);
    // Pairs sort by priority, then by module id within the same priority.
    std::stable_sort(ordered.begin(), ordered.end());

    for (const auto& [priority, storedMid] : ordered) {
        const WsListEntry* found = _hub.devices().get(storedMid);
        if (!found) continue;
        const WsListEntry& entry = *found;
        const QString mid = norm(entry.mid);
        if (!_hub.devices().contains(mid)) continue;
        const auto route = _hub.resolveLocalRoute(entry);
        const auto client = _road.localClientFor(mid);
        const bool keepClient = client && _shouldKeepLocalClient(entry, *client);
        // A shown entry is wanted when it has a usable address or a client worth keeping; a hidden
        // entry only for a client worth keeping.
        const bool wanted = entry.show == true ? ((route && !route->ip.isEmpty()) || keepClient) : keepClient;
        // The reconnect mark is consumed here, whichever branch follows.
        const bool marked = _reconnectMarks.remove(mid);

        // Unwanted or unroutable modules lose their prompt window, suppression, pending
        // preparation and client.
        if (!wanted || !route) {
            auth.forgetPromptWindow(mid);
            _removeSuppression(mid);
            cancelLocalPreparationLocked(mid);
            if (client) _road.removeLocalClientLocked(client);
            continue;
        }
        const QString address = route->ip;
        const auto owner = routes._conflictingRouteOwner(mid, *route);
        if (!owner) {
            _removeSuppression(mid);
            // A pending preparation for another address, or one marked for reconnect, is cancelled
            // so that a new one can be planned below.
            if (const auto p = _pending.find(mid);
                p != _pending.end() && (p->second->ip != address || marked))
                cancelLocalPreparationLocked(mid);
            auth.forgetPromptWindowUnlessFor(mid, address);
            if (client && (client->ip != address || marked)) _road.removeLocalClientLocked(client);
            // A new preparation is planned only when the module has no client, no pending
            // preparation and no armed retry timer; an armed retry drives the next attempt itself.
            if (!_road.localClientFor(mid) && !_pending.count(mid) && !_retryTimers.count(mid)) {
                // The current enablement generation is recorded, so a later change of local
                // enablement makes this preparation stale for the pending pass below and for
                // _installConditionsHold.
                auto prep = std::make_shared<const LocalConnectPreparation>(
                    LocalConnectPreparation{address, mid, _hub.localEnablementGeneration()});
                _pending[mid] = prep;
                fresh.push_back(prep);
                _road.publishLocalConnectivity(mid);
            }
        } else {
            // Another module owns the address: the suppression is recorded and preparation stops,
            // and this pass drops only a client that has not proved its identity.
            routes._setLocalRouteSuppression(mid, *route, *owner);
            auth.forgetPromptWindow(mid);
            cancelLocalPreparationLocked(mid);
            if (client && !client->identityVerified) _road.removeLocalClientLocked(client);
        }
    }

    // auto makes a copy of the client list, so removing clients inside the loop leaves the
    // iteration intact.
    const auto clients = _road.localClients();
    for (const auto& client : clients) {
        const QString mid = client->mid();
        const auto entry = _hub.devices().get(mid);
        const auto route = entry ? _hub.resolveLocalRoute(*entry) : std::nullopt;
        if (!entry || !route) {
            _road.removeLocalClientLocked(client);
            continue;
        }
        const auto owner = routes._conflictingRouteOwner(mid, *route);
        if (owner) routes._setLocalRouteSuppression(mid, *route, *owner);
        // A client survives only when it is worth keeping, sits on the route's address and no
        // other module owns that address; a proved client spared in the first pass is still
        // removed here when its address is owned.
        if (_shouldKeepLocalClient(*entry, *client)) {
            if (client->ip != route->ip || owner) _road.removeLocalClientLocked(client);
        } else {
            _road.removeLocalClientLocked(client);
        }
    }

    // Stale ids are gathered first because cancelling erases from _pending, which this loop walks.
    QStringList stale;
    for (const auto& [mid, prep] : _pending) {
        const auto entry = _hub.devices().get(mid);
        const auto route = entry ? _hub.resolveLocalRoute(*entry) : std::nullopt;
        const auto owner = route ? routes._conflictingRouteOwner(mid, *route) : std::nullopt;
        if (owner) routes._setLocalRouteSuppression(mid, *route, *owner);
        // A preparation stays only while its entry is shown, its route still resolves to its
        // address, no other module owns that address and the enablement generation has not moved.
        const bool keep = entry && entry->show == true && route && !route->ip.isEmpty() &&
                          route->ip == prep->ip && !owner &&
                          prep->generation == _hub.localEnablementGeneration();
        if (!keep) stale << mid;
    }
    for (const QString& mid : stale) cancelLocalPreparationLocked(mid);

    // Reconnect marks and suppressions of modules that left the device list are dropped.
    for (auto it = _reconnectMarks.begin(); it != _reconnectMarks.end();)
        it = _hub.devices().contains(*it) ? std::next(it) : _reconnectMarks.erase(it);
    routes.retainSuppressions([this](const QString& mid) { return _hub.devices().contains(mid); });
    return fresh;
}

QCoro::Task<void> LocalSocketPlanner::reconcile(std::optional<int> expectedMdnsGeneration) {
    // The plan is written inside the serialized action and read after it, so it lives in a shared
    // vector the lambda captures; when the action bails out it stays empty.
    auto plan = std::make_shared<std::vector<PreparationPtr>>();
    {
        std::function<void()> action = [this, plan, expectedMdnsGeneration] {
            if (!_hub.localConnectionsEnabled()) return;
            // A reconcile started for one mDNS scan is skipped when scanning was turned off or a
            // newer scan generation has begun.
            if (expectedMdnsGeneration &&
                (!_hub.scanningEnabled() || _hub.scanGeneration() != *expectedMdnsGeneration))
                return;
            *plan = planReconcileLocked();
        };
        QCoro::Task<void> locked = _hub.serializeLocalMutation(std::move(action));
        co_await std::move(locked);
    }
    // Preparations run after the lock is released, so slow auth preparation does not hold up other
    // local mutations.
    QCoro::Task<void> running = runLocalPreparations(std::move(*plan));
    co_await std::move(running);
}

// The mark makes the next plan replace the module's pending preparation and client even when its
// address is unchanged.
void LocalSocketPlanner::markForReconnect(const QString& mid) { _reconnectMarks.insert(mid); }

// --- preparation ---------------------------------------------------------------------------------

QCoro::Task<void> LocalSocketPlanner::runLocalPreparations(std::vector<PreparationPtr> preparations) {
    if (preparations.empty()) co_return;
    auto queue = std::make_shared<std::vector<PreparationPtr>>(std::move(preparations));
    std::reverse(queue->begin(), queue->end());  // taken from the back, in plan order
    // At most preparationWorkers run at once, never more than there are preparations; for example,
    // 5 preparations with 3 workers start 3 workers that share one queue until it is empty.
    const int workers = std::min<int>(_road.timings().preparationWorkers, static_cast<int>(queue->size()));
    std::vector<QCoro::Task<void>> running;
    // All workers are created before the first is awaited; awaiting them in turn finishes once
    // every worker has drained the queue.
    for (int i = 0; i < workers; ++i) running.push_back(_preparationWorker(queue));
    for (auto& task : running) co_await std::move(task);
}

QCoro::Task<void> LocalSocketPlanner::_preparationWorker(std::shared_ptr<std::vector<PreparationPtr>> queue) {
    while (!queue->empty()) {
        PreparationPtr next = queue->back();
        queue->pop_back();
        QCoro::Task<void> one = _prepareAndInstallLocal(std::move(next));
        co_await std::move(one);
    }
}

QCoro::Task<void> LocalSocketPlanner::_prepareAuth(
    std::shared_ptr<std::pair<QString, QMap<QString, QString>>> out, QString url, QString ip, QString mid) {
    // Without a registered LocalAuthService the plain url is used with no headers.
    auto* auth = Registry::I().tryGet<LocalAuthService>();
    if (!auth) {
        *out = {url, {}};
        co_return;
    }
    QCoro::Task<LocalWebSocketAuth> prepared = auth->prepareWebSocketAuth(url, ip, mid);
    const LocalWebSocketAuth result = co_await std::move(prepared);
    *out = {result.url, result.headers};
}

bool LocalSocketPlanner::_installConditionsHold(const LocalConnectPreparation& p) const {
    // At install time local connections must still be enabled in the generation the preparation
    // was made in, the entry listed and shown, and its route resolving to the same non-empty
    // address.
    if (!_hub.localConnectionsEnabled() || p.generation != _hub.localEnablementGeneration()) return false;
    const auto entry = _hub.devices().get(p.mid);
    if (!entry || entry->show != true) return false;
    const auto route = _hub.resolveLocalRoute(*entry);
    return route && !route->ip.isEmpty() && route->ip == p.ip;
}

QCoro::Task<void> LocalSocketPlanner::_prepareAndInstallLocal(PreparationPtr preparation) {
    const QString mid = preparation->mid;
    const QString ip = preparation->ip;
    LogA::i(QStringLiteral("preparing local client ") + mid);
    // The exception is kept and handled after the try block because a coroutine cannot co_await
    // inside a catch handler.
    std::exception_ptr failure;
    try {
        const auto url = localAddressUrl(QStringLiteral("ws"), ip, QStringLiteral("/ws"));
        // A non-local address fails the preparation, and that failure also takes the retry path.
        if (!url) throw StateError("not a local address: " + ip.left(64).toStdString());
        auto prepared = std::make_shared<std::pair<QString, QMap<QString, QString>>>();
        QCoro::Task<void> auth = _prepareAuth(prepared, url->toString(QUrl::FullyEncoded), ip, mid);
        const QString what = QStringLiteral("Local auth preparation");
        // Auth preparation is bounded by the configured timeout; the catch below treats
        // StartupTimeoutError as that timeout.
        QCoro::Task<void> bounded = awaitWithin(std::move(auth), _road.timings().preparationTimeout, what);
        co_await std::move(bounded);
        {
            std::function<void()> action = [this, preparation, prepared] {
                const QString m = preparation->mid;
                const auto current = _pending.find(m);
                // Compared by pointer: a newer preparation for the same module replaces this one
                // in _pending, and this one then gives up.
                const bool stillPending = current != _pending.end() && current->second == preparation;
                if (!stillPending || !_installConditionsHold(*preparation) || _road.localClientFor(m)) {
                    cancelLocalPreparationLocked(m);
                    return;
                }
                // The route is claimed again because ownership may have changed while auth was
                // awaited.
                if (!takeRouteLocked(m)) {
                    cancelLocalPreparationLocked(m);
                    return;
                }
                // Cancelled without publishing because the install publishes once below; erasing
                // the back-off resets it after a success.
                cancelLocalPreparationLocked(m, false);
                _backoffs.erase(m);
                _road.installPreparedLocalLocked(prepared->second, preparation->ip, m, prepared->first);
                _road.publishLocalConnectivity(m);
            };
            QCoro::Task<void> locked = _hub.serializeLocalMutation(std::move(action));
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
        LogA::w(QStringLiteral("[WS] local auth preparation failed for %1 (%2)")
                    .arg(mid, wsFailureClassOf(failure)));
    }
    // Both kinds of failure schedule a retry of this same preparation.
    QCoro::Task<void> retry = _scheduleLocalPreparationRetry(preparation);
    co_await std::move(retry);
}

// --- retries and back-offs -----------------------------------------------------------------------

bool LocalSocketPlanner::isArmedRetry(const QString& mid, const QTimer* timer) const {
    // Only the timer still stored for the module counts, so a firing from a replaced timer is
    // ignored.
    const auto armed = _retryTimers.find(mid);
    return armed != _retryTimers.end() && armed->second == timer;
}

void LocalSocketPlanner::dropRetryTimer(const QString& mid) {
    const auto it = _retryTimers.find(mid);
    if (it == _retryTimers.end()) return;
    it->second->stop();
    it->second->deleteLater();
    _retryTimers.erase(it);
}

void LocalSocketPlanner::armRetryTimer(const QString& mid, ms delay, std::function<void(QTimer*)> onFire) {
    // Parented to the road, and its timeout connection uses the road as context, so timer and
    // handler go away with the road.
    auto* timer = new QTimer(&_road);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, &_road, [timer, onFire = std::move(onFire)] { onFire(timer); });
    // Callers arm only when no timer is stored for the module yet.
    _retryTimers[mid] = timer;
    timer->start(delay);
}

void LocalSocketPlanner::cancelLocalPreparationLocked(const QString& mid, bool publish) {
    // Preparation, retry timer and back-off are removed together; publishing happens only when
    // publish is true and a preparation or timer existed.
    const bool hadPreparation = _pending.erase(mid) > 0;
    const bool hadTimer = _retryTimers.count(mid) > 0;
    dropRetryTimer(mid);
    _backoffs.erase(mid);
    if ((hadPreparation || hadTimer) && publish) _road.publishLocalConnectivity(mid);
}

void LocalSocketPlanner::cancelAllLocked() {
    // Ids are collected first because cancelling erases from both maps.
    QSet<QString> mids;
    for (const auto& [mid, p] : _pending) mids.insert(mid);
    for (const auto& [mid, t] : _retryTimers) mids.insert(mid);
    for (const QString& mid : mids) cancelLocalPreparationLocked(mid);
    _reconnectMarks.clear();
    _backoffs.clear();
}

QCoro::Task<void> LocalSocketPlanner::_scheduleLocalPreparationRetry(PreparationPtr preparation) {
    {
        // Nothing happens unless this is still the module's current preparation; it is cancelled
        // when its conditions no longer hold or another module owns its address.
        std::function<void()> action = [this, preparation] {
            const QString mid = preparation->mid;
            const auto current = _pending.find(mid);
            if (current == _pending.end() || current->second != preparation) return;
            if (!_installConditionsHold(*preparation)) {
                cancelLocalPreparationLocked(mid);
                return;
            }
            if (!takeRouteLocked(mid)) {
                cancelLocalPreparationLocked(mid);
                return;
            }
            // An already armed timer is left alone, so a repeated failure report arms no second
            // timer.
            if (_retryTimers.count(mid)) return;
            // The back-off is created on the first failure with that time and a 10 s next delay,
            // and reused by later failures, which keeps the doubling going.
            auto& backoff =
                _backoffs.try_emplace(mid, LocalPreparationBackoff{Clock::nowMs(), ms(10000)}).first->second;
            // The preparation stays in _pending while the timer runs, which keeps
            // planReconcileLocked from planning another.
            armRetryTimer(mid, backoff.takeDelay(Clock::nowMs()), [this, preparation](QTimer* timer) {
                spawn(_retryLocalPreparation(preparation, timer));
            });
        };
        QCoro::Task<void> locked = _hub.serializeLocalMutation(std::move(action));
        co_await std::move(locked);
    }
}

// The timer is followed, not kept by address (see LocalIdentityProof's retry).
QCoro::Task<void> LocalSocketPlanner::_retryLocalPreparation(PreparationPtr preparation,
                                                             QPointer<QTimer> timer) {
    bool proceed = false;
    {
        std::function<void()> action = [this, preparation, timer, &proceed] {
            const QString mid = preparation->mid;
            const auto current = _pending.find(mid);
            // Does nothing unless this is still the current preparation and the firing timer is
            // the armed one; a deleted timer leaves the QPointer null and fails the check.
            if (current == _pending.end() || current->second != preparation ||
                !isArmedRetry(mid, timer.data()))
                return;
            // Removing the preparation and timer lets the hub's reconcile plan a fresh preparation
            // for the module.
            _pending.erase(current);
            dropRetryTimer(mid);  // the back-off stays
            if (!_installConditionsHold(*preparation)) {
                // Published because the module's pending preparation just went away.
                _road.publishLocalConnectivity(mid);
                return;
            }
            if (!takeRouteLocked(mid)) return;
            proceed = true;
        };
        QCoro::Task<void> locked = _hub.serializeLocalMutation(std::move(action));
        co_await std::move(locked);
    }
    if (!proceed) co_return;
    {
        // A full reconcile through the hub plans and runs the replacement preparation.
        QCoro::Task<void> reconciling = _hub.reconcile();
        co_await std::move(reconciling);
    }
    const QString mid = preparation->mid;
    {
        // Published afterwards so the module's state reflects the outcome of that reconcile.
        std::function<void()> action = [this, mid] { _road.publishLocalConnectivity(mid); };
        QCoro::Task<void> locked = _hub.serializeLocalMutation(std::move(action));
        co_await std::move(locked);
    }
}

QCoro::Task<void> LocalSocketPlanner::resetLocalRetryBackoffs(QStringList mids) {
    {
        // Clears the back-off of each listed module; where a retry timer is armed it also drops
        // the timer and pending preparation, so the next reconcile plans at once. Only those
        // modules are published.
        std::function<void()> action = [this, mids] {
            QStringList touched;
            for (const QString& raw : mids) {
                const QString mid = norm(raw);
                _backoffs.erase(mid);
                if (!_retryTimers.count(mid)) continue;
                dropRetryTimer(mid);
                _pending.erase(mid);
                touched << mid;
            }
            for (const QString& mid : touched) _road.publishLocalConnectivity(mid);
        };
        QCoro::Task<void> locked = _hub.serializeLocalMutation(std::move(action));
        co_await std::move(locked);
    }
}
