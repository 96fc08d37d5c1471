// The command path's pure rules: the cloud privacy filter, reply reading and the legacy frame.
#include <gtest/gtest.h>

#include "commands/CommunicationService.h"
#include "daos/PrivateConfigMerge.h"
#include "link/LocalActorAccessPolicy.h"
#include "utils/Json.h"

namespace {

using CS = CommunicationService;

// One row of the filter table: a label printed on failure, the outgoing packet, and whether the
// filter lets it through at all.
struct FilterCase {
    const char* name;
    Json packet;
    bool passes;
};

// The cases show that the filter works by method and by key. rf.code_upsert and rf methods it does
// not list are refused outright. Renames and deletes pass only when they name the code by a
// non-null "rid" and carry neither "c" nor "code". Rule packets are refused when any condition,
// however deeply nested, carries "code", "rfCode" or "rf_code".
TEST(CommandRules, ThePrivacyFilterRefusesRawRfCodesOnTheirWayToTheCloud) {
    const std::vector<FilterCase> cases{
        {"rf upsert",
         {{"method", "rf.code_upsert"}, {"params", {{"c", 1}, {"n", "G"}, {"dev", "R"}}}},
         false},
        {"rf list", {{"method", "rf.codes_get_all"}}, true},
        {"rename by rid",
         {{"method", "rf.code_rename"}, {"params", {{"rid", 5}, {"n", "Gate"}, {"dev", "Remote"}}}},
         true},
        {"rename with c",
         {{"method", "rf.code_rename"}, {"params", {{"rid", 5}, {"c", 1}, {"n", "G"}}}},
         false},
        {"rename with code", {{"method", "rf.code_rename"}, {"params", {{"rid", 5}, {"code", 1}}}}, false},
        {"rename rid null",
         {{"method", "rf.code_rename"}, {"params", {{"rid", nullptr}, {"n", "G"}}}},
         false},
        {"delete by rid", {{"method", "rf.code_delete"}, {"params", {{"rid", 2}}}}, true},
        {"delete without params", {{"method", "rf.code_delete"}}, false},
        {"other rf", {{"method", "rf.learn_start"}}, false},
        {"rule with a raw rf condition deep down",
         {{"method", "ift.upsert"},
          {"params", {{"i", 1}, {"ifs", {{{{"t", 1}, {"i", 0}}, {{"t", 60}, {"code", 123456}}}}}}}},
         false},
        {"rule with rf by type text",
         {{"method", "ift.upsert"}, {"params", {{"ifs", {{{{"type", "RF_Trigger"}, {"rfCode", 9}}}}}}}},
         false},
        {"legacy rules with rf_code",
         {{"method", "iftt.set"}, {"params", {{"iftts", {{{"ifs", {{{{"t", "60"}, {"rf_code", 9}}}}}}}}}}},
         false},
        {"rule with rf by rid only",
         {{"method", "ift.upsert"}, {"params", {{"ifs", {{{{"t", 60}, {"rid", 7}}}}}}}},
         true},
        {"no method", {{"params", {{"c", 1}}}}, true},
        {"switch", {{"method", "sw.set"}, {"params", {{"id", 1}, {"state", 1}}}}, true},
    };
    for (const auto& c : cases) {
        // A refused packet comes back as an empty optional, not as a stripped copy.
        const auto out = CS::privacySafeRemotePacket(c.packet);
        EXPECT_EQ(out.has_value(), c.passes) << c.name;
        // Every passing packet in this table must come back identical to the input, unlike
        // config.set in the next test, which is rewritten.
        if (out && c.passes) EXPECT_EQ(*out, c.packet) << c.name;
    }
}

// config.set is rewritten instead of refused. Each "rfs" entry loses its raw "c", so
// {"rid":3,"c":111,"n":"Gate"} becomes {"rid":3,"n":"Gate"}. Each "sss" entry that names a "rid"
// loses both "c" and "code".
TEST(CommandRules, AConfigurationTravelsToTheCloudWithoutRawRfCodes) {
    const Json sent = {
        {"method", "config.set"},
        {"params",
         {{"n", "Home"},
          {"rfs", {{{"rid", 3}, {"c", 111}, {"n", "Gate"}}}},
          {"sss", {{{"t", 0}, {"c", 4}}, {{"t", 1}, {"rid", 9}, {"c", 222}, {"code", 222}}}}}}};
    const auto cleaned = CS::privacySafeRemotePacket(sent);
    // The packet itself still passes; only its lists are changed.
    ASSERT_TRUE(cleaned);
    EXPECT_EQ((*cleaned)["params"]["rfs"].dump(), R"([{"rid":3,"n":"Gate"}])");
    // The wired sensor keeps its input number; the RF one loses its code.
    EXPECT_EQ((*cleaned)["params"]["sss"].dump(), R"([{"t":0,"c":4},{"t":1,"rid":9}])");
    // Keys outside "rfs" and "sss" pass through unchanged.
    EXPECT_EQ((*cleaned)["params"]["n"], "Home");
    // The caller's packet is untouched.
    EXPECT_EQ(sent["params"]["rfs"][0]["c"], 111);

    // One code that only its raw value names takes the whole list out.
    for (const Json& unnamed : {Json{{"c", 5}}, Json{{"rid", 0}, {"c", 5}}, Json{{"rid", "0"}, {"c", 5}},
                                Json{{"rid", nullptr}, {"c", 5}}}) {
        // Each unnamed entry has no usable rid: it is missing, 0, the string "0" or null. One such
        // entry removes both "rfs" and "sss", including the "sss" entry that has no rid at all.
        const Json packet = {
            {"method", "config.set"},
            {"params", {{"rfs", {{{"rid", 3}, {"c", 1}}, unnamed}}, {"sss", {{{"t", "10"}, {"c", 1}}}}}}};
        const auto out = CS::privacySafeRemotePacket(packet);
        // The packet is still sent, only without the two lists.
        ASSERT_TRUE(out);
        EXPECT_FALSE((*out)["params"].contains("rfs")) << unnamed.dump();
        EXPECT_FALSE((*out)["params"].contains("sss")) << unnamed.dump();
    }
}

// A reply whose "payload" is an object is replaced by that object. A payload of 3 leaves the reply
// whole, the sibling "x" included.
TEST(CommandRules, RepliesAreNormalisedAndReadForTheirRoadAndFailure) {
    EXPECT_EQ(
        CS::normalizeRpcResponse({{"payload", {{"method", "config.get"}, {"params", {{"a", 1}}}}}}).dump(),
        R"({"method":"config.get","params":{"a":1}})");
    EXPECT_EQ(CS::normalizeRpcResponse({{"payload", 3}, {"x", 1}}).dump(), R"({"payload":3,"x":1})");

    EXPECT_EQ(CS::responseTransport({{"__kvrTransport", "local"}}), ConfigTransport::local);
    EXPECT_EQ(CS::responseTransport({{"__kvrTransport", "remote"}}), ConfigTransport::remote);
    // The "__kvrTransport" marker is matched exactly, so "LOCAL" gives no transport.
    EXPECT_EQ(CS::responseTransport({{"__kvrTransport", "LOCAL"}}), std::nullopt);
    // The marker wins when present; without it the flag decides: true gives local and false gives
    // remote.
    EXPECT_EQ(CS::resolvedResponseTransport({{"__kvrTransport", "remote"}}, true), ConfigTransport::remote);
    EXPECT_EQ(CS::resolvedResponseTransport(Json::object(), true), ConfigTransport::local);
    EXPECT_EQ(CS::resolvedResponseTransport(Json::object(), false), ConfigTransport::remote);

    struct FailureCase {
        Json reply;
        bool failed;
    };
    // An "error" key counts as failure for any non-null value, even false or an object, and so
    // does an "error" nested in "payload"; an "error" of null does not.
    const std::vector<FailureCase> failures{
        {{{"params", {{"ok", 1}}}}, false},
        {{{"error", nullptr}, {"params", 1}}, false},
        {{{"error", "timeout"}, {"ip", "1.2.3.4"}, {"__kvrTransport", "local"}}, true},
        {{{"error", {{"code", 5}}}}, true},
        {{{"error", false}}, true},
        {{{"payload", {{"error", "busy"}}}}, true},
        {{{"success", false}, {"offline", true}, {"error", "Remote disabled in offline mode"}}, true},
    };
    for (const auto& f : failures) EXPECT_EQ(CS::isFailureReply(f.reply), f.failed) << f.reply.dump();

    // A local timeout needs all three: the string "timeout" as the error, an "ip" key and the
    // local marker. Dropping the ip or making the error an object fails the check.
    EXPECT_TRUE(
        CS::isLocalTimeoutAnswer({{"error", "timeout"}, {"ip", "1.2.3.4"}, {"__kvrTransport", "local"}}));
    EXPECT_FALSE(CS::isLocalTimeoutAnswer({{"error", "timeout"}, {"__kvrTransport", "local"}}));
    EXPECT_FALSE(
        CS::isLocalTimeoutAnswer({{"error", {{"code", 1}}}, {"ip", "x"}, {"__kvrTransport", "local"}}));

    // An object error under "payload" is returned as is, while a top-level text error gives
    // nullopt.
    EXPECT_EQ(CS::deviceError({{"payload", {{"error", {{"code", 403}}}}}}), Json({{"code", 403}}));
    EXPECT_EQ(CS::deviceError({{"error", "text"}}), std::nullopt);
}

// The code may be the number 403 or the string "403". The reason must be exactly
// "permission_denied", and a missing code fails.
TEST(CommandRules, APermissionRefusalIsCode403WithItsReason) {
    EXPECT_TRUE(CS::isRemotePermissionDenied({{"code", 403}, {"reason", "permission_denied"}}));
    EXPECT_TRUE(CS::isRemotePermissionDenied({{"code", "403"}, {"reason", "permission_denied"}}));
    EXPECT_FALSE(CS::isRemotePermissionDenied({{"code", 403}, {"reason", "forbidden"}}));
    EXPECT_FALSE(CS::isRemotePermissionDenied({{"code", 401}, {"reason", "permission_denied"}}));
    EXPECT_FALSE(CS::isRemotePermissionDenied({{"reason", "permission_denied"}}));
}

TEST(CommandRules, TheLegacyFrameNamesTheModuleAndTheSender) {
    const Json packet = {{"method", "sw.set"}, {"params", {{"id", 1}, {"state", 1}}}};
    // "dst" takes the module id and "src" takes the sender id plus ":phone". Both are appended
    // after the packet's own keys.
    EXPECT_EQ(CS::buildLegacyRemotePacket(packet, "A1", "u7").dump(),
              R"({"method":"sw.set","params":{"id":1,"state":1},"dst":"A1","src":"u7:phone"})");
    // The frame is built on a copy; the caller's packet gains no keys.
    EXPECT_FALSE(packet.contains("dst"));
}

TEST(CommandRules, ThePermissionTextsNameThePhoneOnlyWhenThereIsOne) {
    // The phone is trimmed of its spaces and wrapped in the U+2066/U+2069 isolate marks.
    const QString withPhone = CS::remoteAccountAccessMessage(RemoteAccountAccessState::notInCurrentAccount,
                                                             QStringLiteral(" +49 151 "));
    // The phone keeps its own order inside a right-to-left sentence.
    EXPECT_TRUE(
        withPhone.startsWith(QStringLiteral("You are signed in with \u2066+49 151\u2069. This account")));
    // A phone of only whitespace counts as none, and the sentence naming it is left out.
    EXPECT_TRUE(
        CS::remoteAccountAccessMessage(RemoteAccountAccessState::notInCurrentAccount, QStringLiteral("  "))
            .startsWith(QStringLiteral("This account does not have remote access")));
    EXPECT_EQ(CS::remoteAccountAccessTitle(RemoteAccountAccessState::sessionRefreshing),
              QStringLiteral("Remote access refreshed"));
    EXPECT_EQ(CS::remoteAccountAccessTitle(RemoteAccountAccessState::unavailable),
              QStringLiteral("Couldn't verify device access"));
}

}  // namespace
