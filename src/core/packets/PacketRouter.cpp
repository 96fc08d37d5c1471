/*
 * Routes every decoded peer packet to the store and to the hub. handle() filters pings, console
 * text, undecodable text and local packets that name a foreign module. It then logs and publishes
 * the packet, and picks the envelope path or the method path by whether a "header" key exists.
 * Each path writes by record kind through the DAOs, the incoming state guard or CollectionSync,
 * and returns whether the packet finished. Only a finished packet runs its PacketPublication at
 * the end. State writes go through storeIncomingState, which serializes the read, guard and write
 * per module with _stateLocks, _optimistic and _receipts.
 */
#include "packets/PacketRouter.h"

#include <QUrl>
#include <memory>
#include <stdexcept>

#include "commands/ConfigCopy.h"
#include "commands/ModuleWriteQueue.h"
#include "commands/RuleListCopy.h"
#include "daos/ConfigDao.h"
#include "daos/DataDao.h"
#include "daos/StateDao.h"
#include "link/LocalActorAccessPolicy.h"
#include "link/PacketLogger.h"
#include "link/WsHub.h"
#include "models/BStatM.h"
#include "models/ConfigM.h"
#include "models/StateM.h"
#include "models/WSData.h"
#include "packets/CollectionSync.h"
#include "packets/RealtimeUnreadSink.h"
#include "registry/Registry.h"
#include "utils/Json.h"
#include "utils/LogA.h"

// Passed by value down the dispatch chain. The shared pointers keep the decoded packet and its
// publication alive across every co_await.
struct PacketRouter::Inbound {
    std::shared_ptr<const Json> packet;
    bool local = false;
    QString source;
    std::shared_ptr<PacketPublication> publication;
};

// A callback that throws is only logged, so a failing list update never fails the packet that
// triggered it.
QCoro::Task<void> PacketPublication::_run() {
    if (!_callback) co_return;
    try {
        QCoro::Task<void> callback = _callback();
        co_await std::move(callback);
    } catch (const std::exception& e) {
        LogA::e(QStringLiteral("[PacketRouter] packet callback failed: ") + QString::fromUtf8(e.what()));
    }
}

// _current is set before running, so a later finish() skips the callback unless willWrite()
// cleared it in between.
QCoro::Task<void> PacketPublication::followIssuedWrite() {
    _current = true;
    QCoro::Task<void> running = _run();
    co_await std::move(running);
}

// Runs the callback at the end only when no issued write ran it already, or when willWrite() was
// called after that run.
QCoro::Task<void> PacketPublication::finish() {
    if (_current) co_return;
    QCoro::Task<void> running = _run();
    co_await std::move(running);
}

