#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "utils/JsonFwd.h"

// One received packet as the hub publishes it to the screens. The JSON parts are shared, so the
// record is cheap to copy into every listener; an absent part is a null pointer.
struct WSData final {
    std::shared_ptr<const Json> params;  // the packet's "params" as received (a map or a list)
    std::optional<QString> method;       // the packet's "method"
    // The URL of the socket that delivered the packet, in its log form without the token. Screens
    // that want the packets of one module compare the host of this URL with the module's address.
    std::optional<QString> srcIp;
    std::shared_ptr<const Json> header;   // "header" of an envelope packet
    std::shared_ptr<const Json> payload;  // "payload" of an envelope packet
    // From a local socket: the module id that socket proved (empty for the backend socket).
    QString provedMid;
    // The module the packet names itself: its "mid", else its "src", else the header's "src" (empty
    // when it names none).
    QString namedMid;

    // Log text: the header and payload of an envelope packet, else params, method and source.
    QString toString() const;
};
