/*
 * Tests the in-memory log. The tests cover level filtering, the joining of an error and a stack
 * onto a message, trimming of old entries, parsing of level names, redaction of secrets before
 * storage, the UTC form of an entry and the suppression of repeated values. The log and its
 * threshold are shared state: each test starts from an emptied log at Debug, and the threshold
 * goes back to Warning afterwards so later tests see the usual setting.
 */
#include <gtest/gtest.h>

#include <QTimeZone>

#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

class LogATest : public ::testing::Test {
protected:
    void SetUp() override {
        LogA::clearForTests();
        LogA::configure(LogLevel::Debug);
    }
    // Restores Warning because configure changes state shared with every later test.
    void TearDown() override { LogA::configure(LogLevel::Warning); }
};

TEST_F(LogATest, ThresholdDropsLowerLevels) {
    LogA::configure(LogLevel::Warning);
    LogA::d("debug");
    LogA::i("info");
    LogA::w("warn");
    LogA::e("err");
    const auto logs = LogA::getLogs();
    ASSERT_EQ(logs.size(), 2);
    EXPECT_EQ(logs[0].msg, "warn");
    // Level numbers fall as severity rises: warning is 2 and error is 1.
    EXPECT_EQ(logs[0].level, 2);
    EXPECT_EQ(logs[1].level, 1);

    // Off drops even errors; the two earlier entries stay.
    LogA::configure(LogLevel::Off);
    LogA::e("nothing");
    EXPECT_EQ(LogA::getLogs().size(), 2);
}

TEST_F(LogATest, ErrorAndStackAreAppendedOnNewLines) {
    LogA::e("boom", "the error", "at frame");
    EXPECT_EQ(LogA::getLogs().back().msg, "boom\nthe error\nat frame");
}

TEST_F(LogATest, TrimsFiftyOldestPastOneThousand) {
    for (int i = 1; i <= 1001; ++i) LogA::d(QString::number(i));
    const auto logs = LogA::getLogs();
    // Entry 1001 pushes the log past 1000, and the 50 oldest go at once: 1001 - 50 = 951 entries,
    // starting at "51".
    ASSERT_EQ(logs.size(), 951);
    EXPECT_EQ(logs.front().msg, "51");
    EXPECT_EQ(logs.back().msg, "1001");
}

TEST_F(LogATest, LevelFromName) {
    struct Case {
        const char* name;
        std::optional<LogLevel> want;
    };
    const Case cases[] = {
        {" Debug ", LogLevel::Debug}, {"warn", LogLevel::Warning}, {"WARNING", LogLevel::Warning},
        {"off", LogLevel::Off},       {"trace", LogLevel::Trace},  {"fatal", LogLevel::Fatal},
        {"error", LogLevel::Error},   {"info", LogLevel::Info},    {"", std::nullopt},
        {"verbose", std::nullopt},
    };
    // Names are trimmed and read case-insensitively, "warn" is taken for Warning, and an empty or
    // unknown name gives nullopt.
    for (const auto& c : cases) EXPECT_EQ(LogA::levelFromName(QString::fromLatin1(c.name)), c.want) << c.name;
}

