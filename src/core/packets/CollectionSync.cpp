/*
 * Stores each pushed state, then brings the module's stored configuration and collections up to
 * the versions the state announces. onStateV2 stores the state through the router and takes the
 * module's lock. It then reads the stored configuration, pulls it when missing or behind, and
 * walks kKinds, handing each out-of-date collection to _syncDataCollection. Every pull goes
 * through _sendAutomaticSyncRequest, which asks the shared backoff before sending and reports the
 * outcome to it afterwards. A SessionBound taken on arrival is checked after the waits, so nothing
 * is written for a later session.
 */
#include "packets/CollectionSync.h"

#include <iterator>

#include "api/SessionBound.h"
#include "commands/CommunicationService.h"
#include "commands/ConfigCopy.h"
#include "daos/DataDao.h"
#include "db/IDb.h"
#include "link/JRPC.h"
#include "link/WsHub.h"
#include "models/BStatM.h"
#include "models/StateM.h"
#include "packets/PacketRouter.h"
#include "registry/Registry.h"
#include "utils/Json.h"
#include "utils/LogA.h"

// One pulled kind. counter points at the StateM member that announces the kind's version, and a
// nonzero capabilityBit is tested against the configuration's flags, which makes the kind
// optional.
struct CollectionSync::Kind {
    const char* t;       // the record kind in "datas"
    const char* method;  // its get-all request
    std::optional<int64_t> StateM::*counter;
    int64_t capabilityBit;  // 0: always pulled when out of date
};

namespace {

using Kind = CollectionSync::Kind;

// Pulled in this order after the configuration.
const Kind kKinds[] = {
    {"dins", "config.din_get_all", &StateM::v_dins, 0},
    {"douts", "config.dout_get_all", &StateM::v_douts, 0},
    {"sensors", "sensors.config_get_all", &StateM::v_sensors, 0},
    {"scenes", "scenes.get_all", &StateM::v_scenes, 64},
    {"groups", "groups.get_all", &StateM::v_groups, 8192},
    {"scheds", "sched.get_all", &StateM::v_s, 4},
    {"ifts", "ift.get_all", &StateM::v_i, 128},
    {"acs", "acs.get_all", &StateM::v_acs, 256},
};

// The store table holding the records; a module's record of a kind is keyed as mid, "-", kind.
const QString kDatas = QStringLiteral("datas");

// Writes 12 as "12" and an absent value as "unknown".
QString unknownOr(std::optional<int64_t> v) { return v ? QString::number(*v) : QStringLiteral("unknown"); }

// A missing or null member is absent; anything else is handed to json::toIntV0.
std::optional<int64_t> number(const Json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return std::nullopt;
    return json::toIntV0(*it);
}

// The "params" map of a reply, or null.
const Json* paramsOf(const std::optional<Json>& reply) {
    if (!reply || !reply->is_object()) return nullptr;
    const auto it = reply->find("params");
    // A reply whose "params" is not an object counts as no reply; this is also the success test of
    // a pull.
    return it != reply->end() && it->is_object() ? &*it : nullptr;
}

// A string comes back without quotes; any other value comes back as its JSON text.
QString textOf(const Json& v) {
    return v.is_string() ? json::toQString(v.get_ref<const std::string&>()) : json::dumpText(v);
}

// A text member equal to `text`.
template <class Text>
bool memberIs(const Json& map, const char* key, const Text& text) {
    const auto it = map.find(key);
    return it != map.end() && it->is_string() && it->get_ref<const std::string&>() == text;
}

// The module whose stored records one state's sync reads: its id in both forms and the store.
struct StoredModule {
    // midText keeps the id as std::string, so each read can compare it with the raw "mid" member
    // without converting.
    IDb& db;
    QString mid;
    std::string midText;
};

// What `take` reads of the stored record of the module's kind, when it is that module's and of that
// kind; the record is read where it is stored, not copied.
template <class T>
QCoro::Task<std::optional<T>> storedRecordAs(const StoredModule& module, const char* kind,
                                             T (*take)(const Json&)) {
    std::optional<T> out;
    // The callback writes into out, so the read must be awaited before out is returned. A missing
    // record, or one of another kind or module, leaves out empty.
    QCoro::Task<void> reading =
        module.db.read(kDatas, module.mid + QLatin1Char('-') + QLatin1String(kind), [&](const Json* record) {
            if (record && record->is_object() && memberIs(*record, "t", kind) &&
                memberIs(*record, "mid", module.midText))
                out = take(*record);
        });
    co_await std::move(reading);
    co_return out;
}

// Whether a collection may be pulled at all, before its stored counter is read: an optional one needs
// the configuration and must not be turned off, and one whose capability is unknown is pulled only
// when the state announces its counter.
bool mayPull(CollectionCapability capability, bool withConfig, bool withCounter) {
    // For example, required without a configuration passes, enabled without one fails, and unknown
    // passes only with both a configuration and an announced counter.
    if (capability != CollectionCapability::required && !withConfig) return false;
    if (capability == CollectionCapability::disabled) return false;
    return capability != CollectionCapability::unknown || withCounter;
}

// The counter "_c" of a stored collection; absent when it has none.
std::optional<int64_t> collectionCounter(const Json& record) { return number(record, "_c"); }

// The pulled record as it is stored: under the module and kind asked for. A reply that names
// another module or kind gives nothing.
std::optional<Json> pulledRecord(const Json& params, const QString& mid, const char* kind) {
    // The params are copied because "mid" and "t" are overwritten below.
    Json record = params;
    const Json& named = record.value("mid", Json());
    // Both ids go through normalizeHubMid, the named one trimmed first; a null or missing mid is
    // accepted.
    if (!named.is_null() && !(named.is_string() && WsHub::normalizeHubMid(textOf(named).trimmed()) ==
                                                       WsHub::normalizeHubMid(mid))) {
        LogA::w(QStringLiteral("automatic sync dropped a reply for another module mid=") + mid +
                QStringLiteral(" kind=") + QLatin1String(kind) + QStringLiteral(" named=") +
                json::cutPeerText(textOf(named), 64));
        return std::nullopt;
    }
    const Json& t = record.value("t", Json());
    if (!t.is_null() && t != Json(kind)) {
        LogA::w(QStringLiteral("automatic sync dropped a reply of another kind mid=") + mid +
                QStringLiteral(" kind=") + QLatin1String(kind) + QStringLiteral(" named=") +
                json::cutPeerText(textOf(t), 64));
        return std::nullopt;
    }
    // Overwriting both makes the stored record carry the id as asked and the kind, even when the
    // reply left them out.
    record["mid"] = json::toStd(mid);
    record["t"] = kind;
    return record;
}

}  // namespace

