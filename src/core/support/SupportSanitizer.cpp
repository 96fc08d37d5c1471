#include "support/SupportSanitizer.h"

#include <QRegularExpression>
#include <QSet>

#include "automation/IfBase.h"
#include "utils/Json.h"
#include "utils/Redaction.h"

namespace support {

namespace {

constexpr auto kCaseless = QRegularExpression::CaseInsensitiveOption;

const QRegularExpression& rfTextPattern1() {
    static const QRegularExpression re(
        QStringLiteral(R"(\brf(?:_?code)?["']?\s*[:=]\s*["']?(?:0x[0-9a-f]+|\d+)["']?)"), kCaseless);
    return re;
}

const QRegularExpression& rfTextPattern2() {
    static const QRegularExpression re(
        QStringLiteral(R"((["']?(?:rfcode|rf_code|code|c)["']?\s*[:=]\s*)["']?(?:0x[0-9a-f]+|\d+)["']?)"),
        kCaseless);
    return re;
}

bool isCredentialName(const QString& key) { return redaction::isCredentialKey(key); }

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
    static const redaction::Style style{QString::fromLatin1(kRemovedCredential), false, {}};
    text = redaction::redactCredentials(text, style);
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
