#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "utils/JsonFwd.h"

// A query filter: field name to required value. A record matches when each named top-level field
// equals its value (null also matches a missing field; numbers by value; lists element by element;
// objects by the same keys with equal values, in any order). An empty filter matches every record.
class FilterData final {
public:
    // Copies, moves and the destructor are defined with the JSON values, in FilterData.cpp.
    FilterData();
    FilterData(std::initializer_list<std::pair<std::string, Json>> fields);
    FilterData(const FilterData& other);
    FilterData(FilterData&& other) noexcept;
    FilterData& operator=(const FilterData& other);
    FilterData& operator=(FilterData&& other) noexcept;
    ~FilterData();

    // Every entry of a JSON object (null or an empty object gives the empty filter).
    static FilterData fromMap(const Json& map);

    void add(std::string field, Json value);
    bool isEmpty() const;
    bool matches(const Json& record) const;

    // Deep equality with the comparison rules above.
    static bool valuesEqual(const Json& a, const Json& b);

private:
    std::vector<std::pair<std::string, Json>> _fields;
};
