#pragma once

#include <QCoroTask>

#include "models/ModuleVM.h"

// Turns the local store into the list of module view models that the screens show. Every call
// reads the stores without copying them (only what changed since the last call, when the database
// can tell), asks the hub for the device-list entry and local link of each module it builds, and
// returns a new list; it tells nobody. What it parsed and built is kept in the
// registered ModuleRecordCache, so a call parses only the records written since the last one and
// builds only the modules whose records or local link changed. The services it reads are looked up
// in the registry at each call: the record access objects are required, the hub and the link facts
// optional (without them no module is hidden and no local link is up).
class HomeModuleListService final {
public:
    // Every module of both protocols that has a configuration and a state and is not hidden: the
    // protocol-0 modules in store order, a module that also has a protocol-1 configuration in the
    // place of its protocol-0 entry, then the other protocol-1 modules in store order. A module whose
    // records cannot be built into a view model is logged and left out.
    static QCoro::Task<ModuleVmList> calcModuleVms();
    // The protocol-1 modules alone.
    static QCoro::Task<ModuleVmList> calcModuleVmsV1();
};
