// The one redaction over both of its callers, the log and the support uploads: the credential keys
// of both rule sets and the newer ones, bare tokens, RF codes and secret codes go; JSON stays JSON;
// keys match whole, so neighbours of a removed value, error codes and look-alike keys stay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "db/AsideCopies.h"
#include "support/SupportSanitizer.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "utils/Redaction.h"

// ---- The heap a call takes
//
// Every allocation of the program, Qt's texts and the standard containers alike, goes through the C
// library's malloc; this test program counts what the calling thread holds while a call runs.
namespace heap {

thread_local bool tCounting = false;
thread_local long long tHeld = 0;
thread_local long long tPeak = 0;

void took(size_t bytes) {
    if (!tCounting) return;
    tHeld += static_cast<long long>(bytes);
    tPeak = std::max(tPeak, tHeld);
}
void gave(size_t bytes) {
    if (tCounting) tHeld -= static_cast<long long>(bytes);
}

// The most bytes `f` held at once beyond what was held before it ran.
template <typename F>
long long peakOf(F&& f) {
    tHeld = 0;
    tPeak = 0;
    tCounting = true;
    f();
    tCounting = false;
    return tPeak;
}

}  // namespace heap

// AddressSanitizer and ThreadSanitizer have the heap to themselves (a malloc of our own would run
// before they are ready); they tell of every allocation through hooks.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TAVIK_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TAVIK_SANITIZER_HEAP 1
#endif
#endif

#if defined(TAVIK_SANITIZER_HEAP)
extern "C" {
size_t __sanitizer_get_allocated_size(const volatile void* p);
int __sanitizer_install_malloc_and_free_hooks(void (*took)(const volatile void*, size_t),
                                              void (*gave)(const volatile void*));
}
namespace heap {
constexpr bool kCounted = true;
[[maybe_unused]] const int kHooked = __sanitizer_install_malloc_and_free_hooks(
    [](const volatile void*, size_t bytes) { took(bytes); },
    [](const volatile void* p) { gave(__sanitizer_get_allocated_size(p)); });
}  // namespace heap
#elif defined(__GLIBC__)
#include <malloc.h>
namespace heap {
constexpr bool kCounted = true;
}  // namespace heap
extern "C" {
void* __libc_malloc(size_t bytes);
void* __libc_calloc(size_t count, size_t bytes);
void* __libc_realloc(void* p, size_t bytes);
void __libc_free(void* p);

void* malloc(size_t bytes) noexcept {
    void* p = __libc_malloc(bytes);
    if (p) heap::took(malloc_usable_size(p));
    return p;
}
void* calloc(size_t count, size_t bytes) noexcept {
    void* p = __libc_calloc(count, bytes);
    if (p) heap::took(malloc_usable_size(p));
    return p;
}
void* realloc(void* p, size_t bytes) noexcept {
    const size_t before = p ? malloc_usable_size(p) : 0;
    void* q = __libc_realloc(p, bytes);
    if (q || bytes == 0) heap::gave(before);
    if (q) heap::took(malloc_usable_size(q));
    return q;
}
void free(void* p) noexcept {
    if (p) heap::gave(malloc_usable_size(p));
    __libc_free(p);
}
}
#else
namespace heap {
constexpr bool kCounted = false;
}  // namespace heap
#endif

