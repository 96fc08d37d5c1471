/*
 * Checks how RF codes, IR codes, Wi-Fi scan results, relays and inputs are read from JSON maps and
 * written back. The readers accept both long and short key names and loose value forms such as
 * numeric strings, hex, padded text and 0/1 flags, while the writers emit short keys. Equality and
 * hash codes do not depend on which key set or key order a record came from. The Wi-Fi reader also
 * cleans, dedupes and sorts a scan reply and throws with a fixed message when the reply is
 * malformed.
 */
#include <gtest/gtest.h>

#include "models/InputM.h"
#include "models/RelayM.h"
#include "models/WifiNetworkM.h"
#include "records/IRCodeM.h"
#include "records/RFCodeM.h"
#include "testkit/TestJson.h"

namespace {

TEST(RFCodeM, ShortAndLongKeys) {
    // The long-key code is a string padded with spaces and still reads as the same number as the
    // short-key integer, so both records compare and hash equal.
    const RFCodeM longKeys =
        RFCodeM::fromMap(J(R"({"code":" 5592405 ","name":"Gate","id":3,"device":"fob"})"));
    const RFCodeM shortKeys = RFCodeM::fromMap(J(R"({"c":5592405,"n":"Gate","rid":3,"dev":"fob"})"));
    EXPECT_EQ(longKeys, shortKeys);
    EXPECT_EQ(longKeys.hashCode(), shortKeys.hashCode());
    // Written back, only the short keys c, rid, n and dev appear.
    EXPECT_EQ(T(longKeys.toMap()), N(R"({"c":5592405,"rid":3,"n":"Gate","dev":"fob"})"));
    // The short key wins unless it is null; hex and signs are read like the rule conditions do.
    EXPECT_EQ(RFCodeM::fromMap(J(R"({"c":null,"code":"0x1F"})")).code, 31);
    EXPECT_EQ(RFCodeM::fromMap(J(R"({"c":7,"code":9})")).code, 7);
    // A code that is not a number leaves code empty rather than failing the record, and an empty
    // name is read as no name.
    EXPECT_FALSE(RFCodeM::fromMap(J(R"({"c":"abc","n":""})")).code);
    EXPECT_FALSE(RFCodeM::fromMap(J(R"({"n":""})")).name);
}

TEST(RFCodeM, HiddenFlagAndDisplayName) {
    struct Case {
        const char* map;
        bool hidden;
    };
    // The values 1, "1" and 1.7 set the hidden flag, also under the long key hidden; a JSON true,
    // 2 or a missing key leave it unset.
    for (const Case& c :
         {Case{R"({"rh":true})", false}, Case{R"({"rh":1})", true}, Case{R"({"rh":"1"})", true},
          Case{R"({"hidden":1.7})", true}, Case{R"({"rh":2})", false}, Case{"{}", false}})
        EXPECT_EQ(RFCodeM::fromMap(J(c.map)).hidden, c.hidden) << c.map;
    EXPECT_EQ(T(RFCodeM::fromMap(J(R"({"rh":1})")).toMap()), N(R"({"rh":1})"));

    // displayName prefers the trimmed name, then the trimmed device, then "RF" followed by the
    // code, and plain "RF" when none of these is set.
    EXPECT_EQ(RFCodeM::fromMap(J(R"({"c":12,"n":"  Gate ","dev":"x"})")).displayName(), "Gate");
    EXPECT_EQ(RFCodeM::fromMap(J(R"({"c":12,"n":"  ","dev":" fob"})")).displayName(), "fob");
    EXPECT_EQ(RFCodeM::fromMap(J(R"({"c":12})")).displayName(), "RF 12");
    EXPECT_EQ(RFCodeM().displayName(), "RF");
}

TEST(IRCodeM, ReadsBothKeySetsAndWritesShortKeys) {
    // The learned record mixes long and short keys and loose values: repeat as the string "TRUE",
    // ac as 1, and a raw list holding a numeric string, a null, a non-number and a fraction.
    const char* learned = R"({"i":4,"id":9,"name":"TV power","device":"tv","h":3735928559,"ts":1700000000,
        "protocol":"NEC","decodeType":3,"bits":32,"value":"0x20DF10EF","address":4,"command":8,"rawLen":68,
        "freqKHz":38,"rep":"TRUE","ovf":0,"ac":1,"raw":[9000,"4500",null,"x",560.7]})";
    const IRCodeM ir = IRCodeM::fromMap(J(learned));
    EXPECT_EQ(ir.id, 4);
    // Written back, i wins over id, "4500" becomes a number, null and "x" are dropped from raw and
    // 560.7 is truncated to 560, flags become booleans and the zero ovf is left out.
    EXPECT_EQ(T(ir.toMap()),
              N(R"({"id":4,"n":"TV power","dev":"tv","hash":3735928559,"ts":1700000000,"p":"NEC",
        "pt":3,"bits":32,"v":"0x20DF10EF","a":4,"c":8,"rl":68,"frq":38,"rep":true,"ac":true,"raw":[9000,4500,560]})"));
    // The hash prints as 0x followed by eight upper-case hex digits, padded with zeros, so 255
    // becomes 0x000000FF.
    EXPECT_EQ(ir.hashHex(), "0xDEADBEEF");
    EXPECT_EQ(ir.detailLine(), "NEC - 32 bits - 68 raw");

    // An empty record still writes hash 0, and both display name and detail line fall back to the
    // padded hash; a protocol, once trimmed, becomes the display name.
    const IRCodeM bare = IRCodeM::fromMap(J("{}"));
    EXPECT_EQ(T(bare.toMap()), N(R"({"hash":0})"));
    EXPECT_EQ(bare.displayName(), "0x00000000");
    EXPECT_EQ(bare.detailLine(), "0x00000000");
    EXPECT_EQ(IRCodeM::fromMap(J(R"({"hash":255,"p":" RC5 "})")).displayName(), "RC5");
    EXPECT_EQ(IRCodeM::fromMap(J(R"({"hash":255})")).hashHex(), "0x000000FF");
}

