/*
 * Bridges Qt strings and bytes with nlohmann JSON values, and reads typed record fields with
 * strict, truncating or lenient rules. Plain parsing reports malformed input as a discarded value
 * instead of throwing, while parseOrThrow and dumpStrict let the library's exceptions out. The
 * field readers share one lookup that treats a null member like a missing one, and they throw
 * JsonTypeError when the kind is wrong. JSON from peers is first checked for size, then goes
 * through a SAX builder that stops at a depth limit. Its failures are described and cut to a
 * bounded length for logging.
 */
#include "utils/Json.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>

#include "utils/LogA.h"

namespace json {

QString toQString(const std::string& s) {
    // Passes the size explicitly, so embedded NUL bytes are kept.
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
std::string toStd(const QString& s) { return s.toStdString(); }

Json parse(const QByteArray& bytes) {
    // No callback and exceptions off: malformed input yields a value whose is_discarded() is true.
    return Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
}
Json parse(const QString& text) { return parse(text.toUtf8()); }
Json parse(QByteArrayView bytes) { return Json::parse(bytes.begin(), bytes.end(), nullptr, false); }
// Lets nlohmann::json::parse_error out on malformed input.
Json parseOrThrow(const std::string& text) { return Json::parse(text.data(), text.data() + text.size()); }

QByteArray dump(const Json& value) {
    // Compact output; invalid UTF-8 inside strings is replaced with U+FFFD instead of throwing,
    // unlike dumpStrict.
    const std::string s = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}
QString dumpText(const Json& value) { return QString::fromUtf8(dump(value)); }
std::string dumpStrict(const Json& value) { return value.dump(); }

// A readable form with keys and string values unquoted. Example: {"a":"x","b":[1,2]} becomes {a:
// x, b: [1, 2]}.
QString toLogText(const Json& value) {
    if (value.is_object()) {
        QString out = QStringLiteral("{");
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) out += QStringLiteral(", ");
            first = false;
            out += toQString(it.key()) + QStringLiteral(": ") + toLogText(it.value());
        }
        return out + QStringLiteral("}");
    }
    if (value.is_array()) {
        QString out = QStringLiteral("[");
        bool first = true;
        for (const auto& v : value) {
            if (!first) out += QStringLiteral(", ");
            first = false;
            out += toLogText(v);
        }
        return out + QStringLiteral("]");
    }
    if (value.is_string()) return toQString(value.get_ref<const std::string&>());
    // Numbers, booleans and null use their JSON text.
    return toQString(value.dump());
}

namespace {
// A record's fields are looked up one after another by short names: the length is measured once and
// compared before the bytes, instead of a full text comparison against every member.
const Json* field(const Json& obj, const char* key) {
    if (!obj.is_object()) return nullptr;
    const std::string_view name(key);
    for (const auto& [k, v] : obj.get_ref<const Json::object_t&>()) {
        // Compares the length first and the bytes only when the lengths match; the first member
        // with this name decides.
        if (k.size() != name.size() || std::memcmp(k.data(), name.data(), name.size()) != 0) continue;
        // A member holding null counts as absent, so every reader below returns nullopt for it.
        return v.is_null() ? nullptr : &v;
    }
    return nullptr;
}
[[noreturn]] void wrongKind(const char* key, const char* want, const Json& v) {
    throw JsonTypeError(std::string("field \"") + key + "\" expects " + want + ", got " + v.type_name());
}
std::optional<int64_t> fromDouble(double d) {
    // NaN and infinities give no integer.
    if (!std::isfinite(d)) return std::nullopt;
    // Truncates toward zero: 2.9 gives 2, -2.9 gives -2.
    const double t = std::trunc(d);
    if (t < static_cast<double>(std::numeric_limits<int64_t>::min()) ||
        t >= static_cast<double>(std::numeric_limits<int64_t>::max()))
        return std::nullopt;
    return static_cast<int64_t>(t);
}
std::optional<int64_t> intOf(const Json& v) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        // An unsigned value above the int64 maximum gives nullopt rather than wrapping to a
        // negative number.
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    return v.get<int64_t>();
}
}  // namespace

std::optional<QString> text(const Json& obj, const char* key) {
    const Json* v = field(obj, key);
    if (!v) return std::nullopt;
    // A present member of another kind throws JsonTypeError; only absence or null gives nullopt.
    if (!v->is_string()) wrongKind(key, "text", *v);
    return toQString(v->get_ref<const std::string&>());
}

std::optional<int64_t> strictInt(const Json& obj, const char* key) {
    const Json* v = field(obj, key);
    if (!v) return std::nullopt;
    // A float such as 3.0 throws here, although truncInt would accept it.
    if (!v->is_number_integer()) wrongKind(key, "an integer", *v);
    return intOf(*v);
}

std::optional<int64_t> truncIntValue(const Json& v) {
    if (v.is_null()) return std::nullopt;
    if (v.is_number_integer()) return intOf(v);
    if (v.is_number_float()) return fromDouble(v.get<double>());
    // Strings, booleans, arrays and objects throw.
    throw JsonTypeError(std::string("expected a number, got ") + v.type_name());
}

