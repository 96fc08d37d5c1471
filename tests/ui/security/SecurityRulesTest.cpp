/*
 * Checks the pure rules the security screens apply to packets and lists. A pushed RF or IR code is
 * taken only if its method, params shape and origin match the module. The origin may be shown by a
 * matching host, a proved socket or a backend packet naming the module. The remaining tests cover
 * how an error text is picked from a reply, when a list needs the local connection, how duplicate
 * codes are found within a kind, and how the age of the last code is worded.
 */
#include <gtest/gtest.h>

#include "models/ModuleVM.h"
#include "models/WSData.h"
#include "models/security/SSSensor.h"
#include "records/IRCodeM.h"
#include "rules/SecurityScreenRules.h"
#include "testkit/TestJson.h"

namespace {

// A view model holding only the mid A1B2 and an optional address to compare source hosts against.
ModuleVM module(std::optional<QString> ip) {
    ModuleVM m;
    m.mid = QStringLiteral("A1B2");
    m.ip = std::move(ip);
    return m;
}

// A packet as the rules see it. Null params leave params unset. src is the socket URL it came
// from, proved the mid the socket has proved, named the mid a backend packet names.
WSData packet(const char* method, const char* params, std::optional<QString> src, QString proved = {},
              QString named = {}) {
    WSData d;
    d.method = QString::fromLatin1(method);
    if (params) d.params = std::make_shared<const Json>(J(params));
    d.srcIp = std::move(src);
    d.provedMid = std::move(proved);
    d.namedMid = std::move(named);
    return d;
}

const QString kOwn = QStringLiteral("ws://192.168.1.40/ws?x=1");
const QString kOther = QStringLiteral("ws://192.168.1.41/ws");
const QString kBackend = QStringLiteral("wss://api.example.net/api/v1");

// The code comes from "c", or from "code" when "c" is null or absent, as a number or numeric text.
// 12.9 becomes 12, while zero, negative and non-numeric values give none. With a known non-empty
// address the source host must match. Without one, or without a source host, the host is not
// checked. A backend packet counts only when it names this module. A proved socket decides by
// itself, whatever the host or address.
TEST(SecurityScreenRules, PushedRfCodesAreTakenOnlyFromThisModule) {
    struct Case {
        const char* name;
        WSData data;
        std::optional<QString> ip;
        std::optional<int64_t> code;
    };
    const Case cases[] = {
        {"code", packet("NotifyRFCode", R"({"c":4242})", kOwn), QStringLiteral("192.168.1.40"), 4242},
        {"code as text", packet("NotifyRFCode", R"({"c":"42"})", kOwn), QStringLiteral("192.168.1.40"), 42},
        {"long key", packet("NotifyRFCode", R"({"code":"1234"})", kOwn), QStringLiteral("192.168.1.40"),
         1234},
        {"c null falls back to code", packet("NotifyRFCode", R"({"c":null,"code":7})", kOwn), std::nullopt,
         7},
        {"real truncated", packet("NotifyRFCode", R"({"c":12.9})", kOwn), std::nullopt, 12},
        {"zero", packet("NotifyRFCode", R"({"c":0})", kOwn), QStringLiteral("192.168.1.40"), std::nullopt},
        {"negative", packet("NotifyRFCode", R"({"c":-5})", kOwn), QStringLiteral("192.168.1.40"),
         std::nullopt},
        {"missing", packet("NotifyRFCode", R"({})", kOwn), QStringLiteral("192.168.1.40"), std::nullopt},
        {"not a number", packet("NotifyRFCode", R"({"c":"x"})", kOwn), QStringLiteral("192.168.1.40"),
         std::nullopt},
        {"params no map", packet("NotifyRFCode", R"([4242])", kOwn), std::nullopt, std::nullopt},
        {"another method", packet("NotifyIRCode", R"({"c":4242})", kOwn), std::nullopt, std::nullopt},
        {"another host", packet("NotifyRFCode", R"({"c":4242})", kOther), QStringLiteral("192.168.1.40"),
         std::nullopt},
        {"no address in the view model", packet("NotifyRFCode", R"({"c":4242})", kOther), std::nullopt, 4242},
        {"empty address in the view model", packet("NotifyRFCode", R"({"c":4242})", kBackend), QString(),
         4242},
        {"source without host", packet("NotifyRFCode", R"({"c":4242})", QStringLiteral("local")),
         QStringLiteral("192.168.1.40"), 4242},
        {"no source", packet("NotifyRFCode", R"({"c":4242})", std::nullopt), QStringLiteral("192.168.1.40"),
         4242},
        {"backend packet, module known by address", packet("NotifyRFCode", R"({"c":4242})", kBackend),
         QStringLiteral("192.168.1.40"), std::nullopt},
        {"backend packet naming this module",
         packet("NotifyRFCode", R"({"c":4242})", kBackend, {}, QStringLiteral("tavik-a1b2")),
         QStringLiteral("192.168.1.40"), 4242},
        {"backend packet naming another module",
         packet("NotifyRFCode", R"({"c":4242})", kBackend, {}, QStringLiteral("C3")), std::nullopt,
         std::nullopt},
        {"proved socket of this module, any host",
         packet("NotifyRFCode", R"({"c":4242})", kOther, QStringLiteral("A1B2")),
         QStringLiteral("192.168.1.40"), 4242},
        {"another module's proved socket, no address known",
         packet("NotifyRFCode", R"({"c":4242})", kOwn, QStringLiteral("C3")), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SecurityScreenRules::pushedRfCode(c.data, module(c.ip)), c.code);
    }
}

// IR codes use the same origin and method checks as RF, and the result carries the pushed hash.
TEST(SecurityScreenRules, PushedIrCodes) {
    const ModuleVM m = module(QStringLiteral("192.168.1.40"));
    const auto code =
        SecurityScreenRules::pushedIrCode(packet("NotifyIRCode", R"({"hash":77,"n":"TV"})", kOwn), m);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->hash, 77);
    EXPECT_FALSE(SecurityScreenRules::pushedIrCode(packet("NotifyIRCode", R"({"hash":77})", kOther), m));
    EXPECT_FALSE(SecurityScreenRules::pushedIrCode(packet("NotifyIRCode", "[1]", kOwn), m));
    EXPECT_FALSE(SecurityScreenRules::pushedIrCode(packet("NotifyRFCode", R"({"hash":77})", kOwn), m));
}

