/*
 * Builds the JSON document a support request carries, in one pass. build copies the user's text,
 * the app facts and the sign-in state. It then appends summaries of only the newest log entries
 * and packets, each aged against a single `now`. Log messages pass through support::sanitizeText
 * before they are cut. Packet types come from packetType, which limits them to a small character
 * set, and levelName maps numeric log levels to words.
 */
#include "support/SupportDiagnosticPayload.h"

#include <algorithm>

#include "link/PacketM.h"
#include "platform/Clock.h"
#include "support/SupportSanitizer.h"
#include "utils/LogA.h"

namespace {

// An absent optional becomes JSON null rather than a missing key, so these fields are always
// present in the payload.
Json optionalText(const std::optional<QString>& v) { return v ? Json(json::toStd(*v)) : Json(nullptr); }

// An invalid stamp counts as the oldest age. A stamp later than `now` gives a negative difference,
// which the clamp raises to 0.
int64_t ageMs(const QDateTime& stamp, const QDateTime& now) {
    if (!stamp.isValid()) return SupportDiagnosticPayloadBuilder::kMaxAgeMs;
    const int64_t ms = stamp.msecsTo(now);
    return std::clamp<int64_t>(ms, 0, SupportDiagnosticPayloadBuilder::kMaxAgeMs);
}

}  // namespace

// Every level at or below 1, including 0 and negatives, reads as "error", and every level above 3
// reads as "debug", e.g. 5 gives "debug".
const char* SupportDiagnosticPayloadBuilder::levelName(int level) {
    if (level <= 1) return "error";
    if (level == 2) return "warning";
    if (level == 3) return "info";
    return "debug";
}

// Takes the first of "method", "type" and "t" that is present and not null. A non-string value is
// dumped as JSON text, e.g. {"t": 7} gives "7". Non-objects, and objects with none of these keys,
// keep "packet".
QString SupportDiagnosticPayloadBuilder::packetType(const Json& packet) {
    QString type = QStringLiteral("packet");
    if (packet.is_object()) {
        for (const char* key : {"method", "type", "t"}) {
            const auto it = packet.find(key);
            if (it == packet.end() || it->is_null()) continue;
            type = it->is_string() ? json::toQString(it->get<std::string>()) : json::toQString(it->dump());
            break;
        }
    }
    // Every character outside letters, digits and _ . : - becomes '_', e.g. a dumped {"a":1} turns
    // into "__a_:1_" before the cut to kMaxTypeChars.
    for (QChar& c : type) {
        const char16_t u = c.unicode();
        const bool keep = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                          u == '_' || u == '.' || u == ':' || u == '-';
        if (!keep) c = QLatin1Char('_');
    }
    return type.left(kMaxTypeChars);
}

Json SupportDiagnosticPayloadBuilder::build(const Input& in, std::optional<QDateTime> nowGiven) {
    // One `now` serves every age in the document, so all entries are aged against the same
    // instant.
    const QDateTime now = nowGiven ? *nowGiven : Clock::now();
    Json p = Json::object();
    p["mode"] = "identified";
    // A missing or whitespace-only subject leaves the key out. The description is always written
    // trimmed, even when empty.
    if (in.subject && !in.subject->trimmed().isEmpty()) p["subject"] = json::toStd(in.subject->trimmed());
    p["description"] = json::toStd(in.description.trimmed());
    p["categoryKey"] = optionalText(in.categoryKey);
    p["moduleId"] = optionalText(in.moduleId);
    p["priority"] = optionalText(in.priority);
    p["channel"] = "kvrx";
    p["idempotencyKey"] = json::toStd(in.idempotencyKey);
    p["app"] = Json{{"platform", json::toStd(in.platform)},
                    {"version", json::toStd(in.version)},
                    {"build", json::toStd(in.build)},
                    {"locale", json::toStd(in.locale)},
                    {"environment", "production"}};
    p["connectivity"] = Json{{"cloudAuthenticated", in.cloudAuthenticated}};

    Json logs = Json::array();
    // Keeps only the tail of the list, e.g. 130 entries start at index 30. With fewer than
    // kMaxLogs entries, firstLog is 0.
    const qsizetype firstLog = std::max<qsizetype>(0, in.logs.size() - kMaxLogs);
    for (qsizetype i = firstLog; i < in.logs.size(); ++i) {
        const LogM& e = in.logs[i];
        // Sanitizing runs on the full message before the cut, so the text rules see the whole
        // message.
        const QString message = support::sanitizeText(e.msg).left(kMaxMessageChars);
        logs.push_back(Json{
            {"level", levelName(e.level)}, {"message", json::toStd(message)}, {"ageMs", ageMs(e.ts, now)}});
    }
    p["logs"] = std::move(logs);

    Json packets = Json::array();
    // The size check keeps the unsigned subtraction from wrapping, e.g. 70 packets start at index
    // 20.
    const size_t firstPacket = in.packets.size() > kMaxPackets ? in.packets.size() - kMaxPackets : 0;
    for (size_t i = firstPacket; i < in.packets.size(); ++i) {
        // Dereferenced without a check, so every entry of in.packets must be non-null.
        const PacketM& packet = *in.packets[i];
        // Every packet is reported as inbound with outcome "ok". Only a src of exactly "local"
        // maps to "local_ws"; any other source maps to "remote_ws".
        packets.push_back(Json{{"direction", "inbound"},
                               {"transport", packet.src == QLatin1String("local") ? "local_ws" : "remote_ws"},
                               {"type", json::toStd(packetType(packet.data()))},
                               {"outcome", "ok"},
                               {"ageMs", ageMs(packet.ts, now)}});
    }
    p["packetSummaries"] = std::move(packets);
    // The client snapshot goes in as given; build does not pass it through the sanitizer.
    p["clientSnapshot"] = in.clientSnapshot;
    return p;
}
