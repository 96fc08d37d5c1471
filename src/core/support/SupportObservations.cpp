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

Json isoUtc(const QDateTime& t) { return json::toStd(t.toUTC().toString(Qt::ISODateWithMs)); }

template <class T, class F>
Json orNull(const std::optional<T>& v, F convert) {
    return v ? Json(convert(*v)) : Json(nullptr);
}

// Support snapshots leave the device: the codes that arm or trigger a module's RF receiver and
// security sensors stay out of them.
void redactCodes(Json& config) {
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

const LocalClientFacts* clientOf(const std::vector<LocalClientFacts>& clients, const QString& mid) {
    for (const LocalClientFacts& c : clients)
        if (WsHub::normalizeHubMid(c.mid) == mid) return &c;
    return nullptr;
}

Json leaseJson(const LocalIpLease& lease, const LocalClientFacts* client, const LocalRouteTable& routes,
               const QDateTime& now) {
    const bool liveVerified =
        lease.source == LocalIpLeaseSource::identity && client && client->identityVerified &&
        client->socketStatus == WSReconnectStatus::connected && client->address == lease.ip;
    Json out = Json::object();
    out["ip"] = json::toStd(lease.ip);
    out["source"] = json::toStd(localIpLeaseSourceName(lease.source));
    out["observedAt"] = isoUtc(lease.observedAt);
    out["expiresAt"] =
        liveVerified ? Json(nullptr) : isoUtc(lease.observedAt.addMSecs(LocalRouteTable::kFreshnessMs));
    out["liveVerified"] = liveVerified;
    out["actionable"] = routes._isLeaseActionable(lease, now);
    return out;
}

Json localConnectionJson(WsHub& hub, const WsListEntry& entry, const LocalClientFacts* client,
                         const QDateTime& now) {
    const QString mid = WsHub::normalizeHubMid(entry.mid);
    const WSReconnectStatus status = ModuleLinkFacts::localStatusOf(client);
    const auto candidate = hub.resolveLocalRoute(entry);
    const auto toText = [](const QString& s) { return json::toStd(s); };

    Json local = Json::object();
    local["connected"] = status == WSReconnectStatus::connected;
    local["status"] = json::toStd(wsReconnectStatusName(status));
    local["ip"] = json::toStd(client ? client->address : entry.ip);
    // A proved socket has no probe waiting; one not yet proved has no proof to time.
    const bool proved = client && client->identityVerified;
    const bool waiting = client && !client->identityVerified;
    local["identityVerified"] = proved;
    local["identityVerificationAgeMs"] =
        waiting ? orNull(client->identityProbeSentAt, [&](const QDateTime& t) { return t.msecsTo(now); })
                : Json(nullptr);
    local["identityVerificationDurationMs"] =
        proved ? orNull(client->identityVerificationDurationMs, [](int64_t ms) { return ms; })
               : Json(nullptr);
    local["identityVerificationSource"] =
        proved ? orNull(client->identityVerificationSource, toText) : Json(nullptr);
    local["eligible"] = entry.show == true && candidate && !candidate->ip.isEmpty();
    local["networkTopologyKnown"] = hub.localNetworkTopology().networkTopologyKnown;
    local["candidate"] = candidate ? Json{{"ip", toText(candidate->ip)},
                                          {"source", toText(localRouteSourceName(candidate->source))}}
                                   : Json(nullptr);
    Json leases = Json::array();
    for (const LocalIpLease& lease : hub.routes().leases())
        if (lease.mid == mid) leases.push_back(leaseJson(lease, client, hub.routes(), now));
    local["leases"] = std::move(leases);
    const auto suppression = hub.routes().suppressionFor(mid);
    local["suppression"] =
        suppression ? Json{{"ip", toText(suppression->ip)}, {"ownerMid", toText(suppression->ownerMid)}}
                    : Json(nullptr);
    return local;
}

}  // namespace

Json SupportObservations::supportDeviceObservations(WsHub& hub) {
    const QDateTime now = Clock::now();
    const ModuleLinkFacts* facts = ModuleLinkFacts::current();
    const std::vector<LocalClientFacts> clients =
        facts ? facts->localClients() : std::vector<LocalClientFacts>{};
    const WSReconnectStatus backend = facts ? facts->backendStatus().value_or(WSReconnectStatus::disconnected)
                                            : WSReconnectStatus::disconnected;

    Json out = Json::array();
    for (const WsListEntry& entry : hub.devices().entries()) {
        Json item = entry.toJson();
        if (auto config = item.find("config"); config != item.end()) redactCodes(*config);
        const LocalClientFacts* client = clientOf(clients, WsHub::normalizeHubMid(entry.mid));
        item["localConnection"] = localConnectionJson(hub, entry, client, now);
        item["backendConnection"] = Json{{"connected", backend == WSReconnectStatus::connected},
                                         {"status", json::toStd(wsReconnectStatusName(backend))}};
        out.push_back(std::move(item));
    }
    return out;
}

QCoro::Task<void> SupportModuleCacheClearer::clearModuleCache() {
    return SupportObservations::clearModuleCache();
}

QCoro::Task<void> SupportObservations::clearModuleCache() {
    IDb* db = Registry::I().tryGet<IDb>();
    if (!db) co_return;
    QCoro::Task<void> wipe = modulesecrets::clearModuleStores(*db);
    co_await std::move(wipe);
}
