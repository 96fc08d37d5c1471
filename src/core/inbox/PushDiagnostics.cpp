/*
 * Keeps a small on-disk log of push events built only from sanitized fields. record builds each
 * record at once and queues it with its microsecond time; a single zero-delay timer runs _flush,
 * which writes the entries in order through _write, one file each, and prunes after each. snapshot
 * drains the queue synchronously, then lists, prunes, reads and checks files on a worker, using
 * only the static _prune and isValidRecord. buildRecord and isValidRecord share kKeys and the
 * fixed value lists, so a record as written passes the check on reading.
 */
#include "inbox/PushDiagnostics.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <functional>

#include "platform/Clock.h"
#include "platform/Paths.h"
#include "records/UtcTime.h"
#include "utils/LogA.h"
#include "utils/Worker.h"

namespace {

// The names _write produces: decimal microseconds, a dash, the 24 lowercase hex digits of 12
// random bytes, then .json or the .tmp of an unfinished write. Group 1 is the time and group 2 the
// suffix.
const QRegularExpression& fileNamePattern() {
    static const QRegularExpression re(QStringLiteral(R"(^(\d+)-[0-9a-f]{24}\.(json|tmp)$)"));
    return re;
}
const QRegularExpression& lowerUuidPattern() {
    static const QRegularExpression re(QStringLiteral(R"(^[0-9a-f]{8}-(?:[0-9a-f]{4}-){3}[0-9a-f]{12}$)"));
    return re;
}
const QRegularExpression& versionPattern() {
    static const QRegularExpression re(QStringLiteral(R"(^\d{1,5}\.\d{1,5}\.\d{1,5}$)"));
    return re;
}
const QRegularExpression& digestPattern() {
    static const QRegularExpression re(QStringLiteral(R"(^[0-9a-f]{24}$)"));
    return re;
}

// The 22 record keys: buildRecord sets each, isValidRecord requires each, and snapshot copies only
// these, so any extra key in a file is dropped.
const char* const kKeys[] = {"at",
                             "phase",
                             "decision",
                             "hasNotification",
                             "titleLength",
                             "bodyLength",
                             "hasVisibleTitle",
                             "hasVisibleBody",
                             "dataKeyCount",
                             "hasNid",
                             "nidHash",
                             "messageIdHash",
                             "senderHash",
                             "sentAt",
                             "ttlSeconds",
                             "traceId",
                             "senderInstance",
                             "origin",
                             "senderEnvironment",
                             "senderVersion",
                             "sourceKind",
                             "appEnvironment"};

// Must list the same names as phaseName and decisionName, or a freshly built record would fail
// isValidRecord.
const QStringList kPhases{"foreground", "background", "initialOpen", "openedApp", "localTap"};
const QStringList kDecisions{"dataOnly",      "emptyContent",  "localAccepted",
                             "displayFailed", "systemManaged", "opened"};
const QStringList kOrigins{"inbox", "admin_diagnostic", "legacy"};
const QStringList kEnvironments{"production", "development", "test"};
const QStringList kSourceKinds{"device_event", "support", "ifttt", "admin", "marketing"};

// The first 24 hex digits of the SHA-256 of the UTF-8 text. Missing and empty text both give null.
Json digest(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return nullptr;
    const QByteArray hex = QCryptographicHash::hash(text->toUtf8(), QCryptographicHash::Sha256).toHex();
    return hex.left(24).toStdString();
}

// Only a string value counts; a numeric "nid" reads as absent here.
std::optional<QString> stringAt(const Json& data, const char* key) {
    if (!data.is_object()) return std::nullopt;
    const auto it = data.find(key);
    if (it == data.end() || !it->is_string()) return std::nullopt;
    return json::toQString(it->get<std::string>());
}

// Keeps the text only when the whole pattern matches, else null, so free-form text never reaches
// the record.
Json matching(const std::optional<QString>& v, const QRegularExpression& re) {
    if (v && re.match(*v).hasMatch()) return json::toStd(*v);
    return nullptr;
}

// Missing values and those outside the list become "unknown", which isValidRecord also accepts.
std::string oneOf(const std::optional<QString>& v, const QStringList& allowed) {
    if (v && allowed.contains(*v)) return json::toStd(*v);
    return "unknown";
}

QString isoUtc(const QDateTime& t) { return utctime::toIso(utctime::fromQDateTime(t)); }

// Only JSON integers count: 3.0 fails even though it is in range.
bool intIn(const Json& v, int64_t lo, int64_t hi) {
    if (!v.is_number_integer()) return false;
    const int64_t n = v.get<int64_t>();
    return n >= lo && n <= hi;
}
bool nullOr(const Json& v, const std::function<bool(const Json&)>& test) { return v.is_null() || test(v); }
bool textMatching(const Json& v, const QRegularExpression& re) {
    return v.is_string() && re.match(json::toQString(v.get<std::string>())).hasMatch();
}
bool textIn(const Json& v, const QStringList& allowed) {
    return v.is_string() && allowed.contains(json::toQString(v.get<std::string>()));
}
bool isDateText(const Json& v) {
    return v.is_string() && utctime::parseIso(json::toQString(v.get<std::string>())).has_value();
}

}  // namespace

