#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "utils/JsonFwd.h"

// One code learned by a module's IR receiver (replies of the IR requests). Reads short and long
// keys, writes short keys only (the id under "id").
class IRCodeM final {
public:
    std::optional<int64_t> id;                // "i" / "id"
    std::optional<QString> name;              // "n" / "name"
    std::optional<QString> device;            // "dev" / "device"
    int64_t hash = 0;                         // "hash" / "h"
    std::optional<int64_t> ts;                // "ts"
    std::optional<QString> protocol;          // "p" / "protocol"
    std::optional<int64_t> decodeType;        // "pt" / "decodeType"
    std::optional<int64_t> bits;              // "bits"
    std::optional<QString> value;             // "v" / "value"
    std::optional<int64_t> address;           // "a" / "address"
    std::optional<int64_t> command;           // "c" / "command"
    std::optional<int64_t> rawLen;            // "rl" / "rawLen"
    std::optional<int64_t> freqKHz;           // "frq" / "freqKHz": carrier frequency in kHz
    bool rep = false;                         // "rep": repeat
    bool ovf = false;                         // "ovf": overflow
    bool ac = false;                          // "ac"
    std::optional<std::vector<int64_t>> raw;  // "raw"

    // Never fails: unreadable values stay unset (the hash 0).
    static IRCodeM fromMap(const Json& map);
    Json toMap() const;
    // "0x" and the hash in upper-case hexadecimal, at least 8 digits.
    QString hashHex() const;
    // The first non-empty of the trimmed name, device and protocol; else hashHex.
    QString displayName() const;
    // "protocol - N bits - N raw" with the parts that apply; else hashHex.
    QString detailLine() const;
};
