#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "models/ModuleVM.h"
#include "schedules/DraftWatch.h"
#include "schedules/PageRoute.h"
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

// The item of the module's list that a draft started from the stored form `base` is for: the item
// still of that form wherever it stands now; else, while no other item has its id, the item with the
// id (changed on the module). None when no item has the id, or when several have it and none is of
// that form: then `shared` is set, since the draft cannot tell which of them is its own.
template <class T, class C>
const T* locate(const ModuleVM& m, SharedList<T> ModuleVM::*list, std::optional<int64_t> C::*idOf,
                std::optional<int64_t> id, const std::optional<QString>& base, bool* shared = nullptr) {
    if (shared) *shared = false;
    if (!id || !(m.*list)) return nullptr;
    const T* withId = nullptr;
    int count = 0;
    for (const T& item : *(m.*list)) {
        if (item.*idOf != id) continue;
        if (base && json::dumpText(item.toMap()) == *base) return &item;
        if (!withId) withId = &item;
        ++count;
    }
    if (count > 1) {
        if (shared) *shared = true;
        return nullptr;
    }
    return withId;
}

// The watch's lookup: the stored form of the item (as locate() finds it).
template <class T, class C>
DraftWatch::ItemLookup by(SharedList<T> ModuleVM::*list, std::optional<int64_t> C::*idOf,
                          std::optional<int64_t> id) {
    return [list, idOf, id](const ModuleVM& m, const std::optional<QString>& base) -> DraftWatch::Found {
        bool shared = false;
        if (const T* item = locate(m, list, idOf, id, base, &shared)) return {json::dumpText(item->toMap())};
        // Items that share the id, none of them the draft's own: changed, in a form no one can load.
        if (shared) return {QString(), true};
        return {};
    };
}

// What Reload in an editor loads: the item locate() finds for the watch's draft. Where items share the
// id and none is the draft's own, the editor `page` closes instead, and the list shows which is which.
template <class T, class C>
const T* reloadItem(QWidget* page, const ModuleVmPtr& module, SharedList<T> ModuleVM::*list,
                    std::optional<int64_t> C::*idOf, std::optional<int64_t> id, const DraftWatch& watch) {
    if (!module) return nullptr;
    bool shared = false;
    const T* item = locate(*module, list, idOf, id, watch.base(), &shared);
    if (shared) PageRoute::close(page);
    return item;
}

// A step editor's lookup: one step of the item (a condition group, an action, an output step), by
// `stepOf`, which gives the step's stored form in an item or none when the item has no such step. The
// item is the one the parent's draft is for (`itemBase`, its stored form where the parent started). A
// step the item held in `base` (the module the parent's draft started from) is gone when the item no
// longer has it; a step the draft added reads as an empty form while its item is there.
template <class T, class C, class F>
DraftWatch::Lookup step(const ModuleVM& base, SharedList<T> ModuleVM::*list, std::optional<int64_t> C::*idOf,
                        std::optional<int64_t> id, std::optional<QString> itemBase, F stepOf) {
    const T* opened = locate(base, list, idOf, id, itemBase);
    const bool stored = opened && stepOf(*opened).has_value();
    return [list, idOf, id, itemBase, stepOf, stored](const ModuleVM& m) -> std::optional<QString> {
        const T* item = locate(m, list, idOf, id, itemBase);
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
    return new DraftWatch(*base, step(*base, list, idOf, id, parent.base(), std::move(stepOf)));
}

}  // namespace draft_lookup