// Indexes by the enum's value, so this array's order must follow PushPhase's declaration.
const char* PushDiagnostics::phaseName(PushPhase p) {
    static const char* const names[] = {"foreground", "background", "initialOpen", "openedApp", "localTap"};
    return names[static_cast<int>(p)];
}

const char* PushDiagnostics::decisionName(PushDecision d) {
    static const char* const names[] = {"dataOnly",      "emptyContent",  "localAccepted",
                                        "displayFailed", "systemManaged", "opened"};
    return names[static_cast<int>(d)];
}

QString PushDiagnostics::folder() {
    return Paths::join(Paths::appSupportDir(), QStringLiteral("push-diagnostics-v1"));
}

Json PushDiagnostics::buildRecord(PushDecision decision, PushPhase phase, const Json& tapData,
                                  const std::optional<PushMessage>& message, const QDateTime& at) {
    // A given message's data replaces tapData entirely, and title and body come only from the
    // message.
    const Json& data = message ? message->data : tapData;
    const QString title = message && message->title ? *message->title : QString();
    const QString body = message && message->body ? *message->body : QString();
    const std::optional<QString> nid = stringAt(data, "nid");
    Json r = Json::object();
    r["at"] = json::toStd(isoUtc(at));
    r["phase"] = phaseName(phase);
    r["decision"] = decisionName(decision);
    r["hasNotification"] = message ? message->hasNotification : false;
    // Lengths are QString sizes in UTF-16 units, capped at the bound isValidRecord checks: a
    // 12000-unit title records 10000.
    r["titleLength"] = std::min<int64_t>(title.size(), 10000);
    r["bodyLength"] = std::min<int64_t>(body.size(), 10000);
    r["hasVisibleTitle"] = !title.trimmed().isEmpty();
    r["hasVisibleBody"] = !body.trimmed().isEmpty();
    // Data that is not an object counts 0 keys; 150 keys record as 100.
    r["dataKeyCount"] = data.is_object() ? std::min<int64_t>(static_cast<int64_t>(data.size()), 100) : 0;
    r["hasNid"] = nid && !nid->isEmpty();
    r["nidHash"] = digest(nid);
    r["messageIdHash"] = digest(message ? message->messageId : std::nullopt);
    r["senderHash"] = digest(message ? message->senderId : std::nullopt);
    r["sentAt"] = message && message->sentAt && message->sentAt->isValid()
                      ? Json(json::toStd(isoUtc(*message->sentAt)))
                      : Json(nullptr);
    // Clamped into the range isValidRecord accepts: -5 becomes 0.
    r["ttlSeconds"] = message && message->ttlSeconds
                          ? Json(std::clamp<int64_t>(*message->ttlSeconds, 0, 2419200))
                          : Json(nullptr);
    r["traceId"] = matching(stringAt(data, "kvrPushTrace"), lowerUuidPattern());
    r["senderInstance"] = matching(stringAt(data, "kvrPushInstance"), lowerUuidPattern());
    r["origin"] = oneOf(stringAt(data, "kvrPushOrigin"), kOrigins);
    r["senderEnvironment"] = oneOf(stringAt(data, "kvrPushEnvironment"), kEnvironments);
    r["senderVersion"] = matching(stringAt(data, "kvrPushVersion"), versionPattern());
    r["sourceKind"] = oneOf(stringAt(data, "sourceKind"), kSourceKinds);
    // Always "production" here, though isValidRecord also accepts "development".
    r["appEnvironment"] = "production";
    return r;
}

