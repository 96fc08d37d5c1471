#include "utils/Redaction.h"

#include <string_view>

namespace redaction {

namespace {

constexpr qsizetype kLongestKey = 64;

// Compact credential names: the whole key, letters and digits only, in lower case. A bare "code" is
// not one: modules report error codes under it (a code that is a secret is told by its context, and
// numeric RF codes by their own rule).
constexpr std::string_view kNames[] = {"pass",
                                       "pwd",
                                       "passwd",
                                       "passcode",
                                       "passphrase",
                                       "psk",
                                       "wp",
                                       "mqp",
                                       "lt",
                                       "ar",
                                       "sig",
                                       "claim",
                                       "claimcode",
                                       "privatekey",
                                       "apikey",
                                       "smscode",
                                       "otp",
                                       "otpcode",
                                       "pin",
                                       "pincode",
                                       "key",
                                       "cookie",
                                       "setcookie",
                                       "session",
                                       "credential",
                                       "credentials",
                                       "auth",
                                       "signature",
                                       "challenge",
                                       "tokenm",
                                       "authorization",
                                       "verificationcode",
                                       "verifycode",
                                       "confirmationcode",
                                       "activationcode"};
constexpr std::string_view kEndings[] = {"token", "password", "passwd", "secret"};
// Words of a key that make it a credential wherever they stand ("mqtt_pass", "X-Auth-Token").
constexpr std::string_view kWords[] = {"password", "passwd", "pass",          "pwd",        "token",
                                       "secret",   "cookie", "authorization", "credentials"};
// Credential names that count inside a longer key when "_", "-", a blank or the key's end stands on
// both sides ("private_key_id", "x-api-key", "claimcode-x"); "-" and blanks read as "_". ("password",
// "pwd", "token", "secret" and "authorization" count there already as words.)
constexpr std::string_view kBoundedNames[] = {"claimcode", "claim_code", "privatekey", "private_key",
                                              "apikey",    "api_key",    "fcmtoken"};
// Keys under which a number is an RF code ("rf=0x1f", "code: 123456", "c=5"): the whole key.
constexpr std::string_view kRfKeys[] = {"rf", "rfcode", "rf_code", "code", "c"};
// A word just before "code" that makes it an error code (kept) or a secret (removed).
constexpr std::string_view kErrorWords[] = {"error", "err", "errno", "status", "http", "exit"};
// Words earlier on the line that make a "code" the answer of a refusal ("remote command rejected
// method=sw.set code=7"): the module's error code, kept.
constexpr std::string_view kRefusalWords[] = {"rejected", "refused"};
constexpr std::string_view kSecretWords[] = {"sms",          "verification", "verify",   "otp",
                                             "confirmation", "activation",   "security", "pin",
                                             "login",        "auth",         "one-time", "phone"};

bool isAsciiLetter(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char16_t c) { return c >= '0' && c <= '9'; }
bool isAlnum(char16_t c) { return isAsciiLetter(c) || isAsciiDigit(c); }
bool isKeyChar(char16_t c) { return isAlnum(c) || c == '_' || c == '-'; }
bool isBlank(char16_t c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char16_t c) { return c == '\n' || c == '\r'; }
bool isQuote(char16_t c) { return c == '"' || c == '\''; }
// The characters of a bearer token or a basic credential.
bool isTokenChar(char16_t c) {
    return isAlnum(c) || c == '.' || c == '_' || c == '~' || c == '+' || c == '/' || c == '=' || c == '-';
}
bool isJwtChar(char16_t c) { return isAlnum(c) || c == '_' || c == '-'; }
char lower(char16_t c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); }

bool contains(const auto& list, std::string_view word) {
    for (const std::string_view w : list)
        if (w == word) return true;
    return false;
}

// Whether the ASCII word (lower case) starts at text[at], in any case.
bool wordAt(QStringView text, qsizetype at, std::string_view word) {
    if (text.size() - at < static_cast<qsizetype>(word.size())) return false;
    for (size_t k = 0; k < word.size(); ++k)
        if (lower(text[at + static_cast<qsizetype>(k)].unicode()) != word[k]) return false;
    return true;
}

// The key in lower case with "-" and blanks as "_", when it is short enough to look at.
bool boundedForm(QStringView key, char* out, size_t& len) {
    len = 0;
    for (const QChar ch : key) {
        const char16_t c = ch.unicode();
        if (c > 0x7f) return false;
        out[len++] = (c == '-' || c == ' ' || c == '\t') ? '_' : lower(c);
    }
    return true;
}

bool hasBoundedName(std::string_view k) {
    for (const std::string_view name : kBoundedNames) {
        for (size_t at = k.find(name); at != std::string_view::npos; at = k.find(name, at + 1)) {
            const size_t end = at + name.size();
            if ((at == 0 || k[at - 1] == '_') && (end == k.size() || k[end] == '_')) return true;
        }
    }
    return false;
}

bool lowerIs(QStringView text, std::string_view word) {
    if (text.size() != static_cast<qsizetype>(word.size())) return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (lower(text[i].unicode()) != word[static_cast<size_t>(i)]) return false;
    return true;
}

bool isRfKey(QStringView key) {
    for (const std::string_view k : kRfKeys)
        if (lowerIs(key, k)) return true;
    return false;
}

class Scanner {
public:
    Scanner(const QString& text, const Style& style) : _t(text), _n(text.size()), _style(style) {}

