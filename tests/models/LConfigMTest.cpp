/*
 * Checks LConfigM, which fromMap reads from a module's local settings reply and toMap writes back
 * with only the fields that were read, in their original order. The cases cover the remote
 * connection code table, rejection of mistyped values, cleaning of the SIM user list and of the
 * direct notification rules, and equality that compares list fields by instance.
 */
#include <gtest/gtest.h>

#include "models/LConfigM.h"
#include "testkit/TestJson.h"

namespace {

TEST(LConfigM, LocalSettingsRoundTripInKeyOrder) {
    const char* reply = R"({"ssid":"Home","password":"pw123456","baseIp":"192.168.1.1","ips":"192.168.1.40",
        "ipg":"192.168.1.1","isAp":0,"rc":2,"token":"tok","tokenm":"cred","msb":9600,"msi":1,"mqe":1,
        "mqs":"broker.local","mqo":0,"mqu":"user","mqp":"secret","wp":"admin","nm":1,"rt":2,
        "susers":[{"ph":"09121234567","n":"Ali"}],
        "dnotifs":[{"t":"SS_TRG","ms":[{"m":"dcal","u":["09121234567"],"du":30},{"m":"dsms","u":["09351234567"]}]}]})";
    const LConfigM c = LConfigM::fromMap(J(reply));
    // Every field of the reply survives the round trip unchanged, order included.
    EXPECT_EQ(T(c.toMap()), N(reply));
    EXPECT_EQ(c.rc, RemoteConnection::enabled);
    // The debug text lists only these five network fields, none of the credentials.
    EXPECT_EQ(
        c.toString(),
        "LConfigM(ssid: Home, baseIp: 192.168.1.1, static_ip: 192.168.1.40, gateway: 192.168.1.1, isAp: 0)");
}

TEST(LConfigM, PartialRecordsWriteOnlyTheirFields) {
    // Settings read without the cloud switch never write it back.
    for (const char* map : {"{}", R"({"rc":null})", R"({"ssid":"Home"})"}) {
        const LConfigM read = LConfigM::fromMap(J(map));
        EXPECT_FALSE(read.rc.has_value()) << map;
        EXPECT_FALSE(read.toMap().contains("rc")) << map;
    }
    // A default record writes nothing but the fields set on it afterwards.
    LConfigM local;
    local.token = QStringLiteral("local");
    EXPECT_EQ(T(local.toMap()), N(R"({"token":"local"})"));
}

TEST(LConfigM, RemoteConnectionCodes) {
    struct Case {
        const char* map;
        int code;
    };
    for (const Case& c :
         {Case{R"({"rc":1})", 1}, Case{R"({"rc":2})", 2}, Case{R"({"rc":3})", 0}, Case{R"({"rc":0})", 0}}) {
        const LConfigM l = LConfigM::fromMap(J(c.map));
        EXPECT_EQ(l.rc->code(), c.code) << c.map;
        EXPECT_EQ(l.toMap().at("rc"), c.code) << c.map;
    }
    // Text for a number, a number for text or for a phone, and 9600.0 for a strict integer all
    // throw JsonTypeError.
    for (const char* bad : {R"({"rc":"1"})", R"({"isAp":"1"})", R"({"ssid":5})",
                            R"({"susers":[{"ph":9121234567}]})", R"({"msb":9600.0})"})
        EXPECT_THROW(LConfigM::fromMap(J(bad)), JsonTypeError) << bad;
}

