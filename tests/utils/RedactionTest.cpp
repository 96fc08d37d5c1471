// The one redaction of credentials in texts, as the log and the support uploads use it: every shape a
// credential can take in a line, under every credential key.
#include <gtest/gtest.h>

#include "utils/LogA.h"
#include "utils/Redaction.h"

namespace {

// Keys are used exactly as written here, mixed case and hyphen included, so isCredentialKey must
// accept each of these spellings.
const char* const kCredentialKeys[] = {"password",
                                       "Wifi_Password",
                                       "pwd",
                                       "pass",
                                       "wp",
                                       "mqp",
                                       "token",
                                       "tokenm",
                                       "lt",
                                       "psk",
                                       "ar",
                                       "sig",
                                       "claimCode",
                                       "apiKey",
                                       "privateKey",
                                       "fcmToken",
                                       "localAuthToken",
                                       "x-auth-token",
                                       "secret",
                                       "authorization",
                                       "smsCode",
                                       "otp",
                                       "pin",
                                       "key",
                                       "cookie",
                                       "session",
                                       "credentials",
                                       "auth",
                                       "signature",
                                       "challenge"};

// A shape of a line: `{k}` stands for the key. The secret is "SECRET" (with its separators where the
// shape has some); "KEPT" must stay.
struct Shape {
    const char* name;
    const char* line;
};
// Each shape probes where a value ends: an escaped quote inside the text, a "}" inside a nested
// string, commas and blanks inside a bare value, a ";" inside an "=" value, a query parameter, a
// line end and a bearer value.
const Shape kShapes[] = {
    {"quoted key, text", R"({"{k}":"SE CR\"ET","n":"KEPT"})"},
    {"quoted key, number", R"({"{k}": 1234567, "n":"KEPT"})"},
    {"quoted key, list", R"({"{k}":["SECRET",{"a":"SECRET"}],"n":"KEPT"})"},
    {"quoted key, object", R"({"{k}":{"a":["SECRET"],"b":"}"},"n":"KEPT"})"},
    {"escaped inside a text", R"(rpc "{\"{k}\":\"SE CRET\",\"n\":\"KEPT\"}")"},
    {"single quotes", "x '{k}': 'SE CRET', n: KEPT"},
    {"bare key, bare value with commas", "{{k}: SE,CRET, n: KEPT}"},
    {"bare key, value with blanks", "{{k}: SE CR ET, n: KEPT}"},
    {"equals and semicolon", "{k}=SE;CRET KEPT=1"},
    {"query string", "https://h/p?a=1&{k}=SECRET&n=KEPT"},
    {"colon, line end", "{k}: SECRET\nKEPT"},
    {"bearer value", "{k}: Bearer SECRET, Accept: KEPT"},
};

// Replaces every "{k}"; in the bare-key shapes the outer brace stays.
QString lineFor(const Shape& shape, const char* key) {
    return QString::fromUtf8(shape.line).replace(QLatin1String("{k}"), QLatin1String(key));
}

// Looks for fragments, not the whole word, so a split secret ("SE,CRET") that is only partly
// removed still counts. The search is case-sensitive, and none of the keys, the markers or "KEPT"
// contain these uppercase pairs.
bool leaks(const QString& out) {
    return out.contains(QLatin1String("SE")) || out.contains(QLatin1String("CR")) ||
           out.contains(QLatin1String("ET")) || out.contains(QLatin1String("1234567"));
}

// The upload style: as ExactForms shows, its marker replaces key and value together, while the log
// keeps the key and puts <REDACTED> where the value was.
const redaction::Style kSupportStyle{QStringLiteral("[removed credential]"), false, {}};

TEST(RedactionTest, EveryShapeUnderEveryCredentialKey) {
    for (const char* key : kCredentialKeys) {
        EXPECT_TRUE(redaction::isCredentialKey(QString::fromLatin1(key))) << key;
        for (const Shape& shape : kShapes) {
            const QString in = lineFor(shape, key);
            SCOPED_TRACE(in.toStdString());
            // Both paths must hide the same value in each shape: the log through LogA::sanitize
            // and the upload through redactCredentials.
            const QString logged = LogA::sanitize(in);
            const QString uploaded = redaction::redactCredentials(in, kSupportStyle);
            EXPECT_FALSE(leaks(logged)) << logged.toStdString();
            EXPECT_FALSE(leaks(uploaded)) << uploaded.toStdString();
            EXPECT_TRUE(logged.contains(QLatin1String("KEPT"))) << logged.toStdString();
            EXPECT_TRUE(uploaded.contains(QLatin1String("KEPT"))) << uploaded.toStdString();
            // The log keeps the key and says where a value was; the upload drops both.
            EXPECT_TRUE(logged.contains(QLatin1String(key))) << logged.toStdString();
            EXPECT_TRUE(logged.contains(QLatin1String("<REDACTED>"))) << logged.toStdString();
            EXPECT_TRUE(uploaded.contains(QLatin1String("[removed credential]"))) << uploaded.toStdString();
        }
    }
}