TEST_F(LogATest, RedactionRules) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"jwt eyJhbGc.eyJzdWIi.sig_part-1 end", "jwt <JWT> end"},
        {"token: abcdefghij", "token: <REDACTED>"},
        {"\"token\":\"abcdefghijk\"", "\"token\":\"<REDACTED>\""},
        {"fcmToken=xyz, next", "fcmToken=<REDACTED>, next"},
        {"Authorization: Bearer", "Authorization: <REDACTED>"},
        {"refreshToken: 0123456789", "refreshToken: <REDACTED>"},
        {"deviceId: ab12cd", "deviceId: <REDACTED>"},
        {"deviceId: ab12c", "deviceId: ab12c"},
        {"phone: +989121234567", "phone: <REDACTED>"},
        {"phone: 1234567", "phone: 1234567"},
        {"rf: 0x1A2b rest", "rf: <RF_CODE> rest"},
        {"rf_code='12345'", "rf_code=<RF_CODE>"},
        {"RFCODE: \"99\"", "RFCODE: <RF_CODE>"},
        // Secrets under known keys are hidden whatever their length.
        {"{password: abc, n: x}", "{password: <REDACTED>, n: x}"},
        {"token: short", "token: <REDACTED>"},
        {"{wp: pw1, mqp: m}", "{wp: <REDACTED>, mqp: <REDACTED>}"},
        {"ws://h/ws?lt=abc&x=1", "ws://h/ws?lt=<REDACTED>&x=1"},
        {"\"pwd\": \"s e c\"", "\"pwd\": \"<REDACTED>\""},
        {"plain text stays", "plain text stays"},
    };
    // Some values are hidden by their length: a 6-character deviceId goes and a 5-character one
    // stays, and a 12-digit phone goes and a 7-digit one stays. Known secret keys hide a value of
    // any length. RF codes turn into <RF_CODE> with their quotes, and a JWT turns into <JWT> under
    // any key.
    for (const auto& c : cases)
        EXPECT_EQ(LogA::sanitize(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// Lines as the program writes them: local settings as a module sends them, sign-in request
// bodies, URLs with tokens in their query and request headers.
TEST_F(LogATest, RedactsSecretsInRealLines) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"[LocalSettings] got {ssid: Home Net, wp: my wifi pass, mqh: broker.local, mqp: mq secret, "
         "tokenm: 1a2b3c, pass: adm in}",
         "[LocalSettings] got {ssid: Home Net, wp: <REDACTED>, mqh: broker.local, mqp: <REDACTED>, "
         "tokenm: <REDACTED>, pass: <REDACTED>}"},
        {R"(config.set {"ssid":"Home","wp":"p w","mqp":"x\"y","tokenm":"t","n":2})",
         R"(config.set {"ssid":"Home","wp":"<REDACTED>","mqp":"<REDACTED>","tokenm":"<REDACTED>","n":2})"},
        {R"(POST /api/v1/auth/login body={"phone":"+989121234567","password":"a b"})",
         R"(POST /api/v1/auth/login body={"phone":"<REDACTED>","password":"<REDACTED>"})"},
        {"{password: a b}", "{password: <REDACTED>}"},
        {R"(rpc "{\"localPassword\":\"x y\",\"n\":1}")",
         R"(rpc "{\"localPassword\":\"<REDACTED>\",\"n\":1}")"},
        {"{wifi_password: x, mqtt_pass: y z, localAuthToken: q, tempToken: r, newToken: s, accessToken: t, "
         "ar: u, sig: v}",
         "{wifi_password: <REDACTED>, mqtt_pass: <REDACTED>, localAuthToken: <REDACTED>, tempToken: "
         "<REDACTED>, "
         "newToken: <REDACTED>, accessToken: <REDACTED>, ar: <REDACTED>, sig: <REDACTED>}"},
        {"connect ws://192.168.1.20/ws?lt=ab.cd-ef&mid=A1",
         "connect ws://192.168.1.20/ws?lt=<REDACTED>&mid=A1"},
        {"GET https://api.example/api/v1/me?token=abc123 failed: 401",
         "GET https://api.example/api/v1/me?token=<REDACTED> failed: 401"},
        {"headers {Authorization: Bearer abc.def-1, Accept: */*}",
         "headers {Authorization: <REDACTED>, Accept: */*}"},
        {"retry with Bearer s3cr3t now", "retry with Bearer <REDACTED> now"},
        {"{mid: A1, lang: ar, alt: 3, start: 1, o: 5}", "{mid: A1, lang: ar, alt: 3, start: 1, o: 5}"},
    };
    // A value runs up to the next ", " or closing brace, blanks included ("my wifi pass").
    // Matching is by whole key: "ar" is hidden as a key but kept as the value of lang, and alt,
    // start and o stay. A query value ends at "&".
    for (const auto& c : cases) EXPECT_EQ(LogA::sanitize(QString::fromUtf8(c.in)).toStdString(), c.out);
}

TEST_F(LogATest, RedactsBeforeStoring) {
    LogA::w("login phone: 09121234567");
    // The 11-digit phone is already hidden in the stored entry, not only when the log is shown.
    EXPECT_EQ(LogA::getLogs().back().msg, "login phone: <REDACTED>");
}

TEST_F(LogATest, ToMapWritesUtc) {
    LogM m;
    m.msg = "x";
    m.level = 2;
    m.ts = QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0, 7), QTimeZone(7200));
    const Json j = m.toMap();
    // A time of 12:00:00.007 at +02:00 is written as 10:00:00.007Z, milliseconds kept.
    EXPECT_EQ(j["ts"], "2024-05-01T10:00:00.007Z");
    EXPECT_EQ(j["level"], 2);
    // msg is the first key in the map.
    EXPECT_EQ(j.begin().key(), "msg");
}

TEST_F(LogATest, LogIfChangedLogsOnlyNewValues) {
    LogA::logIfChanged("k", "1", "first");
    LogA::logIfChanged("k", "1", "again");
    LogA::logIfChanged("k", "2", "changed");
    const auto logs = LogA::getLogs();
    // The repeated value "1" under key "k" logs nothing, so only "first" and "changed" are stored.
    ASSERT_EQ(logs.size(), 2);
    EXPECT_EQ(logs[1].msg, "changed");
}

}  // namespace