namespace {

// A lasting null that member() can return by reference when a key is absent.
const Json kNull;

// The record kinds a "NotifyData" may write as they are: the collections the store knows, and from
// the backend also the configuration and the presence report.
const char* const kCollectionKinds[] = {"dins",   "douts",  "sensors", "scenes",
                                        "groups", "scheds", "ifts",    "acs"};

// A part of the packet, sharing the packet's ownership (no copy); null when absent or null.
std::shared_ptr<const Json> part(const std::shared_ptr<const Json>& packet, const char* key) {
    const auto it = packet->find(key);
    if (it == packet->end() || it->is_null()) return nullptr;
    // Aliasing constructor: the result owns the whole packet but points at the member, so the
    // member lives as long as any holder.
    return std::shared_ptr<const Json>(packet, &*it);
}

// A member of a map, or null (also for a value that is no map).
const Json& member(const Json& map, const char* key) {
    // A list or scalar yields null, so chained lookups such as member(member(p, "header"), "src")
    // never throw.
    if (!map.is_object()) return kNull;
    const auto it = map.find(key);
    return it == map.end() ? kNull : *it;
}

QString textOf(const Json& v) {
    // A text is taken without quotes; any other value becomes its JSON text, e.g. 5 becomes "5".
    return v.is_string() ? json::toQString(v.get_ref<const std::string&>()) : json::dumpText(v);
}

// A text member; empty when absent, null, empty or not a text.
QString midOf(const Json& map, const char* key) {
    const Json& v = member(map, key);
    return v.is_string() ? json::toQString(v.get_ref<const std::string&>()) : QString();
}

// A packet or value for a log line: compact and cut.
QString logText(const Json& v) { return json::cutPeerText(json::dumpText(v)); }

QString nowIso() { return utctime::toIso(utctime::now()); }

// The protocol-0 collection record of schedules ("scheds") or rules ("ifts") of a module.
Json protocol0Collection(const Json& params, const QString& mid, const char* kind) {
    // Any kind other than "scheds" falls back to the legacy list name "iftts".
    const char* legacyList = QLatin1String(kind) == QLatin1String("scheds") ? "scheds" : "iftts";
    const Json* list = &member(params, "items");
    // The legacy list is read only when "items" is absent or null.
    if (list->is_null()) list = &member(params, legacyList);
    Json items = Json::array();
    if (list->is_array())
        for (const Json& item : *list)
            if (item.is_object()) items.push_back(item);
    Json record = Json::object();
    record["t"] = kind;
    record["mid"] = json::toStd(mid);
    const Json& counter = member(params, "_c");
    // A given "_c" is kept as it is; otherwise the count of kept items is used. Example: a list of
    // four entries with one string gives 3.
    record["_c"] = counter.is_null() ? Json(items.size()) : counter;
    record["items"] = std::move(items);
    return record;
}

// The first module id a local packet names that is not the module its socket proved, if any: the
// packet's "mid" and "src", the header's "src", the "mid" of its parameters (plain or in the
// envelope's payload) and of every "NotifyDatas" item. An empty text names nothing; any other value
// that is not the proved id (also one that is not a text) counts as another module.
std::optional<QString> otherModuleNamed(const Json& packet, const QString& proved) {
    // Only the first foreign value is kept; once one is found, the remaining checks return at
    // once.
    std::optional<QString> other;
    auto check = [&](const Json& v) {
        if (other || v.is_null()) return;
        if (v.is_string()) {
            const QString text = json::toQString(v.get_ref<const std::string&>()).trimmed();
            // Compared after trimming and hub normalization. When the socket proved no id, every
            // non-empty text counts as foreign.
            if (text.isEmpty() || (!proved.isEmpty() && WsHub::normalizeHubMid(text) == proved)) return;
        }
        // A non-text such as 42 is reported as its JSON text "42".
        other = textOf(v);
    };
    check(member(packet, "mid"));
    check(member(packet, "src"));
    check(member(member(packet, "header"), "src"));
    const Json& params = member(packet, "params");
    check(member(params, "mid"));
    check(member(member(member(packet, "payload"), "params"), "mid"));
    // A "params" list is the NotifyDatas form; each item's "mid" is checked.
    if (params.is_array())
        for (const Json& item : params) check(member(item, "mid"));
    return other;
}

}  // namespace

// CollectionSync gets a reference to this router, so it must not outlive it.
PacketRouter::PacketRouter(WsHub& hub) : _hub(hub), _sync(std::make_unique<CollectionSync>(*this)) {}

PacketRouter::~PacketRouter() = default;