TEST(IRCodeM, RepeatFlagForms) {
    struct Case {
        const char* rep;
        bool value;
    };
    // Repeat is true for true, 1, and "true" or "1" regardless of case and surrounding spaces;
    // other strings, 0 and an array give false.
    for (const Case& c :
         {Case{R"("true")", true}, Case{R"(" True ")", true}, Case{"1", true}, Case{"true", true},
          Case{R"("1")", true}, Case{R"("yes")", false}, Case{"0", false}, Case{"[1]", false}}) {
        const std::string map = std::string(R"({"rep":)") + c.rep + "}";
        EXPECT_EQ(IRCodeM::fromMap(J(map.c_str())).rep, c.value) << c.rep;
    }
}

TEST(WifiNetworkM, ScanReplyIsDedupedAndSorted) {
    // The reply mixes duplicate ssids, a string rssi, an ssid made only of control characters and
    // spaces, a padded ssid with a control character, a non-object item and an item without ssid.
    const auto nets = WifiNetworkM::fromRpcResponse(J(R"({"params":{"items":[
        {"ssid":"Home","rssi":-70,"encryption":3},{"ssid":"Cafe","rssi":"-80","encryption":0},
        {"ssid":"Home","rssi":-50,"encryption":4},{"ssid":"Same","rssi":-60,"encryption":3},
        {"ssid":"Same","rssi":-60,"encryption":0},{"ssid":"\u0001\u001f \u007f","rssi":-10},
        {"ssid":" Lab\u0007 ","channel":6},"junk",{"rssi":-5}]}})"));
    // Four networks remain: each ssid keeps its strongest signal, control characters are stripped
    // and names trimmed, names left empty are dropped, a missing rssi reads as -100, and the list
    // runs from strongest to weakest (-50, -60, -80, -100).
    ASSERT_EQ(nets.size(), 4u);
    EXPECT_EQ(nets[0].ssid, "Home");
    EXPECT_EQ(nets[0].rssi, -50);
    EXPECT_EQ(nets[0].encryption, 4);
    EXPECT_EQ(nets[1].ssid, "Same");
    EXPECT_EQ(nets[1].encryption, 3);  // the same ssid at the same strength keeps the first item
    EXPECT_EQ(nets[2].ssid, "Cafe");
    EXPECT_FALSE(nets[2].requiresPassword());
    EXPECT_EQ(nets[3].ssid, "Lab");
    EXPECT_EQ(nets[3].rssi, -100);
    // Lab has no encryption field and still requires a password, while Cafe's encryption of 0 does
    // not.
    EXPECT_TRUE(nets[3].requiresPassword());
}

