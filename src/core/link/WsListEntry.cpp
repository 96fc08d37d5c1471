/*
 * Converts device-list entries and their crash-dump warnings to and from the JSON kept for the
 * hub's list, and validates module ids. fromJson throws when a required key is missing or
 * malformed, but tolerates optional keys that are absent, null or of the wrong kind. toJson writes
 * every key, with null for anything absent, and strips secrets from the cached configuration.
 * copyWith produces changed copies, and toString gives a one-line form for logs.
 */
#include "link/WsListEntry.h"

#include <stdexcept>

#include "db/RecordSecrets.h"
#include "models/ConfigM.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

// Times are always written in UTC with milliseconds, so a written value parses back to the same
// instant.
QString isoUtc(const QDateTime& t) { return t.toUTC().toString(Qt::ISODateWithMs); }

Json timeJson(const std::optional<QDateTime>& t) { return t ? Json(json::toStd(isoUtc(*t))) : Json(nullptr); }

// Tries the trimmed text as it is, then a copy with every space turned into 'T', so a space
// between the date and time parts still parses. Each form is tried with milliseconds and then
// without. The result is converted to UTC.
std::optional<QDateTime> parseTime(const QString& text) {
    const QString s = text.trimmed();
    for (const QString& form : {s, QString(s).replace(QLatin1Char(' '), QLatin1Char('T'))}) {
        QDateTime t = QDateTime::fromString(form, Qt::ISODateWithMs);
        if (!t.isValid()) t = QDateTime::fromString(form, Qt::ISODate);
        if (t.isValid()) return t.toUTC();
    }
    return std::nullopt;
}

// A JSON string yields its own text. Any other value yields its dumped JSON, so the number 5
// becomes the text "5".
QString textForm(const Json& v) {
    return v.is_string() ? json::toQString(v.get<std::string>()) : json::dumpText(v);
}

// Throws std::runtime_error naming the key whenever json::text yields nothing for it.
QString requiredText(const Json& map, const char* key) {
    const auto v = json::text(map, key);
    if (!v) throw std::runtime_error(std::string("device entry without \"") + key + "\"");
    return *v;
}

QDateTime requiredTime(const Json& map, const char* key) {
    const auto t = parseTime(requiredText(map, key));
    if (!t) throw std::runtime_error(std::string("device entry with a malformed \"") + key + "\"");
    return *t;
}

// An optional time: none when absent, null or not a time.
std::optional<QDateTime> optionalTime(const Json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || !it->is_string()) return std::nullopt;
    return parseTime(json::toQString(it->get<std::string>()));
}

// Renders absent values as the word null, so toString matches the nulls that toJson writes.
QString optText(const std::optional<QString>& v) { return v ? *v : QStringLiteral("null"); }
QString optTime(const std::optional<QDateTime>& t) { return t ? isoUtc(*t) : QStringLiteral("null"); }

}  // namespace

// Works on UTF-16 code units. Any unit outside the ASCII ranges fails every test, so an accented
// letter rejects the whole id.
bool isValidModuleId(const QString& mid) {
    if (mid.isEmpty() || mid.size() > kMaxModuleIdLength) return false;
    for (const QChar c : mid) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                        u == '-' || u == '_';
        if (!ok) return false;
    }
    return true;
}

// A 70-character id shows its first 64 characters followed by "... (70 characters)".
QString moduleIdForLog(const QString& mid) {
    if (mid.size() <= kMaxModuleIdLength) return mid;
    return mid.left(kMaxModuleIdLength) + QStringLiteral("... (%1 characters)").arg(mid.size());
}

QString detectionName(Detection d) {
    return d == Detection::mdns ? QStringLiteral("mdns") : QStringLiteral("manualIp");
}

