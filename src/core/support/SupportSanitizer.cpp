#include "support/SupportSanitizer.h"

#include <QRegularExpression>
#include <QSet>

#include "automation/IfBase.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace support {

namespace {

constexpr auto kCaseless = QRegularExpression::CaseInsensitiveOption;

const QRegularExpression& secretKeyPattern() {
    static const QRegularExpression re(
        QStringLiteral("(^|[_-])(password|passwd|pwd|token|authorization|secret|claimcode|claim_code|"
                       "privatekey|private_key|apikey|api_key|access_token|refresh_token|fcmtoken|"
                       "fcm_token|wifi_password)($|[_-])"),
        kCaseless);
    return re;
}

const QRegularExpression& bearerPattern() {
    static const QRegularExpression re(QStringLiteral(R"(\b(?:bearer|basic)\s+[A-Za-z0-9._~+/=-]+)"),
                                       kCaseless);
    return re;
}

// A name, quoted or not (also with JSON escapes), its separator and its value: a quoted text or the
// run up to the next blank, comma or semicolon; a value already removed stays as it is. Whether the name is a
// credential is the shared credential-key rule's decision.
const QRegularExpression& namedValuePattern() {
    static const QRegularExpression re(QStringLiteral(
        R"((?<![A-Za-z0-9_-])(?:\\?["'])?([A-Za-z][A-Za-z0-9_-]*)(?:\\?["'])?\s*[:=]\s*)"
        R"((?!\\?["']?\[removed )(\\"(?:[^\\]|\\[^"])*\\"|"(?:[^"\\]|\\.)*"|'[^']*'|[^\s,;]+)?)"));
    return re;
}

const QRegularExpression& rfTextPattern1() {
    static const QRegularExpression re(
        QStringLiteral(R"(\brf(?:_?code)?\s*[:=]\s*["']?(?:0x[0-9a-f]+|\d+)["']?)"), kCaseless);
    return re;
}

const QRegularExpression& rfTextPattern2() {
    static const QRegularExpression re(
        QStringLiteral(R"((["']?(?:rfcode|rf_code|code|c)["']?\s*[:=]\s*)["']?(?:0x[0-9a-f]+|\d+)["']?)"),
        kCaseless);
    return re;
}

bool isCredentialName(const QString& key) {
    QString k = key;
    static const QRegularExpression blanks(QStringLiteral(R"(\s+)"));
    k.replace(blanks, QStringLiteral("_"));
    return secretKeyPattern().match(k).hasMatch() || LogA::isCredentialKey(k);
}

QString replaceNamedCredentials(const QString& text) {
    const QRegularExpression& re = namedValuePattern();
    QString out;
    qsizetype from = 0;  // copied up to here
    qsizetype at = 0;
    while (at < text.size()) {
        const QRegularExpressionMatch m = re.match(text, at);
        if (!m.hasMatch()) break;
        if (isCredentialName(m.captured(1)) && m.capturedLength(2) > 0) {
            out += QStringView(text).mid(from, m.capturedStart(0) - from);
            out += QLatin1String(kRemovedCredential);
            from = at = m.capturedEnd(0);
        } else {
            // Only the name and separator are passed: the value may itself hold "name=value" pairs.
            at = m.capturedStart(2) >= 0 ? m.capturedStart(2) : m.capturedEnd(0);
            if (at <= m.capturedStart(0)) at = m.capturedStart(0) + 1;
        }
    }
    if (from == 0) return text;
    out += QStringView(text).mid(from);
    return out;
}

bool mayHoldPattern(const QString& text) {
    for (const QChar c : text)
        if (c == u':' || c == u'=' || c == u' ' || c == u'\t') return true;
    return false;
}

QString textOf(const Json& v) {
    if (v.is_string()) return json::toQString(v.get<std::string>());
    if (v.is_null()) return {};
    try {
        return json::toQString(json::dumpStrict(v));
    } catch (const std::exception&) {
        return {};
    }
}

// The first entry whose compact key is one of `keys`.
const Json* firstEntry(const Json& object, std::initializer_list<const char*> keys) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString k = compactKey(json::toQString(it.key()));
        for (const char* want : keys)
            if (k == QLatin1String(want)) return &it.value();
    }
    return nullptr;
}

