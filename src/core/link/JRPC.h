#pragma once

#include <cstdint>
#include <optional>

#include "utils/JsonFwd.h"

class ConfigM;
class InputM;
class LConfigM;
class RelayM;

// Builders of module requests: {"method": name} with "params" only when the request has any. They
// only build; nothing is sent and nothing fails.
class JRPC final {
public:
    static Json config_get();
    static Json lconfig_get();
    static Json wifi_scan_sync();
    static Json auth_pbkey_get();
    // "time.set" with "unixtime": the whole seconds since 1970-01-01 UTC when it is built.
    static Json time_set();

    // The record's map, plus "reset" when a reset flag is given (false included).
    static Json config_set(const ConfigM& config, std::optional<bool> reset = std::nullopt);
    static Json lconfig_set(const LConfigM& config, std::optional<bool> reset = std::nullopt);
    // Protocol-0 input and output settings by their position in the configuration's lists.
    static Json din_set(int64_t index, const InputM& input);
    static Json dout_set(int64_t index, const RelayM& output);
};
