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

// How many items of the module's list have the id.
template <class T, class C>
int countWithId(const ModuleVM& m, SharedList<T> ModuleVM::*list, std::optional<int64_t> C::*idOf,
                std::optional<int64_t> id) {
    if (!id || !(m.*list)) return 0;
    int count = 0;
    for (const T& item : *(m.*list))
        if (item.*idOf == id) ++count;
    return count;
}

// The item of the module's list that a draft started from the stored form `base` is for: the item
// still of that form wherever it stands now; else, while no other item has its id and `adopt` allows
// it, the item with the id (changed on the module). None when no item has the id, or when several have
// it and none is of that form: then `shared` is set, since the draft cannot tell which of them is its
// own. A draft whose item shared its id with others never adopts the one left with it (`adopt` false):
// that one may be another's.
template <class T, class C>
const T* locate(const ModuleVM& m, SharedList<T> ModuleVM::*list, std::optional<int64_t> C::*idOf,
                std::optional<int64_t> id, const std::optional<QString>& base, bool* shared = nullptr,
                bool adopt = true) {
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
    return adopt ? withId : nullptr;
}

// The watch's lookup: the stored form of the item (as locate() finds it) and how many items have its
// id.
template <class T, class C>
DraftWatch::ItemLookup by(SharedList<T> ModuleVM::*list, std::optional<int64_t> C::*idOf,
                          std::optional<int64_t> id) {
    return [list, idOf, id](const ModuleVM& m, const std::optional<QString>& base) -> DraftWatch::Found {
        bool shared = false;
        DraftWatch::Found found;
        found.withId = countWithId(m, list, idOf, id);
        if (const T* item = locate(m, list, idOf, id, base, &shared))
            found.form = json::dumpText(item->toMap());
        // Items that share the id, none of them the draft's own: changed, in a form no one can load.
        else if (shared)
            found = {QString(), true, found.withId};
        return found;
    };
}

// What Reload in an editor loads: the item locate() finds for the watch's draft. Where the draft
// cannot tell which stored item is its own (items share the id and none is the draft's, or the draft's
// item, which shared its id, is gone), the editor `page` closes instead, and the list shows which is
// which.
template <class T, class C>
const T* reloadItem(QWidget* page, const ModuleVmPtr& module, SharedList<T> ModuleVM::*list,
                    std::optional<int64_t> C::*idOf, std::optional<int64_t> id, const DraftWatch& watch) {
    if (!module) return nullptr;
    bool shared = false;
    const T* item = locate(*module, list, idOf, id, watch.base(), &shared);
    if (shared || watch.shared()) {
        PageRoute::close(page);
        return nullptr;
    }
    return item;
}

// A step editor's lookup: one step of the item (a condition group, an action, an output step), by
// `stepOf`, which gives the step's stored form in an item or none when the item has no such step. The
// item is the one the parent's draft is for (`itemBase`, its stored form where the parent started). A
// step the item held in `base` (the module the parent's draft started from) is gone when the item no
// longer has it; a step the draft added reads as an empty form while its item is there.
template <class T, class C, class F>
DraftWatch::Lookup step(const ModuleVM& base, SharedList<T> ModuleVM::*list, std::optional<int64_t> C::*idOf,
                        std::optional<int64_t> id, std::optional<QString> itemBase, F stepOf,
                        bool adopt = true) {
    const T* opened = locate(base, list, idOf, id, itemBase);
    const bool stored = opened && stepOf(*opened).has_value();
    return [list, idOf, id, itemBase, stepOf, stored, adopt](const ModuleVM& m) -> std::optional<QString> {
        const T* item = locate(m, list, idOf, id, itemBase, nullptr, adopt);
        if (!item) return std::nullopt;
        if (const std::optional<Json> form = stepOf(*item)) return json::dumpText(*form);
        if (stored) return std::nullopt;
        return QString();
    };
}

// A step editor's watch over its step, from the module `parent` (its parent editor's watch) started
// from; the step editor places it and calls check() once it is shown. Where the parent's item shared
// its id, the step is followed in that item only.
template <class T, class C, class F>
DraftWatch* stepWatch(const DraftWatch& parent, SharedList<T> ModuleVM::*list,
                      std::optional<int64_t> C::*idOf, std::optional<int64_t> id, F stepOf) {
    const ModuleVmPtr base = parent.baseModule();
    const bool shared = parent.idWasShared();
    auto* watch =
        new DraftWatch(*base, step(*base, list, idOf, id, parent.base(), std::move(stepOf), !shared));
    if (shared) watch->markIdShared();
    return watch;
}

}  // namespace draft_lookup
