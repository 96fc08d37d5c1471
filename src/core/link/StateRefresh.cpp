/*
 * Marks modules whose pushed states may have been missed and asks each for a fresh state over the
 * road that reconnected. afterReconnect first filters a relay list through holdsRecordsOf.
 * _markAndRefetch adds each module to _awaited, publishes the change and spawns one _refetch that
 * asks the modules one after another. Each answer is wrapped as a NOTIFY packet and handed to the
 * hub's router. The mark is removed only by stateArrived or clear, never by the fetch itself.
 * Detached coroutines copy the shared _alive flag and stop once the object is destroyed.
 */
#include "link/StateRefresh.h"

#include <exception>

#include "db/IDb.h"
#include "link/JRPC.h"
#include "link/PeerFrame.h"
#include "link/ReplyRouter.h"
#include "link/RestService.h"
#include "link/WebsocketAuto.h"
#include "link/WsHub.h"
#include "registry/Registry.h"
#include "utils/Async.h"
#include "utils/Errors.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

// Every key of _awaited is in hub form, so an id and its hub form mark the same module.
QString norm(const QString& mid) { return WsHub::normalizeHubMid(mid); }

QString roadName(StateRoad road) {
    return road == StateRoad::local ? QStringLiteral("local") : QStringLiteral("relay");
}

}  // namespace

StateRefresh::StateRefresh(WsHub& hub) : _hub(hub) {}

// Running coroutines hold their own copy of the flag and see false after destruction, so they
// return before touching members.
StateRefresh::~StateRefresh() { *_alive = false; }

void StateRefresh::afterReconnect(StateRoad road, QStringList mids) {
    // An empty list changes nothing and spawns nothing.
    if (mids.isEmpty()) return;
    // A local socket belongs to a module of this client (found on the network or added by address);
    // the relay's list is the account's, so its modules are first checked against the store.
    if (road == StateRoad::relay) {
        spawn(_afterRelayReconnect(std::move(mids)));
        return;
    }
    _markAndRefetch(road, std::move(mids));
}

QCoro::Task<bool> StateRefresh::holdsRecordsOf(QString mid) {
    IDb* db = Registry::I().tryGet<IDb>();
    if (!db) co_return false;
    QStringList keys{mid};
    // When the hub form equals the id there is one key. Otherwise there are at most four reads:
    // states, then configs, for the id and then for the hub form.
    if (const QString hubForm = norm(mid); hubForm != mid) keys << hubForm;
    for (const QString& key : keys) {
        for (const char* store : {"states", "configs"}) {
            bool found = false;
            QCoro::Task<void> reading = db->read(QString::fromLatin1(store), key,
                                                 [&found](const Json* stored) { found = stored != nullptr; });
            co_await std::move(reading);
            if (found) co_return true;
        }
    }
    co_return false;
}

QCoro::Task<void> StateRefresh::_afterRelayReconnect(QStringList mids) {
    const std::shared_ptr<bool> alive = _alive;
    QStringList held;
    for (const QString& mid : mids) {
        QCoro::Task<bool> checking = holdsRecordsOf(mid);
        const bool holds = co_await std::move(checking);
        // Checked after each await, because the object may have been destroyed while the store was
        // being read.
        if (!*alive) co_return;
        if (holds) {
            held << mid;
        } else {
            LogA::d(QStringLiteral("state refresh after a relay reconnect: %1 is not held here, not asked")
                        .arg(moduleIdForLog(mid)));
        }
    }
    // The held list may be empty; _markAndRefetch then spawns nothing.
    _markAndRefetch(StateRoad::relay, std::move(held));
}

void StateRefresh::_markAndRefetch(StateRoad road, QStringList mids) {
    for (const QString& mid : mids) {
        // A module already marked skips only the publishing. It stays in `mids` and is fetched
        // again, and a repeated id is fetched twice.
        if (!_awaited.insert(norm(mid)).second) continue;
        // Published after the insert, so listeners that ask isCurrent already see the mark.
        if (auto* local = _hub.localRoad()) local->publishLocalConnectivity(mid);
    }
    if (!mids.isEmpty()) spawn(_refetch(road, std::move(mids)));
}

