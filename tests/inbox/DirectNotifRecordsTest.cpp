// The strict readers of a module's direct rules, the one-event patch and its application.
#include <gtest/gtest.h>

#include "inbox/DirectNotifService.h"
#include "models/DirectNotifRecords.h"
#include "utils/Errors.h"
#include "utils/Json.h"

namespace {

// Builds n SIM users whose phones are "98912000000" followed by the index. For example, users(1)
// gives the single phone "989120000000", which is the recipient the rule cases below name. The
// cases use at most 9 users, so every phone keeps the same length.
Json users(int n) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i) list.push_back(Json{{"ph", "98912000000" + std::to_string(i)}});
    return list;
}

// Each case passes a params map to the snapshot reader. A null error means the map must parse;
// otherwise the reader must throw FormatError with exactly that message. The cases show the
// limits: 8 users and 4 rules pass, while 9 users or 5 rules fail with the same message as a
// missing users array.
TEST(DirectNotifRecordsTest, ReaderErrors) {
    struct Case {
        const char* name;
        Json params;
        const char* error;  // nullptr: accepted
    };
    // The phone and name are stored normalized. The check after the loop expects digits only
    // ("989120000000") and the trimmed "Sam", so a rule naming "989120000000" counts as this user.
    const Json one = Json::parse(R"([{"ph":"+98 912-000-0000","n":" Sam "}])");
    // Wraps one methods array in a single rule for event type t, which defaults to SS_TRG.
    auto rules = [](const char* ms, const char* t = "SS_TRG") {
        return Json::array({Json{{"t", t}, {"ms", Json::parse(ms)}}});
    };
    // Numbers are compared after normalizing, so "+1 2" and "12" are the same user, and "1" and
    // "+1" are the same recipient. du is refused on dsms, and when it is 65536, 2.5 or null; 0 is
    // accepted. SCH_RCV and IFT_RUN are refused as rule event types.
    const Case cases[] = {
        {"no users", Json{{"dnotifs", Json::array()}},
         "Direct notification response must contain explicit arrays"},
        {"9 users", Json{{"susers", users(9)}, {"dnotifs", Json::array()}},
         "Direct notification response must contain explicit arrays"},
        {"8 users, 4 rules", Json{{"susers", users(8)}, {"dnotifs", Json::parse(R"([
            {"t":"SS_TRG","ms":[{"m":"dsms","u":["989120000000"]}]},{"t":"SS_ARM","ms":[{"m":"dsms","u":["989120000000"]}]},
            {"t":"SS_DSM","ms":[{"m":"dsms","u":["989120000000"]}]},{"t":"SCH_RUN","ms":[{"m":"dsms","u":["989120000000"]}]}])")}},
         nullptr},
        {"5 rules", Json{{"susers", users(1)}, {"dnotifs", Json::parse("[1,2,3,4,5]")}},
         "Direct notification response must contain explicit arrays"},
        {"phone of signs", Json{{"susers", Json::parse(R"([{"ph":" + - "}])")}, {"dnotifs", Json::array()}},
         "Invalid direct notification user phone"},
        {"name not text", Json{{"susers", Json::parse(R"([{"ph":"1","n":5}])")}, {"dnotifs", Json::array()}},
         "Invalid direct notification user name"},
        {"duplicate user",
         Json{{"susers", Json::parse(R"([{"ph":"+1 2"},{"ph":"12"}])")}, {"dnotifs", Json::array()}},
         "Duplicate direct notification user"},
        {"du on dsms",
         Json{{"susers", one}, {"dnotifs", rules(R"([{"m":"dsms","u":["989120000000"],"du":3}])")}},
         "Invalid direct notification duration"},
        {"du 65536",
         Json{{"susers", one}, {"dnotifs", rules(R"([{"m":"dcal","u":["989120000000"],"du":65536}])")}},
         "Invalid direct notification duration"},
        {"du 2.5",
         Json{{"susers", one}, {"dnotifs", rules(R"([{"m":"dcal","u":["989120000000"],"du":2.5}])")}},
         "Invalid direct notification duration"},
        {"du null",
         Json{{"susers", one}, {"dnotifs", rules(R"([{"m":"dcal","u":["989120000000"],"du":null}])")}},
         "Invalid direct notification duration"},
        {"du 0", Json{{"susers", one}, {"dnotifs", rules(R"([{"m":"dcal","u":["989120000000"],"du":0}])")}},
         nullptr},
        {"empty ms", Json{{"susers", one}, {"dnotifs", rules("[]")}}, "Invalid direct notification methods"},
        {"SCH_RCV", Json{{"susers", one}, {"dnotifs", rules(R"([{"m":"dsms","u":["1"]}])", "SCH_RCV")}},
         "Invalid direct notification event type"},
        {"IFT_RUN", Json{{"susers", one}, {"dnotifs", rules(R"([{"m":"dsms","u":["1"]}])", "IFT_RUN")}},
         "Invalid direct notification event type"},
        {"unknown method", Json{{"susers", one}, {"dnotifs", rules(R"([{"m":"mail","u":["1"]}])")}},
         "Invalid direct notification method ID"},
        {"9 recipients",
         Json{{"susers", one},
              {"dnotifs", rules(R"([{"m":"dsms","u":["1","2","3","4","5","6","7","8","9"]}])")}},
         "Invalid direct notification recipients"},
        {"repeated recipient", Json{{"susers", one}, {"dnotifs", rules(R"([{"m":"dsms","u":["1","+1"]}])")}},
         "Duplicate direct notification recipient"},
        {"repeated method",
         Json{{"susers", one},
              {"dnotifs", rules(R"([{"m":"dsms","u":["989120000000"]},{"m":"dsms","u":["989120000000"]}])")}},
         "Duplicate direct notification method"},
        {"duplicate rule",
         Json{{"susers", one},
              {"dnotifs", Json::parse(R"([{"t":"SS_TRG","ms":[{"m":"dsms","u":["989120000000"]}]},
                                                                          {"t":"SS_TRG","ms":[{"m":"dcal","u":["989120000000"]}]}])")}},
         "Duplicate direct notification rule"},
        {"stranger", Json{{"susers", one}, {"dnotifs", rules(R"([{"m":"dsms","u":["5550000"]}])")}},
         "Direct notification recipient is not a SIM user"},
        {"rule not a map", Json{{"susers", one}, {"dnotifs", Json::parse("[7]")}},
         "Invalid direct notification rule"},
    };
    // SCOPED_TRACE tags any failure inside this iteration with the case name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Json reply{{"params", c.params}};
        if (!c.error) {
            EXPECT_NO_THROW(DirectNotifSnapshotM::fromRpcResponse(reply));
            continue;
        }
        // ADD_FAILURE runs only when reading did not throw. An exception other than FormatError is
        // not caught here and fails the test.
        try {
            DirectNotifSnapshotM::fromRpcResponse(reply);
            ADD_FAILURE() << "accepted";
        } catch (const FormatError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
    // Users with an empty rule array still parse, and hasRules reports false.
    const auto s = DirectNotifSnapshotM::fromRpcResponse(
        Json{{"params", {{"susers", one}, {"dnotifs", Json::array()}}}});
    EXPECT_EQ(s.susers[0].ph, std::optional<QString>("989120000000"));
    EXPECT_EQ(s.susers[0].n, std::optional<QString>("Sam"));
    EXPECT_FALSE(s.hasRules());
}

// A blank event type is refused when the patch is built, while spaces around a real one are
// trimmed. A method with no numbers is refused only when toRequest builds the request. A reply is
// read with the same event type rules as the snapshot reader, so SCH_RCV fails.
TEST(DirectNotifRecordsTest, PatchBuildingAndReplies) {
    EXPECT_THROW(DirectNotifPatchM(QStringLiteral("  "), {}), std::invalid_argument);
    const DirectNotifPatchM trimmed(QStringLiteral(" SS_ARM "), {});
    EXPECT_EQ(trimmed.t(), QStringLiteral("SS_ARM"));
    EXPECT_EQ(trimmed.toRequest(),
              Json::parse(R"({"method":"dnotif.patch","params":{"t":"SS_ARM","ms":[]}})"));

    DirectNotifMethodM noNumber;
    noNumber.m = "dsms";
    EXPECT_THROW(DirectNotifPatchM("SS_TRG", {noNumber}).toRequest(), FormatError);

    const auto empty =
        DirectNotifPatchM::fromRpcResponse(Json::parse(R"({"params":{"t":"SS_TRG","ms":[]}})"));
    EXPECT_TRUE(empty.ms().empty());
    EXPECT_THROW(DirectNotifPatchM::fromRpcResponse(Json::parse(R"({"params":{"t":"SCH_RCV","ms":[]}})")),
                 FormatError);

    // A default NotificationEventType has the push channel off.
    NotificationEventType t;
    EXPECT_FALSE(t.isChannelEnabled("push"));
}

// applyEventPatch returns a new list and leaves s.dnotifs as it was, so the second call starts
// again from both rules. A patch with methods replaces the event's rule and moves it to the end:
// SS_TRG goes from first to second. A patch with no methods drops the rule.
TEST(DirectNotifRecordsTest, ApplyingAPatchMovesTheRuleToTheEnd) {
    const auto s = DirectNotifSnapshotM::fromLegacyLConfig(LConfigM::fromMap(Json::parse(R"({"dnotifs":[
        {"t":"SS_TRG","ms":[{"m":"dsms","u":["1"]}]},{"t":"SS_ARM","ms":[{"m":"dsms","u":["1"]}]}]})")));
    DirectNotifMethodM call;
    call.m = "dcal";
    call.u = {"2"};
    auto rules = DirectNotifService::applyEventPatch(s.dnotifs, DirectNotifPatchM("SS_TRG", {call}));
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].t, std::optional<QString>("SS_ARM"));
    EXPECT_EQ(rules[1].t, std::optional<QString>("SS_TRG"));
    rules = DirectNotifService::applyEventPatch(s.dnotifs, DirectNotifPatchM("SS_ARM", {}));
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].t, std::optional<QString>("SS_TRG"));

    // canonicalMethods ignores the order of recipients ({"3","2"} equals {"2","3"}) but not the
    // call duration.
    DirectNotifMethodM a = call, b = call;
    a.u = {"3", "2"};
    b.u = {"2", "3"};
    EXPECT_EQ(DirectNotifService::canonicalMethods({a}), DirectNotifService::canonicalMethods({b}));
    b.du = 30;
    EXPECT_NE(DirectNotifService::canonicalMethods({a}), DirectNotifService::canonicalMethods({b}));
}

}  // namespace
