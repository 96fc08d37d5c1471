#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "models/ModuleVM.h"
#include "schedules/DraftWatch.h"
#include "utils/Json.h"

// How an editor finds its item in a module: in one of the module's lists (`list`), the item whose id
// (`idOf`) is `id`. No id (an item not stored yet) finds nothing.
namespace draft_lookup {

template <class T, class C>
const T* find(const ModuleVM& m, SharedList<T> ModuleVM::*list, std::optional<int64_t> C::*idOf,
              std::optional<int64_t> id) {
    if (!id || !(m.*list)) return nullptr;
    for (const T& item : *(m.*list))
        if (item.*idOf == id) return &item;
    return nullptr;
}

// The watch's lookup: the stored form of the item.
template <class T, class C>
DraftWatch::Lookup by(SharedList<T> ModuleVM::*list, std::optional<int64_t> C::*idOf,
                      std::optional<int64_t> id) {
    return [list, idOf, id](const ModuleVM& m) -> std::optional<QString> {
        if (const T* item = find(m, list, idOf, id)) return json::dumpText(item->toMap());
        return std::nullopt;
    };
}

// A step editor's lookup: one step of the item (a condition group, an action, an output step), by
// `stepOf`, which gives the step's stored form in an item or none when the item has no such step. A
// step the item held in `base` (the module the parent's draft started from) is gone when the item no
// longer has it; a step the draft added reads as an empty form while its item is there.
template <class T, class C, class F>
DraftWatch::Lookup step(const ModuleVM& base, SharedList<T> ModuleVM::*list, std::optional<int64_t> C::*idOf,
                        std::optional<int64_t> id, F stepOf) {
    const T* opened = find(base, list, idOf, id);
    const bool stored = opened && stepOf(*opened).has_value();
    return [list, idOf, id, stepOf, stored](const ModuleVM& m) -> std::optional<QString> {
        const T* item = find(m, list, idOf, id);
        if (!item) return std::nullopt;
        if (const std::optional<Json> form = stepOf(*item)) return json::dumpText(*form);
        if (stored) return std::nullopt;
        return QString();
    };
}

// A step editor's watch over its step, from the module `parent` (its parent editor's watch) started
// from; the step editor places it and calls check() once it is shown.
template <class T, class C, class F>
DraftWatch* stepWatch(const DraftWatch& parent, SharedList<T> ModuleVM::*list,
                      std::optional<int64_t> C::*idOf, std::optional<int64_t> id, F stepOf) {
    const ModuleVmPtr base = parent.baseModule();
    return new DraftWatch(*base, step(*base, list, idOf, id, std::move(stepOf)));
}

}  // namespace draft_lookup