// Any non-object, or a missing or null "crashAt", yields none. A non-string crashAt is parsed from
// its dumped text.
std::optional<CoredumpWarning> CoredumpWarning::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto at = value.find("crashAt");
    if (at == value.end() || at->is_null()) return std::nullopt;
    const auto crashAt = parseTime(textForm(*at));
    if (!crashAt) return std::nullopt;
    CoredumpWarning w;
    w.crashAt = *crashAt;
    // status stays "unknown" when it is absent or null.
    if (const auto s = value.find("status"); s != value.end() && !s->is_null()) w.status = textForm(*s);
    // Only a JSON true counts: the string "true", or a 1, leaves valid and hasImage false.
    w.valid = value.value("valid", Json()) == Json(true);
    w.hasImage = value.value("hasImage", Json()) == Json(true);
    w.imageSize = json::lenientIntValue(value.value("imageSize", Json()));
    w.line = json::lenientIntValue(value.value("line", Json()));
    if (const auto m = value.find("module"); m != value.end() && !m->is_null()) w.module = textForm(*m);
    return w;
}

Json CoredumpWarning::toJson() const {
    Json m = Json::object();
    m["crashAt"] = json::toStd(isoUtc(crashAt));
    m["status"] = json::toStd(status);
    m["valid"] = valid;
    m["hasImage"] = hasImage;
    // Absent optionals become explicit nulls, so the written object always has the same seven
    // keys.
    m["imageSize"] = imageSize ? Json(*imageSize) : Json(nullptr);
    m["module"] = module ? Json(json::toStd(*module)) : Json(nullptr);
    m["line"] = line ? Json(*line) : Json(nullptr);
    return m;
}

// Required keys are checked first (ip, then mid with its validation), so the first fault found
// decides the message. Optional keys never throw.
WsListEntry WsListEntry::fromJson(const Json& map) {
    if (!map.is_object()) throw std::runtime_error("device entry is not an object");
    WsListEntry e;
    // Anything other than the exact string "mdns", including a missing key, means manualIp.
    e.detection = map.value("detection", Json()) == Json("mdns") ? Detection::mdns : Detection::manualIp;
    e.ip = requiredText(map, "ip");
    e.mid = requiredText(map, "mid");
    if (!isValidModuleId(e.mid))
        throw std::runtime_error("device entry with a malformed \"mid\": " +
                                 moduleIdForLog(e.mid).toStdString());
    const auto manual = map.find("manualIp");
    // A present, non-null manualIp that trims to empty leaves manualIp unset. An explicit null
    // also leaves it unset, even for a manual entry; only a missing key falls back to ip.
    if (manual != map.end() && !manual->is_null()) {
        const QString t = textForm(*manual).trimmed();
        if (!t.isEmpty()) e.manualIp = t;
    } else if (manual == map.end() && e.detection == Detection::manualIp) {
        // Entries stored before the key existed kept the typed address in "ip".
        e.manualIp = e.ip;
    }
    // A non-boolean show is ignored and left undecided.
    if (const auto s = map.find("show"); s != map.end() && s->is_boolean()) e.show = s->get<bool>();
    e.lastMdnsSeen = optionalTime(map, "lastMdnsSeen");
    e.configUpdatedAt = optionalTime(map, "configUpdatedAt");
    e.coredumpCheckedAt = optionalTime(map, "coredumpCheckedAt");
    e.firstSeen = requiredTime(map, "firstSeen");
    e.lastUpdated = requiredTime(map, "lastUpdated");
    if (const auto c = map.find("config"); c != map.end() && !c->is_null()) {
        // The configuration is only a cache of what the module reports: one that no longer reads
        // (say, from newer firmware) is dropped, and the entry itself is kept.
        try {
            // fromMap2 may return none, which also leaves config null. Any std::exception it
            // throws is caught here, so a bad configuration never stops fromJson.
            if (auto cfg = ConfigM::fromMap2(*c)) e.config = std::make_shared<const ConfigM>(std::move(*cfg));
        } catch (const std::exception& ex) {
            LogA::w(QStringLiteral("Stored configuration of %1 dropped: %2")
                        .arg(e.mid, QString::fromUtf8(ex.what())));
        }
    }
    // A missing key gives a null Json, which CoredumpWarning::fromJson turns into none.
    e.coredumpWarning = CoredumpWarning::fromJson(map.value("coredumpWarning", Json()));
    return e;
}

