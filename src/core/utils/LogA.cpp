/*
 * Keeps the program's log in one process-wide LogState reached through state(): a threshold (Info
 * until configure changes it), the kept entries, the last value logged per key, a console switch
 * and two extra redaction patterns. Every message goes through log(), which checks shouldLog,
 * appends the error and stack on their own lines, redacts the joined text with sanitize, stores it
 * with the current local time and echoes it to stderr while the console is on. sanitize applies
 * the shared credential rules first and runs the log's own patterns only when mayHoldWatched finds
 * a watched key name.
 */
#include "utils/LogA.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <cstdio>
#include <string_view>
#include <vector>

#include "utils/Json.h"
#include "utils/Redaction.h"

namespace {

// With replacement empty, sanitize keeps capture group 1 (the key and its separator) and writes
// the placeholder after it; otherwise the whole match becomes replacement.
struct RedactionRule {
    QRegularExpression re;
    QString replacement;  // empty: group 1 followed by placeholder
    QString placeholder;
};

// Keys whose values the log's own rules look at (long device ids, phone numbers).
const char* const kWatchedKeys[] = {"deviceid", "phone", "ph"};

// ASCII letters, digits and underscore only, so any other character ends the key being scanned.
bool isKeyChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

bool isWatchedKey(std::string_view key) {
    for (const char* w : kWatchedKeys)
        if (key == w) return true;
    return false;
}

// One pass over the text: does any "key:" or "key=" (quoted or not) name a key the log's own rules
// care about? Most lines have none and skip every pattern.
bool mayHoldWatched(const QString& text) {
    // Walks back from each ':' or '=' over blanks, then quotes and backslashes (so escaped JSON
    // such as \"phone\": is seen), then key characters. In "\"ph\": 123" the scan from ':' skips
    // the quote and reads "ph", which matches.
    constexpr qsizetype kLongestKey = 48;
    char key[kLongestKey];
    const QChar* chars = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = chars[i].unicode();
        if (c != ':' && c != '=') continue;
        qsizetype j = i - 1;
        while (j >= 0 && (chars[j] == u' ' || chars[j] == u'\t')) --j;
        while (j >= 0 && (chars[j] == u'"' || chars[j] == u'\\' || chars[j] == u'\'')) --j;
        const qsizetype last = j;
        while (j >= 0 && isKeyChar(chars[j]) && last - j < kLongestKey) --j;
        const qsizetype len = last - j;
        if (len <= 0) continue;
        // A run of 48 key characters stops the backward walk, so key never holds more than 47
        // copied characters.
        if (len >= kLongestKey) return true;  // too long to look at here: the patterns decide
        for (qsizetype k = 0; k < len; ++k) {
            const char16_t kc = chars[j + 1 + k].unicode();
            // Lowers ASCII capitals so "deviceId" compares equal to "deviceid"; isKeyChar already
            // kept every other character out.
            key[k] = static_cast<char>(kc >= 'A' && kc <= 'Z' ? kc + ('a' - 'A') : kc);
        }
        if (isWatchedKey(std::string_view(key, static_cast<size_t>(len)))) return true;
    }
    return false;
}

struct LogState {
    LogLevel threshold = LogLevel::Info;
    QVector<LogM> entries;
    QHash<QString, QString> lastValues;
    bool console = true;
    std::vector<RedactionRule> rules;

    // Both rules keep the key and separator as group 1 and are case-insensitive. The first
    // replaces 6 or more letters, digits or hyphens after deviceId: "deviceId=ab12cd" becomes
    // "deviceId=<REDACTED>". The second replaces 8 to 15 digits, with an optional plus, after
    // phone or ph.
    LogState() {
        auto rule = [&](const QString& pattern, bool caseless, const char* placeholder,
                        bool wholeMatch = false) {
            RedactionRule r;
            r.re = QRegularExpression(pattern, caseless ? QRegularExpression::CaseInsensitiveOption
                                                        : QRegularExpression::NoPatternOption);
            r.re.optimize();
            r.placeholder = QString::fromLatin1(placeholder);
            if (wholeMatch) r.replacement = r.placeholder;
            rules.push_back(std::move(r));
        };
        rule(QStringLiteral(R"(("?\bdeviceId\b"?\s*[:=]\s*)([A-Za-z0-9-]{6,}))"), true, "<REDACTED>");
        rule(QStringLiteral(R"(("?\b(?:phone|ph)\b"?\s*[:=]\s*"?)(\+?\d{8,15}))"), true, "<REDACTED>");
    }
};

// Never destroyed: a line logged while the statics go (an end that skips main's) still finds it.
LogState& state() {
    static LogState* const s = new LogState;
    return *s;
}

const char* levelName(int rank) {
    switch (rank) {
        case 0:
            return "fatal";
        case 1:
            return "error";
        case 2:
            return "warning";
        case 3:
            return "info";
        case 4:
            return "debug";
        case 5:
            return "trace";
        default:
            return "off";
    }
}

}  // namespace

bool LogA::isCredentialKey(QStringView key) { return redaction::isCredentialKey(key); }