    QString run() {
        qsizetype i = 0;
        while (i < _n) {
            const qsizetype end = tryAt(i);
            i = end > i ? end : i + 1;
        }
        if (!_changed) return _t;
        _out += QStringView(_t).mid(_from);
        return _out;
    }

private:
    char16_t at(qsizetype i) const { return i < _n ? _t[i].unicode() : u'\0'; }
    bool wordStart(qsizetype i) const { return i == 0 || !isAlnum(at(i - 1)); }

    void replace(qsizetype start, qsizetype end, const QString& with) {
        if (start < _from) start = _from;
        _out += QStringView(_t).mid(_from, start - _from);
        _out += with;
        _from = end;
        _changed = true;
    }

    // Redacts what starts at `i`; returns where the scan goes on, or `i` when nothing starts there.
    qsizetype tryAt(qsizetype i) {
        const char16_t c = at(i);
        if (c == 'e' && wordStart(i) && wordAt(_t, i, "eyj")) return jwtAt(i);
        if ((c == 'b' || c == 'B') && wordStart(i)) {
            if (const qsizetype end = schemeCredentialEnd(i); end > i) {
                replace(_style.keepKey ? credentialStart(i) : i, end, _style.placeholder);
                return end;
            }
            return i;
        }
        if (c == ':' && at(i + 1) == '/' && at(i + 2) == '/') return userInfoAt(i + 3);
        if (c == ':' || c == '=') return keyValueAt(i);
        return i;
    }

    // "eyJ…" with three dot-separated parts.
    qsizetype jwtAt(qsizetype i) {
        qsizetype k = i;
        for (int part = 0; part < 3; ++part) {
            const qsizetype start = k;
            while (k < _n && isJwtChar(at(k))) ++k;
            if (k == start) return i;
            if (part < 2) {
                if (at(k) != '.') return i;
                ++k;
            }
        }
        if (k < _n && (isJwtChar(at(k)) || at(k) == '.')) return i;
        replace(i, k, _style.jwtPlaceholder.isEmpty() ? _style.placeholder : _style.jwtPlaceholder);
        return k;
    }

    // Where the credential after "Bearer " or "Basic " starts.
    qsizetype credentialStart(qsizetype i) const {
        qsizetype k = i + (wordAt(_t, i, "bearer") ? 6 : 5);
        while (isBlank(at(k))) ++k;
        return k;
    }

    // The end of "Bearer <token>" or "Basic <credential>" at `i`, or `i`. A basic credential must look
    // like one (eight characters or more, not only small letters), so "basic settings" stays.
    qsizetype schemeCredentialEnd(qsizetype i) const {
        const bool bearer = wordAt(_t, i, "bearer");
        if (!bearer && !wordAt(_t, i, "basic")) return i;
        qsizetype k = i + (bearer ? 6 : 5);
        if (!isBlank(at(k))) return i;
        while (isBlank(at(k))) ++k;
        const qsizetype start = k;
        bool encoded = false;
        while (k < _n && isTokenChar(at(k))) {
            if (!(at(k) >= 'a' && at(k) <= 'z')) encoded = encoded || k > start;
            ++k;
        }
        if (k == start) return i;
        if (!bearer && (k - start < 8 || !encoded)) return i;
        return k;
    }