QCoro::Task<void> PacketRouter::handle(PeerFrame frame, bool fromLocal, QString source) {
    // Counts this handling for packetsInHandling(). The decrement runs on every exit, including
    // early co_returns and exceptions.
    struct Counted {
        std::shared_ptr<int> count;
        explicit Counted(std::shared_ptr<int> c) : count(std::move(c)) { ++*count; }
        Counted(const Counted&) = delete;
        Counted& operator=(const Counted&) = delete;
        ~Counted() { --*count; }
    };
    const Counted counted(_inHandling);
    // The callback in place when the text arrived runs for it.
    auto publication = std::make_shared<PacketPublication>(_hub.packetCallback());
    if (frame.text == QLatin1String("__ping__")) co_return;
    // Text that does not start with a brace is a module console line; it is logged only at debug
    // level.
    if (!frame.text.startsWith(QLatin1Char('{'))) {
        if (LogA::shouldLog(LogLevel::Debug))
            LogA::d(QStringLiteral("esp_log ") + source + QStringLiteral("= ") +
                    json::cutPeerText(frame.text));
        co_return;
    }
    // A frame that reaches the router undecoded is decoded here, once, like the socket does.
    if (!frame.json && frame.decodeError.isEmpty() && !frame.beyondLimits)
        frame = PeerFrame::fromText(frame.text);
    if (!frame.json || !frame.json->is_object()) {
        const QString why =
            frame.decodeError.isEmpty() ? QStringLiteral("not a JSON object") : frame.decodeError;
        LogA::e(QStringLiteral("jsonDecode error= ") + json::cutPeerText(why));
        co_return;
    }
    const std::shared_ptr<const Json> packet = frame.json;
    if (fromLocal) {
        // Checked before the packet log and the hub stream, so a dropped local packet leaves no
        // trace beyond the warning.
        if (const auto other = otherModuleNamed(*packet, frame.provedMid)) {
            LogA::w(QStringLiteral("[PacketRouter] dropped a local packet naming another module: socket=") +
                    frame.provedMid + QStringLiteral(", named=") + json::cutPeerText(*other, 64));
            co_return;
        }
    }
    PacketLogger::add(packet, fromLocal ? QStringLiteral("local") : QStringLiteral("remote"), frame.bytes);
    {
        // The named module comes from the packet's "mid", then its "src", then the header's "src";
        // the first non-empty text wins.
        WSData data;
        data.params = part(packet, "params");
        const Json& method = member(*packet, "method");
        if (method.is_string()) data.method = json::toQString(method.get_ref<const std::string&>());
        data.srcIp = source;
        data.header = part(packet, "header");
        data.payload = part(packet, "payload");
        data.provedMid = fromLocal ? frame.provedMid : QString();
        data.namedMid = midOf(*packet, "mid");
        if (data.namedMid.isEmpty()) data.namedMid = midOf(*packet, "src");
        if (data.namedMid.isEmpty()) data.namedMid = midOf(member(*packet, "header"), "src");
        _hub.publishPacket(data);
    }

    // The publication travels with the packet so a state write can run it early.
    Inbound in{packet, fromLocal, source, publication};
    bool finished = false;
    try {
        // A "header" key selects the envelope path even when its value is null. That path then
        // throws because the header is not a map.
        if (packet->contains("header")) {
            QCoro::Task<bool> dispatching = _dispatchEnvelope(std::move(in));
            finished = co_await std::move(dispatching);
        } else {
            QCoro::Task<bool> dispatching = _dispatchMethod(std::move(in));
            finished = co_await std::move(dispatching);
        }
    } catch (const std::exception& e) {
        LogA::e(QStringLiteral("[PacketRouter] packet handling failed: ") +
                json::cutPeerText(QString::fromUtf8(e.what())));
    }
    if (!finished) co_return;
    QCoro::Task<void> publishing = publication->finish();
    co_await std::move(publishing);
}

// --- method packets ------------------------------------------------------------------------------