QString LogA::sanitize(const QString& text) {
    // Credentials, JSON web tokens and RF codes by the shared rules; device ids and phone numbers by
    // the log's own.
    static const redaction::Style* const style = new redaction::Style{
        QStringLiteral("<REDACTED>"), true, QStringLiteral("<JWT>"), nullptr, QStringLiteral("<RF_CODE>")};
    QString out = redaction::redactCredentials(text, *style);
    // The scan runs on the text after credential redaction; most lines hold no watched key and
    // skip both patterns.
    if (!mayHoldWatched(out)) return out;
    for (const auto& r : state().rules) {
        if (r.replacement.isEmpty()) {
            // "\1" is a back-reference to group 1 in QString::replace, so the matched key stays in
            // place.
            out.replace(r.re, QStringLiteral("\\1") + r.placeholder);
        } else {
            out.replace(r.re, r.replacement);
        }
    }
    return out;
}

bool LogA::shouldLog(LogLevel level) {
    const LogLevel t = state().threshold;
    // Off (rank 7) is checked first because its rank would otherwise pass every level.
    if (t == LogLevel::Off) return false;
    // A message passes when its rank is at most the threshold's: with Info (3), Warning (2) passes
    // and Debug (4) does not.
    return static_cast<int>(t) >= static_cast<int>(level);
}

void LogA::log(LogLevel level, const QString& message, const QString& error, const QString& stack) {
    if (!shouldLog(level)) return;
    QString text = message;
    if (!error.isEmpty()) text += QLatin1Char('\n') + error;
    if (!stack.isEmpty()) text += QLatin1Char('\n') + stack;
    // Redaction runs after joining so a credential in the error or stack is caught as well.
    text = sanitize(text);
    auto& s = state();
    s.entries.push_back(LogM{text, QDateTime::currentDateTime(), static_cast<int>(level)});
    // The 1,001st entry drops the 50 oldest, leaving 951; once full, the count stays between 951
    // and 1,000.
    if (s.entries.size() > 1000) s.entries.remove(0, 50);
    if (s.console) {
        const QByteArray bytes = text.toUtf8();
        std::fprintf(stderr, "[LogA] %d: %s\n", static_cast<int>(level), bytes.constData());
    }
}

void LogA::d(const QString& message) { log(LogLevel::Debug, message, {}, {}); }
void LogA::i(const QString& message, const QString& error) { log(LogLevel::Info, message, error, {}); }
void LogA::w(const QString& message, const QString& error, const QString& stack) {
    log(LogLevel::Warning, message, error, stack);
}
void LogA::e(const QString& message, const QString& error, const QString& stack) {
    log(LogLevel::Error, message, error, stack);
}

// The value is recorded only while Debug passes, so changes made while Debug is off are not
// remembered; the first value seen for a key is always logged.
void LogA::logIfChanged(const QString& key, const QString& value, const QString& message) {
    if (!shouldLog(LogLevel::Debug)) return;
    auto& last = state().lastValues;
    auto it = last.find(key);
    if (it != last.end() && it.value() == value) return;
    last.insert(key, value);
    d(message);
}

void LogA::configure(LogLevel level) { state().threshold = level; }
LogLevel LogA::threshold() { return state().threshold; }

std::optional<LogLevel> LogA::levelFromName(const QString& name) {
    // Trimmed and lowercased first; "warn" and "warning" both give Warning, any other name gives
    // none.
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("off")) return LogLevel::Off;
    if (n == QLatin1String("trace")) return LogLevel::Trace;
    if (n == QLatin1String("debug")) return LogLevel::Debug;
    if (n == QLatin1String("info")) return LogLevel::Info;
    if (n == QLatin1String("warn") || n == QLatin1String("warning")) return LogLevel::Warning;
    if (n == QLatin1String("error")) return LogLevel::Error;
    if (n == QLatin1String("fatal")) return LogLevel::Fatal;
    return std::nullopt;
}

std::optional<LogLevel> LogA::levelFromName() { return levelFromName(QStringLiteral(TAVIK_LOG_LEVEL)); }

QVector<LogM> LogA::getLogs() { return state().entries; }

void LogA::setConsoleEnabled(bool on) { state().console = on; }

// The threshold, console switch and redaction rules are left as they are.
void LogA::clearForTests() {
    state().entries.clear();
    state().lastValues.clear();
}

Json LogM::toMap() const {
    // The stored local time is converted to UTC and written to the millisecond with a trailing Z.
    const QDateTime utc = ts.toUTC();
    QString iso = utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // QDateTime keeps milliseconds only, so the microsecond digits are always zero and left out.
    iso += QLatin1Char('Z');
    Json m = Json::object();
    m["msg"] = json::toStd(msg);
    m["ts"] = json::toStd(iso);
    m["level"] = level;
    return m;
}

// Unlike toMap, the time here stays local and carries no zone; arg(msg, ts) fills %2 and %3.
QString LogM::toString() const {
    return QStringLiteral("{l: %1, msg: %2, ts: %3}")
        .arg(level)
        .arg(msg, ts.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
}