ConfigVersions ConfigVersions::of(const Json& config) {
    ConfigVersions v;
    if (!config.is_object()) return v;
    // "_c" wins; "v_c" is read only when "_c" gives no value. A map that is not an object leaves
    // both empty.
    v.version = number(config, "_c");
    if (!v.version) v.version = number(config, "v_c");
    v.flags = number(config, "cf");
    return v;
}

QString collectionSyncRevision(std::optional<int64_t> counter, std::optional<int64_t> configVersion,
                               std::optional<int64_t> flags) {
    // For example, counter 12, no version and flags 3 give "12:unknown:3"; a change in any part
    // starts a new backoff attempt.
    return unknownOr(counter) + QLatin1Char(':') + unknownOr(configVersion) + QLatin1Char(':') +
           unknownOr(flags);
}

bool isFeatureDisabledRpcError(const Json* error) {
    if (!error || !error->is_object()) return false;
    const Json& code = error->value("code", Json());
    // Both checks must hold, so the string "403" fails is_number.
    if (!code.is_number() || code != Json(403)) return false;
    auto message = error->find("msg");
    // "msg" is taken whenever it is present, even if "message" would match.
    if (message == error->end()) message = error->find("message");
    if (message == error->end()) return false;
    const QString text = textOf(*message).trimmed().toLower();
    // For example, {"code":403,"msg":" Feature Disabled "} gives true.
    return text.contains(QLatin1String("not enabled")) || text.contains(QLatin1String("disabled"));
}

bool hasUsableRemoteConnectionForState(const std::vector<BStatM>& presence, bool fromBackend, UtcTime now) {
    // A backend state proves the cloud path; otherwise an empty presence list gives false.
    if (fromBackend) return true;
    for (const BStatM& report : presence)
        if (report.isOnlineFreshAt(now)) return true;
    return false;
}

