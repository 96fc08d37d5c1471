// The cloud JSON-RPC client against the fake backend: what each method sends and how replies and
// errors are read.
#include <QRegularExpression>

#include "AccountFixture.h"
#include "utils/Errors.h"
#include "utils/HttpError.h"

namespace {

using RpcTest = AccountFixture;

// Every call in this file uses this module id, and the expected requests spell it "A1B2". So the
// tests check that the QString reaches the request as the same text.
const QString kMid = QStringLiteral("A1B2");
const QString kPbkey = QStringLiteral("PUBKEY");
// A 64-character lowercase id that the migration checks accept. The migration cases make it
// invalid by changing only its case or its length.
const std::string kChallengeId(64, 'a');

// Builds the challenge message the cloud would return. The defaults match kMid, kPbkey and the
// migration purpose, so each migration case overrides only the field it wants to mismatch.
Json challengeMessage(const std::string& mid = "A1B2",
                      const std::string& purpose = RPC_Remote_Service::kMigrationPurpose) {
    return Json{{"purpose", purpose}, {"mid", mid}, {"publicKey", "PUBKEY"}, {"challengeId", kChallengeId}};
}

TEST_F(RpcTest, EachMethodSendsItsNameAndParams) {
    // All handlers capture this one reply by reference. Reassigning params later changes what
    // every method receives without registering the handlers again.
    Json params = Json::object();
    // module.get_new_token has no entry in the case table. It is registered here only so the final
    // call gets a reply that must fail to parse.
    for (const char* m : {"module.get", "module.get_events", "module.get_users", "module.delete",
                          "module.share_with_user", "module.remove_user", "module.transfer_ownership",
                          "module.notif_user_set", "notif.set", "notif.getall", "credit.get",
                          "user.delete_account", "module.get_token_for_mqtt", "module.get_new_token"})
        backend.rpcHandlers[m] = [&params](const Json&) { return params; };
    // Signing in first is what puts the bearer token into the authorization header checked for
    // each request.
    signIn();
    const QString phone = QStringLiteral("+98912");
    struct Case {
        std::function<QCoro::Task<void>()> run;
        Json request;
    };
    // Awaits a task of any result type and discards its result. This lets methods with different
    // return types share the Task<void> signature the cases need.
    const auto drop = [](auto task) -> QCoro::Task<void> { co_await std::move(task); };
    const Case cases[] = {
        {[&] { return drop(rpc->v1_module_get(kMid)); },
         Json{{"method", "module.get"}, {"params", {{"mid", "A1B2"}}}}},
        {[&] { return drop(rpc->v1_module_get_events(kMid)); },
         Json{{"method", "module.get_events"}, {"params", {{"mid", "A1B2"}}}}},
        {[&] { return drop(rpc->v1_module_get_users(kMid)); },
         Json{{"method", "module.get_users"}, {"params", {{"mid", "A1B2"}}}}},
        {[&] { return drop(rpc->v1_module_delete(kMid)); },
         Json{{"method", "module.delete"}, {"params", {{"mid", "A1B2"}}}}},
        {[&] { return drop(rpc->v1_module_share_with_user(kMid, phone)); },
         Json{{"method", "module.share_with_user"}, {"params", {{"mid", "A1B2"}, {"phone", "+98912"}}}}},
        {[&] { return drop(rpc->v1_module_remove_user(kMid, phone)); },
         Json{{"method", "module.remove_user"}, {"params", {{"mid", "A1B2"}, {"phone", "+98912"}}}}},
        {[&] { return drop(rpc->v1_module_transfer_ownership(kMid, phone)); },
         Json{{"method", "module.transfer_ownership"}, {"params", {{"mid", "A1B2"}, {"phone", "+98912"}}}}},
        {[&] {
             // The values array goes into the request unchanged, under "values".
             return drop(rpc->v1_module_notif_user_set(kMid, Json::array({1, 2})));
         },
         Json{{"method", "module.notif_user_set"}, {"params", {{"mid", "A1B2"}, {"values", {1, 2}}}}}},
        {[&] { return drop(rpc->v1_notif_set(kMid, "SS_TRG", "sms", Json(true))); },
         Json{{"method", "notif.set"},
              {"params", {{"mid", "A1B2"}, {"type", "SS_TRG"}, {"method", "sms"}, {"value", true}}}}},
        {[&] { return drop(rpc->v1_notif_getall(kMid)); },
         Json{{"method", "notif.getall"}, {"params", {{"mid", "A1B2"}}}}},
        {[&] { return drop(rpc->credit_get(kMid)); },
         Json{{"method", "credit.get"}, {"params", {{"mid", "A1B2"}}}}},
        {[&] { return drop(rpc->v1_user_delete_account()); },
         Json{{"method", "user.delete_account"}, {"params", Json::object()}}},
        {[&] { return drop(rpc->v1_module_get_token_for_mqtt(kMid)); },
         Json{{"method", "module.get_token_for_mqtt"}, {"params", {{"mid", "A1B2"}}}}},
    };
    // Only the last recorded request is compared. If a call sent nothing, back() would still hold
    // the previous case's request, and the equality check would fail.
    for (const auto& c : cases) {
        runTask(c.run());
        ASSERT_FALSE(backend.rpcRequests().empty());
        EXPECT_EQ(backend.rpcRequests().back(), c.request);
        ASSERT_FALSE(backend.rpcRequestHeaders().empty());
        EXPECT_EQ(backend.rpcRequestHeaders().back().at("authorization"), QByteArray("Bearer tok"));
    }
    // Results of the reading methods.
    params = Json{{"token", "mq"}, {"credit", 12}, {"deleted", true}};
    EXPECT_EQ(runTask(rpc->v1_module_get_token_for_mqtt(kMid)), Json("mq"));
    EXPECT_EQ(runTask(rpc->credit_get(kMid)), Json(12));
    EXPECT_TRUE(runTask(rpc->v1_user_delete_account()));
    // module.get hands back the whole reply object unchanged.
    EXPECT_EQ(runTask(rpc->v1_module_get(kMid)), params);
    // The same fields now have the wrong JSON types.
    params = Json{{"deleted", "true"}, {"token", 5}};
    // A string "true" is not read as true. delete_account reports false rather than throwing.
    EXPECT_FALSE(runTask(rpc->v1_user_delete_account()));
    // With "token" a number, get_new_token throws FormatError instead of returning a value.
    EXPECT_THROW(runTask(rpc->v1_module_get_new_token(kMid)), FormatError);
}

TEST_F(RpcTest, ErrorRepliesAndStatuses) {
    // A JSON-RPC error object. Its message becomes the exception text, prefixed with "Exception:
    // ".
    backend.rpcErrors["module.get"] = Json{{"code", -32000}, {"message", "Module not found"}};
    try {
        runTask(rpc->v1_module_get(kMid));
        ADD_FAILURE();
    } catch (const RpcReplyError& e) {
        EXPECT_STREQ(e.what(), "Exception: Module not found");
    }
    // A success handler is in place, yet each pass of the loop below expects the rpcErrors entry
    // to decide the reply.
    backend.rpcHandlers["module.enrollment_status"] = [](const Json&) {
        return Json{{"status", "unclaimed"}};
    };
    // The retry-after header is copied onto the exception as a string, whatever the code.
    backend.rpcReplyHeaders = {{"retry-after", "7"}};
    // The code is read from a numeric string ("409" gives 409) or from a number (503). A
    // non-numeric string like "busy" gives no code, and the message then reads "Enrollment request
    // rejected (null)".
    const std::pair<Json, std::optional<int64_t>> codes[] = {
        {Json("409"), 409}, {Json(503), 503}, {Json("busy"), std::nullopt}};
    for (const auto& [code, expected] : codes) {
        backend.rpcErrors["module.enrollment_status"] = Json{{"code", code}, {"message", "no"}};
        RpcCallOptions options;
        // With enrollment set, these failures surface as EnrollmentRpcException carrying the code
        // and retry-after.
        options.enrollment = true;
        try {
            runTask(rpc->v1_module_enrollment_status(kMid, QStringLiteral("CLAIM12345"), options));
            ADD_FAILURE();
        } catch (const EnrollmentRpcException& e) {
            EXPECT_EQ(e.code(), expected);
            EXPECT_EQ(e.retryAfter(), QStringLiteral("7"));
            EXPECT_EQ(std::string(e.what()),
                      "Enrollment request rejected (" +
                          (expected ? std::to_string(*expected) : std::string("null")) + ")");
        }
    }
    // {"error": null} is a success; a status outside 2xx is the HTTP client's error.
    backend.rpcErrors.clear();
    // A raw reply, so the body carries an explicit "error":null. This must count as success, and
    // "owned_by_you" maps to ModuleEnrollmentState::ownedByYou.
    backend.rawRpcAnswers["module.enrollment_status"] =
        R"({"error":null,"params":{"status":"owned_by_you"}})";
    EXPECT_EQ(runTask(rpc->v1_module_enrollment_status(kMid, QStringLiteral("CLAIM12345"), {})).state,
              ModuleEnrollmentState::ownedByYou);
    // A 502 status is reported as HttpError carrying the status, not as an RPC reply error.
    backend.script.rpcStatus = 502;
    try {
        runTask(rpc->v1_module_get(kMid));
        ADD_FAILURE();
    } catch (const HttpError& e) {
        EXPECT_EQ(e.statusCode(), 502);
    }
}

TEST_F(RpcTest, TheModuleListAndTheClaimAreChecked) {
    backend.rpcHandlers["module.list_for_user"] = [](const Json&) {
        // Four entries. In the first, deviceName " Pump " wins over the module name and is
        // trimmed, and the mid " A1 " is trimmed. The second has no deviceName, so it falls back
        // to the module name "Gate". The third has a blank mid and the fourth is not an object, so
        // both are dropped, leaving 2.
        return Json::array({Json{{"deviceName", " Pump "}, {"module", {{"mid", " A1 "}, {"name", "x"}}}},
                            Json{{"module", {{"mid", "B2"}, {"name", "Gate"}}}},
                            Json{{"module", {{"mid", "  "}}}}, Json(3)});
    };
    const auto modules = runTask(rpc->v1_module_list_for_user());
    ASSERT_EQ(modules.size(), 2u);
    EXPECT_EQ(modules[0].mid, QStringLiteral("A1"));
    EXPECT_EQ(modules[0].displayName, QStringLiteral("Pump"));
    EXPECT_EQ(modules[1].displayName, QStringLiteral("Gate"));
    // A reply that is an object instead of an array raises StateError.
    backend.rpcHandlers["module.list_for_user"] = [](const Json&) { return Json::object(); };
    EXPECT_THROW(runTask(rpc->v1_module_list_for_user()), StateError);

    // This handler echoes the requested mid back, so the claim succeeds. A reply naming a
    // different mid ("OTHER") must raise FormatError.
    backend.rpcHandlers["module.claim"] = [](const Json& r) { return Json{{"mid", r["params"]["mid"]}}; };
    runTask(rpc->v1_module_claim(kMid, QStringLiteral("CLAIM12345"), {}));
    backend.rpcHandlers["module.claim"] = [](const Json&) { return Json{{"mid", "OTHER"}}; };
    EXPECT_THROW(runTask(rpc->v1_module_claim(kMid, QStringLiteral("CLAIM12345"), {})), FormatError);
}

TEST_F(RpcTest, TheInboxPageAndUnreadCounts) {
    // The second item lacks a title and the third is not an object, so only n1 survives. The
    // unread count arrives as a fraction.
    Json page{{"items", Json::array({Json{{"nid", "n1"},
                                          {"sourceKind", "support"},
                                          {"category", "support"},
                                          {"title", "T"},
                                          {"body", "B"},
                                          {"createdAt", "2026-01-02T03:04:05Z"}},
                                     Json{{"nid", "n2"},
                                          {"sourceKind", "support"},
                                          {"category", "support"},
                                          {"body", "B"},
                                          {"createdAt", "2026-01-02T03:04:05Z"}},
                                     Json("junk")})},
              {"unread", 7.9},
              {"nextCursor", "c2"}};
    backend.rpcHandlers["inbox.list"] = [&](const Json&) { return page; };
    const InboxPage first = runTask(rpc->v1_inbox_list());
    ASSERT_FALSE(backend.rpcRequests().empty());
    // With no cursor argument, the params hold only the page size of 30.
    EXPECT_EQ(backend.rpcRequests().back()["params"], (Json{{"limit", 30}}));
    ASSERT_EQ(first.items.size(), 1u);  // the item without a title is left out
    EXPECT_EQ(first.items[0].nid, QStringLiteral("n1"));
    // 7.9 is truncated to 7, not rounded.
    EXPECT_EQ(first.unread, 7);
    EXPECT_EQ(first.nextCursor, QStringLiteral("c2"));
    // Passing a cursor adds it to the params beside the limit.
    runTask(rpc->v1_inbox_list(QStringLiteral("c2")));
    EXPECT_EQ(backend.rpcRequests().back()["params"], (Json{{"limit", 30}, {"cursor", "c2"}}));

    // How unread is clamped. Negative values give 0, and fractions truncate. 3000000000 is kept
    // although it exceeds the 32-bit signed range. 1e12 is capped at 4294967296. A string gives 0
    // instead of an error.
    const std::pair<Json, int64_t> clamps[] = {{Json(-3), 0},
                                               {Json(7.9), 7},
                                               {Json(3000000000.0), 3000000000},
                                               {Json(1e12), int64_t{4294967296}},
                                               {Json("9"), 0}};
    for (const auto& [unread, expected] : clamps) {
        page["unread"] = unread;
        // The dumped value names the failing case in the output.
        EXPECT_EQ(runTask(rpc->v1_inbox_list()).unread, expected) << unread.dump();
    }
    Json unread = Json{{"unread", 4}};
    // inbox.read returns the new unread count, which must be numeric. The string "4" below raises
    // FormatError rather than being clamped as inbox.list does.
    backend.rpcHandlers["inbox.read"] = [&](const Json&) { return unread; };
    EXPECT_EQ(runTask(rpc->v1_inbox_read({QStringLiteral("n1")})), 4);
    ASSERT_FALSE(backend.rpcRequests().empty());
    // The ids are sent as a JSON array under "nids".
    EXPECT_EQ(backend.rpcRequests().back()["params"], (Json{{"nids", {"n1"}}}));
    unread = Json{{"unread", "4"}};
    EXPECT_THROW(runTask(rpc->v1_inbox_read({QStringLiteral("n1")})), FormatError);
}

TEST_F(RpcTest, TheLegacyMigrationChallengeIsCheckedBeforeTheModuleSignsIt) {
    // Pins the length of the purpose constant that challengeMessage uses by default.
    EXPECT_EQ(std::string(RPC_Remote_Service::kMigrationPurpose).size(), 27u);
    struct Case {
        const char* name;
        Json params;
        const char* error;
    };
    // The id must be exactly 64 lowercase characters, and a 2049-character message is rejected. A
    // message naming another module or another purpose gets the "does not match" error instead.
    const Case cases[] = {
        {"valid", Json{{"challengeId", kChallengeId}, {"message", challengeMessage().dump()}}, nullptr},
        {"upper-case id", Json{{"challengeId", std::string(64, 'A')}, {"message", challengeMessage().dump()}},
         "Invalid cloud upgrade challenge"},
        {"short id", Json{{"challengeId", std::string(63, 'a')}, {"message", challengeMessage().dump()}},
         "Invalid cloud upgrade challenge"},
        {"long message", Json{{"challengeId", kChallengeId}, {"message", std::string(2049, 'x')}},
         "Invalid cloud upgrade challenge"},
        {"other module", Json{{"challengeId", kChallengeId}, {"message", challengeMessage("ZZ").dump()}},
         "Cloud upgrade challenge does not match this device"},
        {"other purpose",
         Json{{"challengeId", kChallengeId}, {"message", challengeMessage("A1B2", "x").dump()}},
         "Cloud upgrade challenge does not match this device"},
    };
    // The handler captures reply by reference, so each case only reassigns it.
    Json reply;
    backend.rpcHandlers["module.legacy_migration_begin"] = [&](const Json&) { return reply; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reply = c.params;
        try {
            const auto challenge = runTask(rpc->beginLegacyMigration(
                kMid, kPbkey, QStringLiteral("CLAIM12345"), QStringLiteral("legacy"), std::nullopt));
            EXPECT_EQ(c.error, nullptr);
            // The returned message must equal the cloud's message text exactly.
            EXPECT_EQ(challenge.message, QString::fromStdString(challengeMessage().dump()));
        } catch (const FormatError& e) {
            ASSERT_NE(c.error, nullptr) << e.what();
            EXPECT_STREQ(e.what(), c.error);
        }
    }
    // The last request comes from the final case. It sends mid, publicKey, claimCode and
    // legacyToken, and the std::nullopt argument adds no field.
    ASSERT_FALSE(backend.rpcRequests().empty());
    EXPECT_EQ(backend.rpcRequests().back()["params"], (Json{{"mid", "A1B2"},
                                                            {"publicKey", "PUBKEY"},
                                                            {"claimCode", "CLAIM12345"},
                                                            {"legacyToken", "legacy"}}));
    // The body of a migration call is never logged.
    EXPECT_TRUE(loggedContaining(QStringLiteral("CLAIM12345")).isEmpty());
}

}  // namespace