    // "scheme://user:password@host": the user info goes.
    qsizetype userInfoAt(qsizetype start) {
        qsizetype k = start;
        while (k < _n) {
            const char16_t c = at(k);
            if (c == '@' || c == '/' || c == '?' || c == '#' || isBlank(c) || isLineEnd(c) || isQuote(c) ||
                c == '<' || c == '>')
                break;
            ++k;
        }
        if (at(k) != '@' || k == start) return start;
        replace(start, k, _style.placeholder);
        return k;
    }

    // Whether a key and its separator begin at `k` (after an optional quote).
    bool keySeparatorAt(qsizetype k) const {
        while (at(k) == '\\' || isQuote(at(k))) ++k;
        const qsizetype start = k;
        while (k < _n && isKeyChar(at(k))) ++k;
        if (k == start) return false;
        while (at(k) == '\\' || isQuote(at(k))) ++k;
        while (isBlank(at(k))) ++k;
        return at(k) == ':' || at(k) == '=';
    }

    bool startsWithPlaceholder(qsizetype k) const {
        if (at(k) == '\\') ++k;
        if (isQuote(at(k))) ++k;
        return !_style.placeholder.isEmpty() && QStringView(_t).mid(k).startsWith(_style.placeholder);
    }

    qsizetype keyValueAt(qsizetype sep) {
        // The key before the separator: blanks, closing quotes (also JSON-escaped) and the name.
        qsizetype j = sep - 1;
        while (j >= 0 && isBlank(at(j))) --j;
        while (j >= 0 && (isQuote(at(j)) || at(j) == '\\') && sep - j < 4) --j;
        const qsizetype keyEnd = j + 1;
        while (j >= 0 && isKeyChar(at(j)) && keyEnd - j <= kLongestKey) --j;
        const qsizetype keyStart = j + 1;
        if (keyStart >= keyEnd || keyEnd - keyStart > kLongestKey || isAsciiDigit(at(keyStart))) return sep;
        // A key that continues further back (too long to read) is left to the text around it.
        if (j >= 0 && isKeyChar(at(j))) return sep;
        const QStringView key = QStringView(_t).mid(keyStart, keyEnd - keyStart);
        bool credential = _style.isKey ? _style.isKey(key) : isCredentialKey(key);
        const bool rf = !credential && !_style.rfPlaceholder.isEmpty() && isRfKey(key);
        if (!credential && !rf) return sep;
        qsizetype spanStart = keyStart;
        if (spanStart > 0 && isQuote(at(spanStart - 1))) --spanStart;
        if (spanStart > 0 && at(spanStart - 1) == '\\') --spanStart;
        // A key in double quotes is JSON: the key stays and the placeholder is a JSON text, so that the
        // text stays JSON.
        const bool jsonKey = keyStart > 0 && at(keyStart - 1) == '"';
        const QString quote = !jsonKey                   ? QString()
                              : spanStart < keyStart - 1 ? QStringLiteral("\\\"")
                                                         : QStringLiteral("\"");

        qsizetype v = sep + 1;
        while (isBlank(at(v))) ++v;
        if (v >= _n || isLineEnd(at(v)) || startsWithPlaceholder(v)) return sep;
        if (rf) {
            const qsizetype end = numberEnd(v);
            if (end <= v) return sep;
            if (lowerIs(key, "code")) {
                const CodeContext context = codeContext(spanStart);
                if (context == CodeContext::error) return end;
                credential = context == CodeContext::secret;
            }
            if (!credential) {
                // Only an RF key of its own goes with its value; "code" and "c" keep theirs.
                const bool keepKey = _style.keepKey || jsonKey || lowerIs(key, "code") || lowerIs(key, "c");
                replace(keepKey ? v : spanStart, end, quote + _style.rfPlaceholder + quote);
                return end;
            }
        }
        const qsizetype end =
            valueEnd(v, at(sep) == ':' && spanStart == keyStart && startsLine(keyStart) && isHeaderKey(key),
                     insideObject(keyStart));
        if (end <= v) return sep;
        replace(_style.keepKey || jsonKey ? v : spanStart, end, quote + _style.placeholder + quote);
        return end;
    }

