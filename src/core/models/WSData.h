#pragma once

#include <QString>

#include <optional>

#include "utils/Json.h"

// One received packet as the hub publishes it to the screens. A null JSON value stands for an
// absent "params", "header" or "payload".
struct WSData final {
    Json params;                    // the packet's "params" as received (a map or a list)
    std::optional<QString> method;  // the packet's "method"
    // The URL of the socket that delivered the packet, in its log form without the token. Screens
    // that want the packets of one module compare the host of this URL with the module's address.
    std::optional<QString> srcIp;
    Json header;   // "header" of an envelope packet
    Json payload;  // "payload" of an envelope packet

    // Log text: the header and payload of an envelope packet, else params, method and source.
    QString toString() const;
};
