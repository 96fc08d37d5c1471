#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <vector>

// The one redaction of credentials in free text, shared by the log, the support uploads and the
// copies of a damaged database. It finds a value under a credential key in every shape the program
// writes or receives: quoted and bare keys (also JSON-escaped inside a string, or with JSON escapes in
// the key: "pass\u0077ord"), ":" or "=" separators (also with a line break after them), an encoded
// "=" ("%3D", "%253D"), a tab alone, a blank before the number of a code or PIN ("PIN 4821"), a
// quoted text, a number, a list or an object as the value, a bare value (in running text up to the
// end of its word; inside a map written as text, "{name: my home, n: 1}", up to the next key), header
// lines ("Cookie: a=1; b=2"), "Bearer" and "Basic" credentials, the scheme and credentials of any
// other scheme under an authorization key ("Token abc", "Digest username="x", response="y""), bare
// JSON web tokens and the user info of an address ("https://user:pass@host"). Under a key in double
// quotes the key stays and the placeholder is written as a JSON text, so that JSON stays JSON.
//
// Any text is read in work and memory linear in its length, whatever it holds: one forward pass splits
// it into tokens (quoted texts, keys, words, brackets) with one rule for where a quoted text ends, and
// gathers from them its objects with what codeRole reads of each; the redaction reads the text forward
// and looks back no further than a key and the blanks and quotes before its separator.
namespace redaction {

// Whether a key names a credential. The key is read as its compact form (lower case, a-z and 0-9),
// as its words (split at "_", "-", blanks and lower-to-upper case changes) and with "-" and blanks as
// "_": a credential when the compact form is a known credential name ("wp", "mqp", "lt", "otp", "pin",
// "smscode", "logincode", "securitycode", "wifikey", "sessionid", "cookie", ...) or ends in "token",
// "password", "passwd", "secret", "pass" or "pwd"; when a word is one of "password", "pass", "pwd",
// "token", "secret", "pin", "authorization", "cookie" or "credentials"; or when a credential name
// ("api_key", "private_key", "claim_code", "access_token", ...) stands between "_" or the key's ends
// ("private_key_id", "x-api-key"). "tokens", "passage_count", "code", "zip_code", "sid" (an output
// id) and "pw" (a sensor kind) are not.
bool isCredentialKey(QStringView key);

// How a redacted credential is written.
struct Style {
    QString placeholder;  // what stands for the value
    // Keep the key and separator ("token: <REDACTED>") and the word "Bearer"; otherwise the key, its
    // separator and the value are replaced as a whole ("[removed credential]").
    bool keepKey = true;
    QString jwtPlaceholder;  // what stands for a bare JSON web token; empty: `placeholder`
    // Which keys name a value to remove; none: isCredentialKey.
    bool (*isKey)(QStringView key) = nullptr;
    // What stands for a numeric RF code under "rf", "rfcode", "rf_code", "code" or "c" (after ":", "="
    // or an encoded "="); empty: such values are not looked at. What a "code" or "c" is comes from
    // codeRole, also for a code written after a blank ("SMS code 4711").
    QString rfPlaceholder;
};

// The text with every credential replaced. A value that already begins with the placeholder stays.
QString redactCredentials(const QString& text, const Style& style);

// ---- What a code is

// A code under "code" (or "c") is read from where it stands. The log reads the place from the text
// around the code, the support sanitizer from the JSON it walks; both describe it the same way and
// ask codeRole, so the same text gives the same answer in both.
enum class CodeRole {
    rf,      // a raw RF code: removed where RF codes are removed
    shown,   // a module's status or error code, or a rule condition's comparison: stays
    secret,  // a code for signing in: a credential
};

// One entry of an object around a code: its key and, for a text, a number, true or false, the
// value as written (without quotes); empty for a list or an object.
struct CodeMember {
    QString key;
    QString text;
};
// An object around a code and the key it stands under (empty: in a list or at the top).
struct CodeObject {
    QString owner;
    std::vector<CodeMember> members;
    // The key of the list it stands in (of the outermost, for lists in lists); empty when it stands in
    // none.
    QString list;
};
// How many objects around a code are read, innermost first.
inline constexpr int kCodeDepth = 32;
struct CodePlace {
    QString key;                      // the code's own key
    std::vector<CodeObject> objects;  // the objects it stands in, innermost first; none in running text
    // The running text on the code's line before it (in an object: before the outermost object), or
    // its codeContext.
    QString textBefore;
};

// Whether the key is "code", in any case.
bool isCodeKey(QStringView key);

// A code whose place carries a word for signing in ("sms", "login", "signin", "verification",
// "verify", "otp", "pin", "auth", "phone": in the running text before it, in a key or text of its
// object, or in a key on its path) is a secret, whatever else stands there ("login_with_sms rejected
// code=1", {"error":{"code":1,"phone":"…"}}); so is a "code" just after "security", "confirmation",
// "activation" or "one-time". Otherwise a code in a "NotifyRFCode" packet, in an object of a list
// of RF codes ("rfs", "rfCodes") or in an RF trigger condition is an RF code; a "c" in a rule
// condition (a "t" with "v" or "i2" beside it) is its comparison and stays; a "code" beside "error",
// "err", "message", "msg", "reason", "status", "success" or "result", in an object under an error
// key, just after "error", "err", "errno", "status", "http" or "exit", or on a line with "rejected" or
// "refused" is a module's code and stays. Any other code is an RF code.
CodeRole codeRole(const CodePlace& place);

// An object further out than the innermost, cut to what codeRole reads of it: a word for signing in
// in its key, whether it is a "NotifyRFCode" packet and whether it stands in a list of RF codes. The
// same role comes from the cut object as from the whole one; a caller that describes many codes
// under one object cuts it once.
CodeObject outerPart(const CodeObject& object);

// Running text cut to what codeRole reads of it (whether a word for signing in or a refusal stands
// in it, and its last word): as the textBefore of a place it gives the same role as the whole text.
QString codeContext(QStringView text);

// The work the redaction has done in this thread: characters read (by the token pass and by the
// redaction), objects looked at for the place of a code, and descriptions of codes weighed. Over one
// call its growth stays within a small multiple of the text's length, whatever the text.
quint64 steps();

}  // namespace redaction
