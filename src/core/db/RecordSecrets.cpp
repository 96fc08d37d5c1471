/*
 * Recognises secret field names by a compact form (ASCII letters lower-cased, digits kept,
 * everything else dropped) and walks records through objects and arrays. holdsIn() reports whether
 * any secret-named field has a non-null value; takeFrom() removes such fields and records each
 * value as JSON text under its JSON pointer. withoutSecrets() only runs take() once holdsSecrets()
 * has found something.
 */
#include "db/RecordSecrets.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "utils/Json.h"

namespace recordsecrets {

namespace {

constexpr std::string_view kNames[] = {"wp", "mqp", "psk", "lt", "tokenm"};
constexpr std::string_view kEndings[] = {"password", "passwd", "pass", "pwd", "token", "secret"};
// Longer names are no field this program knows; their compact form is cut to this many characters
// from the end, which is where the endings are.
constexpr size_t kCompactRoom = 64;

// The rule over the compact form, built into a buffer without allocating: records are walked key by
// key on every write.
template <class Chars>
bool isSecretCompact(const Chars& key) {
    // A fixed stack buffer: once 64 characters are in, each new one slides the rest left, so only
    // the last 64 are compared.
    char compact[kCompactRoom];
    size_t len = 0;
    for (const auto ch : key) {
        auto c = static_cast<char32_t>(ch);
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
        // Non-ASCII letters and punctuation are dropped, so "API_Token" becomes "apitoken", which
        // ends in "token".
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) continue;
        if (len == kCompactRoom) {  // keep the last characters
            std::memmove(compact, compact + 1, kCompactRoom - 1);
            --len;
        }
        compact[len++] = static_cast<char>(c);
    }
    const std::string_view k(compact, len);
    // Names match only the whole compact form, so "L-T" is a secret but "salt" is not.
    for (const std::string_view name : kNames)
        if (k == name) return true;
    // Endings match after any prefix: "userPassword" becomes "userpassword", which ends in
    // "password".
    for (const std::string_view ending : kEndings)
        if (k.ends_with(ending)) return true;
    return false;
}

bool isSecretName(const std::string& key) { return isSecretCompact(std::string_view(key)); }

// One step of a JSON pointer.
std::string escapeStep(const std::string& key) {
    // JSON pointer escaping: "a/b" becomes "a~1b" and "x~y" becomes "x~0y".
    std::string out;
    for (const char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

void takeFrom(Json& node, const std::string& at, QMap<QString, QString>& out) {
    if (node.is_object()) {
        // Keys are erased after the loop, since erasing while iterating would invalidate the
        // iterator.
        std::vector<std::string> taken;
        for (auto it = node.begin(); it != node.end(); ++it) {
            // A secret field set to null stays and is not recorded; a secret field's whole subtree
            // is taken, not searched further.
            if (isSecretName(it.key()) && !it->is_null()) {
                out.insert(json::toQString(at + '/' + escapeStep(it.key())), json::dumpText(*it));
                taken.push_back(it.key());
            } else if (it->is_structured()) {
                takeFrom(*it, at + '/' + escapeStep(it.key()), out);
            }
        }
        for (const std::string& key : taken) node.erase(key);
    } else if (node.is_array()) {
        for (size_t i = 0; i < node.size(); ++i)
            if (node[i].is_structured()) takeFrom(node[i], at + '/' + std::to_string(i), out);
    }
}

bool holdsIn(const Json& node) {
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (isSecretName(it.key()) && !it->is_null()) return true;
            if (it->is_structured() && holdsIn(*it)) return true;
        }
    } else if (node.is_array()) {
        for (const Json& element : node)
            if (element.is_structured() && holdsIn(element)) return true;
    }
    return false;
}

}  // namespace

bool isSecretField(QStringView key) {
    // The UTF-16 units are viewed in place; each half of a surrogate pair falls outside a-z and
    // 0-9 and is dropped.
    std::u16string_view chars(reinterpret_cast<const char16_t*>(key.utf16()),
                              static_cast<size_t>(key.size()));
    return isSecretCompact(chars);
}

bool holdsSecrets(const Json& record) { return holdsIn(record); }

QMap<QString, QString> take(Json& record) {
    QMap<QString, QString> out;
    takeFrom(record, std::string(), out);
    return out;
}

Json withoutSecrets(Json record) {
    if (holdsSecrets(record)) take(record);
    return record;
}

}  // namespace recordsecrets
