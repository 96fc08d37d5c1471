#include "utils/Redaction.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

namespace redaction {

namespace {

constexpr qsizetype kLongestKey = 64;

// The work done in this thread (see steps()).
thread_local quint64 tSteps = 0;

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
// Keys of lists of RF codes (compact form): every code in them is an RF code.
constexpr std::string_view kRfListKeys[] = {"rfs", "rfcodes", "radiofrequencycodes"};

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

bool isRfCodeList(QStringView key) {
    char buffer[kLongestKey * 2];
    return contains(kRfListKeys, compactForm(key, buffer));
}

// The key names an authorization header ("Authorization", "Proxy-Authorization").
bool namesAuthorization(QStringView key) {
    return forEachWord(key, [](std::string_view w) { return w == "authorization"; });
}

QString latin1(std::string_view word) {
    return QString::fromLatin1(word.data(), static_cast<qsizetype>(word.size()));
}

// The words of running text that codeRole looks for anywhere in it.
struct CodeWords {
    bool signIn = false;   // a word for signing in
    bool refusal = false;  // "rejected", "refused"
};
CodeWords codeWordsIn(QStringView text) {
    CodeWords found;
    forEachWord(text, [&](std::string_view w) {
        found.signIn = found.signIn || contains(kSignInWords, w);
        found.refusal = found.refusal || contains(kRefusalWords, w);
        return found.signIn && found.refusal;
    });
    return found;
}

// Running text as codeRole reads it: a word for signing in and a refusal standing anywhere in it, then
// its last run of letters and digits as written (whose words and last word are those of the text).
QString contextOf(bool signIn, bool refusal, QStringView lastRun) {
    QString out;
    if (signIn) out += latin1(kSignInWords[0]) + QLatin1Char(' ');
    if (refusal) out += latin1(kRefusalWords[0]) + QLatin1Char(' ');
    out += lastRun;
    return out;
}

// The work codeRole does on a place: each text of it is read a few times.
quint64 weightOf(const CodePlace& place) {
    quint64 w = static_cast<quint64>(place.key.size() + place.textBefore.size()) + 1;
    for (const CodeObject& o : place.objects) {
        w += static_cast<quint64>(o.owner.size() + o.list.size()) + 1;
        for (const CodeMember& m : o.members) w += static_cast<quint64>(m.key.size() + m.text.size()) + 1;
    }
    return w;
}

class Scanner {
public:
    Scanner(const QString& text, const Style& style) : _t(text), _n(text.size()), _style(style) {}
    ~Scanner() { tSteps += _steps; }
    Q_DISABLE_COPY_MOVE(Scanner)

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

    // One object or list of the text: where it opens and closes and what it stands in.
    struct Container {
        qsizetype open = 0;
        qsizetype close = 0;  // one past its closing bracket, or where it ends without one
        int parent = -1;      // the innermost object around it
        int around = -1;      // the innermost object or list around it
        int chainTop = -1;    // a list: the outermost of the lists it stands in directly, or itself
        int next = 0;         // the first container opened after it closes: its own end in the order
        bool list = false;
    };

    // What is read of an object or list when a code needs it, once.
    struct ObjectInfo {
        bool read = false;
        std::vector<CodeMember> members;
        // Where each member's value stands when it is a quoted text: [start, end) inside the quotes.
        std::vector<std::pair<qsizetype, qsizetype>> texts;
        size_t textCursor = 0;
        qsizetype lastTextLook = -1;
        std::optional<QString> owner;
        std::optional<CodeObject> outer;
        std::optional<QString> before;
        std::optional<CodeRole> roles[2];  // of a "code", of a "c" standing in it (not in a text)
    };

    // Alnum runs holding a word of one list, in order: [start, end).
    struct Runs {
        std::vector<std::pair<qsizetype, qsizetype>> runs;

        // Whether a whole run lies in [from, to).
        bool anyWithin(qsizetype from, qsizetype to, quint64& steps) const {
            const auto it = std::upper_bound(runs.begin(), runs.end(), to,
                                             [&](qsizetype pos, const std::pair<qsizetype, qsizetype>& r) {
                                                 ++steps;
                                                 return pos < r.second;
                                             });
            return it != runs.begin() && std::prev(it)->first >= from;
        }
    };

