#include "utils/Redaction.h"

#include <algorithm>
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
                                       "activationcode",
                                       "logincode",
                                       "authcode",
                                       "securitycode",
                                       "alarmcode",
                                       "wifikey",
                                       "sessionid"};
// Endings of the compact key ("wifipass", "adminpwd"); "pw" alone is a sensor kind and stays.
constexpr std::string_view kEndings[] = {"token", "password", "passwd", "secret", "pass", "pwd"};
// Words of a key that make it a credential wherever they stand ("mqtt_pass", "X-Auth-Token",
// "alarm_pin", "userPin").
constexpr std::string_view kWords[] = {"password", "passwd", "pass", "pwd",           "token",
                                       "secret",   "cookie", "pin",  "authorization", "credentials"};
// Credential names that count inside a longer key when "_", "-", a blank or the key's end stands on
// both sides ("private_key_id", "x-api-key", "claimcode-x"); "-" and blanks read as "_". ("password",
// "pwd", "token", "secret" and "authorization" count there already as words.)
constexpr std::string_view kBoundedNames[] = {"claimcode", "claim_code", "privatekey", "private_key",
                                              "apikey",    "api_key",    "fcmtoken"};
// Keys under which a number is an RF code ("rf=0x1f", "code: 123456", "c=5"): the whole key.
constexpr std::string_view kRfKeys[] = {"rf", "rfcode", "rf_code", "code", "c"};
// Words that make a code one for signing in, wherever they stand around it.
constexpr std::string_view kSignInWords[] = {"sms", "login", "signin", "verification", "verify",
                                             "otp", "pin",   "auth",   "phone"};
// Words that make a "code" just after them a secret ("security code 1234").
constexpr std::string_view kSecretCodeWords[] = {"security", "confirmation", "activation"};
// A word just before "code" that makes it an error code ("device error code=17").
constexpr std::string_view kErrorWords[] = {"error", "err", "errno", "status", "http", "exit"};
// Words earlier on the line that make a "code" the answer of a refusal ("remote command rejected
// method=sw.set code=7"): the module's error code.
constexpr std::string_view kRefusalWords[] = {"rejected", "refused"};
// Keys beside a "code" that make its object a reply or an error ({"code":0,"msg":"ok"}).
constexpr std::string_view kReplyKeys[] = {"error",  "err",     "message", "msg",
                                           "reason", "success", "status",  "result"};
// Keys beside a "c" that make its object a rule condition, where "c" is the comparison.
constexpr std::string_view kConditionValueKeys[] = {"v", "i2", "trigval", "id2"};