QCoro::Task<void> CollectionSync::onStateV2(std::shared_ptr<const Json> params, bool fromBackend,
                                            std::optional<QString> localIp, QString mid,
                                            std::shared_ptr<PacketPublication> publication) {
    // What the pulls bring back is written only for the session the state came in under.
    const SessionBound session;
    QCoro::Task<std::optional<StateM>> storing =
        _router.storeIncomingState(std::move(params), !fromBackend, std::move(mid), publication);
    const std::optional<StateM> state = co_await std::move(storing);
    if (!state || !state->mid) co_return;
    const QString module = *state->mid;
    // Held for the rest of the sync; the session is checked after it because the wait here can be
    // long.
    const MidLocks::Guard oneAtATime = co_await _syncLocks.acquire(module);
    if (session.ended("collection sync")) co_return;

    DataDao& data = Registry::I().get<DataDao>();
    // The module's presence reports count only for a state that did not come from the backend.
    std::vector<BStatM> presence;
    // Skipped for a backend state, whose remote road is usable anyway.
    if (!fromBackend) {
        QCoro::Task<std::vector<BStatM>> readingPresence = data.queryBStats(module);
        presence = co_await std::move(readingPresence);
    }
    const bool remoteOk = hasUsableRemoteConnectionForState(presence, fromBackend, utctime::now());
    // Only a state that arrived over the local socket allows the local road.
    const bool localOk = !fromBackend;

    const StoredModule stored{Registry::I().get<IDb>(), module, json::toStd(module)};
    QCoro::Task<std::optional<ConfigVersions>> readingConfig =
        storedRecordAs(stored, "config", &ConfigVersions::of);
    std::optional<ConfigVersions> config = co_await std::move(readingConfig);

    // Pulls when nothing is stored, or when the state announces a version that differs from the
    // stored one (missing reads as 0). Stored 7 with announced 8 pulls; no announced version with
    // a stored configuration pulls nothing.
    if (!config || (state->v_c && config->version.value_or(0) != *state->v_c)) {
        // Only the announced version goes in, e.g. "8:unknown:unknown", and the configuration is
        // never treated as a disabled feature.
        const QString revision = collectionSyncRevision(state->v_c, std::nullopt, std::nullopt);
        QCoro::Task<std::optional<Json>> pulling = _sendAutomaticSyncRequest(
            JRPC::config_get(), remoteOk, localIp, localOk, module, revision, false);
        const std::optional<Json> reply = co_await std::move(pulling);
        if (session.ended("configuration pull")) co_return;
        if (const Json* pulled = paramsOf(reply)) {
            if (std::optional<Json> record = pulledRecord(*pulled, module, "config")) {
                // The reply's own transport wins; failing that, local is used when the state came
                // over the local socket.
                const ConfigTransport transport = CommunicationService::responseTransport(*reply).value_or(
                    localOk ? ConfigTransport::local : ConfigTransport::remote);
                // Taking the pulled versions lets the collections below be decided by the new
                // flags.
                config = ConfigVersions::of(*record);
                // The publication hears of the write before it happens.
                if (publication) publication->willWrite();
                QCoro::Task<QString> writing = data.upsertConfig(std::move(*record), transport);
                co_await std::move(writing);
                QCoro::Task<void> telling = configcopy::shownStored(module, 1);
                co_await std::move(telling);
            }
        }
    }

    // The configuration that decides the optional collections: the one in hand when it is at the
    // version the state announces (or the state announces none).
    std::optional<ConfigVersions> deciding;
    // When deciding is absent, optional kinds get no configuration and mayPull skips them. So
    // unknown passes only when a matching configuration lacks "cf" and the state announces the
    // counter.
    if (config && (!state->v_c || (config->version && *config->version == *state->v_c))) deciding = config;

    for (const Kind& kind : kKinds) {
        CollectionCapability capability = CollectionCapability::required;
        // Required kinds take the configuration in hand even when it is behind the announced
        // version.
        std::optional<ConfigVersions> given = config;
        if (kind.capabilityBit != 0) {
            given = deciding;
            if (!deciding || !deciding->flags)
                capability = CollectionCapability::unknown;
            else
                capability = (*deciding->flags & kind.capabilityBit) != 0 ? CollectionCapability::enabled
                                                                          : CollectionCapability::disabled;
        }
        const std::optional<int64_t> counter = (*state).*kind.counter;
        if (!mayPull(capability, given.has_value(), counter.has_value())) continue;
        // The stored collection's counter, when the collection is stored (absent counters read as 0):
        // mostly it is the announced one, and nothing is pulled.
        QCoro::Task<std::optional<std::optional<int64_t>>> reading =
            storedRecordAs(stored, kind.t, &collectionCounter);
        const std::optional<std::optional<int64_t>> storedCounter = co_await std::move(reading);
        // Skipped when the collection is stored and the state announces no counter or the same
        // one; stored _c 4 with announced 5 pulls. A collection that is not stored is pulled even
        // with no announced counter.
        if (storedCounter && (!counter || storedCounter->value_or(0) == *counter)) continue;
        QCoro::Task<void> syncing = _syncDataCollection(given, remoteOk, localOk, localIp, module, &kind,
                                                        counter, capability, publication.get(), session);
        co_await std::move(syncing);
        // _syncDataCollection already checked the session; this stops the loop before the next
        // kind.
        if (!session.current()) co_return;
    }
}