bool isSecurityCodeKey(const QString& compact) {
    return compact == QLatin1String("c") || compact == QLatin1String("code") ||
           compact == QLatin1String("rfcode") || compact == QLatin1String("securitycode");
}
bool isSecuritySensorCollectionKey(const QString& compact) {
    return compact == QLatin1String("sss") || compact == QLatin1String("sssensors") ||
           compact == QLatin1String("securitysensors") || compact == QLatin1String("securitysystemsensors");
}
bool isRfCodeCollectionKey(const QString& compact) {
    return compact == QLatin1String("rfs") || compact == QLatin1String("rfcodes") ||
           compact == QLatin1String("radiofrequencycodes");
}

// A pushed "NotifyRFCode" packet: its raw code is no text, so only its shape gives it away.
bool isRfCodePacket(const Json& object) {
    for (const char* key : {"method", "type"}) {
        const auto it = object.find(key);
        if (it != object.end() && it->is_string() && it->get_ref<const std::string&>() == "NotifyRFCode")
            return true;
    }
    return false;
}

}  // namespace

QString compactKey(QStringView key) {
    QString out;
    out.reserve(key.size());
    for (const QChar ch : key) {
        char16_t c = ch.unicode();
        if (c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c + ('a' - 'A'));
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out.append(QChar(c));
    }
    return out;
}

bool isRfIfttCondition(const Json& value) {
    if (!value.is_object()) return false;
    const Json* kind = firstEntry(value, {"t", "type"});
    if (!kind) return false;
    return isRfConditionKind(*kind) || compactKey(textOf(*kind)) == QLatin1String("rftrigger");
}

bool isRfSecurityEntry(const Json& value) {
    if (!value.is_object()) return false;
    const Json* kind = firstEntry(value, {"t", "type", "sensortype"});
    if (!kind) return false;
    std::optional<int64_t> n;
    if (kind->is_number())
        n = json::truncIntValue(*kind);
    else if (kind->is_string())
        n = json::lenientIntValue(*kind);
    if (n && (*n == 1 || *n == 10)) return true;
    const QString c = compactKey(textOf(*kind));
    return c == QLatin1String("rf") || c == QLatin1String("wirelessrf") ||
           c == QLatin1String("wirelessrfsensor") || c == QLatin1String("rfremote");
}

QString sanitizeText(const QString& input) {
    QString text = input;
    const QString lead = input.trimmed();
    if (!lead.isEmpty() && (lead.front() == u'{' || lead.front() == u'[')) {
        try {
            const Json decoded = json::parseOrThrow(json::toStd(input));
            if (decoded.is_object() || decoded.is_array())
                text = json::toQString(json::dumpStrict(sanitizeValue(decoded)));
        } catch (const std::exception&) {
            // Not JSON: the text patterns alone.
        }
    }
    if (!mayHoldPattern(text)) return text;
    text.replace(bearerPattern(), QLatin1String(kRemovedCredential));
    text = replaceNamedCredentials(text);
    text.replace(rfTextPattern1(), QLatin1String(kRemovedRfCode));
    text.replace(rfTextPattern2(), QStringLiteral("\\1") + QLatin1String(kRemovedRfCode));
    return text;
}

Json sanitizeValue(const Json& value, const std::optional<QString>& key, bool omitSecurityCode,
                   bool rfCodeCollection, bool securitySensorCollection) {
    if (key && isCredentialName(*key)) return Json(kRemovedCredential);
    if (value.is_object()) {
        const bool rfCondition = isRfIfttCondition(value);
        const bool omitHere = omitSecurityCode || isRfCodePacket(value);
        Json out = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it) {
            const QString k = json::toQString(it.key());
            const QString c = compactKey(k);
            if ((omitHere || rfCondition) && isSecurityCodeKey(c)) continue;
            out[it.key()] = sanitizeValue(it.value(), k, omitHere, isRfCodeCollectionKey(c),
                                          isSecuritySensorCollectionKey(c));
        }
        return out;
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const Json& element : value) {
            const bool omit = omitSecurityCode || rfCodeCollection ||
                              (securitySensorCollection && isRfSecurityEntry(element));
            out.push_back(sanitizeValue(element, std::nullopt, omit));
        }
        return out;
    }
    if (value.is_string()) return json::toStd(sanitizeText(json::toQString(value.get<std::string>())));
    return value;
}

}  // namespace support