QCoro::Task<bool> PacketRouter::_dispatchMethod(Inbound in) {
    const Json& packet = *in.packet;
    const Json& methodValue = member(packet, "method");
    // A packet with neither header nor method is logged and counts as finished.
    if (methodValue.is_null()) {
        LogA::e(QStringLiteral("[PacketRouter] UNHANDLED packet (no header, no method): ") + logText(packet));
        co_return true;
    }
    // Thrown exceptions reach the catch in handle().
    if (!methodValue.is_string()) throw JsonTypeError("packet method must be a text");
    const QString method = json::toQString(methodValue.get_ref<const std::string&>());
    const Json& params = member(packet, "params");

    if (method == QLatin1String("NotifyDatas")) {
        QCoro::Task<bool> items = _notifyDatas(std::move(in));
        co_return co_await std::move(items);
    }
    if (method == QLatin1String("DeviceListChanged")) {
        const auto change = parseAccountDeviceListChange(params);
        if (!change) {
            LogA::w(QStringLiteral("[PacketRouter] invalid DeviceListChanged payload"));
        } else if (!in.local) {
            QCoro::Task<void> applying = _hub.handleAccountDeviceListChanged(*change);
            co_await std::move(applying);
        }
        co_return true;
    }
    if (method == QLatin1String("NotifyInbox")) {
        const Json& unread = member(params, "unread");
        if (!unread.is_number()) {
            LogA::w(QStringLiteral("[PacketRouter] invalid NotifyInbox payload"));
        } else if (!in.local) {
            // Without a registered unread sink, or when the count cannot be read as an integer,
            // the notice is dropped.
            if (auto* inbox = Registry::I().tryGet<RealtimeUnreadSink>())
                if (const auto count = json::truncIntValue(unread)) inbox->handleRealtimeUnread(*count);
        }
        co_return true;
    }
    if (method == QLatin1String("NotifyStatus")) {
        if (!params.is_object()) co_return true;
        QString mid = midOf(params, "mid");
        // The module id comes from the parameters first, then from the packet.
        if (mid.isEmpty()) mid = midOf(packet, "mid");
        if (mid.isEmpty()) co_return true;
        QCoro::Task<std::optional<StateM>> storing =
            storeIncomingStateMap(params, in.local, mid, in.publication);
        co_await std::move(storing);
        co_return true;
    }
    if (method == QLatin1String("NotifyConfig")) {
        if (!params.is_object()) co_return true;
        std::optional<ConfigM> config = ConfigM::fromMap2(params);
        // Parameters that do not parse as a configuration are skipped without a log line.
        if (!config) co_return true;
        const QString mid = config->mid.value_or(QString());
        QCoro::Task<QString> writing = Registry::I().get<ConfigDao>().upsertConfig(
            std::move(*config), in.local ? ConfigTransport::local : ConfigTransport::remote);
        co_await std::move(writing);
        QCoro::Task<void> telling = configcopy::shownStored(mid, 0);
        co_await std::move(telling);
        co_return true;
    }
    if (method == QLatin1String("NotifySched")) {
        if (!params.is_object()) co_return true;
        // Unlike NotifyStatus, the packet's "src" is preferred here over the parameters' "mid".
        QString mid = midOf(packet, "src");
        if (mid.isEmpty()) mid = midOf(params, "mid");
        if (mid.isEmpty()) {
            LogA::w(QStringLiteral("[PacketRouter] notifySched_v0 ignored: missing mid"));
            co_return true;
        }
        QCoro::Task<void> writing = _storeProtocol0Collection(params, mid, "scheds");
        co_await std::move(writing);
        co_return true;
    }
    if (method == QLatin1String("NotifyData")) {
        QCoro::Task<void> writing = _notifyData(std::move(in));
        co_await std::move(writing);
        co_return true;
    }
    // Known methods with nothing to store; they are finished without a warning.
    if (method == QLatin1String("NotifyRFCode") || method == QLatin1String("NotifyIRCode") ||
        method == QLatin1String("NotifyStateV2"))
        co_return true;
    LogA::w(QStringLiteral("[PacketRouter] UNHANDLED v1 method:") + json::cutPeerText(method, 64) +
            QStringLiteral(", json:") + logText(packet));
    co_return true;
}

// Items are handled one after the other. A non-map item throws and leaves the later items
// unhandled, while the earlier ones stay written.
QCoro::Task<bool> PacketRouter::_notifyDatas(Inbound in) {
    const Json& packet = *in.packet;
    const Json& items = member(packet, "params");
    if (!items.is_array()) throw JsonTypeError("NotifyDatas params must be a list");
    const QString packetMid = midOf(packet, "mid");
    for (const Json& original : items) {
        if (!original.is_object()) throw JsonTypeError("NotifyDatas item must be a map");
        // Each item is also logged on its own, always marked remote.
        PacketLogger::add(original, QStringLiteral("remote"));
        Json item = original;
        // An item without its own "mid" inherits the packet's one. The copy leaves the logged
        // original unchanged.
        if (midOf(item, "mid").isEmpty() && !packetMid.isEmpty()) item["mid"] = json::toStd(packetMid);
        const QString mid = midOf(item, "mid");
        const QString kind = midOf(item, "t");
        if (LogA::shouldLog(LogLevel::Debug))
            LogA::d(QStringLiteral("[WS] remote received data[") + json::cutPeerText(kind, 64) +
                    QStringLiteral("] for ") + json::cutPeerText(mid, 64));
        if (kind == QLatin1String("state")) {
            if (mid.isEmpty()) {
                LogA::w(QStringLiteral("[PacketRouter] remote state packet is missing mid"));
                // Returns false, so the callback is not run at the end even though earlier items
                // may have been written.
                co_return false;
            }
            // Stored as a non-local state with no publication, so the list follows only at the end
            // of the packet.
            QCoro::Task<std::optional<StateM>> storing = storeIncomingStateMap(std::move(item), false, mid);
            co_await std::move(storing);
        } else if (kind == QLatin1String("config")) {
            std::optional<ConfigM> config = ConfigM::fromMap2(item);
            if (config) {
                const QString configMid = config->mid.value_or(QString());
                QCoro::Task<QString> writing =
                    Registry::I().get<ConfigDao>().upsertConfig(std::move(*config), ConfigTransport::remote);
                co_await std::move(writing);
                QCoro::Task<void> telling = configcopy::shownStored(configMid, 0);
                co_await std::move(telling);
            }
        } else if (kind == QLatin1String("scheds")) {
            if (!mid.isEmpty()) {
                QCoro::Task<void> writing = _storeProtocol0Collection(std::move(item), mid, "scheds");
                co_await std::move(writing);
            }
        } else if (kind == QLatin1String("iftts") || kind == QLatin1String("ifts")) {
            if (!mid.isEmpty()) {
                QCoro::Task<void> writing = _storeProtocol0Collection(std::move(item), mid, "ifts");
                co_await std::move(writing);
            }
        } else if (kind == QLatin1String("bstat")) {
            // The packet's own origin is passed, so a local NotifyDatas cannot write a presence
            // report.
            QCoro::Task<void> writing = _storePresence(std::move(item), mid, in.local, " (v1)");
            co_await std::move(writing);
        } else {
            LogA::w(QStringLiteral("[WS] remote received unknown data type:") + json::cutPeerText(kind, 64));
        }
    }
    co_return true;
}

