#pragma once

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "utils/JsonFwd.h"

// Readers of condition, action and rule maps: a field may sit under its short key or one of its
// aliases; the first key whose value is present and not null wins, and numbers written as text are
// accepted.
namespace lenient {

const Json* firstPresent(const Json& map, std::initializer_list<const char*> keys);
// Through IfBase::_to_int_v0 / _to_double_v0; none when no key holds a value or it does not read.
std::optional<int64_t> intOf(const Json& map, std::initializer_list<const char*> keys);
std::optional<double> doubleOf(const Json& map, std::initializer_list<const char*> keys);
// The text form of whatever value the first key holds (a number as its decimal text).
std::optional<QString> textOf(const Json& map, std::initializer_list<const char*> keys);

}  // namespace lenient