bool PushDiagnostics::isValidRecord(const Json& r) {
    if (!r.is_object()) return false;
    for (const char* k : kKeys)
        if (!r.contains(k)) return false;
    for (const char* k : {"hasNotification", "hasVisibleTitle", "hasVisibleBody", "hasNid"})
        if (!r[k].is_boolean()) return false;
    if (!intIn(r["titleLength"], 0, 10000) || !intIn(r["bodyLength"], 0, 10000) ||
        !intIn(r["dataKeyCount"], 0, 100) ||
        !nullOr(r["ttlSeconds"], [](const Json& v) { return intIn(v, 0, 2419200); }))
        return false;
    if (!isDateText(r["at"]) || !nullOr(r["sentAt"], isDateText)) return false;
    for (const char* k : {"nidHash", "messageIdHash", "senderHash"})
        if (!nullOr(r[k], [](const Json& v) { return textMatching(v, digestPattern()); })) return false;
    for (const char* k : {"traceId", "senderInstance"})
        if (!nullOr(r[k], [](const Json& v) { return textMatching(v, lowerUuidPattern()); })) return false;
    if (!nullOr(r["senderVersion"], [](const Json& v) { return textMatching(v, versionPattern()); }))
        return false;
    return textIn(r["phase"], kPhases) && textIn(r["decision"], kDecisions) &&
           textIn(r["origin"], kOrigins + QStringList{"unknown"}) &&
           textIn(r["senderEnvironment"], kEnvironments + QStringList{"unknown"}) &&
           textIn(r["sourceKind"], kSourceKinds + QStringList{"unknown"}) &&
           textIn(r["appEnvironment"], QStringList{"production", "development"});
}

