#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "utils/JsonFwd.h"

// Reading a module's identity out of what its local socket sends. A local socket counts as the
// module's only after the module named its id on it: in the answer to the identity request
// ({"method": "config.get", "id": <probe id>}) or in a state or configuration it pushes.
namespace LocalIdentity {

// The map a message stands for: the message itself when it is a map (not copied); a text's
// decoding, within the peer limits, when that is a map (kept in `decoded`); null otherwise.
const Json* _decodePacketMap(const Json& message, Json& decoded);
// The value's text form, trimmed; none when absent, null or empty.
std::optional<QString> _nonEmptyMid(const Json* value);

// The "src" of the answer to the identity request with this probe id.
std::optional<QString> localDeviceMidFromIdentityProbeResponse(const Json& message,
                                                               std::optional<int64_t> probeId);
// The module id of a pushed state or configuration, in the current form (header "src", else the
// params' "mid") or the legacy form (params "mid", else "src", else "mid").
std::optional<QString> localDeviceMidFromIdentityPacket(const Json& message);
// The answer to the identity request turned into the configuration notice the packet router takes:
// {"method": "NotifyConfig", "src", "id", "params" with "mid" filled in}; as a value, and as JSON text.
std::optional<Json> localIdentityProbeConfigNote(const Json& message, std::optional<int64_t> probeId);
std::optional<QString> localIdentityProbeConfigNotification(const Json& message,
                                                            std::optional<int64_t> probeId);

// The identity request of a connection: config.get tagged with the probe id.
Json identityRequest(int64_t probeId);

}  // namespace LocalIdentity

// True when the error's text names an authentication refusal: "401", "403", "unauthorized" or
// "forbidden" in any letter case.
bool isLocalWebSocketAuthError(const QString& errorText);