bool isAsciiLetter(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char16_t c) { return c >= '0' && c <= '9'; }
bool isAlnum(char16_t c) { return isAsciiLetter(c) || isAsciiDigit(c); }
bool isKeyChar(char16_t c) { return isAlnum(c) || c == '_' || c == '-'; }
bool isBlank(char16_t c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char16_t c) { return c == '\n' || c == '\r'; }
bool isQuote(char16_t c) { return c == '"' || c == '\''; }
bool isHexDigit(char16_t c) { return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUpper(char16_t c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char16_t c) { return c >= 'a' && c <= 'z'; }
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

// The key in lower case with every character other than a-z and 0-9 removed, when short enough.
std::string_view compactForm(QStringView key, char (&out)[kLongestKey * 2]) {
    size_t len = 0;
    for (const QChar ch : key) {
        if (len == sizeof out) return {};
        if (isAlnum(ch.unicode())) out[len++] = lower(ch.unicode());
    }
    return {out, len};
}

// A credential key that names a code or a PIN, whose number may follow after a blank ("PIN 4821",
// "smsCode 4711").
bool namesSecretCode(QStringView key) {
    char buffer[kLongestKey * 2];
    const std::string_view k = compactForm(key, buffer);
    return k.ends_with("code") || k.ends_with("pin") || k == "otp";
}

// Calls `f` with each word of `text` in lower case: runs of letters and digits, split also where a
// small letter meets a capital and before the last capital of a run of capitals ("SMSCode": "sms",
// "code"); `f` returns true to stop. Returns whether it stopped.
template <typename F>
bool forEachWord(QStringView text, F&& f) {
    char word[kLongestKey];
    size_t len = 0;
    bool skip = false;  // the word is longer than any word looked for
    const auto end = [&] {
        const bool stop = len > 0 && !skip && f(std::string_view(word, len));
        len = 0;
        skip = false;
        return stop;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (!isAlnum(c)) {
            if (end()) return true;
            continue;
        }
        if (len > 0 && isUpper(c)) {
            const char16_t before = text[i - 1].unicode();
            const char16_t after = i + 1 < n ? text[i + 1].unicode() : u'\0';
            if (isLower(before) || (isUpper(before) && isLower(after)))
                if (end()) return true;
        }
        if (len == sizeof word) {
            skip = true;
        } else {
            word[len++] = lower(c);
        }
    }
    return end();
}

bool hasWord(QStringView text, const auto& list) {
    return forEachWord(text, [&](std::string_view w) { return contains(list, w); });
}

// The last word of the text, in lower case (letters and digits).
QString lastWord(QStringView text) {
    qsizetype e = text.size();
    while (e > 0 && !isAlnum(text[e - 1].unicode())) --e;
    qsizetype b = e;
    while (b > 0 && isAlnum(text[b - 1].unicode()) && e - b < kLongestKey) --b;
    return text.mid(b, e - b).toString().toLower();
}

bool lastWordIn(QStringView text, const auto& list) {
    const QString w = lastWord(text);
    for (const std::string_view x : list)
        if (lowerIs(w, x)) return true;
    return false;
}

const CodeMember* memberOf(const CodeObject& object, std::initializer_list<std::string_view> keys) {
    for (const CodeMember& m : object.members)
        for (const std::string_view k : keys)
            if (lowerIs(m.key, k)) return &m;
    return nullptr;
}

bool hasMemberKey(const CodeObject& object, const auto& keys) {
    for (const CodeMember& m : object.members) {
        char buffer[kLongestKey * 2];
        if (contains(keys, compactForm(m.key, buffer))) return true;
    }
    return false;
}

// The object is an RF trigger condition: its kind is 60 (a number or its text) or "RF_Trigger".
bool isRfCondition(const CodeObject& object) {
    const CodeMember* kind = memberOf(object, {"t", "type"});
    if (!kind) return false;
    char buffer[kLongestKey * 2];
    if (compactForm(kind->text, buffer) == "rftrigger") return true;
    bool ok = false;
    const double n = kind->text.trimmed().toDouble(&ok);
    return ok && n == 60;
}

bool isRfCodePacket(const CodeObject& object) {
    for (const CodeMember& m : object.members)
        if ((lowerIs(m.key, "method") || lowerIs(m.key, "type")) && m.text == QLatin1String("NotifyRFCode"))
            return true;
    return false;
}

// The key names an error or a status ("error", "err", "lastError", "status").
bool namesError(QStringView key) {
    char buffer[kLongestKey * 2];
    const std::string_view k = compactForm(key, buffer);
    return k.ends_with("error") || contains(kErrorWords, k);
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
    // How a key is separated from its value.
    enum class Sep {
        mark,   // ":" or "=", blanks and line breaks around it
        tab,    // tabs alone ("password<TAB>x")
        blank,  // blanks before a number ("SMS code 4711", "PIN 4821")
        url,    // an encoded "=": "%3D", or "%253D" encoded twice
    };

    // One object of the text: where it opens and closes, and the one it stands in.
    struct TextObject {
        qsizetype open = 0;
        qsizetype close = 0;
        int parent = -1;
        bool read = false;
        std::vector<CodeMember> members;
        // Where each member's value stands, when it is a quoted text: [start, end) inside the quotes.
        std::vector<std::pair<qsizetype, qsizetype>> texts;
    };

    char16_t at(qsizetype i) const { return i >= 0 && i < _n ? _t[i].unicode() : u'\0'; }
    bool wordStart(qsizetype i) const { return i == 0 || !isAlnum(at(i - 1)); }
    bool rfEnabled() const { return !_style.rfPlaceholder.isEmpty(); }
    bool isKey(QStringView key) const { return _style.isKey ? _style.isKey(key) : isCredentialKey(key); }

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
            if (const qsizetype end = schemeCredentialEnd(i, false); end > i) {
                replace(_style.keepKey ? credentialStart(i) : i, end, _style.placeholder);
                return end;
            }
            return i;
        }
        if (c == ':' && at(i + 1) == '/' && at(i + 2) == '/') return userInfoAt(i + 3);
        if (c == ':' || c == '=') return keyValueAt(i, i + 1, Sep::mark);
        if (c == '\t' && isKeyChar(at(i - 1))) return tabValueAt(i);
        if (c == '%') {
            if (wordAt(_t, i, "%3d")) return keyValueAt(i, i + 3, Sep::url);
            if (wordAt(_t, i, "%253d")) return keyValueAt(i, i + 5, Sep::url);
            return i;
        }
        if ((isAsciiDigit(c) || ((c == '-' || c == '+') && isAsciiDigit(at(i + 1)))) && isBlank(at(i - 1))) {
            qsizetype k = i - 1;
            while (isBlank(at(k))) --k;
            if (isKeyChar(at(k))) return keyValueAt(k + 1, i, Sep::blank);
        }
        return i;
    }

    // "key<TAB>value": only tabs between them, no ":" or "=" after the tabs.
    qsizetype tabValueAt(qsizetype tab) {
        qsizetype v = tab;
        while (isBlank(at(v))) ++v;
        if (at(v) == ':' || at(v) == '=') return tab;
        return keyValueAt(tab, v, Sep::tab);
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

    // The end of "Bearer <token>" or "Basic <credential>" at `i`, or `i`. In free text a basic
    // credential must look like one (eight characters or more, not only small letters), so "basic
    // settings" stays; under a credential key (`underKey`: "Authorization: Basic dTpw") any goes.
    qsizetype schemeCredentialEnd(qsizetype i, bool underKey) const {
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
        if (!bearer && !underKey && (k - start < 8 || !encoded)) return i;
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

    // "\u0077": a JSON escape of one character at `k`.
    bool escapeAt(qsizetype k) const {
        return at(k) == '\\' && at(k + 1) == 'u' && isHexDigit(at(k + 2)) && isHexDigit(at(k + 3)) &&
               isHexDigit(at(k + 4)) && isHexDigit(at(k + 5));
    }

    // The key that ends at `keyEnd`: its start, or -1 when none (or one too long to read) ends there.
    // JSON escapes in it ("pass\u0077ord") count as the characters they stand for.
    qsizetype keyStartBefore(qsizetype keyEnd) const {
        qsizetype j = keyEnd - 1;
        bool encodedBefore = false;
        while (j >= 0 && keyEnd - j <= kLongestKey) {
            // An encoded character before the key ("%26password%3D…", "%2526…") ends it.
            encodedBefore = isHexDigit(at(j)) && isHexDigit(at(j - 1)) &&
                            (at(j - 2) == '%' || (at(j - 4) == '%' && at(j - 3) == '2' && at(j - 2) == '5'));
            if (encodedBefore) break;
            if (isKeyChar(at(j))) {
                --j;
            } else if (escapeAt(j) && j + 6 <= keyEnd) {
                --j;
            } else {
                break;
            }
        }
        const qsizetype keyStart = j + 1;
        if (keyStart >= keyEnd || keyEnd - keyStart > kLongestKey || isAsciiDigit(at(keyStart))) return -1;
        // A key that continues further back (too long to read) is left to the text around it.
        if (j >= 0 && isKeyChar(at(j)) && !encodedBefore) return -1;
        return keyStart;
    }

    // The key between `start` and `end` with its JSON escapes read.
    QString keyText(qsizetype start, qsizetype end) const {
        QString key;
        for (qsizetype k = start; k < end;) {
            if (escapeAt(k)) {
                key += QChar(static_cast<char16_t>(QStringView(_t).mid(k + 2, 4).toUShort(nullptr, 16)));
                k += 6;
            } else {
                key += _t[k++];
            }
        }
        return key;
    }

    // A key, its separator (from `sep` to `v`) and a value: the value goes when the key names a
    // credential, an RF code or a secret code.
    qsizetype keyValueAt(qsizetype sep, qsizetype v, Sep kind) {
        // The key before the separator: for ":" and "=" after blanks and closing quotes (also
        // JSON-escaped).
        qsizetype keyEnd = sep;
        if (kind == Sep::mark) {
            qsizetype j = sep - 1;
            while (j >= 0 && isBlank(at(j))) --j;
            while (j >= 0 && (isQuote(at(j)) || at(j) == '\\') && sep - j < 4) --j;
            keyEnd = j + 1;
        }
        const qsizetype keyStart = keyStartBefore(keyEnd);
        if (keyStart < 0) return sep;
        const QStringView raw = QStringView(_t).mid(keyStart, keyEnd - keyStart);
        if (kind == Sep::blank && !(rfEnabled() && isCodeKey(raw)) && !namesSecretCode(raw)) return sep;
        QString decoded;
        if (raw.contains(u'\\')) decoded = keyText(keyStart, keyEnd);
        const QStringView key = decoded.isNull() ? raw : QStringView(decoded);
        bool credential = isKey(key);
        const bool rf = !credential && rfEnabled() && isRfKey(key) && kind != Sep::tab && kind != Sep::url;
        if (!credential && !rf) return sep;
        if (kind == Sep::blank && credential && !namesSecretCode(key)) return sep;
        qsizetype spanStart = keyStart;
        if (kind == Sep::mark) {
            if (spanStart > 0 && isQuote(at(spanStart - 1))) --spanStart;
            if (spanStart > 0 && at(spanStart - 1) == '\\') --spanStart;
        }
        // A key in double quotes is JSON: the key stays and the placeholder is a JSON text, so that the
        // text stays JSON.
        const bool jsonKey = kind == Sep::mark && keyStart > 0 && at(keyStart - 1) == '"';
        const QString quote = !jsonKey                   ? QString()
                              : spanStart < keyStart - 1 ? QStringLiteral("\\\"")
                                                         : QStringLiteral("\"");

        if (kind == Sep::mark) {
            while (isBlank(at(v)) || isLineEnd(at(v))) ++v;
        } else if (kind == Sep::tab) {
            while (isBlank(at(v))) ++v;
        }
        if (v >= _n || isLineEnd(at(v)) || startsWithPlaceholder(v)) return sep;
        const Number number = numberAt(v);
        if (kind == Sep::blank && number.end <= v) return sep;
        if (rf) {
            const bool code = isCodeKey(key);
            const bool c = lowerIs(key, "c");
            if (!code && number.end <= v) return sep;
            const CodeRole role = code || c ? codeRole(placeOf(spanStart, keyStart, key)) : CodeRole::rf;
            if (role == CodeRole::secret && code) {
                credential = true;
            } else {
                // A code after a blank is looked at only as a secret; a negative number is no RF code.
                if (kind == Sep::blank || number.end <= v) return sep;
                if (role == CodeRole::shown || number.negative) return number.end;
                // Only an RF key of its own goes with its value; "code" and "c" keep theirs.
                const bool keepKey = _style.keepKey || jsonKey || code || c;
                replace(keepKey ? v : spanStart, number.end, quote + _style.rfPlaceholder + quote);
                return number.end;
            }
        }
        qsizetype end = number.end;
        if (kind != Sep::blank) {
            const bool toLineEnd = kind == Sep::mark && at(sep) == ':' && spanStart == keyStart &&
                                   startsLine(keyStart) && isHeaderKey(key);
            end = valueEnd(v, toLineEnd, insideObject(keyStart), kind == Sep::url);
        }
        if (end <= v) return sep;
        replace(_style.keepKey || jsonKey ? v : spanStart, end, quote + _style.placeholder + quote);
        return end;
    }

    struct Number {
        qsizetype end;  // where it ends; its start when there is none
        bool negative;
    };

    // A number at `v` as codes are written: an optional sign, then decimal digits or "0x" and
    // hexadecimal digits, in quotes or not, ending with its word.
    Number numberAt(qsizetype v) const {
        qsizetype k = v;
        const char16_t open = isQuote(at(k)) ? at(k++) : u'\0';
        const bool negative = at(k) == '-';
        if (at(k) == '-' || at(k) == '+') ++k;
        const qsizetype digits = k;
        if (at(k) == '0' && (at(k + 1) == 'x' || at(k + 1) == 'X') && isHexDigit(at(k + 2))) {
            k += 2;
            while (isHexDigit(at(k))) ++k;
        } else {
            while (isAsciiDigit(at(k))) ++k;
        }
        if (k == digits) return {v, false};
        if (open) {
            if (at(k) != open) return {v, false};
            ++k;
        }
        if (isAlnum(at(k)) || at(k) == '_' || (at(k) == '.' && isAsciiDigit(at(k + 1)))) return {v, false};
        return {k, negative};
    }

    // ---- The place of a code in the text

    // Every "{…}" of the text, in the order they open, found once when a code first needs them.
    // Brackets count alone (quotes are not read), so an object inside a JSON text that a log line
    // quotes ("{\"code\":1}") is an object too.
    const std::vector<TextObject>& objects() {
        if (_objectsFound) return _objects;
        _objectsFound = true;
        std::vector<int> open;
        for (qsizetype i = 0; i < _n; ++i) {
            if (at(i) == '{') {
                TextObject o;
                o.open = i;
                o.close = _n;
                o.parent = open.empty() ? -1 : open.back();
                open.push_back(static_cast<int>(_objects.size()));
                _objects.push_back(std::move(o));
            } else if (at(i) == '}' && !open.empty()) {
                _objects[static_cast<size_t>(open.back())].close = i + 1;
                open.pop_back();
            }
        }
        return _objects;
    }

    // The innermost object that `k` stands in, or -1.
    int objectAround(qsizetype k) {
        const std::vector<TextObject>& all = objects();
        auto it = std::lower_bound(all.begin(), all.end(), k,
                                   [](const TextObject& o, qsizetype pos) { return o.open < pos; });
        int i = static_cast<int>(it - all.begin()) - 1;
        while (i >= 0 && all[static_cast<size_t>(i)].close <= k) i = all[static_cast<size_t>(i)].parent;
        return i;
    }

    // The end of the quoted text that opens at `k` (its quote, or "\"" inside a JSON text).
    qsizetype quotedEnd(qsizetype k, qsizetype limit) const {
        if (at(k) == '\\') {
            for (qsizetype m = k + 2; m < limit; ++m) {
                if (at(m) == '\\' && at(m + 1) == '"') return m + 2;
                if (at(m) == '\\') ++m;
            }
            return limit;
        }
        const char16_t q = at(k);
        for (qsizetype m = k + 1; m < limit; ++m) {
            if (at(m) == '\\') {
                ++m;
            } else if (at(m) == q) {
                return m + 1;
            }
        }
        return limit;
    }

    // The members of an object, read once: each key with the text of a text, number or word value.
    const TextObject& membersOf(int index) {
        TextObject& o = _objects[static_cast<size_t>(index)];
        if (o.read) return o;
        o.read = true;
        const qsizetype limit = o.close - 1;
        qsizetype k = o.open + 1;
        while (k < limit) {
            while (k < limit && (isBlank(at(k)) || isLineEnd(at(k)) || at(k) == ',')) ++k;
            if (k >= limit) break;
            // The key, quoted or not.
            const bool escaped = at(k) == '\\' && isQuote(at(k + 1));
            const bool quoted = escaped || isQuote(at(k));
            qsizetype keyStart = k + (escaped ? 2 : quoted ? 1 : 0);
            qsizetype keyEnd = keyStart;
            while (keyEnd < limit && (isKeyChar(at(keyEnd)) || escapeAt(keyEnd)))
                keyEnd += escapeAt(keyEnd) ? 6 : 1;
            k = keyEnd;
            if (quoted) k += escaped ? 2 : 1;
            while (k < limit && isBlank(at(k))) ++k;
            if (keyEnd == keyStart || (at(k) != ':' && at(k) != '=')) {
                k = skipValue(k, limit);  // not a member: on to the next
                continue;
            }
            ++k;
            while (k < limit && (isBlank(at(k)) || isLineEnd(at(k)))) ++k;
            CodeMember member{keyText(keyStart, keyEnd), {}};
            const qsizetype valueStart = k;
            if ((at(k) == '\\' && at(k + 1) == '"') || isQuote(at(k))) {
                const qsizetype inner = k + (at(k) == '\\' ? 2 : 1);
                k = quotedEnd(k, limit);
                const qsizetype innerEnd = std::max(inner, k - (at(valueStart) == '\\' ? 2 : 1));
                member.text = _t.mid(inner, innerEnd - inner);
                o.texts.emplace_back(inner, innerEnd);
            } else {
                k = skipValue(k, limit);
                if (at(valueStart) != '{' && at(valueStart) != '[')
                    member.text = QStringView(_t).mid(valueStart, k - valueStart).trimmed().toString();
                o.texts.emplace_back(-1, -1);
            }
            o.members.push_back(std::move(member));
        }
        return o;
    }

    // From `k` to the "," or line end that ends a value at this depth (brackets and quoted texts
    // inside are skipped), or `limit`.
    qsizetype skipValue(qsizetype k, qsizetype limit) const {
        int depth = 0;
        for (; k < limit; ++k) {
            const char16_t c = at(k);
            if (c == '\\') {
                ++k;  // an escaped character, also the quotes of a JSON text inside a text
            } else if (c == '"') {
                k = quotedEnd(k, limit) - 1;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (--depth < 0) return k;
            } else if (depth == 0 && (c == ',' || isLineEnd(c))) {
                return k;
            }
        }
        return limit;
    }

    // The key an object stands under ("error" in {"error":{…}}), or empty.
    QString ownerOf(const TextObject& o) const {
        qsizetype j = o.open - 1;
        while (j >= 0 && (isBlank(at(j)) || isLineEnd(at(j)))) --j;
        if (at(j) != ':' && at(j) != '=') return {};
        --j;
        while (j >= 0 && isBlank(at(j))) --j;
        while (j >= 0 && (isQuote(at(j)) || at(j) == '\\') && o.open - j < 8) --j;
        const qsizetype keyStart = keyStartBefore(j + 1);
        return keyStart < 0 ? QString() : keyText(keyStart, j + 1);
    }

    // The running text of the line before `k`, from the line's start.
    QString lineBefore(qsizetype k) const {
        qsizetype b = k;
        while (b > 0 && !isLineEnd(at(b - 1))) --b;
        return _t.mid(b, k - b);
    }

    // Where the code whose key starts at `keyStart` (`spanStart` with its quote) stands.
    CodePlace placeOf(qsizetype spanStart, qsizetype keyStart, QStringView key) {
        CodePlace place;
        place.key = key.toString();
        int index = objectAround(spanStart);
        if (index < 0) {
            place.textBefore = lineBefore(spanStart);
            return place;
        }
        // A code inside a text of the object is running text: that text's own words count.
        {
            const TextObject& inner = membersOf(index);
            for (const auto& [start, end] : inner.texts) {
                if (start >= 0 && start <= keyStart && keyStart < end) {
                    place.textBefore = _t.mid(start, keyStart - start);
                    return place;
                }
            }
        }
        int outer = index;
        for (int depth = 0; index >= 0 && depth < kDeepest; ++depth) {
            const TextObject& o = membersOf(index);
            place.objects.push_back(CodeObject{ownerOf(o), o.members});
            outer = index;
            index = o.parent;
        }
        place.textBefore = lineBefore(_objects[static_cast<size_t>(outer)].open);
        return place;
    }

    // Whether `k` stands inside a "{...}" on its line (a map written as text, where a value may hold
    // blanks).
    bool insideObject(qsizetype k) const {
        int depth = 0;
        for (qsizetype i = k - 1; i >= 0 && !isLineEnd(at(i)); --i) {
            if (at(i) == '}') ++depth;
            if (at(i) == '{' && depth-- == 0) return true;
        }
        return false;
    }

    // Whether only blanks stand between the line's start and `k`.
    bool startsLine(qsizetype k) const {
        while (k > 0 && isBlank(at(k - 1))) --k;
        return k == 0 || isLineEnd(at(k - 1));
    }

    // A cookie header's value runs to the line's end: its own ";" separate its cookies.
    static bool isHeaderKey(QStringView key) {
        char buffer[kLongestKey * 2];
        const std::string_view k = compactForm(key, buffer);
        return k == "cookie" || k == "setcookie";
    }

    // The end of the value that starts at `v`.
    // A bare value ends with its word, except inside a map written as text ("{name: my home, n: 1}"),
    // where it runs to the next key; after an encoded "=" it ends also at an encoded "&".
    qsizetype valueEnd(qsizetype v, bool toLineEnd, bool inObject, bool encoded) const {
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
        if (const qsizetype end = schemeCredentialEnd(v, true); end > v) return end;
        if (toLineEnd) {
            qsizetype k = v;
            while (k < _n && !isLineEnd(at(k))) ++k;
            while (k > v && isBlank(at(k - 1))) --k;
            return k;
        }
        return bareEnd(v, inObject, encoded);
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
    // bracket, a quote, "&" (also encoded, after an encoded "="), a "," or ";" followed by a blank or
    // by the next key, or blanks followed by the next key.
    qsizetype bareEnd(qsizetype v, bool inObject, bool encoded) const {
        qsizetype k = v;
        while (k < _n) {
            const char16_t c = at(k);
            if (isLineEnd(c) || c == '}' || c == ']' || c == '&' || isQuote(c) ||
                (c == '\\' && isQuote(at(k + 1))) || (!inObject && isBlank(c)))
                break;
            if (encoded && c == '%' && (wordAt(_t, k, "%26") || wordAt(_t, k, "%2526"))) break;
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

    static constexpr int kDeepest = 32;

    const QString& _t;
    const qsizetype _n;
    const Style& _style;
    QString _out;
    qsizetype _from = 0;
    bool _changed = false;
    std::vector<TextObject> _objects;
    bool _objectsFound = false;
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

bool isCodeKey(QStringView key) { return lowerIs(key, "code"); }

CodeRole codeRole(const CodePlace& place) {
    const bool code = isCodeKey(place.key);
    const bool c = lowerIs(place.key, "c");
    const CodeObject* inner = place.objects.empty() ? nullptr : &place.objects.front();
    if (code) {
        // A word for signing in wins over everything that makes a code a module's.
        if (hasWord(place.textBefore, kSignInWords)) return CodeRole::secret;
        if (!inner && lastWordIn(place.textBefore, kSecretCodeWords)) return CodeRole::secret;
        for (const CodeObject& o : place.objects)
            if (hasWord(o.owner, kSignInWords)) return CodeRole::secret;
        if (inner) {
            for (const CodeMember& m : inner->members)
                if (hasWord(m.key, kSignInWords) || hasWord(m.text, kSignInWords)) return CodeRole::secret;
        }
    }
    for (const CodeObject& o : place.objects)
        if (isRfCodePacket(o)) return CodeRole::rf;
    if (inner && isRfCondition(*inner)) return CodeRole::rf;
    if (c) {
        const bool condition =
            inner && memberOf(*inner, {"t", "type"}) && hasMemberKey(*inner, kConditionValueKeys);
        return condition ? CodeRole::shown : CodeRole::rf;
    }
    if (!code) return CodeRole::rf;
    if (inner && (hasMemberKey(*inner, kReplyKeys) || namesError(inner->owner))) return CodeRole::shown;
    if (!inner && lastWordIn(place.textBefore, kErrorWords)) return CodeRole::shown;
    if (hasWord(place.textBefore, kRefusalWords)) return CodeRole::shown;
    return CodeRole::rf;
}

}  // namespace redaction
