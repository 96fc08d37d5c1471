#pragma once

#include <cstdint>

#include "utils/CIcon.h"

// The catalogue entry of a stored icon code, internal entries (such as the input's default, 2)
// included; the catalogue's "unknown" entry for a code it does not know.
inline const CIcon& cardIcon(int64_t code) {
    if (const CIcon* icon = CIcon::byCode(static_cast<int>(code))) return *icon;
    return CIcon::fromInt(static_cast<int>(code));
}
