#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "utils/JsonFwd.h"

class IRCodeM;
class ModuleVM;
class SSSensor;
class SSSensorType;
struct WSData;

// What the RF sensors, RF signals and IR remotes screens of one module read from pushed packets and
// module replies: whose packet it is, the pushed codes, the module's error texts and the road a
// security list needs.
class SecurityScreenRules final {
public:
    SecurityScreenRules() = delete;

    // Whether a pushed packet is the module's. A packet that names a module (the module its local
    // socket proved, else its own "mid", "src" or header "src") counts only when that is this
    // module, compared in the account form of module ids. A packet naming none counts when the view
    // model has no address, when its source address has no host, or when that host is the address.
    static bool isFromThisModule(const WSData& data, const ModuleVM& module);

    // The code of a "NotifyRFCode" of this module: "params" "c", else "code", read as a lenient
    // decimal integer; nothing for another method or module, "params" that is no map, or a code that
    // is not above 0.
    static std::optional<int64_t> pushedRfCode(const WSData& data, const ModuleVM& module);
    // The code map of a "NotifyIRCode" of this module; nothing for another method or module, or
    // "params" that is no map.
    static std::optional<IRCodeM> pushedIrCode(const WSData& data, const ModuleVM& module);

    // The error text of a reply: the module's message, else the error map's "code"; an "error" that
    // is no map gives its own text; the same rules on the "error" of a "payload" map. Nothing when
    // the reply reports no error.
    static std::optional<QString> moduleError(const Json& reply);

    // Whether a security entry list can reach the module only over the local network: the relay
    // drops the whole list when an RF sensor or remote has no "rid" (or "rid" 0).
    static bool needsLocalRoad(const std::vector<std::shared_ptr<SSSensor>>& entries);

    // The entry that already holds the code of a new entry of `type`, or null. Codes are compared
    // within their kind: a wired entry's code is an input position and an RF sensor's or remote's a
    // radio code, so wired input 5 and RF code 5 are different entries (an RF sensor and an RF remote
    // share the radio codes).
    static const SSSensor* duplicateEntry(const std::vector<std::shared_ptr<SSSensor>>& entries, int64_t code,
                                          const SSSensorType& type);

    // The received-time text of the last RF code: none received, just now (up to 9 s or no time), then
    // whole seconds, minutes, hours and days.
    static QString receivedLabel(bool hasCode, std::optional<int64_t> secondsAgo);
};
