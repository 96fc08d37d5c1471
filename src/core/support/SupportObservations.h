#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <optional>
#include <vector>

#include "link/LocalRouteTable.h"
#include "link/ModuleCacheClearer.h"
#include "link/ModuleLinkFacts.h"
#include "link/WsListEntry.h"
#include "models/WSReconnectStatus.h"
#include "utils/JsonFwd.h"

class WsHub;

// What the observations read of the hub, as plain copies: one device per device-list entry, with
// what its local connection shows at `now`.
struct SupportObservationFacts {
    struct Lease {
        LocalIpLease lease;
        bool actionable = false;
    };
    struct Device {
        WsListEntry entry;
        std::optional<LocalClientFacts> client;
        std::optional<LocalRouteCandidate> candidate;
        std::vector<Lease> leases;
        std::optional<SuppressedLocalRoute> suppression;
    };
    QDateTime now;
    WSReconnectStatus backend = WSReconnectStatus::disconnected;
    bool networkTopologyKnown = false;
    std::vector<Device> devices;
};

// What support snapshots learn about the modules' connections, and the wiping of the cached module
// records at sign-out.
class SupportObservations final {
public:
    // One observation per device-list entry, in the list's order: the entry's own JSON form with
    // "localConnection" (socket status, identity proof, eligibility, route candidate, leases and
    // suppression) and "backendConnection" added. RF and security-sensor codes of the entry's
    // configuration are replaced by "<RF_CODE>". Reads only memory and never fails.
    static Json supportDeviceObservations(WsHub& hub);
    // The same in two steps: reading the hub (its thread) and writing the JSON of what was read,
    // which touches nothing else and runs on any thread.
    static SupportObservationFacts readFacts(WsHub& hub);
    static Json observationsOf(const SupportObservationFacts& facts);

    // Deletes every document of the stores "configs", "states" and "datas", in that order, and the
    // module secrets split out of them (modulesecrets::clearModuleStores), when the document database
    // is registered; otherwise does nothing. Raises DbError when records or secrets stay, or when the
    // services end before it does.
    static QCoro::Task<void> clearModuleCache();
};

// The hub's sign-out clearing of the cached module records (SupportObservations::clearModuleCache),
// registered by the support subsystem.
class SupportModuleCacheClearer final : public ModuleCacheClearer {
public:
    QCoro::Task<void> clearModuleCache() override;
};