bool StateRefresh::isCurrent(const QString& mid) const { return !_awaited.count(norm(mid)); }

void StateRefresh::stateArrived(const QString& midIn) {
    const QString mid = norm(midIn);
    // erase returns 0 for an unmarked module, so a state arriving outside a refresh publishes
    // nothing.
    if (!_awaited.erase(mid)) return;
    if (auto* local = _hub.localRoad()) local->publishLocalConnectivity(mid);
}

void StateRefresh::clear() {
    // The set is emptied before publishing, so every listener already sees each module as current.
    const auto awaited = std::exchange(_awaited, {});
    for (const QString& mid : awaited)
        if (auto* local = _hub.localRoad()) local->publishLocalConnectivity(mid);
}

// One module at a time, as a user's commands would go.
QCoro::Task<void> StateRefresh::_refetch(StateRoad road, QStringList mids) {
    const std::shared_ptr<bool> alive = _alive;
    for (const QString& mid : mids) {
        if (!*alive) co_return;
        if (isCurrent(mid)) continue;  // a pushed state came first
        QCoro::Task<void> one = _refetchOne(road, mid);
        co_await std::move(one);
    }
}

QCoro::Task<void> StateRefresh::_refetchOne(StateRoad road, QString mid) {
    const std::shared_ptr<bool> alive = _alive;
    Json state;
    try {
        QCoro::Task<Json> asking = _ask(road, mid);
        const Json reply = co_await std::move(asking);
        // replyParams takes "payload"."params" for an envelope and the top-level "params"
        // otherwise; a missing one gives null, which fails the map check below.
        state = ReplyRouter::replyParams(reply);
    } catch (...) {
        LogA::d(QStringLiteral("state refresh after a %1 reconnect failed for %2: %3")
                    .arg(roadName(road), moduleIdForLog(mid), describeError(std::current_exception())));
        co_return;
    }
    // Checked after the await, because the object may be gone by now.
    if (!*alive) co_return;
    if (!state.is_object()) {
        LogA::d(QStringLiteral("state refresh after a %1 reconnect: no state from %2")
                    .arg(roadName(road), moduleIdForLog(mid)));
        co_return;
    }
    // The answer goes the way a pushed state goes: stored, and the collections whose counters moved
    // pulled, before the values count as current.
    state["t"] = "state";
    Json packet = {{"header", {{"type", "NOTIFY"}, {"src", json::toStd(mid)}}},
                   {"payload", {{"params", std::move(state)}}}};
    PeerFrame frame = PeerFrame::fromValue(std::move(packet));
    QString source = QStringLiteral("status.get");
    const bool local = road == StateRoad::local;
    if (local) {
        // A local answer carries the module's hub-form id as proved, because it came from the
        // verified address of that module.
        frame.provedMid = norm(mid);
        // The log source is the verified socket's redacted URL when there is one, else
        // "status.get".
        if (const WebsocketAuto* socket = _hub.verifiedLocalWebSocketFor(mid))
            source = WebsocketAuto::_logUrl(socket->url());
    }
    // The hub's routing ends the mark once the state is stored.
    QCoro::Task<void> routing = _hub.forRoads().routePacket(std::move(frame), local, source);
    co_await std::move(routing);
}

QCoro::Task<Json> StateRefresh::_ask(StateRoad road, QString mid) {
    if (road == StateRoad::relay) {
        QCoro::Task<std::optional<Json>> sent =
            _hub.sendRpcToBackend(JRPC::status_get(), mid, kRequestTimeoutMs);
        const std::optional<Json> reply = co_await std::move(sent);
        // No reply at all is treated as the backend socket being gone and ends up in the catch
        // above.
        if (!reply) throw StateError("the backend socket is gone");
        co_return *reply;
    }
    const std::optional<QString> ip = _hub.verifiedLocalIpFor(mid);
    if (!ip) throw StateError("the local socket is gone");
    // The module id is passed so the route check applies. Prompting is off, so a 401 fails here
    // instead of opening a dialog.
    RestService rest(*ip, mid);
    QCoro::Task<Json> posting = rest.jrpc_post(JRPC::status_get(), false);
    Json reply = co_await std::move(posting);
    co_return reply;
}
