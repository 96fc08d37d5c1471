#pragma once

#include <QCoroTask>
#include <cstdint>
#include <memory>
#include <vector>

#include "models/ModuleVM.h"

// What the module list builder keeps between rebuilds: the parsed records of the stores "configs",
// "states" and "datas" with the revision each was parsed at, and the view model built for each
// module with the revisions and local link it was built from. A rebuild reads only the records
// written since the last one when the database can tell them (else it walks the stores once without
// copying them), parses only those, and builds again only the modules whose records or local link
// changed; every other module keeps its view model object. When only records of listed modules were
// written and nothing else moved, the last list is kept with just those modules replaced in place,
// and a holder of the list before (update) learns only those places.
// Start-up registers the one instance; a rebuild without it starts from nothing.
class ModuleRecordCache final {
public:
    ModuleRecordCache();
    ~ModuleRecordCache();
    ModuleRecordCache(const ModuleRecordCache&) = delete;
    ModuleRecordCache& operator=(const ModuleRecordCache&) = delete;

    // The module list (see HomeModuleListService::calcModuleVms), with the protocol-0 modules or
    // only those of protocol 1.
    QCoro::Task<ModuleVmList> build(bool withProtocol0);

    // The list with the protocol-0 modules as a change of the list at `generation` (one an earlier
    // update gave): the places set again when the cache's list went from that one to the new one in
    // place (none when nothing changed), else the whole new list.
    struct Update {
        struct Entry {
            size_t at = 0;
            ModuleVmPtr vm;
        };
        uint64_t generation = 0;     // of the new list
        bool inPlace = false;        // `entries` turn the list at the generation asked for into the new one
        std::vector<Entry> entries;  // in place: the places set again
        ModuleVmList list;           // otherwise: the whole new list
    };
    QCoro::Task<Update> update(uint64_t generation);

private:
    QCoro::Task<void> _make(bool withProtocol0);

    struct Impl;
    std::shared_ptr<Impl> _impl;  // shared with a running build
};
