#include "support/SupportSanitizer.h"

#include <QSet>

#include "automation/IfBase.h"
#include "utils/Json.h"
#include "utils/Redaction.h"

namespace support {

namespace {

bool isCredentialName(const QString& key) { return redaction::isCredentialKey(key); }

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

// What the text patterns read as an RF code: a whole number that is not negative, or a text of
// decimal digits or of "0x" and hexadecimal digits.
bool isNumericCode(const Json& v) {
    if (v.is_number_unsigned()) return true;
    if (v.is_number_integer()) return v.get<int64_t>() >= 0;
    if (!v.is_string()) return false;
    const std::string& t = v.get_ref<const std::string&>();
    size_t i = 0;
    bool hex = t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
    if (hex) i = 2;
    if (i >= t.size()) return false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        const bool digit = c >= '0' && c <= '9';
        if (!digit && !(hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))) return false;
    }
    return true;
}

bool isRfTextKey(const QString& key) {
    const QString k = key.toLower();
    return k == QLatin1String("rf") || k == QLatin1String("rfcode") || k == QLatin1String("rf_code") ||
           k == QLatin1String("code") || k == QLatin1String("c");
}

// The objects a value stands in, innermost first: each with the key it stands under (none in a list).
struct Frame {
    const Json* object;
    const std::optional<QString>* key;
    const Frame* up;
};

// A text, number, true or false as the text redaction reads it after its key; nothing for the rest.
QString memberText(const Json& v) {
    if (v.is_string()) return json::toQString(v.get_ref<const std::string&>());
    if (v.is_number() || v.is_boolean()) return textOf(v);
    return {};
}

// Where a code stands, described as the text redaction describes it, so both give the same answer.
redaction::CodePlace placeOf(const QString& key, const Frame& frame) {
    redaction::CodePlace place;
    place.key = key;
    for (const Frame* f = &frame; f; f = f->up) {
        redaction::CodeObject object;
        if (*f->key) object.owner = **f->key;
        for (auto it = f->object->begin(); it != f->object->end(); ++it)
            object.members.push_back({json::toQString(it.key()), memberText(it.value())});
        place.objects.push_back(std::move(object));
    }
    return place;
}

// The sanitized copy; `fromText`: the value was decoded from a text, whose RF codes the text rules
// would have removed (numbers under "rf", "rfcode", "rf_code", "code" and "c"). `up`: the objects the
// value stands in.
Json sanitize(const Json& value, const std::optional<QString>& key, bool omitSecurityCode,
              bool rfCodeCollection, bool securitySensorCollection, bool fromText, const Frame* up);

Json sanitizeObject(const Json& value, const std::optional<QString>& key, bool omitSecurityCode,
                    bool fromText, const Frame* up) {
    const bool rfCondition = isRfIfttCondition(value);
    const bool omitHere = omitSecurityCode || isRfCodePacket(value);
    const Frame here{&value, &key, up};
    Json out = Json::object();
    for (auto it = value.begin(); it != value.end(); ++it) {
        const QString k = json::toQString(it.key());
        const QString c = compactKey(k);
        if ((omitHere || rfCondition) && isSecurityCodeKey(c)) continue;
        const bool code = redaction::isCodeKey(k);
        const bool rfCode = fromText && isRfTextKey(k) && isNumericCode(it.value());
        if (code || rfCode) {
            // The same rule as in texts: a code for signing in is a credential, a module's code stays,
            // and a raw RF code decoded from a text goes.
            const redaction::CodeRole role = redaction::codeRole(placeOf(k, here));
            if (role == redaction::CodeRole::secret && code) {
                out[it.key()] = kRemovedCredential;
                continue;
            }
            if (role == redaction::CodeRole::rf && rfCode) {
                out[it.key()] = kRemovedRfCode;
                continue;
            }
        }
        out[it.key()] = sanitize(it.value(), k, omitHere, isRfCodeCollectionKey(c),
                                 isSecuritySensorCollectionKey(c), fromText, &here);
    }
    return out;
}

Json sanitize(const Json& value, const std::optional<QString>& key, bool omitSecurityCode,
              bool rfCodeCollection, bool securitySensorCollection, bool fromText, const Frame* up) {
    if (key && isCredentialName(*key)) return Json(kRemovedCredential);
    if (value.is_object()) return sanitizeObject(value, key, omitSecurityCode, fromText, up);
    if (value.is_array()) {
        Json out = Json::array();
        for (const Json& element : value) {
            const bool omit = omitSecurityCode || rfCodeCollection ||
                              (securitySensorCollection && isRfSecurityEntry(element));
            out.push_back(sanitize(element, std::nullopt, omit, false, false, fromText, up));
        }
        return out;
    }
    if (value.is_string()) return json::toStd(sanitizeText(json::toQString(value.get<std::string>())));
    return value;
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
    const QString lead = input.trimmed();
    if (!lead.isEmpty() && (lead.front() == u'{' || lead.front() == u'[')) {
        try {
            const Json decoded = json::parseOrThrow(json::toStd(input));
            // A JSON text is sanitized as JSON and stays JSON: its texts were sanitized one by one.
            if (decoded.is_object() || decoded.is_array())
                return json::toQString(
                    json::dumpStrict(sanitize(decoded, std::nullopt, false, false, false, true, nullptr)));
        } catch (const std::exception&) {
            // Not JSON: the text rules alone.
        }
    }
    static const redaction::Style style{
        QString::fromLatin1(kRemovedCredential), false, {}, nullptr, QString::fromLatin1(kRemovedRfCode)};
    return redaction::redactCredentials(input, style);
}

Json sanitizeValue(const Json& value, const std::optional<QString>& key, bool omitSecurityCode,
                   bool rfCodeCollection, bool securitySensorCollection) {
    return sanitize(value, key, omitSecurityCode, rfCodeCollection, securitySensorCollection, false, nullptr);
}

}  // namespace support
