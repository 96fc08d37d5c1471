#include "utils/Redaction.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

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

// ---- What codeRole reads, as flags

// What codeRole reads of an object: gathered from its key and its members one by one, so that an
// object is read once however many codes stand in it or under it.
struct Traits {
    bool ownerSignIn : 1 = false;     // a word for signing in in the key it stands under
    bool ownerError : 1 = false;      // that key names an error or a status
    bool rfList : 1 = false;          // it stands in a list of RF codes
    bool signIn : 1 = false;          // a word for signing in in a key or a text of its members
    bool rfPacket : 1 = false;        // a "NotifyRFCode" packet
    bool kind : 1 = false;            // a member "t" or "type"
    bool rfKind : 1 = false;          // the first of them names an RF trigger (60 or "RF_Trigger")
    bool conditionValue : 1 = false;  // a member "v", "i2", "trigval" or "id2" (of a rule condition)
    bool reply : 1 = false;           // a member "error", "msg", "status", ... (of a reply)
};

void setOwner(Traits& t, QStringView owner) {
    t.ownerSignIn = hasWord(owner, kSignInWords);
    t.ownerError = namesError(owner);
}

void addMember(Traits& t, QStringView key, QStringView text) {
    if (!t.signIn) t.signIn = hasWord(key, kSignInWords) || hasWord(text, kSignInWords);
    if ((lowerIs(key, "method") || lowerIs(key, "type")) && text == QLatin1String("NotifyRFCode"))
        t.rfPacket = true;
    if (!t.kind && (lowerIs(key, "t") || lowerIs(key, "type"))) {
        t.kind = true;
        char buffer[kLongestKey * 2];
        bool ok = false;
        t.rfKind = compactForm(text, buffer) == "rftrigger" || (text.trimmed().toDouble(&ok) == 60 && ok);
    }
    char buffer[kLongestKey * 2];
    const std::string_view k = compactForm(key, buffer);
    if (contains(kConditionValueKeys, k)) t.conditionValue = true;
    if (contains(kReplyKeys, k)) t.reply = true;
}

Traits traitsOf(const CodeObject& object) {
    Traits t;
    setOwner(t, object.owner);
    t.rfList = isRfCodeList(object.list);
    for (const CodeMember& m : object.members) addMember(t, m.key, m.text);
    return t;
}

// What codeRole reads of the running text before a code: a word for signing in and a refusal
// anywhere in it, and whether its last word is one that makes a "code" after it a secret or an
// error code.
struct Context {
    bool signIn : 1 = false;
    bool refusal : 1 = false;
    bool secretWord : 1 = false;
    bool errorWord : 1 = false;
};

// Running text as codeRole reads it.
Context contextOfText(QStringView text) {
    Context c;
    const CodeWords words = codeWordsIn(text);
    c.signIn = words.signIn;
    c.refusal = words.refusal;
    c.secretWord = lastWordIn(text, kSecretCodeWords);
    c.errorWord = lastWordIn(text, kErrorWords);
    return c;
}

// Whether a run of letters and digits is one of the words, in any case.
bool isOneOf(QStringView run, const auto& list) {
    for (const std::string_view w : list)
        if (lowerIs(run, w)) return true;
    return false;
}

// The one decision on a code, from its key, the object it stands in (none in running text), what the
// objects around read (a word for signing in in a key they stand under; an RF packet or a list of
// RF codes among them, the innermost included) and the running text before it.
CodeRole decide(bool code, bool c, const Traits* inner, bool ownerSignIn, bool rf, Context before) {
    if (code) {
        // A word for signing in wins over everything that makes a code a module's.
        if (before.signIn) return CodeRole::secret;
        if (!inner && before.secretWord) return CodeRole::secret;
        if (ownerSignIn) return CodeRole::secret;
        if (inner && inner->signIn) return CodeRole::secret;
    }
    if (rf) return CodeRole::rf;
    if (inner && inner->kind && inner->rfKind) return CodeRole::rf;
    if (c) return inner && inner->kind && inner->conditionValue ? CodeRole::shown : CodeRole::rf;
    if (!code) return CodeRole::rf;
    if (inner && (inner->reply || inner->ownerError)) return CodeRole::shown;
    if (!inner && before.errorWord) return CodeRole::shown;
    if (before.refusal) return CodeRole::shown;
    return CodeRole::rf;
}