QCoro::Task<void> PacketRouter::_notifyData(Inbound in) {
    const Json& packet = *in.packet;
    const Json& params = member(packet, "params");
    if (!params.is_object()) throw JsonTypeError("NotifyData params must be a map");
    const QString kind = midOf(params, "t");
    // A schedule list takes its module id from the parameters, or else from the packet.
    if (kind == QLatin1String("scheds")) {
        QString mid = midOf(params, "mid");
        if (mid.isEmpty()) mid = midOf(packet, "mid");
        if (mid.isEmpty()) co_return;
        QCoro::Task<void> writing = _storeProtocol0Collection(params, mid, "scheds");
        co_await std::move(writing);
        co_return;
    }
    if (kind == QLatin1String("iftts") || kind == QLatin1String("ifts")) {
        QCoro::Task<void> writing = _notifyDataRules(packet);
        co_await std::move(writing);
        co_return;
    }
    bool known = false;
    // Example: a local "config" record is unknown here and ignored; from the backend it is known
    // and written.
    for (const char* k : kCollectionKinds) known = known || kind == QLatin1String(k);
    if (!in.local && (kind == QLatin1String("config") || kind == QLatin1String("bstat"))) known = true;
    const QString mid = midOf(params, "mid");
    // A blank id after trimming is rejected as well.
    if (!known || mid.trimmed().isEmpty()) {
        LogA::w(QStringLiteral("[PacketRouter] NotifyData ignored: kind=") + json::cutPeerText(kind, 64) +
                QStringLiteral(", mid=") + json::cutPeerText(mid, 64) +
                (in.local ? QStringLiteral(" (local)") : QStringLiteral(" (remote)")));
        co_return;
    }
    // The whole parameter map is written as one record.
    QCoro::Task<QString> writing = Registry::I().get<DataDao>().set(params);
    co_await std::move(writing);
    if (kind == QLatin1String("config")) {
        QCoro::Task<void> telling = configcopy::shownStored(mid, 1);
        co_await std::move(telling);
    }
}

// Takes a method-shaped packet. The module id comes from params.mid, then packet.mid, then
// packet.src, then header.src.
QCoro::Task<void> PacketRouter::_notifyDataRules(Json packet) {
    const Json& params = member(packet, "params");
    if (!params.is_object()) co_return;
    QString mid = midOf(params, "mid");
    if (mid.isEmpty()) mid = midOf(packet, "mid");
    if (mid.isEmpty()) mid = midOf(packet, "src");
    if (mid.isEmpty()) mid = midOf(member(packet, "header"), "src");
    if (mid.isEmpty()) {
        LogA::w(QStringLiteral("[PacketRouter] notifyData_iftts_v0 ignored: missing mid"));
        co_return;
    }
    QCoro::Task<void> writing = _storeProtocol0Collection(params, mid, "ifts");
    co_await std::move(writing);
}

QCoro::Task<void> PacketRouter::_storeProtocol0Collection(Json params, QString mid, const char* kind) {
    Json record = protocol0Collection(params, mid, kind);
    // The module's rule list as it pushed it: a write queue that follows the module learns it once the
    // store holds it.
    const std::optional<QString> shownRules =
        QLatin1String(kind) == QLatin1String("ifts") ? rulecopy::shownForm(mid, record) : std::nullopt;
    QCoro::Task<QString> writing =
        Registry::I().get<DataDao>().set(std::move(record), mid + QLatin1Char('-') + QLatin1String(kind));
    co_await std::move(writing);
    // The write queue learns the rule list only after the store has it, and only when a queue is
    // registered.
    if (shownRules)
        if (auto* queue = Registry::I().tryGet<ModuleWriteQueue>())
            queue->shown(mid, ModuleWriteQueue::Kind::p0Rules, *shownRules);
}

