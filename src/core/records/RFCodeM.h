#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "utils/JsonFwd.h"

// One code learned by a module's RF receiver (configuration list "rfs" and the RF replies). Reads
// the firmware's short keys and long keys, numbers in several forms, and writes short keys only.
class RFCodeM final {
public:
    std::optional<int64_t> code;    // "c" / "code"
    std::optional<int64_t> rid;     // "rid" / "id": remote id
    std::optional<QString> name;    // "n" / "name"
    std::optional<QString> device;  // "dev" / "device"
    bool hidden = false;            // "rh" / "hidden": hidden exactly when it reads as the integer 1

    // Never fails: unreadable values stay unset.
    static RFCodeM fromMap(const Json& map);
    Json toMap() const;
    RFCodeM copyWith() const { return *this; }
    // The trimmed name, else the trimmed device, else "RF " and the code, else "RF".
    QString displayName() const;

    bool operator==(const RFCodeM& other) const = default;
    size_t hashCode() const;
};
