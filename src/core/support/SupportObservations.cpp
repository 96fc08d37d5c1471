/*
 * Turns the hub's view of each module into support snapshot JSON in two phases. readFacts copies
 * the device list, the matching local socket facts, route candidates, leases and suppressions into
 * SupportObservationFacts. observationsOf then writes JSON from those copies alone, using
 * localConnectionJson and leaseJson, while redactCodes overwrites codes in each entry's config.
 * clearModuleCache wipes the cached module stores through the registered database, and
 * SupportModuleCacheClearer's override forwards to it.
 */
#include "support/SupportObservations.h"

#include <QDateTime>

#include "daos/ModuleSecrets.h"
#include "db/IDb.h"
#include "link/ModuleLinkFacts.h"
#include "link/WsHub.h"
#include "platform/Clock.h"
#include "registry/Registry.h"
#include "utils/Json.h"

namespace {

constexpr const char* kRedactedCode = "<RF_CODE>";

// Times are converted to UTC before formatting, so every time in a snapshot shares one offset.
Json isoUtc(const QDateTime& t) { return json::toStd(t.toUTC().toString(Qt::ISODateWithMs)); }

// An absent optional maps to JSON null. Otherwise `convert` runs on the value, which lets callers
// turn a time into an age or a QString into std::string.
template <class T, class F>
Json orNull(const std::optional<T>& v, F convert) {
    return v ? Json(convert(*v)) : Json(nullptr);
}

// Support snapshots leave the device: the codes that arm or trigger a module's RF receiver and
// security sensors stay out of them.
void redactCodes(Json& config) {
    // Only the "rfs" and "sss" lists are touched. A non-object config, a missing or non-array
    // list, and non-object items stay as they are. "c" and "code" are overwritten only where
    // present, so no key is added.
    if (!config.is_object()) return;
    for (const char* list : {"rfs", "sss"}) {
        auto it = config.find(list);
        if (it == config.end() || !it->is_array()) continue;
        for (Json& item : *it) {
            if (!item.is_object()) continue;
            for (const char* key : {"c", "code"})
                if (item.contains(key)) item[key] = kRedactedCode;
        }
    }
}

// Only the client's id is normalized here, so `mid` must already be normalized. Returns the first
// match, or null when no socket exists for the module. The pointer points into `clients`.
const LocalClientFacts* clientOf(const std::vector<LocalClientFacts>& clients, const QString& mid) {
    for (const LocalClientFacts& c : clients)
        if (WsHub::normalizeHubMid(c.mid) == mid) return &c;
    return nullptr;
}

Json leaseJson(const SupportObservationFacts::Lease& read, const LocalClientFacts* client) {
    const LocalIpLease& lease = read.lease;
    // A lease counts as live-verified only when it came from an identity proof and the module's
    // socket is connected, verified and at that very address. If the socket is now on another IP,
    // the lease falls back to the time-based expiry.
    const bool liveVerified =
        lease.source == LocalIpLeaseSource::identity && client && client->identityVerified &&
        client->socketStatus == WSReconnectStatus::connected && client->address == lease.ip;
    Json out = Json::object();
    out["ip"] = json::toStd(lease.ip);
    out["source"] = json::toStd(localIpLeaseSourceName(lease.source));
    out["observedAt"] = isoUtc(lease.observedAt);
    // A live-verified lease gets a null expiry. Any other lease expires kFreshnessMs after it was
    // observed.
    out["expiresAt"] =
        liveVerified ? Json(nullptr) : isoUtc(lease.observedAt.addMSecs(LocalRouteTable::kFreshnessMs));
    out["liveVerified"] = liveVerified;
    out["actionable"] = read.actionable;
    return out;
}

Json localConnectionJson(const SupportObservationFacts& facts,
                         const SupportObservationFacts::Device& device) {
    const WsListEntry& entry = device.entry;
    // Points into the copied facts, not into the hub, so building the JSON reads no live state.
    const LocalClientFacts* client = device.client ? &*device.client : nullptr;
    const QDateTime& now = facts.now;
    const WSReconnectStatus status = ModuleLinkFacts::localStatusOf(client);
    const auto& candidate = device.candidate;
    const auto toText = [](const QString& s) { return json::toStd(s); };

    Json local = Json::object();
    local["connected"] = status == WSReconnectStatus::connected;
    local["status"] = json::toStd(wsReconnectStatusName(status));
    // When a socket exists, its actual address is reported instead of the listed IP.
    local["ip"] = json::toStd(client ? client->address : entry.ip);
    // A proved socket has no probe waiting; one not yet proved has no proof to time.
    const bool proved = client && client->identityVerified;
    const bool waiting = client && !client->identityVerified;
    local["identityVerified"] = proved;
    // The age since the probe was sent applies only while the proof is awaited. It is null when no
    // send time was recorded.
    local["identityVerificationAgeMs"] =
        waiting ? orNull(client->identityProbeSentAt, [&](const QDateTime& t) { return t.msecsTo(now); })
                : Json(nullptr);
    local["identityVerificationDurationMs"] =
        proved ? orNull(client->identityVerificationDurationMs, [](int64_t ms) { return ms; })
               : Json(nullptr);
    local["identityVerificationSource"] =
        proved ? orNull(client->identityVerificationSource, toText) : Json(nullptr);
    // Eligible only when the entry is shown and a route candidate with a non-empty IP exists.
    local["eligible"] = entry.show == true && candidate && !candidate->ip.isEmpty();
    local["networkTopologyKnown"] = facts.networkTopologyKnown;
    local["candidate"] = candidate ? Json{{"ip", toText(candidate->ip)},
                                          {"source", toText(localRouteSourceName(candidate->source))}}
                                   : Json(nullptr);
    Json leases = Json::array();
    for (const SupportObservationFacts::Lease& lease : device.leases)
        leases.push_back(leaseJson(lease, client));
    local["leases"] = std::move(leases);
    const auto& suppression = device.suppression;
    local["suppression"] =
        suppression ? Json{{"ip", toText(suppression->ip)}, {"ownerMid", toText(suppression->ownerMid)}}
                    : Json(nullptr);
    return local;
}

}  // namespace