TEST(RedactionTest, OtherKeysAndPlainTextStay) {
    // Near misses that must not match: plurals, prefixes and words that contain a credential key
    // (tokens, pinned, spinner, session_count, publicKey, idempotencyKey), which shows that keys
    // match whole.
    const char* const kept[] = {
        "mid",           "n",    "tokens", "ssid",      "method",         "art",
        "passage_count", "lang", "keys",   "authors",   "codec",          "session_count",
        "pinned",        "sid",  "pw",     "publicKey", "idempotencyKey", "compass_heading",
        "spinner"};
    for (const char* key : kept) {
        EXPECT_FALSE(redaction::isCredentialKey(QString::fromLatin1(key))) << key;
        for (const Shape& shape : kShapes) {
            const QString in = lineFor(shape, key);
            if (in.contains(QLatin1String("Bearer"))) continue;  // a bearer credential goes under any key
            EXPECT_EQ(redaction::redactCredentials(in, kSupportStyle), in);
        }
    }
    for (const char* text : {"plain words only", "at 12:30 the basic settings were read", "a=b; c:d",
                             "https://example.com/a?b=c#d", "Bearer"}) {
        EXPECT_EQ(redaction::redactCredentials(QString::fromUtf8(text), kSupportStyle),
                  QString::fromUtf8(text));
    }
}

// Forms that need no key, and exact results where the shape matters.
TEST(RedactionTest, ExactForms) {
    struct Case {
        const char* in;
        const char* log;
        const char* upload;
    };
    // Upload results drop the key with its value ("{wp: a,b" gives "{[removed credential]"). A
    // list value turns into one quoted marker, and URL user info goes up to the "@". Cookie and
    // Set-Cookie lines go to the line end. RF codes are hidden only in the log, and an already
    // redacted line stays unchanged in the log.
    const Case cases[] = {
        {R"({"password":["x"]})", R"({"password":"<REDACTED>"})", R"({"password":"[removed credential]"})"},
        {"{wp: a,b, n: 1}", "{wp: <REDACTED>, n: 1}", "{[removed credential], n: 1}"},
        {"password=a;x", "password=<REDACTED>", "[removed credential]"},
        {"fetch https://u:p@host:8080/x failed", "fetch https://<REDACTED>@host:8080/x failed",
         "fetch https://[removed credential]@host:8080/x failed"},
        {"mqtt://user@broker", "mqtt://<REDACTED>@broker", "mqtt://[removed credential]@broker"},
        {"Cookie: sid=abc; theme=dark\nnext", "Cookie: <REDACTED>\nnext", "[removed credential]\nnext"},
        {"Set-Cookie: sid=abc; Path=/", "Set-Cookie: <REDACTED>", "[removed credential]"},
        {"retry with Bearer s3cr3t now", "retry with Bearer <REDACTED> now",
         "retry with [removed credential] now"},
        {"Authorization: Basic dXNlcjpwYXNz", "Authorization: <REDACTED>", "[removed credential]"},
        {"sent Basic dXNlcjpwYXNz", "sent Basic <REDACTED>", "sent [removed credential]"},
        {"jwt eyJhbGc.eyJzdWIi.sig_part-1 end", "jwt <JWT> end", "jwt [removed credential] end"},
        {R"({"rf": "12345"})", R"({"rf": "<RF_CODE>"})", R"({"rf": "12345"})"},
        {"token: <REDACTED>", "token: <REDACTED>", "[removed credential]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(LogA::sanitize(QString::fromUtf8(c.in)).toStdString(), c.log);
        EXPECT_EQ(redaction::redactCredentials(QString::fromUtf8(c.in), kSupportStyle).toStdString(),
                  c.upload);
    }
}

}  // namespace
