#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "utils/JsonFwd.h"

// One network of a module's Wi-Fi scan ("sys.wifi_scan_sync").
class WifiNetworkM final {
public:
    QString ssid;                       // non-empty, without control characters
    int64_t rssi = -100;                // larger is stronger
    std::optional<int64_t> encryption;  // 0 is an open network

    // The networks of a scan reply, one per ssid (the strongest), strongest first. Throws
    // std::runtime_error "Wi-Fi scan failed" for an error reply, and JsonTypeError "Invalid Wi-Fi
    // scan response" / "Invalid Wi-Fi scan items" for a malformed one.
    static std::vector<WifiNetworkM> fromRpcResponse(const Json& reply);
    // True unless the encryption is exactly 0; a missing encryption counts as protected.
    bool requiresPassword() const { return encryption != 0; }
};
