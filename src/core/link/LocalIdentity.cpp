/*
 * Reads a module's id out of what its local socket sends, first turning a text message into a map
 * with the peer limits and then looking only at fixed keys. There are two kinds of message. The
 * answer to the identity request is matched by its integer "id" against the pending probe id. A
 * pushed state or configuration is read in the header/payload form or in the method/params legacy
 * form. The probe answer can also be recast as a NotifyConfig notice, and identityRequest builds
 * the tagged config.get that the answer replies to.
 */
#include "link/LocalIdentity.h"

#include "link/JRPC.h"
#include "utils/Json.h"

namespace LocalIdentity {

namespace {

// A string gives its own characters, without JSON quotes. Any other value gives its JSON text, so
// the number 42 gives "42" and true gives "true".
QString textForm(const Json& v) {
    if (v.is_string()) return json::toQString(v.get<std::string>());
    return json::dumpText(v);
}

// Null when the map is not an object or lacks the key. The pointer points into `map`, so it holds
// only while `map` lives unchanged.
const Json* member(const Json& map, const char* key) {
    if (!map.is_object()) return nullptr;
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &*it;
}

// A non-string "t" is compared by its JSON text, so only the strings "state" and "config" can
// match.
bool isStateOrConfig(const Json* t) {
    if (!t || t->is_null()) return false;
    const QString kind = textForm(*t);
    return kind == QLatin1String("state") || kind == QLatin1String("config");
}

// Only an integer "id" equal to the pending probe id counts. With probe id -7, an "id" of -7.0 or
// "-7" does not match.
bool hasProbeId(const Json& map, std::optional<int64_t> probeId) {
    const Json* id = member(map, "id");
    return probeId && id && id->is_number_integer() && id->get<int64_t>() == *probeId;
}

}  // namespace

// `decoded` is written only for a string message, and the result may point into it. Each caller
// here declares `decoded` in its own scope, so it outlives the pointer's use.
const Json* _decodePacketMap(const Json& message, Json& decoded) {
    if (message.is_object()) return &message;
    if (!message.is_string()) return nullptr;
    const std::string& text = message.get_ref<const std::string&>();
    decoded = std::move(json::parsePeerJson(text.data(), static_cast<qsizetype>(text.size())).value);
    return decoded.is_object() ? &decoded : nullptr;
}

// For example, "  abc " gives "abc" and the number 7 gives "7"; "" and "   " give none.
std::optional<QString> _nonEmptyMid(const Json* value) {
    if (!value || value->is_null()) return std::nullopt;
    const QString text = textForm(*value).trimmed();
    if (text.isEmpty()) return std::nullopt;
    return text;
}

std::optional<QString> localDeviceMidFromIdentityProbeResponse(const Json& message,
                                                               std::optional<int64_t> probeId) {
    if (!probeId) return std::nullopt;  // no probe pending: nothing to decode
    Json decoded;
    const Json* map = _decodePacketMap(message, decoded);
    if (!map || !hasProbeId(*map, probeId)) return std::nullopt;
    return _nonEmptyMid(member(*map, "src"));
}

// Once the current form's shape matches (header object, payload.params object, t state or config),
// its answer is final. If neither header "src" nor params "mid" holds an id, the result is none,
// and the legacy form is not tried.
std::optional<QString> localDeviceMidFromIdentityPacket(const Json& message) {
    Json decoded;
    const Json* map = _decodePacketMap(message, decoded);
    if (!map) return std::nullopt;
    const Json* header = member(*map, "header");
    const Json* payload = member(*map, "payload");
    const Json* payloadParams = payload ? member(*payload, "params") : nullptr;
    if (header && header->is_object() && payloadParams && payloadParams->is_object() &&
        isStateOrConfig(member(*payloadParams, "t"))) {
        if (auto src = _nonEmptyMid(member(*header, "src"))) return src;
        return _nonEmptyMid(member(*payloadParams, "mid"));
    }
    const Json* method = member(*map, "method");
    const QString name = method && !method->is_null() ? textForm(*method) : QString();
    const Json* params = member(*map, "params");
    // NotifyStatus and NotifyConfig count whatever their params hold. NotifyData counts only with
    // a params "t" of state or config.
    const bool legacy =
        name == QLatin1String("NotifyStatus") || name == QLatin1String("NotifyConfig") ||
        (name == QLatin1String("NotifyData") && params && isStateOrConfig(member(*params, "t")));
    if (!legacy) return std::nullopt;
    if (params && params->is_object()) {
        if (auto mid = _nonEmptyMid(member(*params, "mid"))) return mid;
    }
    if (auto src = _nonEmptyMid(member(*map, "src"))) return src;
    return _nonEmptyMid(member(*map, "mid"));
}

// The config keeps any non-null "mid" it already has, even one that differs from "src". For
// example, {"id":-3,"src":"abc","params":{"x":1}} with probe id -3 gives
// {"method":"NotifyConfig","src":"abc","id":-3,"params":{"x":1,"mid":"abc"}}. Missing or
// non-object params give none.
std::optional<Json> localIdentityProbeConfigNote(const Json& message, std::optional<int64_t> probeId) {
    if (!probeId) return std::nullopt;
    Json decoded;
    const Json* map = _decodePacketMap(message, decoded);
    if (!map || !hasProbeId(*map, probeId)) return std::nullopt;
    const auto src = _nonEmptyMid(member(*map, "src"));
    const Json* params = member(*map, "params");
    if (!src || !params || !params->is_object()) return std::nullopt;
    Json config = *params;
    if (!config.contains("mid") || config["mid"].is_null()) config["mid"] = json::toStd(*src);
    Json note = Json::object();
    note["method"] = "NotifyConfig";
    note["src"] = json::toStd(*src);
    note["id"] = *probeId;
    note["params"] = std::move(config);
    return note;
}

std::optional<QString> localIdentityProbeConfigNotification(const Json& message,
                                                            std::optional<int64_t> probeId) {
    const auto note = localIdentityProbeConfigNote(message, probeId);
    if (!note) return std::nullopt;
    return json::dumpText(*note);
}

// The request from JRPC::config_get, with its "id" set to the probe id, so the answer can be
// matched by hasProbeId.
Json identityRequest(int64_t probeId) {
    Json request = JRPC::config_get();
    request["id"] = probeId;
    return request;
}

}  // namespace LocalIdentity

// The words are matched as substrings anywhere in the lowered text, so "HTTP 403" and "Forbidden
// by peer" both count.
bool isLocalWebSocketAuthError(const QString& errorText) {
    const QString lower = errorText.toLower();
    return lower.contains(QLatin1String("401")) || lower.contains(QLatin1String("403")) ||
           lower.contains(QLatin1String("unauthorized")) || lower.contains(QLatin1String("forbidden"));
}