    char16_t at(qsizetype i) const {
        ++_steps;
        return i >= 0 && i < _n ? _t[i].unicode() : u'\0';
    }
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

    // The end of the run of token characters that `k` stands in or starts: the last runs found are
    // kept, so that the parts of tokens that start inside others are read once.
    qsizetype jwtPartEnd(qsizetype k) {
        for (const auto& [start, end] : _jwtRuns)
            if (start <= k && k <= end) return end;
        qsizetype end = k;
        while (end < _n && isJwtChar(at(end))) ++end;
        _jwtRuns[_jwtNext] = {k, end};
        _jwtNext = (_jwtNext + 1) % std::size(_jwtRuns);
        return end;
    }

    // "eyJ…" with three dot-separated parts.
    qsizetype jwtAt(qsizetype i) {
        qsizetype k = i;
        for (int part = 0; part < 3; ++part) {
            const qsizetype start = k;
            k = jwtPartEnd(k);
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

    // The end of "<scheme> <credentials>" under an authorization key, or `v`: a scheme word, blanks and
    // a token ("Token 9f8e7d", "Negotiate YII…"; not only small letters, so "s3cret on output 3" keeps
    // its words) or parameters ("Digest username="x", response="y""), with each further parameter
    // after a comma.
    qsizetype authorizationEnd(qsizetype v) const {
        if (!isAsciiLetter(at(v))) return v;
        qsizetype k = v;
        while (k < _n && (isKeyChar(at(k)) || at(k) == '.')) ++k;
        if (!isBlank(at(k))) return v;
        while (isBlank(at(k))) ++k;
        if (!parameterAt(k)) {
            qsizetype m = k;
            while (m < _n && isLower(at(m))) ++m;
            if (m == credentialItemEnd(k)) return v;
        }
        qsizetype end = v;
        for (;;) {
            const qsizetype item = credentialItemEnd(k);
            if (item == k) break;
            end = item;
            qsizetype m = item;
            while (isBlank(at(m))) ++m;
            if (at(m) != ',') break;
            ++m;
            while (isBlank(at(m))) ++m;
            if (!parameterAt(m)) break;
            k = m;
        }
        return end;
    }

    // One token or "name=value" of credentials: up to a blank, a comma, a line end, a closing bracket
    // or a quote, with a quoted value after "=" ("response="a b"") read whole.
    qsizetype credentialItemEnd(qsizetype k) const {
        while (k < _n) {
            const char16_t c = at(k);
            if (c == '"' && at(k - 1) == '=') {
                for (++k; k < _n && at(k) != '"' && !isLineEnd(at(k)); ++k)
                    if (at(k) == '\\' && at(k + 1) == '"') ++k;
                if (at(k) != '"') return k;
                ++k;
                continue;
            }
            if (isBlank(c) || isLineEnd(c) || c == ',' || isQuote(c) || c == '\\' || c == '}' || c == ']')
                break;
            ++k;
        }
        return k;
    }

    // Whether "name=" (blanks around "=" allowed) starts at `k`.
    bool parameterAt(qsizetype k) const {
        const qsizetype start = k;
        while (k < _n && isKeyChar(at(k))) ++k;
        if (k == start) return false;
        while (isBlank(at(k))) ++k;
        return at(k) == '=';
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
                key += QChar(at(k++));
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
        const bool rf = !credential && rfEnabled() && isRfKey(key) && kind != Sep::tab;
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
            const CodeRole role = code || c ? roleAt(spanStart, keyStart, key) : CodeRole::rf;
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
            end = valueEnd(v, toLineEnd, insideObject(keyStart), kind == Sep::url, namesAuthorization(key));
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

    // Every "{…}" and "[…]" of the text, in the order they open, found once when a code first needs
    // them. A quoted text where JSON has one (after "{", "[", ",", ":" or "=") is no structure of the
    // text around it: a "{" in a message leaves no object open. A JSON text written inside it (its
    // quotes escaped: "{\"code\":1}") has objects of its own, which end with the text; the texts inside
    // that one have none. A quoted text ends at its line. Other quotes are prose (a "5" long" edge).
    const std::vector<Container>& containers() {
        if (_containersFound) return _c;
        _containersFound = true;
        std::vector<int> open;
        const auto openAt = [&](qsizetype i, bool list) {
            Container x;
            x.open = i;
            x.close = _n;
            x.list = list;
            const int index = static_cast<int>(_c.size());
            if (!open.empty()) {
                const Container& top = _c[static_cast<size_t>(open.back())];
                x.around = open.back();
                x.parent = top.list ? top.parent : open.back();
            }
            x.chainTop = list && x.around >= 0 && _c[static_cast<size_t>(x.around)].list
                             ? _c[static_cast<size_t>(x.around)].chainTop
                             : index;
            open.push_back(index);
            _c.push_back(x);
        };
        const auto closeTop = [&](qsizetype close) {
            Container& x = _c[static_cast<size_t>(open.back())];
            x.close = close;
            x.next = static_cast<int>(_c.size());
            open.pop_back();
        };
        // A "]" closes the innermost list, a "}" the innermost object (with the lists still open in
        // it), each only when one was opened after `base` and nothing else stands in between.
        const auto closing = [&](qsizetype i, bool list, size_t base) {
            if (list) {
                if (open.size() > base && _c[static_cast<size_t>(open.back())].list) closeTop(i + 1);
                return;
            }
            size_t s = open.size();
            while (s > base && _c[static_cast<size_t>(open[s - 1])].list) --s;
            if (s == base) return;
            while (open.size() > s) closeTop(i);
            closeTop(i + 1);
        };
        qsizetype i = 0;
        char16_t last = 0;  // the last character read at this level other than blanks and line ends
        while (i < _n) {
            const char16_t c = at(i);
            const char16_t before = last;
            if (!isBlank(c) && !isLineEnd(c)) last = c;
            if (c == '\\') {
                i += isLineEnd(at(i + 1)) ? 1 : 2;
            } else if (c == '"' &&
                       (before == '{' || before == '[' || before == ',' || before == ':' || before == '=')) {
                const size_t base = open.size();
                bool inner = false;  // in a text of the JSON text written inside ("\"…\"")
                qsizetype k = i + 1;
                while (k < _n && at(k) != '"' && !isLineEnd(at(k))) {
                    const char16_t d = at(k);
                    if (d == '\\') {
                        const char16_t e = at(k + 1);
                        if (k + 1 >= _n || isLineEnd(e)) {
                            ++k;
                        } else if (e == '"') {
                            inner = !inner;
                            k += 2;
                        } else {
                            k += 2;
                            // In the inner text "\\" escapes the character after it ("\\\"").
                            if (e == '\\' && inner && k < _n && at(k) != '"' && !isLineEnd(at(k)))
                                k += at(k) == '\\' && k + 1 < _n && !isLineEnd(at(k + 1)) ? 2 : 1;
                        }
                        continue;
                    }
                    if (!inner && (d == '{' || d == '[')) {
                        openAt(k, d == '[');
                    } else if (!inner && (d == '}' || d == ']')) {
                        closing(k, d == ']', base);
                    }
                    ++k;
                }
                while (open.size() > base) closeTop(k < _n ? k + 1 : _n);
                i = k + 1;
            } else {
                if (c == '{' || c == '[') {
                    openAt(i, c == '[');
                } else if (c == '}' || c == ']') {
                    closing(i, c == ']', 0);
                }
                ++i;
            }
        }
        while (!open.empty()) closeTop(_n);
        _info.resize(_c.size());
        return _c;
    }

    ObjectInfo& info(int index) {
        auto& slot = _info[static_cast<size_t>(index)];
        if (!slot) slot = std::make_unique<ObjectInfo>();
        return *slot;
    }

    // The innermost object that `k` stands in, or -1. Codes are looked up in the order they stand, so
    // the objects open at the last look are kept and the ones opened since are added.
    int objectAround(qsizetype k) {
        const std::vector<Container>& all = containers();
        if (k < _aroundAt) {
            _aroundOpen.clear();
            _aroundNext = 0;
        }
        _aroundAt = k;
        const auto closedBy = [&](qsizetype pos) {
            while (!_aroundOpen.empty() && all[static_cast<size_t>(_aroundOpen.back())].close <= pos) {
                ++_steps;
                _aroundOpen.pop_back();
            }
        };
        for (; _aroundNext < static_cast<int>(all.size()) && all[static_cast<size_t>(_aroundNext)].open < k;
             ++_aroundNext) {
            ++_steps;
            const Container& x = all[static_cast<size_t>(_aroundNext)];
            if (x.list) continue;
            closedBy(x.open);
            _aroundOpen.push_back(_aroundNext);
        }
        closedBy(k);
        return _aroundOpen.empty() ? -1 : _aroundOpen.back();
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
    ObjectInfo& membersOf(int index) {
        ObjectInfo& o = info(index);
        if (o.read) return o;
        o.read = true;
        const Container& x = _c[static_cast<size_t>(index)];
        const qsizetype limit = x.close - 1;
        int child = index + 1;
        qsizetype k = x.open + 1;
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
            const qsizetype before = k;
            k = keyEnd;
            if (quoted) k += escaped ? 2 : 1;
            while (k < limit && isBlank(at(k))) ++k;
            if (keyEnd == keyStart || (at(k) != ':' && at(k) != '=')) {
                // Not a member: on to the next, past at least one character.
                k = std::max(skipValue(k, limit, index, child), before + 1);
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
                _steps += static_cast<quint64>(member.text.size());
                o.texts.emplace_back(inner, innerEnd);
            } else {
                k = skipValue(k, limit, index, child);
                if (at(valueStart) != '{' && at(valueStart) != '[') {
                    member.text = QStringView(_t).mid(valueStart, k - valueStart).trimmed().toString();
                    _steps += static_cast<quint64>(k - valueStart);
                }
            }
            o.members.push_back(std::move(member));
        }
        return o;
    }

    // From `k` to the "," or line end that ends a value at this depth (quoted texts and the objects
    // and lists inside are skipped), or `limit`. `child`: the next object or list in the one being
    // read (`index`), so that each is passed in one step.
    qsizetype skipValue(qsizetype k, qsizetype limit, int index, int& child) const {
        const int end = _c[static_cast<size_t>(index)].next;
        int depth = 0;
        for (; k < limit; ++k) {
            const char16_t c = at(k);
            if (c == '\\') {
                ++k;  // an escaped character, also the quotes of a JSON text inside a text
            } else if (c == '"') {
                k = quotedEnd(k, limit) - 1;
            } else if (c == '{' || c == '[') {
                while (child < end && _c[static_cast<size_t>(child)].open < k) {
                    ++_steps;
                    child = _c[static_cast<size_t>(child)].next;
                }
                if (child < end && _c[static_cast<size_t>(child)].open == k) {
                    k = std::min(_c[static_cast<size_t>(child)].close, limit) - 1;
                } else {
                    ++depth;
                }
            } else if (c == '}' || c == ']') {
                if (--depth < 0) return k;
            } else if (depth == 0 && (c == ',' || isLineEnd(c))) {
                return k;
            }
        }
        return limit;
    }

    // The key an object or list stands under ("error" in {"error":{…}}), or empty.
    const QString& ownerOf(int index) {
        ObjectInfo& o = info(index);
        if (o.owner) return *o.owner;
        o.owner = QString();
        const qsizetype open = _c[static_cast<size_t>(index)].open;
        qsizetype j = open - 1;
        while (j >= 0 && (isBlank(at(j)) || isLineEnd(at(j)))) --j;
        if (at(j) != ':' && at(j) != '=') return *o.owner;
        --j;
        while (j >= 0 && isBlank(at(j))) --j;
        while (j >= 0 && (isQuote(at(j)) || at(j) == '\\') && open - j < 8) --j;
        const qsizetype keyStart = keyStartBefore(j + 1);
        if (keyStart >= 0) *o.owner = keyText(keyStart, j + 1);
        return *o.owner;
    }

    // The key of the list an object stands in (of the outermost, for lists in lists), or empty.
    QString listOf(int index) {
        const int around = _c[static_cast<size_t>(index)].around;
        if (around < 0 || !_c[static_cast<size_t>(around)].list) return {};
        return ownerOf(_c[static_cast<size_t>(around)].chainTop);
    }

    // The start of the line that `k` stands on. Looks go forward, mostly: the line ends passed are
    // not read again.
    qsizetype lineStartOf(qsizetype k) {
        if (k < _lineAt) {
            if (k >= _lineStart) return _lineStart;
            qsizetype b = k;
            while (b > 0 && !isLineEnd(at(b - 1))) --b;
            return b;
        }
        for (; _lineAt < k; ++_lineAt)
            if (isLineEnd(at(_lineAt))) _lineStart = _lineAt + 1;
        return _lineStart;
    }

    // The runs of letters and digits that hold a word for signing in, and those that hold a refusal,
    // found once when a code first needs them.
    void findWordRuns() {
        if (_runsFound) return;
        _runsFound = true;
        for (qsizetype i = 0; i < _n;) {
            if (!isAlnum(at(i))) {
                ++i;
                continue;
            }
            qsizetype e = i;
            while (e < _n && isAlnum(at(e))) ++e;
            const CodeWords words = codeWordsIn(QStringView(_t).mid(i, e - i));
            _steps += static_cast<quint64>(e - i);
            if (words.signIn) _signInRuns.runs.emplace_back(i, e);
            if (words.refusal) _refusalRuns.runs.emplace_back(i, e);
            i = e;
        }
    }

    // The running text from `from` (a line's or a quoted text's start) to `to`, cut as codeContext
    // cuts it.
    QString contextBefore(qsizetype from, qsizetype to) {
        findWordRuns();
        qsizetype e = to;
        while (e > from && !isAlnum(at(e - 1))) --e;
        qsizetype b = e;
        while (b > from && isAlnum(at(b - 1))) --b;
        return contextOf(_signInRuns.anyWithin(from, to, _steps), _refusalRuns.anyWithin(from, to, _steps),
                         QStringView(_t).mid(b, e - b));
    }

    // The start of the quoted text of the object's members that `k` stands in, or -1. Codes in an
    // object are looked up in the order they stand.
    static qsizetype textAround(ObjectInfo& o, qsizetype k, quint64& steps) {
        if (k < o.lastTextLook) o.textCursor = 0;
        o.lastTextLook = k;
        while (o.textCursor < o.texts.size() && o.texts[o.textCursor].second <= k) {
            ++steps;
            ++o.textCursor;
        }
        if (o.textCursor < o.texts.size() && o.texts[o.textCursor].first <= k)
            return o.texts[o.textCursor].first;
        return -1;
    }

    // What the code whose key starts at `keyStart` (`spanStart` with its quote) is, from where it
    // stands. Codes of one kind in one object share their place, which is described once.
    CodeRole roleAt(qsizetype spanStart, qsizetype keyStart, QStringView key) {
        CodePlace place;
        place.key = key.toString();
        const int index = objectAround(spanStart);
        if (index < 0) {
            place.textBefore = contextBefore(lineStartOf(spanStart), spanStart);
            return codeRole(place);
        }
        ObjectInfo& inner = membersOf(index);
        // A code inside a text of the object is running text: that text's own words count.
        if (const qsizetype start = textAround(inner, keyStart, _steps); start >= 0) {
            place.textBefore = contextBefore(start, keyStart);
            return codeRole(place);
        }
        std::optional<CodeRole>& known = inner.roles[isCodeKey(key) ? 0 : 1];
        if (known) return *known;
        place.objects.push_back(CodeObject{ownerOf(index), inner.members, listOf(index)});
        int outer = index;
        for (int up = _c[static_cast<size_t>(index)].parent;
             up >= 0 && std::ssize(place.objects) < kCodeDepth; up = _c[static_cast<size_t>(up)].parent) {
            ObjectInfo& o = info(up);
            if (!o.outer) o.outer = outerPart(CodeObject{ownerOf(up), membersOf(up).members, listOf(up)});
            place.objects.push_back(*o.outer);
            outer = up;
        }
        ObjectInfo& top = info(outer);
        if (!top.before) {
            const qsizetype open = _c[static_cast<size_t>(outer)].open;
            top.before = contextBefore(lineStartOf(open), open);
        }
        place.textBefore = *top.before;
        known = codeRole(place);
        return *known;
    }

    // Whether `k` stands inside a "{...}" on its line (a map written as text, where a value may hold
    // blanks): a "{" on the line before it that no "}" closes. Looks go forward, mostly: the braces
    // passed are counted once.
    bool insideObject(qsizetype k) {
        if (k < _bracesAt) {
            int depth = 0;
            for (qsizetype i = k - 1; i >= 0 && !isLineEnd(at(i)); --i) {
                if (at(i) == '}') ++depth;
                if (at(i) == '{' && depth-- == 0) return true;
            }
            return false;
        }
        for (; _bracesAt < k; ++_bracesAt) {
            const char16_t c = at(_bracesAt);
            if (isLineEnd(c)) {
                _openBraces = 0;
            } else if (c == '{') {
                ++_openBraces;
            } else if (c == '}' && _openBraces > 0) {
                --_openBraces;
            }
        }
        return _openBraces > 0;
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
    // where it runs to the next key; after an encoded "=" it ends also at an encoded "&". Under an
    // authorization key a scheme takes its credentials with it.
    qsizetype valueEnd(qsizetype v, bool toLineEnd, bool inObject, bool encoded, bool authorization) const {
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
        const qsizetype bare = bareEnd(v, inObject, encoded);
        return authorization ? std::max(bare, authorizationEnd(v)) : bare;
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

    const QString& _t;
    const qsizetype _n;
    const Style& _style;
    QString _out;
    qsizetype _from = 0;
    bool _changed = false;
    mutable quint64 _steps = 0;
    std::pair<qsizetype, qsizetype> _jwtRuns[3] = {{-1, -1}, {-1, -1}, {-1, -1}};
    size_t _jwtNext = 0;
    std::vector<Container> _c;
    std::vector<std::unique_ptr<ObjectInfo>> _info;
    bool _containersFound = false;
    std::vector<int> _aroundOpen;
    int _aroundNext = 0;
    qsizetype _aroundAt = -1;
    qsizetype _lineAt = 0;
    qsizetype _lineStart = 0;
    qsizetype _bracesAt = 0;
    int _openBraces = 0;
    bool _runsFound = false;
    Runs _signInRuns;
    Runs _refusalRuns;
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
    tSteps += weightOf(place);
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
        if (isRfCodePacket(o) || isRfCodeList(o.list)) return CodeRole::rf;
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

CodeObject outerPart(const CodeObject& object) {
    tSteps += static_cast<quint64>(object.owner.size() + object.list.size() + std::ssize(object.members)) + 1;
    CodeObject out;
    if (hasWord(object.owner, kSignInWords)) out.owner = latin1(kSignInWords[0]);
    if (isRfCodePacket(object))
        out.members.push_back({QStringLiteral("method"), QStringLiteral("NotifyRFCode")});
    if (isRfCodeList(object.list)) out.list = latin1(kRfListKeys[0]);
    return out;
}

QString codeContext(QStringView text) {
    tSteps += static_cast<quint64>(text.size()) + 1;
    const CodeWords words = codeWordsIn(text);
    qsizetype e = text.size();
    while (e > 0 && !isAlnum(text[e - 1].unicode())) --e;
    qsizetype b = e;
    while (b > 0 && isAlnum(text[b - 1].unicode())) --b;
    return contextOf(words.signIn, words.refusal, text.mid(b, e - b));
}

quint64 steps() { return tSteps; }

}  // namespace redaction