TEST(WifiNetworkM, ScanReplyFailures) {
    // A reply without params, or without items inside params, gives an empty list rather than an
    // error.
    EXPECT_TRUE(WifiNetworkM::fromRpcResponse(J("{}")).empty());
    EXPECT_TRUE(WifiNetworkM::fromRpcResponse(J(R"({"params":{}})")).empty());
    struct Case {
        const char* reply;
        const char* message;
    };
    // An error status or error object, params that is not an object, and items that is not an
    // array each throw runtime_error with the message paired here.
    const Case cases[] = {
        {R"({"status":"error","params":{"items":[]}})", "Wi-Fi scan failed"},
        {R"({"error":{"code":-1}})", "Wi-Fi scan failed"},
        {R"({"params":[1]})", "Invalid Wi-Fi scan response"},
        {R"({"params":{"items":{}}})", "Invalid Wi-Fi scan items"},
    };
    for (const auto& c : cases) {
        try {
            WifiNetworkM::fromRpcResponse(J(c.reply));
            ADD_FAILURE() << c.reply;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message) << c.reply;
        }
    }
}

TEST(LegacyRecords, RelayAndInputRules) {
    // A relay without ac reads as OFF; toJson prints the threshold as 3.0 and leaves unset fields
    // out, while toString shows them as null.
    const RelayM relay = RelayM::fromMap(J(R"({"thr":3,"n":"Heater"})"));
    EXPECT_EQ(relay.ac, AutoCont_t::OFF);
    EXPECT_EQ(relay.toJson(), R"({"n":"Heater","thr":3.0,"ac":0})");
    EXPECT_EQ(relay.toString(), "RelayM(name: Heater, thresh: 3.0, hyst: null, ac: OFF, inverted: null)");
    EXPECT_EQ(RelayM::fromMap(J(R"({"ic":121})")).copyWith().icon, 121);
    // Equality does not depend on the key order of the source map, but a different d value makes
    // the relays unequal.
    EXPECT_EQ(RelayM::fromMap(J(R"({"n":"a","d":1})")), RelayM::fromMap(J(R"({"d":1,"n":"a"})")));
    EXPECT_FALSE(RelayM::fromMap(J(R"({"n":"a","d":1})")) == RelayM::fromMap(J(R"({"n":"a","d":2})")));

    // The input type defaults to DETACHED when it is missing or null, but a number outside the
    // enum throws JsonTypeError instead of defaulting.
    EXPECT_EQ(InputM::fromMap(J("{}")).type, ISwitchType::DETACHED);
    EXPECT_EQ(InputM::fromMap(J(R"({"t":null})")).type, ISwitchType::DETACHED);
    EXPECT_EQ(InputM::fromMap(J(R"({"t":2})")).type, ISwitchType::MOMENTARY);
    EXPECT_THROW(InputM::fromMap(J(R"({"t":9})")), JsonTypeError);
    const InputM in = InputM::fromMap(J(R"({"it":5,"n":"Door","ic":86})"));
    EXPECT_EQ(T(in.toMap()), N(R"({"n":"Door","ic":86,"t":0,"it":5})"));
    EXPECT_EQ(in.toString(),
              "InputM{name: Door, icon: 86, type: DETACHED, boundOutputId: null, inverted: null, "
              "inching_time_s: 5}");
    // Reading the written map again gives the same hash code, so toMap and fromMap round-trip.
    EXPECT_EQ(in.hashCode(), InputM::fromMap(in.toMap()).hashCode());
}

}  // namespace
