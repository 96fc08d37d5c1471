#pragma once

#include "utils/JsonFwd.h"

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
};
