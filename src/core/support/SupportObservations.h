#pragma once

#include <QCoroTask>

#include "link/ModuleCacheClearer.h"
#include "utils/JsonFwd.h"

class WsHub;

// What support snapshots learn about the modules' connections, and the wiping of the cached module
// records at sign-out.
class SupportObservations final {
public:
    // One observation per device-list entry, in the list's order: the entry's own JSON form with
    // "localConnection" (socket status, identity proof, eligibility, route candidate, leases and
    // suppression) and "backendConnection" added. RF and security-sensor codes of the entry's
    // configuration are replaced by "<RF_CODE>". Reads only memory and never fails.
    static Json supportDeviceObservations(WsHub& hub);

    // Deletes every document of the stores "configs", "states" and "datas", in that order, and the
    // module secrets split out of them (modulesecrets::clearModuleStores), when the document database
    // is registered; otherwise does nothing. Failures reach the caller.
    static QCoro::Task<void> clearModuleCache();
};

// The hub's sign-out clearing of the cached module records (SupportObservations::clearModuleCache),
// registered by the support subsystem.
class SupportModuleCacheClearer final : public ModuleCacheClearer {
public:
    QCoro::Task<void> clearModuleCache() override;
};