// ---- Reading the text

// Where the quoted text that opens at `k` ends: the one rule for every quoted text, as the structure
// and the values of credentials read it. A text in double quotes ends at its next quote that no "\"
// escapes, one in single quotes at its next single quote; a JSON text written inside a text ("\"",
// its quotes escaped) at its next "\"", where "\\" escapes the character or escaped pair after it.
// Each ends at the latest at a line end, and a text inside a text with the text it stands in (an
// unescaped double quote).
struct Quoted {
    qsizetype end;  // one past its closing quote, or where it was cut short
    bool closed;
};
Quoted quotedTextEnd(QStringView t, qsizetype k, quint64& steps) {
    const qsizetype n = t.size();
    const auto at = [&](qsizetype i) -> char16_t {
        ++steps;
        return i < n ? t[i].unicode() : u'\0';
    };
    if (at(k) == '\\') {
        qsizetype m = k + 2;
        while (m < n) {
            const char16_t c = at(m);
            if (isLineEnd(c) || c == '"') return {m, false};
            if (c != '\\') {
                ++m;
                continue;
            }
            const char16_t d = at(m + 1);
            if (d == '"') return {m + 2, true};
            if (m + 1 >= n || isLineEnd(d)) {
                ++m;
                continue;
            }
            m += 2;
            // "\\" escapes what follows it: a character, or an escaped pair ("\\\"" is a quote inside).
            if (d == '\\' && m < n && at(m) != '"' && !isLineEnd(at(m)))
                m += at(m) == '\\' && m + 1 < n && !isLineEnd(at(m + 1)) ? 2 : 1;
        }
        return {n, false};
    }
    const char16_t q = at(k);
    for (qsizetype m = k + 1; m < n;) {
        const char16_t c = at(m);
        if (isLineEnd(c)) return {m, false};
        if (c == q) return {m + 1, true};
        m += c == '\\' && q == '"' && m + 1 < n && !isLineEnd(at(m + 1)) ? 2 : 1;
    }
    return {n, false};
}

// "\u0077": a JSON escape of one character at `k`.
bool escapeAt(QStringView t, qsizetype k, quint64& steps) {
    steps += 2;
    if (k + 5 >= t.size() || t[k] != u'\\' || t[k + 1] != u'u') return false;
    steps += 4;
    for (qsizetype i = k + 2; i < k + 6; ++i)
        if (!isHexDigit(t[i].unicode())) return false;
    return true;
}