Json SupportObservations::supportDeviceObservations(WsHub& hub) { return observationsOf(readFacts(hub)); }

SupportObservationFacts SupportObservations::readFacts(WsHub& hub) {
    SupportObservationFacts facts;
    facts.now = Clock::now();
    const QDateTime& now = facts.now;
    const ModuleLinkFacts* links = ModuleLinkFacts::current();
    // With no current link facts there are no clients, and the backend reads as disconnected.
    const std::vector<LocalClientFacts> clients =
        links ? links->localClients() : std::vector<LocalClientFacts>{};
    facts.backend = links ? links->backendStatus().value_or(WSReconnectStatus::disconnected)
                          : WSReconnectStatus::disconnected;
    facts.networkTopologyKnown = hub.localNetworkTopology().networkTopologyKnown;
    const LocalRouteTable& routes = hub.routes();
    // Each module's facts are made in place: a module's entry is copied once, on the UI thread's turn.
    facts.devices.reserve(hub.devices().entries().size());
    for (const WsListEntry& entry : hub.devices().entries()) {
        SupportObservationFacts::Device& device = facts.devices.emplace_back();
        device.entry = entry;
        const QString mid = WsHub::normalizeHubMid(entry.mid);
        // The client is copied, so the facts do not depend on `clients` once this function
        // returns.
        if (const LocalClientFacts* client = clientOf(clients, mid)) device.client = *client;
        device.candidate = hub.resolveLocalRoute(entry, now);  // one time for all: the clock is slow to ask
        // Every lease in the route table is scanned for each device, and only this module's are
        // kept. Each kept lease is judged actionable at the same `now` as the candidate.
        for (const LocalIpLease& lease : routes.leases())
            if (lease.mid == mid) device.leases.push_back({lease, routes._isLeaseActionable(lease, now)});
        device.suppression = routes.suppressionFor(mid);
    }
    return facts;
}

Json SupportObservations::observationsOf(const SupportObservationFacts& facts) {
    Json out = Json::array();
    // The backend connection is one fact for the whole hub, written identically into every item.
    const Json backend{{"connected", facts.backend == WSReconnectStatus::connected},
                       {"status", json::toStd(wsReconnectStatusName(facts.backend))}};
    for (const SupportObservationFacts::Device& device : facts.devices) {
        Json item = device.entry.toJson();
        // Redaction works on the JSON copy of the entry, so the hub's own configuration is left as
        // it is.
        if (auto config = item.find("config"); config != item.end()) redactCodes(*config);
        item["localConnection"] = localConnectionJson(facts, device);
        item["backendConnection"] = backend;
        out.push_back(std::move(item));
    }
    return out;
}

QCoro::Task<void> SupportModuleCacheClearer::clearModuleCache() {
    // Returns the static task directly; this override itself does no work.
    return SupportObservations::clearModuleCache();
}

QCoro::Task<void> SupportObservations::clearModuleCache() {
    IDb* db = Registry::I().tryGet<IDb>();
    // With no database registered there is nothing to clear, and the task ends without error.
    if (!db) co_return;
    // Once the services have ended, the database is no longer registered (and may be gone).
    QCoro::Task<bool> wipe =
        modulesecrets::clearModuleStores(*db, [db] { return Registry::I().tryGet<IDb>() != db; });
    // A false result from the wipe is raised as DbError to whoever awaits the clearing.
    if (!co_await std::move(wipe))
        throw DbError("the module records and their secrets could not all be erased");
}
