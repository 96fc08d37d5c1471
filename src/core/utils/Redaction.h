#pragma once

#include <QString>
#include <QStringView>

// The one redaction of credentials in free text, shared by the log and the support uploads. It finds
// a value under a credential key in every shape the program writes or receives: quoted and bare keys
// (also JSON-escaped inside a string), ":" or "=" separators, a quoted text, a number, a list or an
// object as the value, a bare value up to the next separator (",", ";" and "&" as in query strings),
// header lines ("Cookie: a=1; b=2"), "Bearer" and "Basic" credentials, JSON web tokens and the user
// info of an address ("https://user:pass@host").
namespace redaction {

// Whether a key names a credential. The key is read as its compact form (lower case, a-z and 0-9) and
// as its words (split at "_", "-", blanks and lower-to-upper case changes): a credential when the
// compact form is a known credential name ("wp", "mqp", "lt", "otp", "pin", "code", "cookie", ...)
// or ends in "token", "password" or "secret", or when a word is one of "password", "pass", "pwd",
// "token", "secret", "authorization", "cookie" or "credentials". "tokens" and "passage_count" are not.
bool isCredentialKey(QStringView key);

// How a redacted credential is written.
struct Style {
    QString placeholder;  // what stands for the value
    // Keep the key and separator ("token: <REDACTED>") and the word "Bearer"; otherwise the key, its
    // separator and the value are replaced as a whole ("[removed credential]").
    bool keepKey = true;
    QString jwtPlaceholder;  // what stands for a bare JSON web token; empty: `placeholder`
};

// The text with every credential replaced. A value that already begins with the placeholder stays.
QString redactCredentials(const QString& text, const Style& style);

}  // namespace redaction
