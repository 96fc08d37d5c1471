#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "utils/JsonFwd.h"

// Every stored and wire record is an ordered JSON object: keys keep their insertion order and
// integers stay apart from reals. Headers that only declare use "utils/JsonFwd.h".

// Raised by the record readers when a present, non-null value has the wrong kind. Callers treat it
// as "this record does not parse"; no partial record is returned.
class JsonTypeError final : public std::runtime_error {
public:
    explicit JsonTypeError(const std::string& what) : std::runtime_error(what) {}
};

namespace json {

QString toQString(const std::string& s);
std::string toStd(const QString& s);

// Parses text; returns a discarded value (is_discarded()) on malformed input instead of throwing.
Json parse(const QByteArray& bytes);
Json parse(const QString& text);
Json parse(QByteArrayView bytes);
// Parses text the library's default way: malformed text throws its parse error.
Json parseOrThrow(const std::string& text);
// Compact encoding, UTF-8 kept as is, control characters escaped.
QByteArray dump(const Json& value);
QString dumpText(const Json& value);
// The library's default compact encoding (dump()): text that is not valid UTF-8 throws.
std::string dumpStrict(const Json& value);

// The map text form used in log messages: {key: value, key: value} without quotes.
QString toLogText(const Json& value);

// Readers of one key of an object, following the record reading rules:
//  absent key or null -> nullopt; value of the wrong kind -> JsonTypeError.
std::optional<QString> text(const Json& obj, const char* key);
std::optional<int64_t> strictInt(const Json& obj, const char* key);   // integer only
std::optional<int64_t> truncInt(const Json& obj, const char* key);    // integer or real, truncated
std::optional<int64_t> lenientInt(const Json& obj, const char* key);  // + trimmed decimal text
std::optional<double> real(const Json& obj, const char* key);         // integer or real
std::optional<bool> flag(const Json& obj, const char* key);           // true / false only
// Lenient flag of the conventions: booleans, numbers (non-zero = true), "true"/"1"/"false"/"0".
std::optional<bool> lenientFlag(const Json& obj, const char* key);

// The same rules applied to a value rather than a key.
std::optional<int64_t> lenientIntValue(const Json& v);
std::optional<int64_t> truncIntValue(const Json& v);

// The lenient integer of rule maps and RF/IR code records: null -> none; integer as is; other
// numbers truncated toward zero (NaN, infinite or out of range -> none); text trimmed and parsed as a
// decimal with optional sign or as "0x" hexadecimal (empty or unparsable -> none); any other value is
// parsed from its text form (so true/false -> none).
std::optional<int64_t> toIntV0(const Json& v);

// Reads a list of objects through an element parser: null -> empty optional; a non-list value or an
// element that is not an object -> JsonTypeError. The parser receives each element object.
template <class T, class F>
std::optional<std::vector<T>> tolist(const Json& v, F&& fromMap);

// Real numbers are written as reals, whole-valued ones too (1.0 stays 1.0).
Json realValue(double v);

// Lays the members of the map `top` over the map `base`, as base[key] = value does for each member in
// turn: a key `base` has keeps its place, a new one goes to the end. When both maps list their common
// keys in the same order (a record written over an earlier form of itself), each key is found by one
// step from the last one instead of a search from the start.
void layOver(Json& base, Json&& top);

// Value or default helpers for readers that name a default.
template <class T>
T orDefault(const std::optional<T>& v, T d) {
    return v ? *v : d;
}

template <class T, class F>
std::optional<std::vector<T>> tolist(const Json& v, F&& fromMap) {
    if (v.is_null()) return std::nullopt;
    if (!v.is_array()) throw JsonTypeError(std::string("expected a list, got ") + v.type_name());
    std::vector<T> out;
    out.reserve(v.size());
    for (const auto& item : v) {
        if (!item.is_object())
            throw JsonTypeError(std::string("list item must be an object, got ") + item.type_name());
        out.push_back(fromMap(item));
    }
    return out;
}

}  // namespace json

// --- JSON from peers -----------------------------------------------------------------------------
// Whatever a module, a device answering at a module's address, or the backend sends is parsed under
// limits: at most kPeerMaxDepth levels of objects and arrays and kPeerMaxBytes of text. A value
// within them is safe to walk, copy and dump recursively; text beyond them never becomes a value.
namespace json {

inline constexpr int kPeerMaxDepth = 64;
inline constexpr qsizetype kPeerMaxBytes = 4 * 1024 * 1024;
// The longest text taken from a peer that a log line carries (cutPeerText).
inline constexpr qsizetype kPeerLogTextMax = 512;

enum class PeerJsonFailure { none, tooLarge, tooDeep, malformed };

// The outcome of parsing a peer's text.
struct PeerJson {
    Json value;  // discarded (is_discarded()) unless the text parsed within the limits
    PeerJsonFailure failure = PeerJsonFailure::none;
    QString error;  // for malformed text: the decoder's message, cut for a log line

    bool ok() const { return failure == PeerJsonFailure::none; }
    // Larger or deeper than the limits (as opposed to malformed).
    bool beyondLimits() const {
        return failure == PeerJsonFailure::tooLarge || failure == PeerJsonFailure::tooDeep;
    }
    // A short text for a log line: "larger than 4194304 bytes", "nested deeper than 64 levels", or
    // the decoder's message.
    QString describe() const;
};

// Parses a peer's text within the limits (the same strict JSON as parse()).
PeerJson parsePeerJson(const char* data, qsizetype size, int maxDepth = kPeerMaxDepth,
                       qsizetype maxBytes = kPeerMaxBytes);
PeerJson parsePeerJson(const QByteArray& bytes, int maxDepth = kPeerMaxDepth,
                       qsizetype maxBytes = kPeerMaxBytes);
// The value alone: discarded when the text is malformed or beyond the limits. Text beyond the limits
// also writes one short warning naming `from` (what the text is, e.g. "local reply from <address>").
Json parsePeer(const QByteArray& bytes, const QString& from);

// Text taken from a peer, for a log line: at most `max` characters, a cut one marked with its full
// length ("…[cut, 131072 chars]"). Every log line that carries peer text passes it through here.
QString cutPeerText(QStringView text, qsizetype max = kPeerLogTextMax);

}  // namespace json