// The key that ends at `keyEnd`: its start, or -1 when none (or one too long to read) ends there.
// JSON escapes in it ("pass\u0077ord") count as the characters they stand for. Reads at most the
// longest key back.
qsizetype keyStartBefore(QStringView t, qsizetype keyEnd, quint64& steps) {
    const auto at = [&](qsizetype i) -> char16_t {
        ++steps;
        return i >= 0 && i < t.size() ? t[i].unicode() : u'\0';
    };
    qsizetype j = keyEnd - 1;
    bool encodedBefore = false;
    while (j >= 0 && keyEnd - j <= kLongestKey) {
        // An encoded character before the key ("%26password%3D…", "%2526…") ends it.
        encodedBefore = isHexDigit(at(j)) && isHexDigit(at(j - 1)) &&
                        (at(j - 2) == '%' || (at(j - 4) == '%' && at(j - 3) == '2' && at(j - 2) == '5'));
        if (encodedBefore) break;
        if (isKeyChar(at(j))) {
            --j;
        } else if (j + 6 <= keyEnd && escapeAt(t, j, steps)) {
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

// The key between `start` and `end` with its JSON escapes read; `buffer` holds it when it has any.
QStringView keyText(QStringView t, qsizetype start, qsizetype end, QString& buffer, quint64& steps) {
    const QStringView raw = t.mid(start, end - start);
    steps += static_cast<quint64>(raw.size());
    if (!raw.contains(u'\\')) return raw;
    buffer.clear();
    for (qsizetype k = start; k < end;) {
        if (escapeAt(t, k, steps)) {
            buffer += QChar(static_cast<char16_t>(t.mid(k + 2, 4).toUShort(nullptr, 16)));
            k += 6;
        } else {
            buffer += t[k++];
        }
    }
    return buffer;
}

// The running text read forward: where its line starts, where the last runs of letters and digits
// holding a word for signing in and a refusal start, and its last run. It is asked at positions that
// only grow, so each character is read once.
class Words {
public:
    Words(QStringView text, quint64& steps) : _t(text), _steps(steps) {}

    // Where the line that `to` stands on starts.
    qsizetype lineStart(qsizetype to) {
        advance(to);
        return _lineStart;
    }

    // The running text from `from` (a line's or a quoted text's start) to `to`, as codeRole reads it:
    // the words of its runs, and its last run.
    Context before(qsizetype from, qsizetype to) {
        advance(to);
        Context c;
        c.signIn = _signInAt >= from;
        c.refusal = _refusalAt >= from;
        if (_runStart >= 0) {
            // A run that goes on at `to` ("%26code"): its part before `to` is the last run.
            const qsizetype s = std::max(_runStart, from);
            const QStringView run = _t.mid(s, to - s);
            _steps += static_cast<quint64>(run.size());
            const CodeWords words = codeWordsIn(run);
            c.signIn = c.signIn || words.signIn;
            c.refusal = c.refusal || words.refusal;
            c.secretWord = isOneOf(run, kSecretCodeWords);
            c.errorWord = isOneOf(run, kErrorWords);
        } else if (_lastRunStart >= from) {
            c.secretWord = _lastRunSecretWord;
            c.errorWord = _lastRunErrorWord;
        }
        return c;
    }

private:
    void advance(qsizetype to) {
        if (to < _pos) reset();  // not asked so: positions only grow
        for (; _pos < to; ++_pos) {
            ++_steps;
            const char16_t c = _t[_pos].unicode();
            if (isAlnum(c)) {
                if (_runStart < 0) _runStart = _pos;
                continue;
            }
            if (_runStart >= 0) endRun(_pos);
            if (isLineEnd(c)) _lineStart = _pos + 1;
        }
    }

    void reset() {
        _pos = 0;
        _lineStart = 0;
        _runStart = -1;
        _lastRunStart = -1;
        _signInAt = -1;
        _refusalAt = -1;
    }

    void endRun(qsizetype end) {
        const QStringView run = _t.mid(_runStart, end - _runStart);
        const CodeWords words = codeWordsIn(run);
        _steps += static_cast<quint64>(run.size());
        if (words.signIn) _signInAt = _runStart;
        if (words.refusal) _refusalAt = _runStart;
        _lastRunStart = _runStart;
        _lastRunSecretWord = isOneOf(run, kSecretCodeWords);
        _lastRunErrorWord = isOneOf(run, kErrorWords);
        _runStart = -1;
    }

    QStringView _t;
    quint64& _steps;
    qsizetype _pos = 0;
    qsizetype _lineStart = 0;
    qsizetype _runStart = -1;  // of the run `_pos` stands in
    qsizetype _lastRunStart = -1;
    bool _lastRunSecretWord = false;  // it is a word that makes a "code" after it a secret
    bool _lastRunErrorWord = false;   // ... an error code
    qsizetype _signInAt = -1;
    qsizetype _refusalAt = -1;
};

// ---- The structure of a text

// The objects of a text, with what codeRole reads of each, and the quoted texts that are values of
// their members. Found in one forward pass that splits the text into tokens.
struct Structure {
    struct Container {
        qsizetype open = 0;
        qsizetype close = 0;  // one past its closing bracket, or where the structure around it ends
        int parent = -1;      // the innermost object around it
        Traits traits;
        Context before;                   // the running text on its line before it
        signed char roles[2] = {-1, -1};  // of a "code" and of a "c" standing in it, once found
    };
    // A quoted text that is the value of a member: its characters inside the quotes.
    struct Text {
        qsizetype start;
        qsizetype end;
        int object;
    };
    std::vector<Container> objects;  // in the order they open
    std::vector<Text> texts[2];      // in order: texts in the text, and in a JSON text inside a text
};

// The one forward pass. Tokens: blanks, line ends, ",", ":" or "=", brackets, quoted texts, keys (runs
// of letters, digits, "_", "-" and JSON escapes), quotes that open no text, and other characters.
//
// A quoted text opens where JSON has one (after "{", "[", ",", ":" or "="); other quotes are prose
// (a "5" long" edge). Where it ends, quotedTextEnd says. Brackets inside a quoted text are no structure
// of the text around it: a "{" in a message leaves no object open. A JSON text written inside a text in
// double quotes has objects of its own (its quotes escaped: "{\"code\":1}"), which end with the text;
// its own texts ("\"…\"") have none.
//
// A "}" closes the innermost object open at its level and the lists still open in it; a "]" the
// innermost list and the objects still open in it; a bracket that closes nothing is a character. An
// object or list left open ends where the structure around it ends: the object or list that closes
// it, the text it is written in, or the end of the text.
//
// The members of each object are read from its own tokens as they come (those of the objects and
// lists inside go to them): a key (quoted or not) and ":" or "=", then a quoted text, a list or object,
// or a bare value up to "," or a line end. What codeRole reads of them is kept as flags. Of a bare value
// with lists or objects inside, only its parts between them are its own, so no character is read for
// more than one object and nothing is copied.
class Lexer {
public:
    Lexer(QStringView text, quint64& steps, Structure& out)
        : _t(text), _n(text.size()), _steps(steps), _out(out), _words(text, steps) {}

    void run() {
        Level top;
        lexRange(0, _n, top, false);
        closeFrom(0, _n, _n);
    }

private:
    enum class Tok { blank, lineEnd, comma, sep, open, close, text, key, quote, other };
    struct Token {
        Tok kind;
        qsizetype start;
        qsizetype end;
        qsizetype innerStart = 0;  // a text: inside its quotes
        qsizetype innerEnd = 0;
        bool list = false;  // a bracket
    };
    // Where the reading of an object's members stands.
    enum class Reading {
        key,         // before a key
        afterKey,    // after a key, before its separator
        valueStart,  // after the separator
        bare,        // in a bare value
        skip,        // in something that is no member, up to "," or a line end
    };
    struct Open {
        qsizetype keyStart = 0;
        qsizetype keyEnd = 0;
        // Where the bare value starts; with objects or lists inside it, where its part being read
        // starts (-1 after an object or list): the parts between them are read as they end.
        qsizetype valueStart = 0;
        int index = -1;   // an object: its own; a list: the innermost object around it, or -1
        int list = -1;    // the position on the stack of the innermost list at or below it on its level
        int object = -1;  // the same for objects
        bool isList = false;
        bool rfList = false;  // a list: it (or the outermost of the lists it stands in directly) stands
                              // under a key of RF codes
        Reading reading = Reading::key;
        bool quoted = false;       // a quote of a key passed
        bool nested = false;       // an object or list opened in the bare value
        bool partsSignIn = false;  // a word for signing in in a part of it read
    };
    // A level of structure: the text, or a JSON text written inside a quoted text.
    struct Level {
        int base = 0;       // the containers below this position on the stack belong to the levels around
        int inner = 0;      // 0: the text; 1: inside a quoted text
        char16_t last = 0;  // the last character of the last token other than blanks and line ends
        qsizetype lastAt = -1;
    };

    char16_t at(qsizetype i) const {
        ++_steps;
        return i >= 0 && i < _n ? _t[i].unicode() : u'\0';
    }

    static bool opensText(const Level& level) {
        const char16_t c = level.last;
        return c == '{' || c == '[' || c == ',' || c == ':' || c == '=';
    }

    // The tokens of [from, to) on `level`. `inText`: inside a text in double quotes, where every "\""
    // opens or closes a text of its own.
    void lexRange(qsizetype from, qsizetype to, Level& level, bool inText) {
        qsizetype k = from;
        while (k < to) {
            const char16_t c = at(k);
            if (isBlank(c)) {
                qsizetype e = k + 1;
                while (e < to && isBlank(at(e))) ++e;
                feed({Tok::blank, k, e}, level);
                k = e;
                continue;
            }
            if (isLineEnd(c)) {
                feed({Tok::lineEnd, k, k + 1}, level);
                ++k;
                continue;
            }
            if (c == '\\' && k + 1 < to && (at(k + 1) == '"' || at(k + 1) == '\'')) {
                if (at(k + 1) == '"' && (inText || opensText(level))) {
                    k = text(k, level, false);
                } else {
                    feed({Tok::quote, k, k + 2}, level);
                    k += 2;
                }
                continue;
            }
            if (isKeyChar(c) || (c == '\\' && escapeAt(_t, k, _steps))) {
                qsizetype e = k;
                while (e < to) {
                    if (isKeyChar(at(e))) {
                        ++e;
                    } else if (e + 6 <= to && at(e) == '\\' && escapeAt(_t, e, _steps)) {
                        e += 6;
                    } else {
                        break;
                    }
                }
                feed({Tok::key, k, e}, level);
                k = e;
                continue;
            }
            if (c == '\\') {
                const qsizetype e = k + 1 < to && !isLineEnd(at(k + 1)) ? k + 2 : k + 1;
                feed({Tok::other, k, e}, level);
                k = e;
                continue;
            }
            if (isQuote(c) && !inText) {
                if (opensText(level)) {
                    k = text(k, level, c == '"');
                } else {
                    feed({Tok::quote, k, k + 1}, level);
                    ++k;
                }
                continue;
            }
            Token token{Tok::other, k, k + 1};
            if (c == '{' || c == '[') {
                token.kind = Tok::open;
                token.list = c == '[';
            } else if (c == '}' || c == ']') {
                token.kind = Tok::close;
                token.list = c == ']';
            } else if (c == ',') {
                token.kind = Tok::comma;
            } else if (c == ':' || c == '=') {
                token.kind = Tok::sep;
            } else if (isQuote(c)) {
                token.kind = Tok::quote;
            }
            feed(token, level);
            ++k;
        }
    }

    // A quoted text opening at `k`; returns where it ends. One in double quotes at the first level
    // holds a level of its own.
    qsizetype text(qsizetype k, Level& level, bool holdsLevel) {
        const qsizetype quote = at(k) == '\\' ? 2 : 1;
        const Quoted q = quotedTextEnd(_t, k, _steps);
        const qsizetype innerEnd = q.closed ? q.end - quote : q.end;
        feed({Tok::text, k, q.end, k + quote, innerEnd}, level);
        if (holdsLevel && level.inner == 0) {
            Level inside;
            inside.base = static_cast<int>(_stack.size());
            inside.inner = 1;
            lexRange(k + quote, innerEnd, inside, true);
            closeFrom(inside.base, q.closed ? q.end : std::min(q.end + 1, _n), innerEnd);
        }
        return q.end;
    }

    void feed(const Token& token, Level& level) {
        Open* top = std::ssize(_stack) > level.base ? &_stack.back() : nullptr;
        if (top && !top->isList) read(*top, token, level);
        if (token.kind == Tok::open) {
            open(token, level);
        } else if (token.kind == Tok::close) {
            close(token, level);
        }
        if (token.kind != Tok::blank && token.kind != Tok::lineEnd) {
            level.last = _t[token.start].unicode();
            level.lastAt = token.start;
        }
    }

    // One token of an object's own.
    void read(Open& o, const Token& token, const Level& level) {
        const Tok kind = token.kind;
        switch (o.reading) {
            case Reading::key:
                if (kind == Tok::text && isKey(token.innerStart, token.innerEnd)) {
                    o.keyStart = token.innerStart;
                    o.keyEnd = token.innerEnd;
                    o.reading = Reading::afterKey;
                } else if (kind == Tok::key) {
                    o.keyStart = token.start;
                    o.keyEnd = token.end;
                    o.reading = Reading::afterKey;
                } else if (kind == Tok::quote && !o.quoted) {
                    o.quoted = true;
                } else if (kind != Tok::blank && kind != Tok::lineEnd && kind != Tok::comma &&
                           kind != Tok::close) {
                    o.reading = Reading::skip;
                }
                return;
            case Reading::afterKey:
                if (kind == Tok::sep) {
                    o.reading = Reading::valueStart;
                } else if (kind == Tok::close) {
                    nextMember(o);
                } else if (kind != Tok::blank && kind != Tok::quote) {
                    o.reading = Reading::skip;
                    read(o, token, level);
                }
                return;
            case Reading::valueStart:
                if (kind == Tok::blank || kind == Tok::lineEnd) return;
                if (kind == Tok::text) {
                    member(o, token.innerStart, token.innerEnd);
                    _out.texts[level.inner].push_back({token.innerStart, token.innerEnd, o.index});
                    nextMember(o);
                } else if (kind == Tok::open) {
                    member(o, token.start, token.start);
                    o.reading = Reading::skip;
                } else if (kind == Tok::close || kind == Tok::comma) {
                    member(o, token.start, token.start);
                    nextMember(o);
                } else {
                    o.valueStart = token.start;
                    o.nested = false;
                    o.partsSignIn = false;
                    o.reading = Reading::bare;
                }
                return;
            case Reading::bare:
                if (kind == Tok::comma || kind == Tok::lineEnd || kind == Tok::close) {
                    endBare(o, token.start);
                } else if (kind == Tok::open) {
                    endPart(o, token.start);
                    o.nested = true;
                    o.valueStart = -1;
                } else if (o.valueStart < 0) {
                    o.valueStart = token.start;
                }
                return;
            case Reading::skip:
                if (kind == Tok::comma || kind == Tok::lineEnd || kind == Tok::close) nextMember(o);
                return;
        }
    }

    static void nextMember(Open& o) {
        o.reading = Reading::key;
        o.quoted = false;
    }

    void endPart(Open& o, qsizetype end) {
        if (o.valueStart < 0 || o.partsSignIn) return;
        _steps += static_cast<quint64>(end - o.valueStart);
        o.partsSignIn = hasWord(_t.mid(o.valueStart, end - o.valueStart), kSignInWords);
    }

    // A bare value ends: its text, or for one with objects or lists inside (whose text is theirs), the
    // words of its parts at this level.
    void endBare(Open& o, qsizetype end) {
        if (o.nested) {
            endPart(o, end);
            member(o, end, end);
            if (o.partsSignIn) _out.objects[static_cast<size_t>(o.index)].traits.signIn = true;
        } else {
            const QStringView value = _t.mid(o.valueStart, end - o.valueStart).trimmed();
            member(o, value.data() - _t.data(), value.data() - _t.data() + value.size());
        }
        nextMember(o);
    }

    // The members of an object that ends: the value it was reading.
    void finish(Open& o, qsizetype end) {
        if (o.reading == Reading::bare) {
            endBare(o, end);
        } else if (o.reading == Reading::valueStart) {
            member(o, end, end);
        }
        nextMember(o);
    }

    bool isKey(qsizetype start, qsizetype end) const {
        if (start >= end) return false;
        for (qsizetype k = start; k < end;) {
            if (isKeyChar(at(k))) {
                ++k;
            } else if (escapeAt(_t, k, _steps) && k + 6 <= end) {
                k += 6;
            } else {
                return false;
            }
        }
        return true;
    }

    void member(Open& o, qsizetype textStart, qsizetype textEnd) {
        QString buffer;
        const QStringView key = keyText(_t, o.keyStart, o.keyEnd, buffer, _steps);
        // addMember reads the key and the text about twice each.
        _steps += 2 * static_cast<quint64>(key.size() + textEnd - textStart) + 1;
        addMember(_out.objects[static_cast<size_t>(o.index)].traits, key,
                  _t.mid(textStart, textEnd - textStart));
    }

    // The key an object or list opening after a ":" or "=" stands under ("error" in {"error":{…}}).
    QStringView ownerBefore(qsizetype open, const Level& level, QString& buffer) const {
        if (level.last != ':' && level.last != '=') return {};
        qsizetype j = level.lastAt - 1;
        while (j >= 0 && isBlank(at(j))) --j;
        while (j >= 0 && (isQuote(at(j)) || at(j) == '\\') && open - j < 8) --j;
        const qsizetype keyStart = keyStartBefore(_t, j + 1, _steps);
        if (keyStart < 0) return {};
        return keyText(_t, keyStart, j + 1, buffer, _steps);
    }

    void open(const Token& token, const Level& level) {
        const Open* up = _stack.empty() ? nullptr : &_stack.back();
        QString buffer;
        const QStringView owner = ownerBefore(token.start, level, buffer);
        const int position = static_cast<int>(_stack.size());
        const bool onLevel = position > level.base;
        Open o;
        o.isList = token.list;
        if (token.list) {
            o.index = up ? up->index : -1;
            o.rfList = up && up->isList ? up->rfList : isRfCodeList(owner);
            o.list = position;
            o.object = onLevel ? up->object : -1;
        } else {
            Structure::Container x;
            x.open = token.start;
            x.close = _n;
            x.parent = up ? up->index : -1;
            setOwner(x.traits, owner);
            x.traits.rfList = up && up->isList && up->rfList;
            x.before = _words.before(_words.lineStart(token.start), token.start);
            o.index = static_cast<int>(_out.objects.size());
            _out.objects.push_back(x);
            o.list = onLevel ? up->list : -1;
            o.object = position;
        }
        _stack.push_back(o);
    }

    void close(const Token& token, const Level& level) {
        if (std::ssize(_stack) <= level.base) return;
        const int position = token.list ? _stack.back().list : _stack.back().object;
        if (position < level.base) {
            // Closes nothing: a character of the value it stands in.
            return;
        }
        closeFrom(position, token.start + 1, token.start);
    }

    // Closes the containers from `position` on the stack up: the one there at `close`, the ones
    // inside it at `innerClose`.
    void closeFrom(int position, qsizetype close, qsizetype innerClose) {
        while (std::ssize(_stack) > position) {
            Open& o = _stack.back();
            ++_steps;
            const bool last = std::ssize(_stack) == position + 1;
            if (!o.isList) {
                finish(o, innerClose);
                _out.objects[static_cast<size_t>(o.index)].close = last ? close : innerClose;
            }
            _stack.pop_back();
        }
    }

    QStringView _t;
    const qsizetype _n;
    quint64& _steps;
    Structure& _out;
    Words _words;
    std::vector<Open> _stack;
};

// ---- Redacting

// The redaction reads the text forward. Before a separator it reads back at most a key, with the
// blanks and quotes before the separator; a value it replaces it reads forward once, and the scan goes
// on after it. What a code is and whether a value stands in a map written as text it asks the
// structure, which the token pass builds the first time it is needed, looked up in the order the keys
// stand.
class Scanner {
public:
    Scanner(const QString& text, const Style& style)
        : _t(text), _n(text.size()), _style(style), _words(text, _steps) {}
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
                const Quoted q = quotedTextEnd(_t, k, _steps);
                if (!q.closed) return q.end;
                k = q.end;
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
        const qsizetype keyStart = keyStartBefore(_t, keyEnd, _steps);
        if (keyStart < 0) return sep;
        const QStringView raw = QStringView(_t).mid(keyStart, keyEnd - keyStart);
        if (kind == Sep::blank && !(rfEnabled() && isCodeKey(raw)) && !namesSecretCode(raw)) return sep;
        QString decoded;
        const QStringView key = keyText(_t, keyStart, keyEnd, decoded, _steps);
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
            const CodeRole role = code || c ? roleAt(keyStart, code) : CodeRole::rf;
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

    const Structure& structure() {
        if (!_structure) {
            _structure = std::make_unique<Structure>();
            Lexer(_t, _steps, *_structure).run();
        }
        return *_structure;
    }

    // The innermost object that `k` stands in, or -1. Codes and keys are looked up in the order they
    // stand, so the objects open at the last look are kept and the ones opened since are added.
    int objectAround(qsizetype k) {
        const std::vector<Structure::Container>& all = structure().objects;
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
        for (; _aroundNext < all.size() && all[_aroundNext].open < k; ++_aroundNext) {
            ++_steps;
            closedBy(all[_aroundNext].open);
            _aroundOpen.push_back(static_cast<int>(_aroundNext));
        }
        closedBy(k);
        return _aroundOpen.empty() ? -1 : _aroundOpen.back();
    }

    // The start of the quoted text, value of a member of `object`, that `k` stands in, or -1.
    qsizetype memberTextAround(int object, qsizetype k) {
        const Structure& s = structure();
        for (size_t level = 0; level < std::size(s.texts); ++level) {
            const std::vector<Structure::Text>& texts = s.texts[level];
            size_t& next = _textNext[level];
            if (k < _textAt) next = 0;
            while (next < texts.size() && texts[next].end <= k) {
                ++_steps;
                ++next;
            }
            if (next < texts.size() && texts[next].start <= k && texts[next].object == object)
                return texts[next].start;
        }
        return -1;
    }

    // What the code whose key starts at `keyStart` is, from where it stands. Codes of one kind in one
    // object share their place, which is read once.
    CodeRole roleAt(qsizetype keyStart, bool code) {
        const int index = objectAround(keyStart);
        if (index < 0)
            return decide(code, !code, nullptr, false, false,
                          _words.before(_words.lineStart(keyStart), keyStart));
        // A code inside a text of the object is running text: that text's own words count.
        const qsizetype text = memberTextAround(index, keyStart);
        _textAt = keyStart;
        if (text >= 0) return decide(code, !code, nullptr, false, false, _words.before(text, keyStart));
        std::vector<Structure::Container>& all = _structure->objects;
        Structure::Container& inner = all[static_cast<size_t>(index)];
        signed char& known = inner.roles[code ? 0 : 1];
        if (known >= 0) return static_cast<CodeRole>(known);
        bool ownerSignIn = inner.traits.ownerSignIn;
        bool rf = inner.traits.rfPacket || inner.traits.rfList;
        int top = index;
        int depth = 1;
        for (int up = inner.parent; up >= 0 && depth < kCodeDepth;
             up = all[static_cast<size_t>(up)].parent, ++depth) {
            ++_steps;
            const Traits& t = all[static_cast<size_t>(up)].traits;
            ownerSignIn = ownerSignIn || t.ownerSignIn;
            rf = rf || t.rfPacket || t.rfList;
            top = up;
        }
        const CodeRole role =
            decide(code, !code, &inner.traits, ownerSignIn, rf, all[static_cast<size_t>(top)].before);
        known = static_cast<signed char>(role);
        return role;
    }

    // Whether `k` stands inside an object opened on its line (a map written as text, where a value may
    // hold blanks: "{name: my home, n: 1}").
    bool insideObject(qsizetype k) {
        const int index = objectAround(k);
        return index >= 0 && structure().objects[static_cast<size_t>(index)].open >= _words.lineStart(k);
    }

    // The end of the value that starts at `v`.
    // A bare value ends with its word, except inside a map written as text ("{name: my home, n: 1}"),
    // where it runs to the next key; after an encoded "=" it ends also at an encoded "&". Under an
    // authorization key a scheme takes its credentials with it.
    qsizetype valueEnd(qsizetype v, bool toLineEnd, bool inObject, bool encoded, bool authorization) const {
        const char16_t c = at(v);
        if ((c == '\\' && at(v + 1) == '"') || isQuote(c)) return quotedTextEnd(_t, v, _steps).end;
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

    // A list or object, up to its closing bracket or the line's end; quoted texts inside are passed
    // whole.
    qsizetype balancedEnd(qsizetype v) const {
        int depth = 0;
        char16_t last = 0;
        for (qsizetype k = v; k < _n;) {
            const char16_t c = at(k);
            const bool opens = last == '{' || last == '[' || last == ',' || last == ':' || last == '=';
            if (!isBlank(c) && !isLineEnd(c)) last = c;
            if (opens && (isQuote(c) || (c == '\\' && at(k + 1) == '"'))) {
                k = quotedTextEnd(_t, k, _steps).end;
                continue;
            }
            if (c == '\\') {
                k += isLineEnd(at(k + 1)) ? 1 : 2;
                continue;
            }
            if (c == '[' || c == '{') {
                ++depth;
            } else if (c == ']' || c == '}') {
                if (--depth == 0) return k + 1;
            } else if (isLineEnd(c)) {
                return k;
            }
            ++k;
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
    std::unique_ptr<Structure> _structure;
    std::vector<int> _aroundOpen;
    size_t _aroundNext = 0;
    qsizetype _aroundAt = -1;
    size_t _textNext[2] = {0, 0};
    qsizetype _textAt = -1;
    Words _words;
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
    bool ownerSignIn = false;
    bool rf = false;
    std::optional<Traits> inner;
    for (const CodeObject& o : place.objects) {
        const Traits t = traitsOf(o);
        if (!inner) inner = t;
        ownerSignIn = ownerSignIn || t.ownerSignIn;
        rf = rf || t.rfPacket || t.rfList;
    }
    return decide(code, c, inner ? &*inner : nullptr, ownerSignIn, rf, contextOfText(place.textBefore));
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