    // A number at `v` as RF codes are written: decimal digits or "0x" and hexadecimal digits, in
    // quotes or not, ending with its word. Returns its end, or `v` when none is there.
    qsizetype numberEnd(qsizetype v) const {
        qsizetype k = v;
        const char16_t open = isQuote(at(k)) ? at(k++) : u'\0';
        const qsizetype digits = k;
        if (at(k) == '0' && (at(k + 1) == 'x' || at(k + 1) == 'X') && isHexDigit(at(k + 2))) {
            k += 2;
            while (isHexDigit(at(k))) ++k;
        } else {
            while (isAsciiDigit(at(k))) ++k;
        }
        if (k == digits) return v;
        if (open) {
            if (at(k) != open) return v;
            ++k;
        }
        if (isAlnum(at(k)) || at(k) == '_' || (at(k) == '.' && isAsciiDigit(at(k + 1)))) return v;
        return k;
    }
    static bool isHexDigit(char16_t c) {
        return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    enum class CodeContext { plain, error, secret };

    // What the words before a "code" key (starting at `keyStart`, its quote included) make of it: a
    // module's error code ("device error code=17", {"error":{"code":403}}) stays; a code for signing
    // in ("SMS code: 4711", {"phone":…,"code":4711}) is a secret.
    CodeContext codeContext(qsizetype keyStart) const {
        qsizetype k = keyStart - 1;
        while (k >= 0 && (isBlank(at(k)) || isQuote(at(k)) || at(k) == '\\' || at(k) == '{' || at(k) == ':' ||
                          at(k) == '=' || at(k) == '_' || at(k) == '-'))
            --k;
        const QStringView before = wordEndingAt(k);
        for (const std::string_view w : kSecretWords)
            if (lowerIs(before, w)) return CodeContext::secret;
        for (const std::string_view w : kErrorWords)
            if (lowerIs(before, w)) return CodeContext::error;
        if (refusalEarlierOnLine(keyStart)) return CodeContext::error;
        // The object the key stands in: named "error", or holding a phone number.
        const qsizetype open = objectStart(keyStart);
        if (open < 0) return CodeContext::plain;
        const QStringView members = QStringView(_t).mid(open, keyStart - open);
        if (members.contains(QLatin1String("phone"), Qt::CaseInsensitive)) return CodeContext::secret;
        qsizetype m = open - 1;
        while (m >= 0 && (isBlank(at(m)) || isQuote(at(m)) || at(m) == '\\' || at(m) == ':' || at(m) == '='))
            --m;
        const QStringView owner = wordEndingAt(m);
        for (const std::string_view w : kErrorWords)
            if (lowerIs(owner, w)) return CodeContext::error;
        return CodeContext::plain;
    }

    // Whether a refusal word stands as a whole word before `k` on its line.
    bool refusalEarlierOnLine(qsizetype k) const {
        qsizetype i = k - 1;
        while (i >= 0 && !isLineEnd(at(i))) {
            if (!isAlnum(at(i))) {
                --i;
                continue;
            }
            const QStringView word = wordEndingAt(i);
            for (const std::string_view w : kRefusalWords)
                if (lowerIs(word, w)) return true;
            i -= word.size();
        }
        return false;
    }

    // The word (letters and digits) that ends at `k`.
    QStringView wordEndingAt(qsizetype k) const {
        qsizetype b = k;
        while (b >= 0 && isAlnum(at(b)) && k - b < kLongestKey) --b;
        return k < 0 ? QStringView() : QStringView(_t).mid(b + 1, k - b);
    }

    // The "{" that opens the object `k` stands in, on the same line; -1 when there is none.
    qsizetype objectStart(qsizetype k) const {
        int depth = 0;
        for (qsizetype i = k - 1; i >= 0 && !isLineEnd(at(i)); --i) {
            if (at(i) == '}') ++depth;
            if (at(i) == '{' && depth-- == 0) return i;
        }
        return -1;
    }

    // Whether `k` stands inside a "{...}" (a map written as text, where a value may hold blanks).
    bool insideObject(qsizetype k) const { return objectStart(k) >= 0; }

    // Whether only blanks stand between the line's start and `k`.
    bool startsLine(qsizetype k) const {
        while (k > 0 && isBlank(at(k - 1))) --k;
        return k == 0 || isLineEnd(at(k - 1));
    }

    // A cookie header's value runs to the line's end: its own ";" separate its cookies.
    static bool isHeaderKey(QStringView key) {
        char compact[kLongestKey];
        qsizetype len = 0;
        for (const QChar ch : key)
            if (isAlnum(ch.unicode())) compact[len++] = lower(ch.unicode());
        const std::string_view k(compact, static_cast<size_t>(len));
        return k == "cookie" || k == "setcookie";
    }

    // The end of the value that starts at `v`.
    // A bare value ends with its word, except inside a map written as text ("{name: my home, n: 1}"),
    // where it runs to the next key.
    qsizetype valueEnd(qsizetype v, bool toLineEnd, bool inObject) const {
        const char16_t c = at(v);
        if (c == '\\' && at(v + 1) == '"') {
            for (qsizetype k = v + 2; k < _n;) {
                if (at(k) == '\\') {
                    if (at(k + 1) == '"') return k + 2;
                    k += 2;
                } else {
                    ++k;
                }
            }
            return _n;
        }
        if (isQuote(c)) {
            for (qsizetype k = v + 1; k < _n; ++k) {
                if (at(k) == '\\' && c == '"') {
                    ++k;
                } else if (at(k) == c) {
                    return k + 1;
                } else if (isLineEnd(at(k))) {
                    return k;
                }
            }
            return _n;
        }
        if (c == '[' || c == '{') return balancedEnd(v);
        if (const qsizetype end = schemeCredentialEnd(v); end > v) return end;
        if (toLineEnd) {
            qsizetype k = v;
            while (k < _n && !isLineEnd(at(k))) ++k;
            while (k > v && isBlank(at(k - 1))) --k;
            return k;
        }
        return bareEnd(v, inObject);
    }

    // A list or object, up to its closing bracket (quoted texts inside are skipped).
    qsizetype balancedEnd(qsizetype v) const {
        int depth = 0;
        for (qsizetype k = v; k < _n; ++k) {
            const char16_t c = at(k);
            if (c == '"') {
                for (++k; k < _n && at(k) != '"'; ++k)
                    if (at(k) == '\\') ++k;
            } else if (c == '[' || c == '{') {
                ++depth;
            } else if (c == ']' || c == '}') {
                if (--depth == 0) return k + 1;
            } else if (isLineEnd(c)) {
                return k;
            }
        }
        return _n;
    }

    // A bare value: its blanks and inner separators belong to it; it ends at a line end, a closing
    // bracket, a quote, "&", a "," or ";" followed by a blank or by the next key, or blanks followed
    // by the next key.
    qsizetype bareEnd(qsizetype v, bool inObject) const {
        qsizetype k = v;
        while (k < _n) {
            const char16_t c = at(k);
            if (isLineEnd(c) || c == '}' || c == ']' || c == '&' || isQuote(c) ||
                (c == '\\' && isQuote(at(k + 1))) || (!inObject && isBlank(c)))
                break;
            if (c == ',' || c == ';') {
                if (k + 1 >= _n || isBlank(at(k + 1)) || isLineEnd(at(k + 1)) || keySeparatorAt(k + 1)) break;
            } else if (isBlank(c)) {
                qsizetype m = k;
                while (isBlank(at(m))) ++m;
                if (m >= _n || isLineEnd(at(m)) || at(m) == '}' || at(m) == ']' || keySeparatorAt(m)) break;
                k = m;
                continue;
            }
            ++k;
        }
        return k;
    }

    const QString& _t;
    const qsizetype _n;
    const Style& _style;
    QString _out;
    qsizetype _from = 0;
    bool _changed = false;
};

}  // namespace

bool isCredentialKey(QStringView key) {
    if (key.size() > kLongestKey * 2) return false;
    char compact[kLongestKey * 2];
    size_t len = 0;
    char word[kLongestKey * 2];
    size_t wordLen = 0;
    bool hit = false;
    char16_t previous = 0;
    const auto endWord = [&] {
        if (wordLen > 0 && contains(kWords, std::string_view(word, wordLen))) hit = true;
        wordLen = 0;
    };
    for (const QChar ch : key) {
        const char16_t c = ch.unicode();
        if (!isAlnum(c)) {
            endWord();
        } else {
            if (c >= 'A' && c <= 'Z' && previous >= 'a' && previous <= 'z') endWord();
            compact[len++] = lower(c);
            word[wordLen++] = lower(c);
        }
        previous = c;
    }
    endWord();
    if (hit) return true;
    char bounded[kLongestKey * 2];
    size_t boundedLen = 0;
    if (boundedForm(key, bounded, boundedLen) && hasBoundedName(std::string_view(bounded, boundedLen)))
        return true;
    const std::string_view k(compact, len);
    if (contains(kNames, k)) return true;
    for (const std::string_view e : kEndings)
        if (k.ends_with(e)) return true;
    return false;
}

QString redactCredentials(const QString& text, const Style& style) { return Scanner(text, style).run(); }

}  // namespace redaction