TEST(LConfigM, SimUsers) {
    // Reading drops non-object entries such as "junk", keeping two; phones keep only their digits
    // and names are trimmed.
    const LConfigM c =
        LConfigM::fromMap(J(R"({"susers":[{"ph":"+1 234-5678","n":"  Sara "},"junk",{"ph":"none"}]})"));
    ASSERT_TRUE(c.susers);
    EXPECT_EQ(c.susers->size(), 2u);
    // The entry whose phone has no digits stays in memory but is left out when writing.
    EXPECT_EQ(T(c.toMap().at("susers")), N(R"([{"ph":"12345678","n":"Sara"}])"));

    const LConfigM noDigits = LConfigM::fromMap(J(R"({"susers":[{"ph":"abc"}]})"));
    // When no entry has digits, the whole "susers" key is left out.
    EXPECT_FALSE(noDigits.toMap().contains("susers"));
    // A non-array "susers" gives no list at all.
    EXPECT_FALSE(LConfigM::fromMap(J(R"({"susers":5})")).susers);

    const SimUserM u{QStringLiteral("0912"), QStringLiteral("Ali")};
    // With only a phone, copyWith keeps the name.
    EXPECT_EQ(u.copyWith(QStringLiteral("0935")), (SimUserM{QStringLiteral("0935"), QStringLiteral("Ali")}));
    EXPECT_EQ(u.copyWith(QStringLiteral("0935"), QStringLiteral("Reza")).n, "Reza");
    // Persian and Arabic-Indic digits are digits of the number too, written in ASCII.
    EXPECT_EQ(SimUserM::_normalizeDigits(QString::fromUtf8("+98 (912) ۱۲۳ ٤")), "989121234");
    // An absent phone gives an empty string.
    EXPECT_EQ(SimUserM::_normalizeDigits(std::nullopt), "");
}

// Rules are cleaned on read: users that are text with anything but digits, or null, are dropped,
// and numbers become digit text (98.5 gives "985"). "du" is kept only for "dcal" and only when
// positive, 12.9 truncating to 12. A numeric "t" becomes text and "m" is trimmed. Rules with a
// blank "t" or no usable users, and non-object entries, vanish.
TEST(LConfigM, DirectNotificationRules) {
    struct Case {
        const char* dnotifs;
        const char* written;
    };
    const Case cases[] = {
        {R"([])", R"([])"},
        {R"([{"t":"SS_TRG","ms":[{"m":"dcal","u":["123","1-2-3",null,456],"du":30}]}])",
         R"([{"t":"SS_TRG","ms":[{"m":"dcal","u":["123","456"],"du":30}]}])"},
        {R"([{"t":"SS_TRG","ms":[{"m":"dcal","u":["123"],"du":0}]}])",
         R"([{"t":"SS_TRG","ms":[{"m":"dcal","u":["123"]}]}])"},
        {R"([{"t":"SS_TRG","ms":[{"m":"dsms","u":["123"],"du":30}]}])",
         R"([{"t":"SS_TRG","ms":[{"m":"dsms","u":["123"]}]}])"},
        {R"([{"t":"  ","ms":[{"m":"dsms","u":["123"]}]},{"t":"X","ms":[{"m":"dsms","u":["abc"]}]},5])",
         R"([])"},
        {R"([{"t":7,"ms":[{"m":" dcal ","u":[98.5],"du":12.9},"x"]}])",
         R"([{"t":"7","ms":[{"m":"dcal","u":["985"],"du":12}]}])"},
    };
    for (const auto& c : cases) {
        const std::string map = std::string(R"({"dnotifs":)") + c.dnotifs + "}";
        EXPECT_EQ(T(LConfigM::fromMap(J(map.c_str())).toMap().at("dnotifs")), N(c.written)) << c.dnotifs;
    }
}

TEST(LConfigM, EqualityComparesListsAsInstances) {
    const char* map = R"({"ssid":"Home","token":"a","wp":"x","susers":[{"ph":"1"}]})";
    // Two parses with a SIM user list are unequal because lists compare by instance.
    EXPECT_FALSE(LConfigM::fromMap(J(map)) == LConfigM::fromMap(J(map)));
    const LConfigM a = LConfigM::fromMap(J(R"({"ssid":"Home","token":"a","wp":"x"})"));
    LConfigM b = LConfigM::fromMap(J(R"({"ssid":"Home","token":"b","wp":"y"})"));
    // These differ only in token and wp, which equality ignores; mqp is compared.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hashCode(), b.hashCode());
    b.mqp = QStringLiteral("other");
    EXPECT_FALSE(a == b);

    const LConfigM withUsers = LConfigM::fromMap(J(map));
    // copyWith without arguments shares the same list, so the records stay equal.
    EXPECT_EQ(withUsers.copyWith(), withUsers);
    const LConfigM replaced = withUsers.copyWith(std::make_shared<std::vector<SimUserM>>());
    EXPECT_FALSE(replaced == withUsers);
    // Replacing the list in the copy leaves the original's list untouched.
    EXPECT_EQ(withUsers.susers->size(), 1u);
}

}  // namespace
