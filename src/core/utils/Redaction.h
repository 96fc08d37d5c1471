#pragma once

#include <QString>
#include <QStringView>

// The one redaction of credentials in free text, shared by the log, the support uploads and the
// copies of a damaged database. It finds a value under a credential key in every shape the program
// writes or receives: quoted and bare keys (also JSON-escaped inside a string), ":" or "=" separators,
// a quoted text, a number, a list or an object as the value, a bare value (in running text up to the
// end of its word; inside a map written as text, "{name: my home, n: 1}", up to the next key), header
// lines ("Cookie: a=1; b=2"), "Bearer" and "Basic" credentials, bare JSON web tokens and the user info
// of an address ("https://user:pass@host"). Under a key in double quotes the key stays and the
// placeholder is written as a JSON text, so that JSON stays JSON.
namespace redaction {

// Whether a key names a credential. The key is read as its compact form (lower case, a-z and 0-9),
// as its words (split at "_", "-", blanks and lower-to-upper case changes) and with "-" and blanks as
// "_": a credential when the compact form is a known credential name ("wp", "mqp", "lt", "otp", "pin",
// "smscode", "cookie", ...) or ends in "token", "password", "passwd" or "secret"; when a word is one
// of "password", "pass", "pwd", "token", "secret", "authorization", "cookie" or "credentials"; or
// when a credential name ("api_key", "private_key", "claim_code", "access_token", ...) stands between
// "_" or the key's ends ("private_key_id", "x-api-key"). "tokens", "passage_count", "code" and
// "zip_code" are not.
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
    // What stands for a numeric RF code under "rf", "rfcode", "rf_code", "code" or "c"; empty: such
    // values are not looked at. Under "code" an error code stays ("device error code=17",
    // {"error":{"code":403}}) and a code for signing in ("SMS code: 4711") is a credential.
    QString rfPlaceholder;
};

// The text with every credential replaced. A value that already begins with the placeholder stays.
QString redactCredentials(const QString& text, const Style& style);

}  // namespace redaction
