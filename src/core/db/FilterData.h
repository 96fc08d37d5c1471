#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "utils/Json.h"

// A query filter: field name to required value. A record matches when each named top-level field
// equals its value (null also matches a missing field; numbers by value; lists element by element;
// objects by the same keys with equal values, in any order). An empty filter matches every record.
class FilterData final {
public:
    FilterData() = default;
    FilterData(std::initializer_list<std::pair<std::string, Json>> fields);

    // Every entry of a JSON object (null or an empty object gives the empty filter).
    static FilterData fromMap(const Json& map);

    void add(std::string field, Json value);
    bool isEmpty() const { return _fields.empty(); }
    bool matches(const Json& record) const;

    // Deep equality with the comparison rules above.
    static bool valuesEqual(const Json& a, const Json& b);

private:
    std::vector<std::pair<std::string, Json>> _fields;
};
