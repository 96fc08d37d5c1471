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

}  // namespace draft_lookup
