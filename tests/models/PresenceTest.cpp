/*
 * Checks the presence record's map round trip and its freshness and usability rules, then the ISO
 * date-time parser and writer those rules use. Each presence test fixes a "now" and feeds records
 * whose times sit just inside or outside the freshness window.
 */
#include <gtest/gtest.h>

#include "models/BStatM.h"
#include "testkit/TestJson.h"

namespace {

using namespace std::chrono;

// Dereferences the parse result, so callers pass only texts that parse.
UtcTime at(const char* iso) { return *utctime::parseIso(QString::fromLatin1(iso)); }

// Writing back gives exactly the pushed map, underscore keys included, and a default record writes
// every key as null. A fractional _cnt truncates toward zero, while a field of the wrong JSON type
// throws JsonTypeError.
TEST(BStatM, PresenceRecordRoundTrip) {
    const char* pushed = R"({"t":"bstat","mid":"A1B2C3","online":true,"stale":false,"staleReason":null,
        "lastOnline":"2024-05-01T10:00:00.000Z","cat":"2024-04-01T00:00:00.000Z","uat":"2024-05-01T10:00:00.250Z",
        "observedAt":"2024-05-01T10:00:00.123456Z","_cnt":42,"_backendReceivedAt":"2024-05-01T10:00:01.000Z"})";
    const BStatM b = BStatM::fromMap(J(pushed));
    EXPECT_EQ(T(b.toMap()), N(pushed));
    EXPECT_EQ(T(BStatM().toMap()), N(R"({"t":null,"mid":null,"online":null,"stale":null,"staleReason":null,
        "lastOnline":null,"cat":null,"uat":null,"observedAt":null,"_cnt":null,"_backendReceivedAt":null})"));
    EXPECT_EQ(BStatM::fromMap(J(R"({"_cnt":41.9})")).cnt, 41);
    for (const char* bad : {R"({"online":"true"})", R"({"mid":1})", R"({"_cnt":"4"})"})
        EXPECT_THROW(BStatM::fromMap(J(bad)), JsonTypeError) << bad;
}

// A timestamp is fresh from 30 seconds ahead of now to 180 seconds behind it, both ends included.
// One microsecond further either way is not fresh, and an absent timestamp is never fresh.
TEST(BStatM, FreshnessBounds) {
    const UtcTime now = at("2024-05-01T10:00:00Z");
    struct Case {
        microseconds offset;  // observation = now - offset
        bool fresh;
    };
    const Case cases[] = {
        {seconds{0}, true},
        {seconds{180}, true},
        {seconds{180} + microseconds{1}, false},
        {-seconds{30}, true},
        {-seconds{30} - microseconds{1}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BStatM::isConnectionTimestampFresh(now - c.offset, now), c.fresh) << c.offset.count();
    EXPECT_FALSE(BStatM::isConnectionTimestampFresh(std::nullopt, now));
}

// An online record takes observedAt and falls back to lastOnline, while an offline record takes
// uat and then cat. A stale flag makes a record unusable even when it is online and fresh. A
// record without an online field is neither usable nor online.
TEST(BStatM, UsableAndOnlineDecisions) {
    const UtcTime now = at("2024-05-01T10:00:00Z");
    struct Case {
        const char* map;
        bool usable, onlineFresh;
    };
    const Case cases[] = {
        {R"({"online":true,"observedAt":"2024-05-01T09:59:00Z"})", true, true},
        {R"({"online":true,"stale":true,"observedAt":"2024-05-01T09:59:00Z"})", false, true},
        {R"({"uat":"2024-05-01T09:59:00Z"})", false, false},
        {R"({"online":false,"uat":"2024-05-01T09:59:00Z"})", true, false},
        // An observation time that is no date-time falls back to "lastOnline" while online.
        {R"({"online":true,"observedAt":"soon","lastOnline":"2024-05-01T09:58:00Z","uat":"2024-05-01T09:00:00Z"})",
         true, true},
        // Offline records skip "lastOnline" and fall back to "uat", then "cat".
        {R"({"online":false,"lastOnline":"2024-05-01T09:59:00Z","cat":"2024-05-01T09:00:00Z"})", false,
         false},
        {R"({"online":true,"uat":"2024-05-01T09:00:00Z"})", false, false},
    };
    for (const auto& c : cases) {
        const BStatM b = BStatM::fromMap(J(c.map));
        EXPECT_EQ(b.isUsableAt(now), c.usable) << c.map;
        EXPECT_EQ(b.isOnlineFreshAt(now), c.onlineFresh) << c.map;
    }
}

// Parsing accepts a space or T, a lower-case z, a comma before the fraction, the compact form and
// numeric offsets, all folded into UTC: 05:06:07 at +03:30 becomes 01:36:07. Fractions keep six
// digits, and output shows milliseconds unless the fraction needs more. Impossible dates, hours or
// minutes, and an empty or malformed fraction, give no value.
TEST(UtcTime, IsoTexts) {
    struct Case {
        const char* in;
        const char* out;  // nullptr: no date-time
    };
    const Case cases[] = {
        {"2021-03-04T05:06:07Z", "2021-03-04T05:06:07.000Z"},
        {"2021-03-04 05:06:07.5z", "2021-03-04T05:06:07.500Z"},
        {"2021-03-04T05:06:07.1234567-01:00", "2021-03-04T06:06:07.123456Z"},
        {"20210304T050607+0330", "2021-03-04T01:36:07.000Z"},
        {"2021-02-30T00:00:00Z", nullptr},
        {"2021-03-04T25:00:00Z", nullptr},
        {"yesterday", nullptr},
        {"", nullptr},
        // The usual UTC form, with fractions of every length.
        {"2024-02-29T23:59:59.9Z", "2024-02-29T23:59:59.900Z"},
        {"2024-05-01T10:00:00.123Z", "2024-05-01T10:00:00.123Z"},
        {"2024-05-01T10:00:00.000001Z", "2024-05-01T10:00:00.000001Z"},
        {"2024-05-01T10:00:00,123456789Z", "2024-05-01T10:00:00.123456Z"},
        {"0001-01-01T00:00:00Z", "0001-01-01T00:00:00.000Z"},
        {"2023-02-29T00:00:00Z", nullptr},
        {"2024-13-01T00:00:00Z", nullptr},
        {"2024-05-01T10:60:00Z", nullptr},
        {"2024-05-01T10:00:00.Z", nullptr},
        {"2024-05-01T10:00:00.1xZ", nullptr},
        {"2024-05-01T1a:00:00Z", nullptr},
    };
    for (const auto& c : cases) {
        const auto t = utctime::parseIso(QString::fromLatin1(c.in));
        if (!c.out) {
            EXPECT_FALSE(t) << c.in;
        } else {
            ASSERT_TRUE(t) << c.in;
            EXPECT_EQ(utctime::toIso(*t), c.out) << c.in;
        }
    }
}

}  // namespace