int64_t PushDiagnostics::nowMicros() {
    // The fake clock has millisecond precision, so its times always end in 000 microseconds.
    if (Clock::isFake()) return Clock::nowMs() * 1000;
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

void PushDiagnostics::record(PushDecision decision, PushPhase phase, Json data,
                             std::optional<PushMessage> message) {
    const int64_t micros = nowMicros();
    // at is cut to milliseconds for the record while micros keeps full precision for the file
    // name: micros 5123456 gives at = 5123 ms.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(micros / 1000, Qt::UTC);
    _pending.push_back({buildRecord(decision, phase, data, message, at), micros});
    // One timer per burst: three record calls in the same turn lead to one flush that writes all
    // three in call order.
    if (_flushQueued) return;
    _flushQueued = true;
    QTimer::singleShot(0, this, [this] { _flush(); });
}

void PushDiagnostics::_flush() {
    // Cleared before draining, so a record call made after this point queues a fresh timer.
    _flushQueued = false;
    while (!_pending.empty()) {
        // _write catches its own failures, so one failed entry does not stop the rest.
        auto [record, micros] = std::move(_pending.front());
        _pending.pop_front();
        _write(record, micros);
    }
}

void PushDiagnostics::_reportFailure() {
    // Only the first failure per instance is logged; later ones are silent.
    if (_failureReported) return;
    _failureReported = true;
    LogA::w(QStringLiteral("[PushDiagnostics] Local history storage unavailable"));
}

void PushDiagnostics::_write(const Json& record, int64_t micros) {
    QElapsedTimer took;
    took.start();
    try {
        const QString dir = folder();
        if (!QDir().mkpath(dir)) throw std::runtime_error("no folder");
        QByteArray random(12, Qt::Uninitialized);
        // 12 random bytes give 24 hex digits, making a name clash between records of the same
        // microsecond unlikely.
        for (char& b : random) b = static_cast<char>(QRandomGenerator::system()->bounded(256));
        const QString base = QStringLiteral("%1-%2").arg(micros).arg(QString::fromLatin1(random.toHex()));
        // The record is written as .tmp and becomes .json only by the rename after a complete
        // write, so a reader of .json files never sees a partial record.
        const QString tmp = Paths::join(dir, base + QStringLiteral(".tmp"));
        const QString final = Paths::join(dir, base + QStringLiteral(".json"));
        QFile f(tmp);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("open");
        const QByteArray bytes = json::dump(record);
        if (f.write(bytes) != bytes.size() || !f.flush()) throw std::runtime_error("write");
        f.close();
        if (!QFile::rename(tmp, final)) {
            QFile::remove(tmp);
            throw std::runtime_error("rename");
        }
        // Pruning after every write keeps the folder within kMaxRecords files and kMaxAgeSeconds
        // of age.
        _prune(dir, micros);
    } catch (const std::exception&) {
        _reportFailure();
        return;
    }
    // A write slower than kWriteBoundMs is reported as a failure even though the file was written.
    if (took.elapsed() > kWriteBoundMs) _reportFailure();
}

QStringList PushDiagnostics::_prune(const QString& dir, int64_t nowMicros) {
    QStringList kept;
    const QFileInfoList entries = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : entries) {
        const QRegularExpressionMatch m = fileNamePattern().match(info.fileName());
        // Files with other names are neither removed nor returned.
        if (!m.hasMatch()) continue;
        bool ok = false;
        const int64_t micros = m.captured(1).toLongLong(&ok);
        const bool tmp = m.captured(2) == QLatin1String("tmp");
        // A file that is too old, or whose time does not fit in 64 bits, is removed whatever its
        // suffix.
        if (!ok || micros < nowMicros - kMaxAgeSeconds * 1000000) {
            QFile::remove(info.filePath());
            continue;
        }
        // A .tmp younger than kTmpGraceSeconds may belong to a write in progress, so it stays but
        // is never returned; an older one is removed.
        if (tmp) {
            if (micros < nowMicros - kTmpGraceSeconds * 1000000) QFile::remove(info.filePath());
            continue;
        }
        kept.push_back(info.filePath());
    }
    // Descending text order: among names with the same number of time digits this is newest first.
    // takeLast then removes the oldest, so 103 kept files lose their 3 oldest.
    std::sort(kept.begin(), kept.end(), std::greater<QString>());
    while (kept.size() > kMaxRecords) QFile::remove(kept.takeLast());
    return kept;
}

QCoro::Task<Json> PushDiagnostics::snapshot() {
    // Writes the queued records on the calling thread first, so every record made before this call
    // can appear in the result.
    _flush();
    // Listing, pruning and reading up to a hundred files is file work: a worker does it, touching
    // nothing but the folder (a write meanwhile renames its file into place whole).
    QCoro::Task<Json> reading = jsonOnWorker([dir = folder(), now = nowMicros()] {
        Json out = Json::array();
        // With no folder yet, the result is an empty array and no folder is created.
        if (!QDir(dir).exists()) return out;
        QStringList files = _prune(dir, now);
        // _prune returns the newest first; reversing gives oldest first.
        std::reverse(files.begin(), files.end());
        for (const QString& path : files) {
            QFile f(path);
            // Files over kMaxFileBytes or that cannot be opened are skipped, but stay on disk
            // until pruned.
            if (f.size() > kMaxFileBytes || !f.open(QIODevice::ReadOnly)) continue;
            const Json r = json::parse(f.readAll());
            if (!isValidRecord(r)) continue;
            Json copy = Json::object();
            for (const char* k : kKeys) copy[k] = r[k];
            out.push_back(std::move(copy));
        }
        return out;
    });
    co_return co_await std::move(reading);
}
