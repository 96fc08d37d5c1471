#include "registry/Registry.h"

#include <algorithm>
#include <vector>

Registry& Registry::I() {
    // Never destroyed. Its services end in shutdown(), which the end of main calls (and tests); an end that
    // skips main's (an exit() from inside the event loop, as Qt's when the display goes away) then runs no
    // closing hook and no service's destructor from among the static destructors, where what they use
    // may already be gone.
    static Registry* const registry = new Registry;
    return *registry;
}

void Registry::put(std::type_index type, const QString& tag, Entry e) {
    e.order = ++_counter;
    auto key = std::make_pair(type, tag);
    auto it = _entries.find(key);
    if (it != _entries.end()) {
        // A second registration under the same key replaces the lookup target; the old instance is
        // kept alive so pointers held elsewhere stay valid until the process ends.
        _retired.push_back(std::move(it->second));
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

Registry::~Registry() { shutdown(); }

void Registry::shutdown() {
    std::vector<std::pair<unsigned long, std::function<void()>>> hooks;
    for (const auto& [k, e] : _entries)
        if (e.closing) hooks.emplace_back(e.order, e.closing);
    for (const Entry& e : _retired)
        if (e.closing) hooks.emplace_back(e.order, e.closing);
    std::sort(hooks.begin(), hooks.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& hook : hooks) hook.second();

    std::vector<Entry> items = std::move(_retired);
    _retired.clear();
    for (auto& [k, e] : _entries) items.push_back(std::move(e));
    _entries.clear();
    std::sort(items.begin(), items.end(), [](const Entry& a, const Entry& b) { return a.order > b.order; });
    // One at a time, newest first; a destructor that looks a service up meanwhile finds nothing
    // rather than a destroyed one.
    for (Entry& e : items) e.ptr.reset();
}