// Without "error" there is no text. Otherwise "msg" wins over "message", which wins over "code" (5
// becomes "5"). A plain string error is used as is, and an error nested under "payload" is found
// too.
TEST(SecurityScreenRules, ModuleErrorTexts) {
    struct Case {
        const char* reply;
        std::optional<QString> error;
    };
    const Case cases[] = {
        {R"({"params":[]})", std::nullopt},
        {R"({"error":{"msg":"busy","message":"m","code":5}})", QStringLiteral("busy")},
        {R"({"error":{"message":"m","code":5}})", QStringLiteral("m")},
        {R"({"error":{"code":5}})", QStringLiteral("5")},
        {R"({"error":"timeout","ip":"1.2.3.4"})", QStringLiteral("timeout")},
        {R"({"payload":{"error":{"msg":"denied"}}})", QStringLiteral("denied")},
        {R"({"payload":{"error":"x"}})", QStringLiteral("x")},
    };
    for (const Case& c : cases) EXPECT_EQ(SecurityScreenRules::moduleError(J(c.reply)), c.error) << c.reply;
}

// Wired entries (t 0) never need the local connection. An RF sensor (t 1) or remote (t 10) without
// a rid does, and rid 0 counts as no rid.
TEST(SecurityScreenRules, AListNeedsTheLocalRoadWhenAnRfEntryHasNoRid) {
    auto e = [](const char* map) { return std::make_shared<SSSensor>(SSSensor::fromMap(J(map))); };
    EXPECT_FALSE(SecurityScreenRules::needsLocalRoad({}));
    EXPECT_FALSE(
        SecurityScreenRules::needsLocalRoad({e(R"({"c":1,"t":0,"z":2})"), e(R"({"rid":4,"c":9,"t":1})")}));
    EXPECT_TRUE(SecurityScreenRules::needsLocalRoad({e(R"({"rid":4,"c":9,"t":1})"), e(R"({"c":9,"t":10})")}));
    EXPECT_TRUE(SecurityScreenRules::needsLocalRoad({e(R"({"rid":0,"c":9,"t":1})")}));
}

// A new entry's code is compared only with the codes of its own kind: a wired entry's code is an
// input position, an RF sensor's or remote's a radio code.
TEST(SecurityScreenRules, DuplicatesAreFoundWithinTheirKind) {
    // Door input is wired with input 5, Hall an RF sensor with code 900, and Keyfob a remote with
    // code 777.
    auto e = [](const char* map) { return std::make_shared<SSSensor>(SSSensor::fromMap(J(map))); };
    const std::vector<std::shared_ptr<SSSensor>> entries = {e(R"({"c":5,"t":0,"n":"Door input"})"),
                                                            e(R"({"rid":4,"c":900,"t":1,"n":"Hall"})"),
                                                            e(R"({"rid":6,"c":777,"t":10,"n":"Keyfob"})")};
    struct Case {
        int64_t code;
        SSSensorType type;
        const char* found;  // the name of the entry that holds the code, or null
    };
    const Case cases[] = {
        {5, SSSensorType::RF, nullptr},  // wired input 5 is no radio code 5
        {5, SSSensorType::RF_Remote, nullptr},
        {5, SSSensorType::Wired, "Door input"},
        {900, SSSensorType::Wired, nullptr},  // nor is radio code 900 an input
        {900, SSSensorType::RF, "Hall"},
        {900, SSSensorType::RF_Remote, "Hall"},  // a sensor and a remote share the radio codes
        {777, SSSensorType::RF, "Keyfob"},
        {6, SSSensorType::RF, nullptr},
    };
    for (const Case& c : cases) {
        // Null when no entry of the same kind holds the code, so an empty name stands for not
        // found.
        const SSSensor* found = SecurityScreenRules::duplicateEntry(entries, c.code, c.type);
        EXPECT_EQ(found ? found->name.value_or(QString()) : QString(),
                  QString::fromLatin1(c.found ? c.found : ""))
            << c.code << " " << c.type.code();
    }
}

// Under 10 s reads "just now", then whole seconds up to 59, minutes rounded down (75 is 1m, 3599
// is 59m), hours (7200 is 2h) and days (90000 is 1d). With a code but no age it reads "just now".
TEST(SecurityScreenRules, ReceivedTexts) {
    struct Case {
        bool has;
        std::optional<int64_t> s;
        const char* text;
    };
    const Case cases[] = {
        {false, std::nullopt, "No RF code received yet"},
        {true, std::nullopt, "Received just now"},
        {true, 9, "Received just now"},
        {true, 10, "Received 10s ago"},
        {true, 59, "Received 59s ago"},
        {true, 75, "Received 1m ago"},
        {true, 3599, "Received 59m ago"},
        {true, 7200, "Received 2h ago"},
        {true, 25 * 3600, "Received 1d ago"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SecurityScreenRules::receivedLabel(c.has, c.s), QString::fromLatin1(c.text)) << c.text;
}

}  // namespace