std::optional<int64_t> truncInt(const Json& obj, const char* key) {
    const Json* v = field(obj, key);
    if (!v) return std::nullopt;
    if (!v->is_number()) wrongKind(key, "a number", *v);
    return truncIntValue(*v);
}

std::optional<int64_t> lenientIntValue(const Json& v) {
    if (v.is_null()) return std::nullopt;
    if (v.is_number()) return truncIntValue(v);
    if (v.is_string()) {
        bool ok = false;
        // Base 10 after trimming, so " 42 " gives 42, while "4.5" or "0x10" gives nullopt.
        const qlonglong n = toQString(v.get_ref<const std::string&>()).trimmed().toLongLong(&ok, 10);
        if (!ok) return std::nullopt;
        return static_cast<int64_t>(n);
    }
    // Booleans, arrays and objects throw JsonTypeError.
    throw JsonTypeError(std::string("expected an integer, got ") + v.type_name());
}

std::optional<int64_t> lenientInt(const Json& obj, const char* key) {
    const Json* v = field(obj, key);
    if (!v) return std::nullopt;
    if (!v->is_number() && !v->is_string()) wrongKind(key, "an integer", *v);
    return lenientIntValue(*v);
}

std::optional<double> real(const Json& obj, const char* key) {
    const Json* v = field(obj, key);
    if (!v) return std::nullopt;
    if (!v->is_number()) wrongKind(key, "a number", *v);
    return v->get<double>();
}

std::optional<bool> flag(const Json& obj, const char* key) {
    const Json* v = field(obj, key);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) wrongKind(key, "true or false", *v);
    return v->get<bool>();
}

std::optional<bool> lenientFlag(const Json& obj, const char* key) {
    const Json* v = field(obj, key);
    if (!v) return std::nullopt;
    if (v->is_boolean()) return v->get<bool>();
    // Any nonzero number is true, so 0.5 gives true.
    if (v->is_number()) return v->get<double>() != 0.0;
    if (v->is_string()) {
        // Case and surrounding spaces are ignored: " TRUE " gives true; any other text gives
        // nullopt.
        const QString s = toQString(v->get_ref<const std::string&>()).trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("1")) return true;
        if (s == QLatin1String("false") || s == QLatin1String("0")) return false;
        return std::nullopt;
    }
    // Arrays and objects throw; wrongKind never returns.
    wrongKind(key, "a flag", *v);
}

std::optional<int64_t> toIntV0(const Json& v) {
    if (v.is_null()) return std::nullopt;
    if (v.is_number_integer()) return intOf(v);
    if (v.is_number_float()) return fromDouble(v.get<double>());
    // A value that is not a string or number is read from its JSON text. For example, true becomes
    // "true", which does not parse, so the result is nullopt.
    QString s = v.is_string() ? toQString(v.get_ref<const std::string&>()) : toQString(v.dump());
    s = s.trimmed();
    if (s.isEmpty()) return std::nullopt;
    bool neg = false;
    QStringView body(s);
    // One leading sign is taken off here, so a second sign can be refused below.
    if (body.startsWith(QLatin1Char('+')) || body.startsWith(QLatin1Char('-'))) {
        neg = body.front() == QLatin1Char('-');
        body = body.mid(1);
    }
    bool ok = false;
    qlonglong n = 0;
    // Example: "-0x1F" gives body "0x1F", hex "1F", n 31 and result -31.
    if (body.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const QStringView hex = body.mid(2);
        if (hex.isEmpty() || hex.startsWith(QLatin1Char('+')) || hex.startsWith(QLatin1Char('-')))
            return std::nullopt;
        n = hex.toLongLong(&ok, 16);
    } else {
        // Refuses an empty body and a doubled sign such as "+-5".
        if (body.isEmpty() || body.startsWith(QLatin1Char('+')) || body.startsWith(QLatin1Char('-')))
            return std::nullopt;
        n = body.toLongLong(&ok, 10);
    }
    if (!ok) return std::nullopt;
    return static_cast<int64_t>(neg ? -n : n);
}

Json realValue(double v) { return Json(v); }

// Lays top's members over base: a member with the same key is replaced in place and a new key is
// appended at the end. Non-object input throws JsonTypeError. The values are moved out of top.
void layOver(Json& base, Json&& top) {
    if (!base.is_object() || !top.is_object()) throw JsonTypeError("only maps are laid over each other");
    // Reaches base's members as their underlying sequence of key-value pairs, so they can be
    // scanned and updated by index.
    auto& members = static_cast<Json::object_t::Container&>(base.get_ref<Json::object_t&>());
    size_t next = 0;  // where the last key was found, plus one
    for (auto& [key, value] : top.get_ref<Json::object_t&>()) {
        const size_t n = members.size();
        size_t at = n;
        // Searches from just past the previous hit and wraps around, so keys that arrive in base's
        // order are each found in one step. Example: base {a,b,c} with top {b,c,d}: b is at 1, c
        // is found at once at 2, and d is appended.
        for (size_t step = 0; step < n; ++step) {
            const size_t i = (next + step) % n;
            if (members[i].first == key) {
                at = i;
                break;
            }
        }
        if (at == n) {
            members.emplace_back(key, std::move(value));
            // After an append the next search starts from the first member again.
            next = 0;
            continue;
        }
        members[at].second = std::move(value);
        next = at + 1;
    }
}

}  // namespace json

