// The one redaction over both of its callers, the log and the support uploads: the credential keys
// of both rule sets and the newer ones, bare tokens, RF codes and secret codes go; JSON stays JSON;
// keys match whole, so neighbours of a removed value, error codes and look-alike keys stay.
#include <gtest/gtest.h>

#include "support/SupportSanitizer.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

struct Caller {
    const char* name;
    QString (*run)(const QString&);
};
const Caller kCallers[] = {
    {"log", [](const QString& t) { return LogA::sanitize(t); }},
    {"support", [](const QString& t) { return sanitizeSupportText(t); }},
};

bool isJson(const QString& text) { return !json::parse(text).is_discarded(); }

// Keys whose values both callers remove, in prose and in JSON.
TEST(RedactionCallersTest, CredentialKeysOfEveryRuleSet) {
    const char* const keys[] = {
        // the upload's key pattern and text pattern
        "password", "passwd", "pwd", "token", "authorization", "secret", "claimcode", "claim_code",
        "privatekey", "private_key", "apikey", "api_key", "access_token", "refresh_token", "fcmtoken",
        "fcm_token", "wifi_password", "x-api-key", "claim-code",
        // the log's rules
        "fcmToken", "refreshToken",
        // longer keys holding a credential name between separators
        "private_key_id", "api_key_v2", "apikey_old", "claim_code_2", "claimcode-x", "x-private_key",
        // module and sign-in secrets
        "wp", "mqp", "psk", "tokenm", "smsCode", "sms_code", "verification_code", "otp", "pin"};
    for (const char* key : keys) {
        EXPECT_TRUE(LogA::isCredentialKey(QString::fromLatin1(key))) << key;
        for (const Caller& caller : kCallers) {
            for (const QString& in :
                 {QStringLiteral("sent %1=S3cr3tValue9 on output 3").arg(QLatin1String(key)),
                  QStringLiteral(R"({"%1":"S3cr3tValue9","n":"Gate"})").arg(QLatin1String(key))}) {
                SCOPED_TRACE(std::string(caller.name) + ": " + in.toStdString());
                const QString out = caller.run(in);
                EXPECT_FALSE(out.contains(QLatin1String("S3cr3tValue9"))) << out.toStdString();
                EXPECT_TRUE(out.contains(QLatin1String("on output 3")) || out.contains(QLatin1String("Gate")))
                    << out.toStdString();
                if (in.startsWith(u'{')) EXPECT_TRUE(isJson(out)) << out.toStdString();
            }
        }
    }
}

TEST(RedactionCallersTest, TokensCodesAndWhatStays) {
    struct Case {
        const char* in;
        std::vector<const char*> gone;  // none of these may remain
        std::vector<const char*> kept;  // all of these must remain
        bool json;                      // the result must be JSON
    };
    const char* jwt = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjMifQ.c2lnbmF0dXJlLXBhcnQ";
    const Case cases[] = {
        // a bare JSON web token, alone and in a sentence
        {jwt, {"eyJ", "c2lnbmF0dXJl"}, {}, false},
        {"session renewed eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjMifQ.c2lnbmF0dXJlLXBhcnQ for A1",
         {"c2lnbmF0dXJl"},
         {"session renewed", "for A1"},
         false},
        // RF codes go, JSON stays JSON
        {R"({"rf": "12345"})", {"12345"}, {"\"rf\""}, true},
        {R"({"c":5,"mid":"A1"})", {"5"}, {"\"mid\":\"A1\""}, true},
        {"rf=0x7a3f1c seen", {"7a3f1c"}, {"seen"}, false},
        {"learned code: 13579246 on remote", {"13579246"}, {"on remote"}, false},
        // keys that only look like RF keys, and the rest of the line, stay
        {"rc=2 ic=0 sync=3", {}, {"rc=2 ic=0 sync=3"}, false},
        {R"({"sec":30})", {}, {R"("sec":30)"}, true},
        {R"({"zip_code":"10115","city":"Berlin"})", {}, {R"("zip_code":"10115")"}, true},
        // a module's error codes stay visible
        {"device error code=17 on output 3", {}, {"device error code=17 on output 3"}, false},
        {"remote command rejected method=sw.set code=7 reason=unknown",
         {},
         {"method=sw.set code=7 reason=unknown"},
         false},
        {R"({"jsonrpc":"2.0","id":4,"error":{"code":-32601,"message":"Method not found"}})",
         {},
         {R"("code":-32601)", "Method not found"},
         true},
        {R"({"id":5,"error":{"code":403,"reason":"permission_denied"}})", {}, {R"("code":403)"}, true},
        // codes that are secrets go
        {R"({"phone":"+4915112345678","code":482913,"deviceId":"d-1"})", {"482913"}, {"phone"}, true},
        {"SMS code: 482913, retry in 30 s", {"482913"}, {"retry in 30 s"}, false},
        {"verification_code=482913 sent", {"482913"}, {"sent"}, false},
        {"pin: 0000 set", {"0000"}, {"set"}, false},
    };
    for (const Case& c : cases) {
        for (const Caller& caller : kCallers) {
            SCOPED_TRACE(std::string(caller.name) + ": " + c.in);
            const QString out = caller.run(QString::fromUtf8(c.in));
            for (const char* g : c.gone) EXPECT_FALSE(out.contains(QLatin1String(g))) << out.toStdString();
            for (const char* k : c.kept) EXPECT_TRUE(out.contains(QLatin1String(k))) << out.toStdString();
            if (c.json) EXPECT_TRUE(isJson(out)) << out.toStdString();
        }
    }
}

}  // namespace