QCoro::Task<void> PacketRouter::_storePresence(Json report, QString mid, bool fromLocal, const char* form) {
    // A presence report from a local socket is never stored.
    if (fromLocal) {
        LogA::w(QStringLiteral("[WS] ignoring locally authored bstat") + QLatin1String(form) +
                QStringLiteral(": mid=") + json::cutPeerText(mid, 64));
        co_return;
    }
    const Json& online = member(report, "online");
    // The receipt is logged only when both the id and "online" are present; the report is stored
    // either way.
    if (!mid.isEmpty() && !online.is_null())
        LogA::i(QStringLiteral("[WS] bstat received") + QLatin1String(form) + QStringLiteral(": mid=") +
                json::cutPeerText(mid, 64) + QStringLiteral(", online=") +
                json::cutPeerText(textOf(online), 16));
    // The backend receipt time is stamped into the report before the upsert.
    report["_backendReceivedAt"] = json::toStd(nowIso());
    QCoro::Task<std::optional<QString>> writing = Registry::I().get<DataDao>().upsertBStat(std::move(report));
    co_await std::move(writing);
}

// --- envelope packets ----------------------------------------------------------------------------

QCoro::Task<bool> PacketRouter::_dispatchEnvelope(Inbound in) {
    const Json& packet = *in.packet;
    const Json& header = member(packet, "header");
    if (!header.is_object()) throw JsonTypeError("packet header must be a map");
    const Json& payload = member(packet, "payload");
    // A null payload is allowed. It leaves params null and the kind empty, so the packet ends as
    // unhandled.
    if (!payload.is_null() && !payload.is_object()) throw JsonTypeError("packet payload must be a map");
    const Json& params = member(payload, "params");
    const Json& kindValue = member(params, "t");
    const QString kind = kindValue.is_string() ? textOf(kindValue) : QString();
    std::optional<QString> localIp;
    // The host part of the source URL identifies the local peer for the sync.
    if (in.local) localIp = QUrl(in.source).host();

    if (kind == QLatin1String("state") && params.is_object()) {
        const Json& src = member(header, "src");
        if (!src.is_string()) throw JsonTypeError("state header src must be a text");
        // The state is passed as an alias into the packet, with no copy; the second argument is
        // true for backend packets.
        QCoro::Task<void> syncing = _sync->onStateV2(std::shared_ptr<const Json>(in.packet, &params),
                                                     !in.local, localIp, textOf(src), in.publication);
        co_await std::move(syncing);
        co_return true;
    }
    if (kind == QLatin1String("bstat") && params.is_object()) {
        QString mid = midOf(params, "mid");
        // Without an id in the report, the header's "src" names the module.
        if (mid.isEmpty()) mid = midOf(header, "src");
        QCoro::Task<void> writing = _storePresence(params, mid, in.local, "");
        co_await std::move(writing);
        co_return true;
    }
    if (kind == QLatin1String("config") && params.is_object()) {
        // Envelope configurations go through DataDao rather than ConfigDao.
        QCoro::Task<QString> writing = Registry::I().get<DataDao>().upsertConfig(
            params, in.local ? ConfigTransport::local : ConfigTransport::remote);
        co_await std::move(writing);
        QCoro::Task<void> telling = configcopy::shownStored(midOf(params, "mid"), 1);
        co_await std::move(telling);
        co_return true;
    }
    if ((kind == QLatin1String("iftts") || kind == QLatin1String("ifts")) && params.is_object()) {
        // Rebuilt in the method form so _notifyDataRules applies its usual id fallbacks. The
        // header's "src" is preferred over the packet's "mid".
        Json rules = Json::object();
        rules["params"] = params;
        const Json& src = member(header, "src");
        rules["mid"] = src.is_null() ? member(packet, "mid") : src;
        rules["header"] = header;
        QCoro::Task<void> writing = _notifyDataRules(std::move(rules));
        co_await std::move(writing);
        co_return true;
    }
    // Unknown kinds, and known kinds whose params are not maps, end here and count as finished.
    LogA::e(QStringLiteral("[PacketRouter] UNHANDLED v2 packet: header.type=") +
            json::cutPeerText(textOf(member(header, "type")), 64) + QStringLiteral(", data.t=") +
            (kindValue.is_null() ? QStringLiteral("null") : json::cutPeerText(textOf(kindValue), 64)) +
            QStringLiteral(", json=") + logText(packet));
    co_return true;
}

