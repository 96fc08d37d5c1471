#pragma once

#include <cstddef>
#include <cstdint>

// A value table of kinds as (code, name) rows; the first row is the "no kind" row that unknown
// codes map to.
template <class Code>
struct KindRow {
    Code code;
    const char* name;
};

template <class Code, std::size_t N>
Code kindFromIndex(const KindRow<Code> (&rows)[N], int64_t code) {
    for (const auto& row : rows)
        if (row.code == code) return row.code;
    return rows[0].code;
}

template <class Code, std::size_t N>
const char* kindName(const KindRow<Code> (&rows)[N], Code code) {
    for (const auto& row : rows)
        if (row.code == code) return row.name;
    return rows[0].name;
}
