#pragma once

#include <cstdint>
#include <optional>

#include "utils/JsonFwd.h"

// How an editor's save leaves untouched what the user did not change: the record's wire form as the
// editor built it from its parsed copy, with every value that still equals the stored one taken in
// its stored form. A parsed number forgets whether it was written as an integer (1000 comes back as
// 1000.0); the stored form keeps it as the module wrote it.
namespace stored_form {

// `edited` with each value that equals `stored`'s value at the same place replaced by the stored
// value; maps are matched by key (in `edited`'s order; keys `edited` lacks stay out), lists by
// position. Numbers are equal when their values are. A changed whole number whose stored value was
// an integer goes out as an integer.
Json keep(const Json& stored, const Json& edited);

// The item of a collection record ("items") whose "i" is `id`, or none.
std::optional<Json> itemById(const Json& collection, int64_t id);

}  // namespace stored_form
