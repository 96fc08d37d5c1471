#pragma once

#include <cstdint>
#include <vector>

// What a collection holds that this app cannot read (an item of a kind or form it does not know):
// how many such items there are and the ids they hold. The items themselves stay on the module and
// in the store as they came; the list screens count them and new items never take their ids.
struct UnreadableItems {
    int count = 0;
    std::vector<int64_t> ids;

    bool operator==(const UnreadableItems&) const = default;
};
