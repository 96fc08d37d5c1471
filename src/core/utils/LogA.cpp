#include "utils/LogA.h"

#include "utils/Json.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <cstdio>
#include <vector>

namespace {

struct RedactionRule {
    QRegularExpression re;
    QString replacement;      // empty: group 1 followed by placeholder
    QString placeholder;
    QString hint;             // cheap case-insensitive substring that must appear for a match
    Qt::CaseSensitivity hintCase = Qt::CaseInsensitive;
};

struct LogState {
    LogLevel threshold = LogLevel::Info;
    QVector<LogM> entries;
    QHash<QString, QString> lastValues;
    bool console = true;
    std::vector<RedactionRule> rules;

    LogState() {
        const auto ci = QRegularExpression::CaseInsensitiveOption;
        auto rule = [&](const char* pattern, bool caseless, const char* placeholder, const char* hint,
                        bool wholeMatch = false) {
            RedactionRule r;
            r.re = QRegularExpression(QString::fromLatin1(pattern),
                                      caseless ? ci : QRegularExpression::NoPatternOption);
            r.re.optimize();
            r.placeholder = QString::fromLatin1(placeholder);
            if (wholeMatch) r.replacement = r.placeholder;
            r.hint = QString::fromLatin1(hint);
            r.hintCase = caseless ? Qt::CaseInsensitive : Qt::CaseSensitive;
            rules.push_back(std::move(r));
        };
        rule(R"(\beyJ[a-zA-Z0-9_-]+\.[a-zA-Z0-9_-]+\.[a-zA-Z0-9_-]+\b)", false, "<JWT>", "eyJ", true);
        rule(R"(("?\btoken\b"?\s*[:=]\s*)([A-Za-z0-9._-]{10,}))", true, "<REDACTED>", "token");
        rule(R"(("?\bfcmToken\b"?\s*[:=]\s*)([^,\s]+))", true, "<REDACTED>", "fcmToken");
        rule(R"(("?\bauthorization\b"?\s*[:=]\s*)([^,\s]+))", true, "<REDACTED>", "authorization");
        rule(R"(("?\brefreshToken\b"?\s*[:=]\s*)([A-Za-z0-9._-]{10,}))", true, "<REDACTED>", "refreshToken");
        rule(R"(("?\bdeviceId\b"?\s*[:=]\s*)([A-Za-z0-9-]{6,}))", true, "<REDACTED>", "deviceId");
        rule(R"(("?\bphone\b"?\s*[:=]\s*)(\+?\d{8,15}))", true, "<REDACTED>", "phone");
        rule(R"((\brf(?:_?code)?\s*[:=]\s*)["']?(?:0x[0-9a-f]+|\d+)["']?)", true, "<RF_CODE>", "rf");
        // Secrets under well-known keys, whatever their length: passwords, signatures, Wi-Fi and
        // MQTT passwords, local tokens and short tokens the length rule above lets through.
        rule(R"(("?\b(?:password|pass|pwd|secret|sig|wp|mqp|lt|token)\b"?\s*[:=]\s*)("[^"]*"|'[^']*'|[^,\s&"'}\]]+))",
             true, "<REDACTED>", "");
    }
};

LogState& state() {
    static LogState s;
    return s;
}

const char* levelName(int rank) {
    switch (rank) {
        case 0: return "fatal";
        case 1: return "error";
        case 2: return "warning";
        case 3: return "info";
        case 4: return "debug";
        case 5: return "trace";
        default: return "off";
    }
}

}  // namespace

QString LogA::sanitize(const QString& text) {
    QString out = text;
    for (const auto& r : state().rules) {
        if (!r.hint.isEmpty() && !out.contains(r.hint, r.hintCase)) continue;
        if (r.replacement.isEmpty()) {
            out.replace(r.re, QStringLiteral("\\1") + r.placeholder);
        } else {
            out.replace(r.re, r.replacement);
        }
    }
    return out;
}

bool LogA::shouldLog(LogLevel level) {
    const LogLevel t = state().threshold;
    if (t == LogLevel::Off) return false;
    return static_cast<int>(t) >= static_cast<int>(level);
}

void LogA::log(LogLevel level, const QString& message, const QString& error, const QString& stack) {
    if (!shouldLog(level)) return;
    QString text = message;
    if (!error.isEmpty()) text += QLatin1Char('\n') + error;
    if (!stack.isEmpty()) text += QLatin1Char('\n') + stack;
    text = sanitize(text);
    auto& s = state();
    s.entries.push_back(LogM{text, QDateTime::currentDateTime(), static_cast<int>(level)});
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

void LogA::clearForTests() {
    state().entries.clear();
    state().lastValues.clear();
}

Json LogM::toMap() const {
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

QString LogM::toString() const {
    return QStringLiteral("{l: %1, msg: %2, ts: %3}")
        .arg(level)
        .arg(msg, ts.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
}
