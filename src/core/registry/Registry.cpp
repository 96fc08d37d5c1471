#include "registry/Registry.h"

#include <algorithm>
#include <vector>

Registry& Registry::I() {
    static Registry registry;
    return registry;
}

void Registry::put(std::type_index type, const QString& tag, Entry e) {
    e.order = ++_counter;
    auto key = std::make_pair(type, tag);
    auto it = _entries.find(key);
    if (it != _entries.end()) {
        // A second registration under the same key replaces the lookup target; the old instance is
        // kept alive so pointers held elsewhere stay valid until the process ends.
        static std::vector<std::shared_ptr<void>> retired;
        retired.push_back(it->second.ptr);
        it->second = std::move(e);
        return;
    }
    _entries.emplace(std::move(key), std::move(e));
}

void* Registry::find(std::type_index type, const QString& tag) const {
    auto it = _entries.find(std::make_pair(type, tag));
    return it == _entries.end() ? nullptr : it->second.ptr.get();
}

bool Registry::permanentFlag(std::type_index type, const QString& tag) const {
    auto it = _entries.find(std::make_pair(type, tag));
    return it != _entries.end() && it->second.permanent;
}

void Registry::clearForTests() {
    std::vector<std::pair<unsigned long, std::shared_ptr<void>>> items;
    for (auto& [k, e] : _entries) items.emplace_back(e.order, e.ptr);
    _entries.clear();
    std::sort(items.begin(), items.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (auto& it : items) it.second.reset();
}
