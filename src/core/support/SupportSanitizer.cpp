#include "support/SupportSanitizer.h"

#include <QSet>
#include <limits>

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

// The objects a value stands in, innermost first: each with the key it stands under (none in a list)
// and the key of the list it stands in. What codeRole reads of an object is gathered once, when a code
// in it or under it first needs it, and the role of each kind of code in it is found once.
struct Frame {
    const Json* object;
    const std::optional<QString>* key;
    const QString* list;  // none when it stands in no list
    const Frame* up;
    // In no other object: the text before it in the lists it stands in, as redaction::codeContext cuts it.
    QString before;
    mutable std::optional<redaction::CodeObject> whole;
    mutable std::optional<redaction::CodeObject> outer;
    mutable std::optional<redaction::CodeRole> roles[3];  // of a "code", a "c" and the other RF keys
};

// Where a value stands: the object around it, the key of the list it stands in (for lists in lists, of
// the outermost one), and, in lists in no object, the text before it as codeContext cuts it, to which
// the value's own text is added.
struct Where {
    const Frame* up = nullptr;
    const QString* list = nullptr;
    QString* words = nullptr;
};

// A text, number, true or false as the text redaction reads it after its key; nothing for the rest.
QString memberText(const Json& v) {
    if (v.is_string()) return json::toQString(v.get_ref<const std::string&>());
    if (v.is_number() || v.is_boolean()) return textOf(v);
    return {};
}

const redaction::CodeObject& wholeOf(const Frame& frame) {
    if (!frame.whole) {
        redaction::CodeObject object;
        if (*frame.key) object.owner = **frame.key;
        if (frame.list) object.list = *frame.list;
        for (auto it = frame.object->begin(); it != frame.object->end(); ++it)
            object.members.push_back({json::toQString(it.key()), memberText(it.value())});
        frame.whole = std::move(object);
    }
    return *frame.whole;
}

// What the code under `key` is, from where it stands, described as the text redaction describes it, so
// both give the same answer.
redaction::CodeRole roleOf(const QString& key, const Frame& frame) {
    const bool code = redaction::isCodeKey(key);
    std::optional<redaction::CodeRole>& known =
        frame.roles[code                                                        ? 0
                    : key.compare(QLatin1String("c"), Qt::CaseInsensitive) == 0 ? 1
                                                                                : 2];
    if (known) return *known;
    redaction::CodePlace place;
    place.key = key;
    place.objects.push_back(wholeOf(frame));
    const Frame* outer = &frame;
    for (const Frame* f = frame.up; f && std::ssize(place.objects) < redaction::kCodeDepth; f = f->up) {
        if (!f->outer) f->outer = redaction::outerPart(wholeOf(*f));
        place.objects.push_back(*f->outer);
        outer = f;
    }
    if (!outer->up) place.textBefore = outer->before;
    known = redaction::codeRole(place);
    return *known;
}

// The sanitized copy; `fromText`: the value was decoded from a text, whose RF codes the text rules
// would have removed (numbers under "rf", "rfcode", "rf_code", "code" and "c").
Json sanitize(const Json& value, const std::optional<QString>& key, bool omitSecurityCode,
              bool rfCodeCollection, bool securitySensorCollection, bool fromText, const Where& where);

Json sanitizeObject(const Json& value, const std::optional<QString>& key, bool omitSecurityCode,
                    bool fromText, const Where& where) {
    const bool rfCondition = isRfIfttCondition(value);
    const bool omitHere = omitSecurityCode || isRfCodePacket(value);
    const Frame here{&value, &key, where.list, where.up, where.words ? *where.words : QString(), {}, {}, {}};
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
            const redaction::CodeRole role = roleOf(k, here);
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
                                 isSecuritySensorCollectionKey(c), fromText, Where{&here, nullptr, nullptr});
    }
    return out;
}

Json sanitize(const Json& value, const std::optional<QString>& key, bool omitSecurityCode,
              bool rfCodeCollection, bool securitySensorCollection, bool fromText, const Where& where) {
    if (key && isCredentialName(*key)) return Json(kRemovedCredential);
    if (value.is_array()) {
        const QString list = key ? *key : where.list ? *where.list : QString();
        QString ownWords;
        QString* words = where.up ? nullptr : where.words ? where.words : &ownWords;
        Json out = Json::array();
        for (const Json& element : value) {
            const bool omit = omitSecurityCode || rfCodeCollection ||
                              (securitySensorCollection && isRfSecurityEntry(element));
            out.push_back(
                sanitize(element, std::nullopt, omit, false, false, fromText, Where{where.up, &list, words}));
        }
        return out;
    }
    Json out = value.is_object() ? sanitizeObject(value, key, omitSecurityCode, fromText, where)
               : value.is_string()
                   ? Json(json::toStd(sanitizeText(json::toQString(value.get<std::string>()))))
                   : value;
    // In lists in no object, what a later object's codes read before them grows by this value.
    if (where.words)
        *where.words = redaction::codeContext(*where.words + QLatin1Char(',') + json::dumpText(value));
    return out;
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
        // Within the depth a peer's JSON may have, which is safe to walk and dump recursively; deeper
        // text goes to the text rules like any other.
        const QByteArray bytes = input.toUtf8();
        const Json decoded =
            json::parsePeerJson(bytes, json::kPeerMaxDepth, std::numeric_limits<qsizetype>::max()).value;
        // A JSON text is sanitized as JSON and stays JSON: its texts were sanitized one by one.
        if (decoded.is_object() || decoded.is_array()) {
            try {
                return json::toQString(
                    json::dumpStrict(sanitize(decoded, std::nullopt, false, false, false, true, Where{})));
            } catch (const std::exception&) {
                // Not encodable: the text rules alone.
            }
        }
    }
    static const redaction::Style style{
        QString::fromLatin1(kRemovedCredential), false, {}, nullptr, QString::fromLatin1(kRemovedRfCode)};
    return redaction::redactCredentials(input, style);
}

Json sanitizeValue(const Json& value, const std::optional<QString>& key, bool omitSecurityCode,
                   bool rfCodeCollection, bool securitySensorCollection) {
    return sanitize(value, key, omitSecurityCode, rfCodeCollection, securitySensorCollection, false, Where{});
}

}  // namespace support
