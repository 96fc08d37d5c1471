/*
 * Checks the JSON helpers over one parsed object. The typed readers tell an absent or null key,
 * which gives nullopt, from a wrong type, which throws JsonTypeError. The lenient and truncating
 * readers sit between the strict ones. dump keeps key order, writes reals as reals and leaves
 * UTF-8 unescaped. toIntV0 converts a bare value, tolist maps an array of objects, and layOver is
 * held to the result of plain key-by-key assignment.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "utils/Json.h"

namespace {

TEST(JsonReaders, FollowTheReadingRules) {
    const Json o =
        Json::parse(R"({"s":" a ","i":5,"f":-2.9,"t":" 12 ","bad":"x","b":true,"n":null,"l":[1]})");
    EXPECT_EQ(json::text(o, "s"), QString(" a "));
    EXPECT_EQ(json::text(o, "missing"), std::nullopt);
    EXPECT_EQ(json::text(o, "n"), std::nullopt);
    EXPECT_THROW(json::text(o, "i"), JsonTypeError);

    EXPECT_EQ(json::strictInt(o, "i"), 5);
    EXPECT_THROW(json::strictInt(o, "f"), JsonTypeError);
    // Truncation goes toward zero: -2.9 gives -2, not -3.
    EXPECT_EQ(json::truncInt(o, "f"), -2);
    EXPECT_THROW(json::truncInt(o, "t"), JsonTypeError);
    // The string " 12 " is trimmed before reading. A string that is no number ("x") gives nullopt,
    // while a bool or a list throws.
    EXPECT_EQ(json::lenientInt(o, "t"), 12);
    EXPECT_EQ(json::lenientInt(o, "bad"), std::nullopt);
    EXPECT_THROW(json::lenientInt(o, "b"), JsonTypeError);
    EXPECT_DOUBLE_EQ(*json::real(o, "i"), 5.0);
    EXPECT_EQ(json::flag(o, "b"), true);
    EXPECT_THROW(json::flag(o, "i"), JsonTypeError);
    EXPECT_THROW(json::lenientInt(o, "l"), JsonTypeError);
}

TEST(JsonReaders, DumpKeepsOrderRealsAndUtf8) {
    Json o = Json::object();
    o["z"] = 1;
    // realValue keeps 1.0 a real in the dump. A plain 1 would print without the fraction.
    o["a"] = json::realValue(1.0);
    o["t"] = json::toStd(QString::fromUtf8("سلام\n"));
    // Keys stay in insertion order (z before a), Persian letters stay raw UTF-8, and only the
    // newline is escaped.
    EXPECT_EQ(json::dump(o), QByteArray("{\"z\":1,\"a\":1.0,\"t\":\"سلام\\n\"}"));
    // Bad input comes back as a discarded value instead of an exception.
    EXPECT_TRUE(json::parse(QByteArray("{oops")).is_discarded());
    // The log form drops the quotes around keys and strings and puts a blank after each colon and
    // comma.
    EXPECT_EQ(json::toLogText(Json::parse(R"({"a":"x","b":{"c":1}})")), "{a: x, b: {c: 1}}");
}

}  // namespace

namespace {

TEST(JsonReaders, ToIntV0) {
    struct Case {
        const char* json;
        std::optional<int64_t> want;
    };
    const Case cases[] = {
        {"null", std::nullopt},
        {"7", 7},
        {"-3.9", -3},
        {"\" 12 \"", 12},
        {"\"-0x1F\"", -31},
        {"\"0x\"", std::nullopt},
        {"\"+5\"", 5},
        {"\"\"", std::nullopt},
        {"\"abc\"", std::nullopt},
        {"true", std::nullopt},
        {"1e300", std::nullopt},
        {"\"--1\"", std::nullopt},
    };
    // toIntV0 accepts numbers, truncating -3.9 to -3, and numeric strings with blanks, a sign or a
    // 0x prefix: "-0x1F" gives -(1*16+15) = -31. A bare "0x", an empty string, a doubled sign, a
    // bool and 1e300, which is beyond int64, all give nullopt.
    for (const auto& c : cases) EXPECT_EQ(json::toIntV0(Json::parse(c.json)), c.want) << c.json;
}

TEST(JsonReaders, Tolist) {
    auto ids = json::tolist<int64_t>(Json::parse(R"([{"i":1},{"i":2}])"),
                                     [](const Json& o) { return *json::strictInt(o, "i"); });
    ASSERT_TRUE(ids);
    EXPECT_EQ(*ids, (std::vector<int64_t>{1, 2}));
    // A null input gives an empty result instead of throwing.
    EXPECT_FALSE(json::tolist<int64_t>(Json(), [](const Json&) { return int64_t{0}; }));
    // The mapper never reads its element, so the throw comes from tolist meeting a non-object
    // element; the next case throws for an object where an array belongs.
    EXPECT_THROW(json::tolist<int64_t>(Json::parse("[1]"), [](const Json&) { return int64_t{0}; }),
                 JsonTypeError);
    EXPECT_THROW(json::tolist<int64_t>(Json::parse("{}"), [](const Json&) { return int64_t{0}; }),
                 JsonTypeError);
}

}  // namespace

// Laying one map over another gives what key-by-key assignment gives: places kept, new keys at the
// end in their order, for maps in the same order, in another order, and with keys on one side only.
TEST(JsonLayOver, EqualsAssignmentKeyByKey) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"a":1,"b":2,"c":3})", R"({"a":9,"b":8,"c":7})"},
        {R"({"a":1,"b":2,"c":3})", R"({"c":7,"x":0,"a":9})"},
        {R"({"t":"state","mid":"M","douts":1,"offline":true})",
         R"({"t":"state","mid":"M","rssi":-5,"douts":2})"},
        {R"({})", R"({"a":1,"b":{"c":2}})"},
        {R"({"a":1})", R"({})"},
        {R"({"a":1,"b":2})", R"({"b":null,"b2":[1],"a":"x"})"},
    };
    for (const auto& [base, top] : cases) {
        SCOPED_TRACE(top);
        Json expected = Json::parse(base);
        const Json over = Json::parse(top);
        // The reference result: plain assignment of each key of the top map onto the base, which
        // keeps existing keys in place, appends new keys in the top's order and stores a null as a
        // value.
        for (auto it = over.begin(); it != over.end(); ++it) expected[it.key()] = it.value();
        Json laid = Json::parse(base);
        json::layOver(laid, Json::parse(top));
        EXPECT_EQ(laid.dump(), expected.dump());
    }
    Json list = Json::array();
    // Only an object can be laid over; an array base throws.
    EXPECT_THROW(json::layOver(list, Json::object()), JsonTypeError);
}