namespace {

// What the log keeps of a message: the entry that LogA itself writes.
QString logged(const QString& text) {
    LogA::w(text);
    return LogA::getLogs().back().msg;
}

// A log entry as a support snapshot exports it: the log's text passes the support sanitizer too.
QString loggedThenExported(const QString& text) {
    LogA::w(text);
    const Json exported = support::sanitizeValue(LogA::getLogs().back().toMap());
    return json::toQString(exported["msg"].get<std::string>());
}

struct Caller {
    const char* name;
    QString (*run)(const QString&);
};
const Caller kCallers[] = {
    {"log", logged},
    {"support", [](const QString& t) { return sanitizeSupportText(t); }},
    {"log exported for support", loggedThenExported},
};

bool isJson(const QString& text) { return !json::parse(text).is_discarded(); }

// A text and what each caller must make of it.
struct Row {
    const char* in;
    std::vector<const char*> gone;  // none of these may remain
    std::vector<const char*> kept;  // all of these must remain
    bool json = false;              // the result must be JSON
};

void expectEveryCaller(std::initializer_list<Row> rows) {
    for (const Row& row : rows) {
        for (const Caller& caller : kCallers) {
            SCOPED_TRACE(std::string(caller.name) + ": " + row.in);
            const QString out = caller.run(QString::fromUtf8(row.in));
            for (const char* g : row.gone) EXPECT_FALSE(out.contains(QLatin1String(g))) << out.toStdString();
            for (const char* k : row.kept) EXPECT_TRUE(out.contains(QLatin1String(k))) << out.toStdString();
            if (row.json) EXPECT_TRUE(isJson(out)) << out.toStdString();
        }
    }
}

class RedactionCallersTest : public ::testing::Test {
protected:
    void SetUp() override {
        LogA::clearForTests();
        LogA::configure(LogLevel::Warning);
    }
    void TearDown() override { LogA::clearForTests(); }
};

// Keys whose values both callers remove, in prose and in JSON.
TEST_F(RedactionCallersTest, CredentialKeysOfEveryRuleSet) {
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
        "wp", "mqp", "psk", "tokenm", "smsCode", "sms_code", "verification_code", "otp", "pin", "login_code",
        "auth_code",
        // compound and short keys of alarm, Wi-Fi, broker and session secrets
        "alarm_pin", "userPin", "securityCode", "alarmCode", "wifiKey", "sessionId", "wifipass", "adminpwd",
        "mqttpass"};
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

TEST_F(RedactionCallersTest, TokensCodesAndWhatStays) {
    const char* jwt = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjMifQ.c2lnbmF0dXJlLXBhcnQ";
    expectEveryCaller({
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
    });
}

// The one table of codes and keys that the log and the support uploads must agree on: a code next to
// a word for signing in is a secret whatever else stands on the line, a module's status or error code
// stays visible, and credential keys go in every spelling and encoding.
TEST_F(RedactionCallersTest, OneTableForLogAndSupport) {
    expectEveryCaller({
        // a word for signing in beats a refusal, an error word and the sign of the number
        {"login_with_sms rejected code=482924", {"482924"}, {"login_with_sms rejected"}},
        {"login refused: phone=+15550001111 code=482923", {"482923"}, {"login refused"}},
        {R"({"error":{"code":482935,"phone":"+15550001111"}})", {"482935"}, {R"("error")"}, true},
        {R"({"phone":"+15550001111","code":-482913})", {"482913"}, {R"("phone")"}, true},
        {R"({"sms":{"code":482926,"msg":"sent"}})", {"482926"}, {"sent"}, true},
        {"otp error code=482918", {"482918"}, {"otp error"}},
        {"SMS status code=482919", {"482919"}, {"SMS status"}},
        // whatever separates the code from its word
        {"sms code 482914 sent", {"482914"}, {"sent"}},
        {"SMS code: -482913, retry", {"482913"}, {"retry"}},
        {"error: invalid SMS code 482925", {"482925"}, {"error: invalid SMS"}},
        {"verification failed: code 482913", {"482913"}, {"verification failed:"}},
        {"PIN 4821 accepted", {"4821"}, {"accepted"}},
        {"login_code=482916 n=1", {"482916"}, {"n=1"}},
        {R"({"auth_code":"482917","n":1})", {"482917"}, {R"("n":1)"}, true},
        // a credential under an authorization key, however short
        {"Authorization: Basic dTpw", {"dTpw"}, {}},
        {"Authorization: basic abcdefgh\nnext", {"abcdefgh"}, {"next"}},
        // encoded separators, a tab, an escaped key, a line break after the colon
        {"GET /x?q=a%26password%3Dsecret9%26n%3D1", {"secret9"}, {"n%3D1"}},
        {"password%3dsecret9 next", {"secret9"}, {"next"}},
        {"password%253Dsecret9&n=1", {"secret9"}, {"n=1"}},
        {"password\thunter2\tnext", {"hunter2"}, {"next"}},
        {R"({"pass\u0077ord":"hunter2","n":1})", {"hunter2"}, {R"("n":1)"}, true},
        {"{\"password\":\n  \"hunter2\",\"n\":1}", {"hunter2"}, {R"("n":1)"}, true},
        {"password:\nhunter2\nnext", {"hunter2"}, {"next"}},
        // raw RF codes still go, also beside a status in a learned-code packet
        {R"({"method":"NotifyRFCode","params":{"code":13579246,"status":"ok"}})",
         {"13579246"},
         {"NotifyRFCode"},
         true},
        {R"({"sss":[{"t":1,"c":1234567,"n":"Door"}]})", {"1234567"}, {"Door"}, true},
        {R"({"t":60,"c":7654321,"v":1})", {"7654321"}, {}, true},
        {"learned c=7654321", {"7654321"}, {"learned"}},
        // a module's codes stay visible
        {R"({"code":0,"msg":"ok"})", {}, {R"("code":0)"}, true},
        {R"({"success":false,"code":17,"message":"output locked"})",
         {},
         {R"("code":17)", "output locked"},
         true},
        {R"({"ifs":[[{"t":30,"i":3,"i2":1,"v":24.5,"c":1}]]})", {}, {R"("c":1)"}, true},
        {R"({"status":"refused","code":2})", {}, {R"("code":2)"}, true},
        {R"({"result":{"error":"busy","code":4}})", {}, {R"("code":4)"}, true},
        {R"({"id":5,"error":{"code":403,"reason":"permission_denied"}})", {}, {R"("code":403)"}, true},
        {"remote command rejected method=sw.set code=7 reason=unknown", {}, {"code=7"}},
        {"device error code=17 on output 3", {}, {"code=17"}},
        // short keys that are no credentials: a zone's output id, the sensor kind "pw"
        {R"({"sid":3,"dur":60,"del":0})", {}, {R"("sid":3)"}, true},
        {"zone sid=3 pw=7", {}, {"sid=3 pw=7"}},
    });
    for (const char* key : {"sid", "pw", "idempotencyKey", "publicKey", "code", "errorCode"})
        EXPECT_FALSE(LogA::isCredentialKey(QString::fromLatin1(key))) << key;
}

// Each caller of the shared rules keeps its own form: the log keeps the key and writes "<REDACTED>",
// the support text drops key and value, a stored record keeps its numbers, a damaged database line
// loses only its secret fields, and the HTTP client's header check follows the key rule.
TEST_F(RedactionCallersTest, EachCallerKeepsItsOwnForm) {
    struct Row {
        const char* caller;
        QString (*run)(const QString&);
        const char* in;
        const char* out;
    };
    QString (*const supportText)(const QString&) = [](const QString& t) { return sanitizeSupportText(t); };
    QString (*const storedRecord)(const QString&) = [](const QString& t) {
        return QString::fromUtf8(json::dump(support::sanitizeValue(Json::parse(t.toStdString()))));
    };
    QString (*const damagedLine)(const QString&) = [](const QString& t) {
        return QString::fromUtf8(asidecopies::withoutSecrets(t.toUtf8()));
    };
    const Row rows[] = {
        {"log", logged, "login_with_sms rejected code=482924", "login_with_sms rejected code=<REDACTED>"},
        {"log", logged, "sms code 482914", "sms code <REDACTED>"},
        {"log", logged, "PIN 4821", "PIN <REDACTED>"},
        {"log", logged, "Authorization: Basic dTpw", "Authorization: <REDACTED>"},
        {"log", logged, R"({"phone":"+15550001111","code":-482913})",
         R"({"phone":"<REDACTED>","code":"<REDACTED>"})"},
        {"log", logged, R"({"pass\u0077ord":"x","n":1})", R"({"pass\u0077ord":"<REDACTED>","n":1})"},
        {"log", logged, "c=5 code: 13579246", "c=<RF_CODE> code: <RF_CODE>"},
        {"log", logged, R"({"code":0,"msg":"ok"})", R"({"code":0,"msg":"ok"})"},
        {"support", supportText, "login_with_sms rejected code=482924",
         "login_with_sms rejected [removed credential]"},
        {"support", supportText, "sms code 482914", "sms [removed credential]"},
        {"support", supportText, "password%3Dsecret&n=1", "[removed credential]&n=1"},
        {"support", supportText, R"({"phone":"+15550001111","code":-482913})",
         R"({"phone":"+15550001111","code":"[removed credential]"})"},
        {"support", supportText, R"({"c":5,"code":0,"msg":"ok"})",
         R"({"c":"[removed RF code]","code":0,"msg":"ok"})"},
        {"stored record", storedRecord, R"({"c":5,"code":13579246,"alarmCode":1234})",
         R"({"c":5,"code":13579246,"alarmCode":"[removed credential]"})"},
        {"stored record", storedRecord, R"({"login":{"code":482913}})",
         R"({"login":{"code":"[removed credential]"}})"},
        {"damaged database line", damagedLine, R"({"wp":"abc","code":482913,"n":"Gate)",
         R"({"wp":"[removed]","code":482913,"n":"Gate)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.caller) + ": " + row.in);
        EXPECT_EQ(row.run(QString::fromUtf8(row.in)).toStdString(), row.out);
    }
    for (const char* header : {"Authorization", "X-Api-Key", "Cookie", "X-Auth-Token"})
        EXPECT_TRUE(redaction::isCredentialKey(QString::fromLatin1(header))) << header;
    for (const char* header : {"Content-Type", "Accept", "Idempotency-Key", "X-Request-Id"})
        EXPECT_FALSE(redaction::isCredentialKey(QString::fromLatin1(header))) << header;
}

