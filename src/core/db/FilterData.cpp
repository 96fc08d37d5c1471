/*
 * Holds an ordered list of field and value pairs and tests JSON records against it. matches()
 * looks up each field at the record's top level and compares it with valuesEqual(), which recurses
 * through arrays and objects. A field added twice is checked once per entry.
 */
#include "db/FilterData.h"

#include "utils/Json.h"

FilterData::FilterData() = default;
FilterData::FilterData(std::initializer_list<std::pair<std::string, Json>> fields) : _fields(fields) {}
FilterData::FilterData(const FilterData& other) = default;
FilterData::FilterData(FilterData&& other) noexcept = default;
FilterData& FilterData::operator=(const FilterData& other) = default;
FilterData& FilterData::operator=(FilterData&& other) noexcept = default;
FilterData::~FilterData() = default;

bool FilterData::isEmpty() const { return _fields.empty(); }

FilterData FilterData::fromMap(const Json& map) {
    FilterData f;
    // Any non-object, null included, yields the empty filter, which matches every record.
    if (!map.is_object()) return f;
    for (auto it = map.begin(); it != map.end(); ++it) f.add(it.key(), it.value());
    return f;
}

void FilterData::add(std::string field, Json value) {
    _fields.emplace_back(std::move(field), std::move(value));
}

bool FilterData::valuesEqual(const Json& a, const Json& b) {
    // Checked before the type test, since 1 (integer) and 1.0 (real) have different JSON types but
    // equal values.
    if (a.is_number() && b.is_number()) return a == b;  // by numeric value, integers against reals too
    if (a.type() != b.type()) return false;
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!valuesEqual(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            auto other = b.find(it.key());
            if (other == b.end() || !valuesEqual(it.value(), *other)) return false;
        }
        return true;
    }
    return a == b;
}

bool FilterData::matches(const Json& record) const {
    for (const auto& [field, want] : _fields) {
        const Json* have = nullptr;
        // A record that is not an object has no fields, so only entries that want null can match
        // it.
        if (record.is_object()) {
            auto it = record.find(field);
            if (it != record.end()) have = &*it;
        }
        // A null wanted value matches a missing field or a stored null, and nothing else.
        if (want.is_null()) {
            if (have && !have->is_null()) return false;
            continue;
        }
        if (!have || !valuesEqual(*have, want)) return false;
    }
    return true;
}