// --- JSON from peers -----------------------------------------------------------------------------

namespace json {

namespace {

// The library's own tree builder, stopped at the first level beyond the depth limit and at the first
// syntax error (whose message it keeps).
class DepthLimitedBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    // The library's DOM SAX parser writes into root; false keeps it from throwing.
    DepthLimitedBuilder(Json& root, int maxDepth) : _dom(root, false), _maxDepth(maxDepth) {}

    bool null() { return _dom.null(); }
    bool boolean(bool v) { return _dom.boolean(v); }
    bool number_integer(number_integer_t v) { return _dom.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return _dom.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return _dom.number_float(v, s); }
    bool string(string_t& v) { return _dom.string(v); }
    bool binary(binary_t& v) { return _dom.binary(v); }
    bool key(string_t& v) { return _dom.key(v); }
    // Checks depth before opening, so a container beyond the limit is never built.
    bool start_object(std::size_t n) { return enter() && _dom.start_object(n); }
    bool end_object() {
        // Each close undoes the count made by enter.
        --_depth;
        return _dom.end_object();
    }
    bool start_array(std::size_t n) { return enter() && _dom.start_array(n); }
    bool end_array() {
        --_depth;
        return _dom.end_array();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        // Keeps the library's message and returns false, which stops the parse.
        error = QString::fromUtf8(e.what());
        return false;
    }

    bool tooDeep = false;
    QString error;

private:
    bool enter() {
        // Counts open containers. With maxDepth 2, [[1]] parses but [[[1]]] stops at its third
        // bracket.
        if (++_depth <= _maxDepth) return true;
        tooDeep = true;
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<Json> _dom;
    int _maxDepth;
    int _depth = 0;
};

}  // namespace

QString PeerJson::describe() const {
    switch (failure) {
        case PeerJsonFailure::none:
            return {};
        case PeerJsonFailure::tooLarge:
            return QStringLiteral("larger than %1 bytes").arg(kPeerMaxBytes);
        case PeerJsonFailure::tooDeep:
            return QStringLiteral("nested deeper than %1 levels").arg(kPeerMaxDepth);
        case PeerJsonFailure::malformed:
            return error;
    }
    return {};
}

PeerJson parsePeerJson(const char* data, qsizetype size, int maxDepth, qsizetype maxBytes) {
    PeerJson out;
    // The size check comes before any parsing, so oversized input is never scanned.
    if (size > maxBytes) {
        out.value = Json(Json::value_t::discarded);
        out.failure = PeerJsonFailure::tooLarge;
        return out;
    }
    DepthLimitedBuilder builder(out.value, maxDepth);
    // sax_parse returns false as soon as any builder callback returns false.
    const bool ok = Json::sax_parse(data, data + size, &builder);
    if (ok) return out;
    // On any failure the caller gets a discarded value, never a partly built tree.
    out.value = Json(Json::value_t::discarded);
    // A stop for depth reaches no parse_error, so the depth flag is checked first and no message
    // is needed.
    if (builder.tooDeep) {
        out.failure = PeerJsonFailure::tooDeep;
    } else {
        out.failure = PeerJsonFailure::malformed;
        // Falls back to fixed text when the library gave no message; a long message is cut like
        // any peer text.
        out.error = cutPeerText(builder.error.isEmpty() ? QStringLiteral("malformed JSON") : builder.error);
    }
    return out;
}

PeerJson parsePeerJson(const QByteArray& bytes, int maxDepth, qsizetype maxBytes) {
    return parsePeerJson(bytes.constData(), bytes.size(), maxDepth, maxBytes);
}

Json parsePeer(const QByteArray& bytes, const QString& from) {
    // Uses the default size and depth limits.
    PeerJson parsed = parsePeerJson(bytes);
    if (parsed.beyondLimits())
        LogA::w(QStringLiteral("[JSON] dropped %1: %2").arg(cutPeerText(from), parsed.describe()));
    return std::move(parsed.value);
}

QString cutPeerText(QStringView text, qsizetype max) {
    // Example: a 10-character text with max 4 becomes its first 4 characters followed by "…[cut,
    // 10 chars]".
    if (text.size() <= max) return text.toString();
    // A negative max keeps nothing but still appends the note.
    qsizetype keep = std::max<qsizetype>(0, max);
    // If the last kept unit starts a surrogate pair it is dropped too, so the cut keeps one unit
    // fewer.
    if (keep > 0 && text[keep - 1].isHighSurrogate()) --keep;  // never half a character
    return text.left(keep).toString() + QStringLiteral("…[cut, %1 chars]").arg(text.size());
}

}  // namespace json