QCoro::Task<void> CollectionSync::_syncDataCollection(
    std::optional<ConfigVersions> config, bool remoteOk, bool localOk, std::optional<QString> localIp,
    QString mid, const Kind* kind, std::optional<int64_t> counter, CollectionCapability capability,
    PacketPublication* publication, const SessionBound& session) {
    const std::optional<int64_t> version = config ? config->version : std::nullopt;
    // Flags enter only an optional kind's revision, so a flag change does not reset a required
    // kind's backoff.
    const std::optional<int64_t> flags =
        capability != CollectionCapability::required && config ? config->flags : std::nullopt;
    const QString revision = collectionSyncRevision(counter, version, flags);
    Json request = Json::object();
    request["method"] = kind->method;
    QCoro::Task<std::optional<Json>> pulling =
        _sendAutomaticSyncRequest(std::move(request), remoteOk, localIp, localOk, mid, revision,
                                  capability != CollectionCapability::required);
    const std::optional<Json> reply = co_await std::move(pulling);
    if (session.ended("collection pull")) co_return;
    const Json* params = paramsOf(reply);
    // A failed or foreign reply leaves the stored record as it is; a later state retries once the
    // backoff allows.
    if (!params) co_return;
    std::optional<Json> record = pulledRecord(*params, mid, kind->t);
    if (!record) co_return;
    if (publication) publication->willWrite();
    QCoro::Task<QString> writing = Registry::I().get<DataDao>().set(std::move(*record));
    co_await std::move(writing);
}

QCoro::Task<std::optional<Json>> CollectionSync::_sendAutomaticSyncRequest(Json request, bool remoteOk,
                                                                           std::optional<QString> localIp,
                                                                           bool localOk, QString mid,
                                                                           QString revision,
                                                                           bool canBeDisabled) {
    const Json& methodValue = request.value("method", Json());
    const QString method = methodValue.is_string() ? textOf(methodValue) : QStringLiteral("unknown");
    // For example, module M1 pulling scenes uses "M1:scenes.get_all".
    const QString key = mid + QLatin1Char(':') + method;
    // Refused while the key is in flight, disabled or waiting; nothing is sent then.
    if (!_backoff.tryStart(key, revision, utctime::now())) co_return std::nullopt;

    // Shared, so the callback carried by the options into send_v2 and this coroutine use one slot.
    auto lastError = std::make_shared<std::optional<Json>>();
    SendOptions options;
    options.mid = mid;
    options.prompt_device_errors = false;
    options.on_device_error = [lastError](const Json& error) { *lastError = error; };
    std::optional<Json> reply;
    QString failure;
    try {
        QCoro::Task<std::optional<Json>> sending =
            CommunicationService::send_v2(std::move(request), localOk, remoteOk, localIp, std::move(options));
        reply = co_await std::move(sending);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        // The failure branch below is chosen by non-empty text, so an exception with an empty
        // message still counts as a failure.
        if (failure.isEmpty()) failure = QStringLiteral("unknown error");
    }
    if (!failure.isEmpty()) {
        // An exception always takes the ordinary backoff, never the disabled mark.
        const auto wait = _backoff.fail(key, revision, utctime::now());
        LogA::w(QStringLiteral("automatic sync failed mid=%1 method=%2 retry=%3s error=%4")
                    .arg(mid, method)
                    .arg(wait.count())
                    .arg(failure));
        co_return std::nullopt;
    }
    // Success means an object "params"; it clears the key's backoff.
    if (paramsOf(reply)) {
        _backoff.succeed(key);
        co_return reply;
    }
    // Disabling needs an optional kind and a device error that reads as a turned-off feature; any
    // other reply without params waits like a failure.
    const bool disabled = canBeDisabled && *lastError && isFeatureDisabledRpcError(&**lastError);
    const auto wait = _backoff.fail(key, revision, utctime::now(), disabled);
    if (disabled) {
        LogA::i(
            QStringLiteral("automatic sync disabled until config changes mid=%1 method=%2").arg(mid, method));
    } else {
        LogA::w(QStringLiteral("automatic sync deferred mid=%1 method=%2 retry=%3s")
                    .arg(mid, method)
                    .arg(wait.count()));
    }
    co_return std::nullopt;
}