Json WsListEntry::toJson() const {
    Json m = Json::object();
    m["mid"] = json::toStd(mid);
    m["ip"] = json::toStd(ip);
    m["manualIp"] = manualIp ? Json(json::toStd(*manualIp)) : Json(nullptr);
    m["detection"] = json::toStd(detectionName(detection));
    m["show"] = show ? Json(*show) : Json(nullptr);
    m["lastMdnsSeen"] = timeJson(lastMdnsSeen);
    // firstSeen and lastUpdated always hold a value, so they are always written as text, never as
    // null.
    m["firstSeen"] = timeJson(firstSeen);
    m["lastUpdated"] = timeJson(lastUpdated);
    // The stored list is a cache of what modules report: their passwords stay out of it.
    m["config"] = config ? recordsecrets::withoutSecrets(config->toMap()) : Json(nullptr);
    m["configUpdatedAt"] = timeJson(configUpdatedAt);
    m["coredumpWarning"] = coredumpWarning ? coredumpWarning->toJson() : Json(nullptr);
    m["coredumpCheckedAt"] = timeJson(coredumpCheckedAt);
    return m;
}

// The copy keeps coredumpWarning and coredumpCheckedAt. A null config pointer in changes keeps the
// old configuration, so copyWith cannot clear it. The outer optional of manualIp and show selects
// replacement, so show = optional<bool>() in changes clears show.
WsListEntry WsListEntry::copyWith(const QDateTime& updated, const Changes& c) const {
    WsListEntry e = *this;
    e.lastUpdated = updated;
    if (c.config) e.config = c.config;
    if (c.configUpdatedAt) e.configUpdatedAt = c.configUpdatedAt;
    if (c.detection) e.detection = *c.detection;
    if (c.ip) e.ip = *c.ip;
    if (c.lastMdnsSeen) e.lastMdnsSeen = c.lastMdnsSeen;
    if (c.manualIp) e.manualIp = *c.manualIp;
    if (c.show) e.show = *c.show;
    return e;
}

// A manualIp that trims to empty is skipped. A manual entry then still yields its trimmed ip; an
// mdns entry yields none.
std::optional<QString> WsListEntry::configuredManualIp() const {
    if (manualIp) {
        const QString t = manualIp->trimmed();
        if (!t.isEmpty()) return t;
    }
    if (detection == Detection::manualIp) {
        const QString t = ip.trimmed();
        if (!t.isEmpty()) return t;
    }
    return std::nullopt;
}

QString WsListEntry::toString() const {
    return QStringLiteral("{mid: ") + mid + QStringLiteral(", ip: ") + ip + QStringLiteral(", manualIp: ") +
           optText(manualIp) + QStringLiteral(", detection: Detection.") + detectionName(detection) +
           QStringLiteral(", show: ") +
           (show ? (*show ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("null")) +
           QStringLiteral(", lastMdnsSeen: ") + optTime(lastMdnsSeen) + QStringLiteral(", firstSeen: ") +
           isoUtc(firstSeen) + QStringLiteral(", lastUpdated: ") + isoUtc(lastUpdated) +
           QStringLiteral(", config: ") + (config ? config->toString() : QStringLiteral("null")) +
           QStringLiteral(", configUpdatedAt: ") + optTime(configUpdatedAt) +
           QStringLiteral(", coredumpWarning: ") +
           (coredumpWarning ? json::dumpText(coredumpWarning->toJson()) : QStringLiteral("null")) +
           QStringLiteral(", coredumpCheckedAt: ") + optTime(coredumpCheckedAt) + QLatin1Char('}');
}
