// What support uploads may carry: credentials and RF codes removed by key, by record shape and by text.
#include <gtest/gtest.h>

#include "support/SupportSanitizer.h"
#include "utils/Json.h"

namespace {

using support::sanitizeValue;

TEST(SupportSanitizerTest, Texts) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Named credentials are replaced together with their key, including Bearer and Basic schemes,
    // URL user info and a whole Cookie header. In JSON only the value is replaced and the key is
    // kept. Code-like numbers after `rf` or `code` become the RF placeholder, while short keys
    // such as `rc`, `ic`, `mid` and plain or unbalanced text stay untouched.
    const Case cases[] = {
        {"Authorization: Bearer abc.def-123 sent", "[removed credential] sent"},
        {"authorization=xyz", "[removed credential]"},
        {"basic dXNlcjpwYXNz", "[removed credential]"},
        {"password=hunter2, next", "[removed credential], next"},
        {"login access_token: 9x8y; ok", "login [removed credential]; ok"},
        {"tempToken=t-77 user=sam", "[removed credential] user=sam"},
        {R"(body={"password":"p w","mid":"A1"})", R"(body={"password":"[removed credential]","mid":"A1"})"},
        {R"(x 'tokenm': 'm-1')", "x [removed credential]"},
        {"psk=abc mqp=q wp=w", "[removed credential] [removed credential] [removed credential]"},
        {"rf=0x7a3f1c seen", "[removed RF code] seen"},
        {"code: 13579246", "code: [removed RF code]"},
        {R"({"password":["x"],"n":1})", R"({"password":"[removed credential]","n":1})"},
        {"{wp: a,b, n: 1}", "{[removed credential], n: 1}"},
        {"password=a;x", "[removed credential]"},
        {"GET https://u:p@host/x", "GET https://[removed credential]@host/x"},
        {"Cookie: sid=1; theme=dark", "[removed credential]"},
        {"otp=123456 smsCode: 4321, pin: 0000 n=1",
         "[removed credential] [removed credential], [removed credential] n=1"},
        {"rc=4 ic=2", "rc=4 ic=2"},
        {R"({"c":5,"mid":"A1"})", R"({"c":"[removed RF code]","mid":"A1"})"},
        {R"({"password":{"a":1},"n":"Gate"})", R"({"password":"[removed credential]","n":"Gate"})"},
        {"mid=A1 name=Gate method=config.get", "mid=A1 name=Gate method=config.get"},
        {"plain words only", "plain words only"},
        {"[1, 2", "[1, 2"},
    };
    // Each result must match the expected text exactly, not just omit the secret.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(sanitizeSupportText(QString::fromUtf8(c.in)).toStdString(), std::string(c.out));
    }
}

TEST(SupportSanitizerTest, CredentialKeys) {
    // Matching ignores case, underscores and spaces, and allows a prefix such as `x-`. Even a
    // nested object value is replaced as a whole.
    const char* removed[] = {"password",    "Wifi_Password", "CLAIMCODE",  "fcmtoken",    "wifi password",
                             "x-token",     "tokenm",        "mqp",        "wp",          "ar",
                             "sig",         "tempToken",     "newToken",   "accessToken", "claim",
                             "psk",         "api_key",       "privateKey", "lt",          "smsCode",
                             "otp",         "pin",           "key",        "cookie",      "session",
                             "credentials", "auth",          "signature",  "challenge"};
    for (const char* k : removed) {
        SCOPED_TRACE(k);
        const Json out = sanitizeValue(Json{{k, Json{{"nested", 1}}}});
        EXPECT_EQ(out[k], "[removed credential]");
    }
    // Near matches such as `tokens`, `art`, `passage_count` and `zip_code` survive, so keys are
    // matched whole rather than by substring.
    const char* kept[] = {"mid",           "n",    "tokens", "ssid",    "method", "art",
                          "passage_count", "code", "sec",    "zip_code"};
    for (const char* k : kept) {
        SCOPED_TRACE(k);
        EXPECT_EQ(sanitizeValue(Json{{k, 3}})[k], 3);
    }
}

TEST(SupportSanitizerTest, RfShapes) {
    struct Case {
        const char* name;
        const char* in;
        const char* out;
    };
    // Sensors of kind 1, as a number or as text, and named RF remotes lose their code, while kind
    // 3 keeps it. Entries under `rfs` lose codes at every depth, and an object under `sss` is left
    // alone. A condition of kind 60 drops only its own code. NotifyRFCode parameters lose codes at
    // any depth, including inside an envelope, while other packets keep their numbers.
    const Case cases[] = {
        {"rf sensor loses its code, wired keeps it",
         R"({"sss":[{"t":1,"c":111,"n":"Door"},{"t":3,"c":4},{"type":"RF_Remote","code":9}]})",
         R"({"sss":[{"t":1,"n":"Door"},{"t":3,"c":4},{"type":"RF_Remote"}]})"},
        {"sensor kind as text", R"({"sss":[{"t":"1","c":111}]})", R"({"sss":[{"t":"1"}]})"},
        {"rf codes lose codes at any depth", R"({"rfs":[{"id":1,"c":7,"x":{"rfCode":8,"SecurityCode":9}}]})",
         R"({"rfs":[{"id":1,"x":{}}]})"},
        {"object under sss is plain", R"({"sss":{"c":5}})", R"({"sss":{"c":5}})"},
        {"rf condition keeps nested codes", R"({"t":60,"c":1,"p":{"c":2}})", R"({"t":60,"p":{"c":2}})"},
        {"rf condition kind as text", R"({"t":"60","code":13579246})", R"({"t":"60"})"},
        {"rf condition by name", R"({"type":"RF_Trigger","code":1})", R"({"type":"RF_Trigger"})"},
        {"other condition", R"({"t":6,"c":3})", R"({"t":6,"c":3})"},
        {"NotifyRFCode packet",
         R"({"method":"NotifyRFCode","params":{"mid":"A1","code":13579246,"x":[{"c":1}]}})",
         R"({"method":"NotifyRFCode","params":{"mid":"A1","x":[{}]}})"},
        {"NotifyRFCode in an envelope",
         R"({"data":{"header":{"mid":"A1"},"payload":{"method":"NotifyRFCode","params":{"c":13579246}}},"src":"remote"})",
         R"({"data":{"header":{"mid":"A1"},"payload":{"method":"NotifyRFCode","params":{}}},"src":"remote"})"},
        {"other packets keep numbers", R"({"method":"NotifyConfig","params":{"mid":"A1","c":2}})",
         R"({"method":"NotifyConfig","params":{"mid":"A1","c":2}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sanitizeValue(Json::parse(c.in)), Json::parse(c.out));
    }
}

TEST(SupportSanitizerTest, TheInputIsNotChanged) {
    const Json in = Json::parse(R"({"password":"x","sss":[{"t":1,"c":2}]})");
    const Json copy = in;
    // The result is a new value, and the argument must come through unchanged.
    sanitizeValue(in);
    EXPECT_EQ(in, copy);
}

}  // namespace
