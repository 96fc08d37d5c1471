#pragma once

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

namespace Iterables {

// Groups the items of a sequence by key: keys in the order they first occur, items in sequence
// order. Keys only need equality.
template <class Seq, class KeyOf>
auto groupBy(const Seq& items, KeyOf keyOf) {
    using Item = std::decay_t<decltype(*std::begin(items))>;
    using Key = std::decay_t<decltype(keyOf(*std::begin(items)))>;
    std::vector<std::pair<Key, std::vector<Item>>> groups;
    for (const auto& item : items) {
        Key key = keyOf(item);
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == key; });
        if (it == groups.end()) {
            groups.emplace_back(std::move(key), std::vector<Item>{item});
        } else {
            it->second.push_back(item);
        }
    }
    return groups;
}

}  // namespace Iterables