// --- the incoming state guard --------------------------------------------------------------------

QCoro::Task<std::optional<StateM>> PacketRouter::storeIncomingStateMap(
    Json state, bool local, QString mid, std::shared_ptr<PacketPublication> publication) {
    QCoro::Task<std::optional<StateM>> storing = storeIncomingState(
        std::make_shared<const Json>(std::move(state)), local, std::move(mid), std::move(publication));
    co_return co_await std::move(storing);
}

QCoro::Task<std::optional<StateM>> PacketRouter::storeIncomingState(
    std::shared_ptr<const Json> state, bool local, QString mid,
    std::shared_ptr<PacketPublication> publication) {
    // A trimmed id keeps " m1" and "m1" under one lock and one record.
    mid = mid.trimmed();
    if (mid.isEmpty()) {
        LogA::w(QStringLiteral("[PacketRouter] ignored state snapshot without a routed mid"));
        co_return std::nullopt;
    }
    // The routed module id stands in for the one the map names.
    const bool keepTime = !member(*state, "time").is_null();
    StateM incoming = StateM::fromMapFor(*state, mid);
    const bool hasOwnUat = incoming.uat.has_value();
    const UtcTime now = utctime::now();
    // Stamped before the lock is taken, so stamps follow arrival order.
    if (!incoming.uat) incoming.uat = _receipts.next(now);
    // Only states from the backend can be marked offline; a local state keeps the flag it parsed
    // with.
    if (!local) incoming.offline = !BStatM::isConnectionTimestampFresh(incoming.uat, now);

    // The per-module lock covers the optimistic lookup, the guard and the write until the store
    // has it.
    auto guard = co_await _stateLocks.acquire(mid);
    // Read under the lock; an expired entry is removed here.
    const std::optional<UtcTime> optimistic = _optimistic.at(mid, now);
    // The guard reads the stored state where the write reads it, once.
    const auto accept = [&](const std::optional<StateM>& stored) {
        if (shouldApplyIncomingStatePacket(incoming, stored, hasOwnUat, now, optimistic)) return true;
        auto timeText = [](const std::optional<StateM>& s) {
            return s && s->uat ? utctime::toIso(*s->uat) : QStringLiteral("null");
        };
        auto masks = [](const std::optional<StateM>& s) {
            return s && s->douts ? QString::number(*s->douts) : QStringLiteral("null");
        };
        // The incoming state is copied into an optional only so the same log helpers format both
        // states.
        const std::optional<StateM> current = incoming;
        LogA::w(QStringLiteral("outdated or stale state packet received, ignoring. mid=%1, prev=%2, curr=%3, "
                               "hasUat=%4, prevDouts=%5, currDouts=%6")
                    .arg(json::cutPeerText(mid, 64), timeText(stored), timeText(current),
                         hasOwnUat ? QStringLiteral("true") : QStringLiteral("false"), masks(stored),
                         masks(current)));
        return false;
    };
    bool issued = false;
    // issued is read before the write task is awaited. It is true only when setSnapshotIf reported
    // the write as held in memory before its first suspension.
    QCoro::Task<std::optional<QString>> writing = Registry::I().get<StateDao>().setSnapshotIf(
        incoming, local, keepTime, accept, [&issued] { issued = true; });
    if (issued) {
        // The store holds the state: the next one of the module is guarded against it from now on,
        // and the list shows it while the write waits for the file.
        guard.release();
        if (publication) {
            // Runs the list update now and marks the publication current, so finish() does not
            // repeat it.
            QCoro::Task<void> following = publication->followIssuedWrite();
            co_await std::move(following);
        }
    }
    const std::optional<QString> written = co_await std::move(writing);
    // A refused or failed write yields nothing.
    if (!written) co_return std::nullopt;
    co_return incoming;
}

// The bit changes even when the state has no id, but the optimistic time is recorded only for a
// state with an id.
void PacketRouter::applyOptimisticOutputState(StateM& state, int64_t outputId, int64_t value) {
    setOutputBit(state, outputId, value);
    if (state.mid) markOptimisticOutputState(*state.mid, utctime::now());
}