// The redaction's work on a text, in its own steps (never a clock), is at most this many per character.
constexpr quint64 kStepsPerChar = 32;

// Runs `sanitize` on `in` and checks that its work stayed within the bound.
QString withinBound(QString (*sanitize)(const QString&), const QString& in) {
    const quint64 before = redaction::steps();
    QString out = sanitize(in);
    const quint64 work = redaction::steps() - before;
    EXPECT_LE(work, kStepsPerChar * static_cast<quint64>(in.size())) << in.size() << " characters";
    return out;
}
QString logSanitize(const QString& t) { return LogA::sanitize(t); }
QString supportSanitize(const QString& t) { return support::sanitizeText(t); }

// Every text is read in work bounded by its length, whatever brackets and quotes it holds, and one text
// gives the same hidden parts in the log and in support (each in its own form).
TEST_F(RedactionCallersTest, BoundedWorkAndOneAnswerPerText) {
    struct Row {
        const char* in;
        const char* log;
        const char* support;
    };
    const Row rows[] = {
        // a "{" inside a message: the module's code stays, and the call returns
        {R"({"error":{"code":3,"message":"bad {value"}})", R"({"error":{"code":3,"message":"bad {value"}})",
         R"({"error":{"code":3,"message":"bad {value"}})"},
        // brackets and quotes in texts before and after "code" and "c"
        {R"({"m":"a { b","code":482901})", R"({"m":"a { b","code":"<RF_CODE>"})",
         R"({"m":"a { b","code":"[removed RF code]"})"},
        {R"({"m":"x } y","code":0,"msg":"ok"})", R"({"m":"x } y","code":0,"msg":"ok"})",
         R"({"m":"x } y","code":0,"msg":"ok"})"},
        {R"({"t":30,"m":"[","c":7,"v":1})", R"({"t":30,"m":"[","c":7,"v":1})",
         R"({"t":30,"m":"[","c":7,"v":1})"},
        {R"({"c":7,"m":"]"})", R"({"c":"<RF_CODE>","m":"]"})", R"({"c":"[removed RF code]","m":"]"})"},
        {R"({"note":"\"{\"","code":5,"status":"ok"})", R"({"note":"\"{\"","code":5,"status":"ok"})",
         R"({"note":"\"{\"","code":5,"status":"ok"})"},
        {R"({"a":"}","code":482902,"phone":"+15550001111"})",
         R"({"a":"}","code":"<REDACTED>","phone":"<REDACTED>"})",
         R"({"a":"}","code":"[removed credential]","phone":"+15550001111"})"},
        {R"([{"m":"{"},{"code":482903,"m":"}"}])", R"([{"m":"{"},{"code":"<RF_CODE>","m":"}"}])",
         R"([{"m":"{"},{"code":"[removed RF code]","m":"}"}])"},
        {R"(reply "{\"code\":0,\"msg\":\"a {\"}" then {"c":5})",
         R"(reply "{\"code\":0,\"msg\":\"a {\"}" then {"c":"<RF_CODE>"})",
         R"(reply "{\"code\":0,\"msg\":\"a {\"}" then {"c":"[removed RF code]"})"},
        // unbalanced and cut texts
        {R"({"error":{"code":3,"message":"bad)", R"({"error":{"code":3,"message":"bad)",
         R"({"error":{"code":3,"message":"bad)"},
        {R"({"code":482904,"n":{)", R"({"code":"<RF_CODE>","n":{)", R"({"code":"[removed RF code]","n":{)"},
        {"}}]] code=482905 [[{{", "}}]] code=<RF_CODE> [[{{", "}}]] code=[removed RF code] [[{{"},
        {R"({"c":"{[","code":"]}"})", R"({"c":"{[","code":"]}"})", R"({"c":"{[","code":"]}"})"},
        {R"("{"code":6,"msg":"x")", R"("{"code":6,"msg":"x")", R"("{"code":6,"msg":"x")"},
        // one answer in the log and in support
        {R"([{"phone":"+15550001111"},{"status":"sent","code":"482973"}])",
         R"([{"phone":"<REDACTED>"},{"status":"sent","code":"<REDACTED>"}])",
         R"([{"phone":"+15550001111"},{"status":"sent","code":"[removed credential]"}])"},
        {R"({"rfs":[{"code":111222,"name":"Door","status":1}]})",
         R"({"rfs":[{"code":"<RF_CODE>","name":"Door","status":1}]})",
         R"({"rfs":[{"name":"Door","status":1}]})"},
        // the sign-in code with an encoded "="
        {"code%3D482938", "code%3D<RF_CODE>", "code%3D[removed RF code]"},
        {"code%253D482938", "code%253D<RF_CODE>", "code%253D[removed RF code]"},
        {"POST /verify phone%3D%2B15550001111%26code%3D482938",
         "POST /verify phone%3D%2B15550001111%26code%3D<REDACTED>",
         "POST /verify phone%3D%2B15550001111%26[removed credential]"},
        // the credentials of every authorization scheme
        {"Authorization: Token 9f8e7d6c5b4a3f21\nnext", "Authorization: <REDACTED>\nnext",
         "[removed credential]\nnext"},
        {R"(Authorization: Digest username="x", realm="r", nonce="n1", response="6629fae49393a053" sent)",
         "Authorization: <REDACTED> sent", "[removed credential] sent"},
        {R"(headers {Authorization: Digest username="x", response="6629fae4", Accept: */*})",
         "headers {Authorization: <REDACTED>, Accept: */*}", "headers {[removed credential], Accept: */*}"},
        {"Proxy-Authorization: Negotiate YIIGhgYGKwYBBQUCoIIGejCCBnag, Accept: x",
         "Proxy-Authorization: <REDACTED>, Accept: x", "[removed credential], Accept: x"},
        {"authorization=S3cr3tValue9 on output 3", "authorization=<REDACTED> on output 3",
         "[removed credential] on output 3"},
        // an object left open ends with the list it stands in: the code after it is in running text
        {R"([{"a":1] error code=17)", R"([{"a":1] error code=17)", R"([{"a":1] error code=17)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.in);
        const QString in = QString::fromUtf8(row.in);
        EXPECT_EQ(withinBound(logSanitize, in).toStdString(), row.log);
        EXPECT_EQ(withinBound(supportSanitize, in).toStdString(), row.support);
    }
}

// Long texts made of one piece again and again stay within the same bound per character: many codes on
// one line, in one object, in one quoted text, in sibling objects, in a list and at every level of a
// deep nest, tokens inside tokens and credentials in a map written as text.
TEST_F(RedactionCallersTest, LongTextsInBoundedWork) {
    struct Piece {
        const char* head;
        const char* piece;
        const char* tail;  // after the pieces; each piece's own closing goes after it in a nest
        const char* nestClose;
    };
    const Piece pieces[] = {
        {"", "sms code=1 ", "", ""},
        {"{", R"("code":1,"m":"{",)", R"("n":0})", ""},
        {"{", R"("a":{"code":1,"m":"]"},)", R"("n":0})", ""},
        {R"({"m":")", "code=482901 c=5 ", R"("})", ""},
        {"[", R"({"phone":"+15550001111"},{"status":"sent","code":"482973"},)", "{}]", ""},
        {"", R"({"code":1,"status":"ok","a":)", "1", "}"},
        {"", R"([{"c":1,"a":)", "1", "}]"},
        {"", "eyJa-eyJb.", "", ""},
        {"", "{password: a b, n: {", "", ""},
        {"", R"(Authorization: Digest a="x", )", "", ""},
        {"", R"(}]" code%3D1 )", "", ""},
    };
    for (const Piece& p : pieces) {
        std::string text = p.head;
        std::string close;
        while (text.size() < 20000) {
            text += p.piece;
            close += p.nestClose;
        }
        text += p.tail + close;
        SCOPED_TRACE(std::string(p.head) + p.piece);
        const QString in = QString::fromStdString(text);
        EXPECT_FALSE(withinBound(logSanitize, in).isEmpty());
        EXPECT_FALSE(withinBound(supportSanitize, in).isEmpty());
    }
}

// The texts whose work once grew with the square of their length, at 100,000 characters: objects left
// open ("{]" again and again), stray quotes after values, quoted texts cut short by their line, JSON
// inside a text, and codes thousands of objects deep. Both sanitizers stay within the bound of
// steps per character and hold no more than a small multiple of the text's own bytes at once (counted
// by the heap, never by a clock), and every code in them is still read.
TEST_F(RedactionCallersTest, UnclosedAndNestedTextsInLinearWorkAndMemory) {
    // The most bytes a call may hold at once for each byte of its text.
    constexpr long long kHeldPerTextByte = 16;
    constexpr size_t kLength = 100000;
    struct Piece {
        const char* head;
        const char* piece;
        const char* nestClose;  // each piece's own closing, after all of them
        const char* gone;       // a code as written, which must be read
    };
    const Piece pieces[] = {
        {"", "{]code:1 ", "", "code:1"},
        {"", R"({"c":1,"a":x")", "", R"("c":1)"},
        {"", "{\"code\":1,\"a\":\"\n", "", R"("code":1)"},
        {R"({"m":")", R"({\"code\":1,\"m\":\")", "", R"(\"code\":1)"},
        {"", "{", R"("code":1})", R"("code":1)"},
        {"", R"({"code":1 "a":)", "}", R"("code":1)"},
    };
    for (const Piece& p : pieces) {
        std::string text = p.head;
        std::string close;
        while (text.size() + close.size() < kLength) {
            text += p.piece;
            close += p.nestClose;
        }
        text += close;
        const QString in = QString::fromStdString(text);
        const long long textBytes = static_cast<long long>(in.size() * sizeof(QChar));
        for (QString (*sanitize)(const QString&) : {logSanitize, supportSanitize}) {
            SCOPED_TRACE(std::string(sanitize == logSanitize ? "log: " : "support: ") + p.head + p.piece);
            QString out;
            const long long held = heap::peakOf([&] { out = withinBound(sanitize, in); });
            if (heap::kCounted) EXPECT_LE(held, kHeldPerTextByte * textBytes);
            EXPECT_FALSE(out.contains(QLatin1String(p.gone)));
            EXPECT_FALSE(out.isEmpty());
        }
    }
}

}  // namespace
