#pragma once

#include <QString>

#include "utils/JsonFwd.h"

// One requested order of a query: a top-level field and its direction.
struct SortOrderm {
    QString field;
    bool ascending = true;

    // Orders two field values: missing or null first, then booleans, numbers (by value), texts,
    // lists (element by element), objects and binary values. Negative, zero or positive.
    static int compareValues(const Json* a, const Json* b);
};
