#pragma once

// Helpers shared by the record codecs of the records and models folders. Included by .cpp files only, which
// include "utils/Json.h" themselves: the templates below take the JSON type as a parameter (J), so they need
// the full type only where they are used.

#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "records/UtcTime.h"
#include "utils/JsonFwd.h"

namespace rec {

// The value under `key` when it is present and not null, else nothing.
const Json* present(const Json& obj, const char* key);
// The value of the first key when it is present and not null, else that of the second.
const Json* either(const Json& obj, const char* first, const char* second);

// The lenient decimal integer of the security records: an integer as is, another number truncated
// toward zero, a text trimmed and read as a decimal integer; nothing for anything else (a flag, a
// list, a map, an unparsable text). Never fails.
std::optional<int64_t> lenientDecimal(const Json& v);
std::optional<int64_t> lenientDecimal(const Json& obj, const char* key);

// The text form of any value: a text as it is, anything else as its log text (5, 1.5, true, {a: 1}).
QString textForm(const Json& v);

// Readers of the RF and IR code records, which never fail. Integer: the shared lenient integer of the
// rule records (json::toIntV0). Text: the value's text form, nothing when absent or empty.
std::optional<int64_t> looseInt(const Json* v);
std::optional<QString> looseText(const Json* v);

// Writers of one key: the value when set, nothing otherwise. Reals stay reals.
Json toJson(int64_t v);
Json toJson(int v);
Json toJson(bool v);
Json toJson(double v);
Json toJson(const QString& v);
Json toJson(UtcTime v);

template <class J, class T>
void put(J& obj, const char* key, const std::optional<T>& v) {
    if (v) obj[key] = toJson(*v);
}
template <class T, class J = Json>
J orNull(const std::optional<T>& v) {
    return v ? J(toJson(*v)) : J();
}
template <class J, class T>
void putCode(J& obj, const char* key, const std::optional<T>& v) {
    if (v) obj[key] = v->code();
}

// A map written key by key, each key once (the writer's caller makes sure of it): members are appended
// in the order written, without the search for an existing key that obj[key] makes. The same output
// as put, putCode and obj[key] = value on a new map.
template <class J>
class MapWriter {
public:
    MapWriter() : _map(J::object()) {}
    void set(const char* key, J value) {
        _map.template get_ref<typename J::object_t&>().emplace_back(key, std::move(value));
    }
    template <class T>
    void put(const char* key, const std::optional<T>& v) {
        if (v) set(key, toJson(*v));
    }
    template <class T>
    void putCode(const char* key, const std::optional<T>& v) {
        if (v) set(key, v->code());
    }
    J take() { return std::move(_map); }

private:
    J _map;
};

// The list of the items' maps (items held by value or by pointer).
template <class T, class J = Json>
J mapList(const std::vector<T>& items) {
    J list = J::array();
    for (const auto& i : items) {
        if constexpr (requires { i->toMap(); })
            list.push_back(i->toMap());
        else
            list.push_back(i.toMap());
    }
    return list;
}

// Debug-text parts: unset values print as "null".
inline QString str(const QString& v) { return v; }
inline QString str(int64_t v) { return QString::number(v); }
inline QString str(int v) { return QString::number(v); }
inline QString str(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
QString str(double v);
template <class T>
QString str(const std::optional<T>& v) {
    return v ? str(*v) : QStringLiteral("null");
}

// The items' debug texts joined with ", " (items held by value or by pointer).
template <class T>
QString joinTexts(const std::vector<T>& items) {
    QString out;
    for (const auto& i : items) {
        if (!out.isEmpty()) out += QStringLiteral(", ");
        if constexpr (requires { i->toString(); })
            out += i->toString();
        else
            out += i.toString();
    }
    return out;
}

// Hash combination for the records with value equality.
class Hasher {
public:
    template <class T>
    Hasher& add(const T& v) {
        _h = _h * 31u + of(v);
        return *this;
    }
    size_t value() const { return _h; }

private:
    static size_t of(int64_t v) { return std::hash<int64_t>{}(v); }
    static size_t of(int v) { return std::hash<int>{}(v); }
    static size_t of(bool v) { return v ? 1231u : 1237u; }
    static size_t of(double v) { return std::hash<double>{}(v); }
    static size_t of(const QString& v) { return qHash(v); }
    static size_t of(UtcTime v) { return std::hash<int64_t>{}(v.time_since_epoch().count()); }
    template <class T>
    static size_t of(const std::shared_ptr<T>& p) {
        return std::hash<const void*>{}(p.get());
    }
    template <class T>
    static size_t of(const T& v) requires requires {
        v.hashCode();
    }
    { return v.hashCode(); }
    template <class T>
    static size_t of(const std::optional<T>& v) {
        return v ? of(*v) + 1u : 0u;
    }
    template <class T>
    static size_t of(const std::vector<T>& v) {
        size_t h = v.size();
        for (const auto& e : v) h = h * 31u + of(e);
        return h;
    }
    size_t _h = 17;
};

}  // namespace rec
