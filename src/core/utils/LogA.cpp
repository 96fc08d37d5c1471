#include "utils/LogA.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <cstdio>
#include <string_view>
#include <vector>

#include "utils/Json.h"

namespace {

struct RedactionRule {
    QRegularExpression re;
    QString replacement;  // empty: group 1 followed by placeholder
    QString placeholder;
};

// Key names whose values are secrets whatever their length: any name holding one of these words
// ("wifi_password", "localAuthToken", "tokenm") and the short keys modules use for passwords,
// local tokens and token signatures.
const char* const kSecretWords[] = {"pass", "pwd", "secret", "token", "authorization"};
const char* const kSecretKeys[] = {"wp", "mqp", "lt", "ar", "sig"};
// Keys whose values other rules look at (long device ids, phone numbers, radio codes).
const char* const kWatchedKeys[] = {"deviceid", "phone", "ph", "rf", "rfcode", "rf_code"};

bool isKeyChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

// Whether the ASCII word (lower case when caseless) starts at text[at].
bool wordAt(const QChar* text, qsizetype size, qsizetype at, std::string_view word, bool caseless) {
    if (size - at < static_cast<qsizetype>(word.size())) return false;
    for (size_t k = 0; k < word.size(); ++k) {
        char16_t c = text[at + static_cast<qsizetype>(k)].unicode();
        if (caseless && c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c + ('a' - 'A'));
        if (c != static_cast<unsigned char>(word[k])) return false;
    }
    return true;
}

const char* const kCredentialNames[] = {
    "password", "passwd", "pwd", "pass", "psk",   "secret",    "token",      "tokenm", "mqp",
    "wp",       "lt",     "ar",  "sig",  "claim", "claimcode", "privatekey", "apikey", "authorization"};
const char* const kCredentialEndings[] = {"token", "password", "secret"};

bool isCompactCredential(std::string_view compact) {
    for (const char* w : kCredentialNames)
        if (compact == w) return true;
    for (const char* w : kCredentialEndings)
        if (compact.ends_with(w)) return true;
    return false;
}

// The key is given lower-cased and ASCII.
bool isRedactedKey(std::string_view key) {
    std::string compact;
    for (const char c : key)
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) compact.push_back(c);
    if (isCompactCredential(compact)) return true;
    for (const char* w : kSecretWords)
        if (key.find(w) != std::string_view::npos) return true;
    for (const char* w : kSecretKeys)
        if (key == w) return true;
    for (const char* w : kWatchedKeys)
        if (key == w) return true;
    return false;
}

// One pass over the text: does any "key:" or "key=" (quoted or not) name a key the rules care
// about, or does a token form appear? Most lines have none and skip every pattern.
bool mayHoldSecret(const QString& text) {
    constexpr qsizetype kLongestKey = 48;
    char key[kLongestKey];
    const QChar* chars = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = chars[i].unicode();
        if (c == 'e' && wordAt(chars, n, i, "eyJ", false)) return true;
        if ((c == 'b' || c == 'B') && wordAt(chars, n, i, "bearer", true)) return true;
        if (c != ':' && c != '=') continue;
        qsizetype j = i - 1;
        while (j >= 0 && (chars[j] == u' ' || chars[j] == u'\t')) --j;
        while (j >= 0 && (chars[j] == u'"' || chars[j] == u'\\' || chars[j] == u'\'')) --j;
        const qsizetype last = j;
        while (j >= 0 && isKeyChar(chars[j]) && last - j < kLongestKey) --j;
        const qsizetype len = last - j;
        if (len <= 0) continue;
        if (len >= kLongestKey) return true;  // too long to look at here: the patterns decide
        for (qsizetype k = 0; k < len; ++k) {
            const char16_t kc = chars[j + 1 + k].unicode();
            key[k] = static_cast<char>(kc >= 'A' && kc <= 'Z' ? kc + ('a' - 'A') : kc);
        }
        if (isRedactedKey(std::string_view(key, static_cast<size_t>(len)))) return true;
    }
    return false;
}

struct LogState {
    LogLevel threshold = LogLevel::Info;
    QVector<LogM> entries;
    QHash<QString, QString> lastValues;
    bool console = true;
    std::vector<RedactionRule> rules;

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
        const QString secretKey = QStringLiteral(
            R"((?:\w*(?:pass|pwd|secret|token|authorization)\w*|wp|mqp|lt|ar|sig|psk|claim(?:_?code)?|private_?key|api_?key))");
        rule(QStringLiteral(R"(\beyJ[a-zA-Z0-9_-]+\.[a-zA-Z0-9_-]+\.[a-zA-Z0-9_-]+\b)"), false, "<JWT>",
             true);
        rule(QStringLiteral(R"((\bBearer\s+)[A-Za-z0-9._~+/=-]+)"), true, "<REDACTED>");
        // Query parameters end at the next parameter or white space.
        rule(QStringLiteral(R"(([?&]%1=)[^&\s#"']*)").arg(secretKey), true, "<REDACTED>");
        // Elsewhere, under a known key (JSON-quoted, escaped inside a JSON string, or bare as in the
        // text form of a map): a quoted value, or a bare value with its spaces up to the next
        // separator.
        rule(QStringLiteral(R"(((?<![?&\w])(?:\\?["'])?%1(?:\\?["'])?\s*[:=]\s*))"
                            R"((\\"(?:[^\\]|\\[^"])*\\"|"(?:[^"\\]|\\.)*"|'[^']*'|)"
                            R"([^,;&}\]\r\n"'\s](?:[^,;&}\]\r\n"'\\]*[^,;&}\]\r\n"'\\\s])?))")
                 .arg(secretKey),
             true, "<REDACTED>");
        rule(QStringLiteral(R"(("?\bdeviceId\b"?\s*[:=]\s*)([A-Za-z0-9-]{6,}))"), true, "<REDACTED>");
        rule(QStringLiteral(R"(("?\b(?:phone|ph)\b"?\s*[:=]\s*"?)(\+?\d{8,15}))"), true, "<REDACTED>");
        rule(QStringLiteral(R"((\brf(?:_?code)?\s*[:=]\s*)["']?(?:0x[0-9a-f]+|\d+)["']?)"), true,
             "<RF_CODE>");
    }
};

LogState& state() {
    static LogState s;
    return s;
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

bool LogA::isCredentialKey(QStringView key) {
    std::string compact;
    compact.reserve(static_cast<size_t>(key.size()));
    for (const QChar ch : key) {
        char16_t c = ch.unicode();
        if (c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c + ('a' - 'A'));
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) compact.push_back(static_cast<char>(c));
    }
    return isCompactCredential(compact);
}

QString LogA::sanitize(const QString& text) {
    if (!mayHoldSecret(text)) return text;
    QString out = text;
    for (const auto& r : state().rules) {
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
