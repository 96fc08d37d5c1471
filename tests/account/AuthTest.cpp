// Sign-in, restore, profile and sign-out of the account service against the fake backend.
#include <QFileInfo>
#include <QSignalSpy>
#include <ostream>

#include "AccountFixture.h"
#include "account/AccountDataMark.h"
#include "account/AccountSignOutStep.h"
#include "account/DemoModeService.h"
#include "api/HttpClient.h"
#include "api/SessionBound.h"
#include "daos/DataDao.h"
#include "l10n/ThemeController.h"
#include "models/ConfigM.h"
#include "testkit/ForwardingDb.h"
#include "utils/Errors.h"
#include "utils/HttpError.h"
#include "utils/UserError.h"

namespace {

using AuthTest = AccountFixture;

// The user the login routes return. Its phone and token "tok-1" are later searched for in the log.
const Json kUserData{
    {"_id", "u1"}, {"name", "Sam"}, {"phone", "+989121234567"}, {"token", "tok-1"}, {"locale", "fa"}};

TEST_F(AuthTest, SmsSignInWithoutPasswordSurvivesARestart) {
    answer("/auth/req_sms_code", Json{{"ok", true}});
    answer("/auth/login_with_sms", Json{{"data", kUserData}});
    const Json sent = runTask(auth->reqSmsCode(QStringLiteral("+989121234567")));
    EXPECT_EQ(sent, (Json{{"ok", true}}));
    const auto smsCalls = callsTo("/auth/req_sms_code");
    ASSERT_EQ(smsCalls.size(), 1u);
    EXPECT_EQ(smsCalls[0].body, (Json{{"phone", "+989121234567"}, {"signature", ""}}));
    // The pass header is BackendService::smsPass, sent as UTF-8 and 19 characters long.
    EXPECT_EQ(smsCalls[0].headers.at("pass"), BackendService::smsPass().toUtf8());
    EXPECT_EQ(BackendService::smsPass().size(), 19);

    // The spy is attached before the sign-in, so it counts the change that the sign-in announces.
    QSignalSpy changes(auth, &Auth::userChanges);
    const SmsSignInResult result = runTask(auth->signinWithSmsCode(QStringLiteral("+989121234567"), 123456));
    EXPECT_FALSE(result.requiresPassword());
    const auto login = callsTo("/auth/login_with_sms");
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(login[0].body["code"], Json(123456));  // a number on the wire
    EXPECT_EQ(login[0].body["phone"], Json("+989121234567"));
    EXPECT_TRUE(login[0].body["deviceId"].is_string());
    EXPECT_EQ(login[0].headers.count("pass"), 0u);  // the pass goes with the SMS-code request only
    ASSERT_TRUE(auth->currentUser());
    EXPECT_EQ(auth->currentUser()->id(), QStringLiteral("u1"));
    EXPECT_GE(changes.size(), 1);
    // The account's locale "fa" is applied to the theme as part of the sign-in.
    EXPECT_EQ(Registry::I().get<ThemeController>().language(), QStringLiteral("fa"));
    // No code, phone or token in the log.
    EXPECT_TRUE(loggedContaining(QStringLiteral("123456")).isEmpty());
    EXPECT_TRUE(loggedContaining(QStringLiteral("tok-1")).isEmpty());

    // A new run of the program: the stored user comes back.
    resetSecureStorageForTests();
    Auth restored;
    runTask(restored.init());
    ASSERT_TRUE(restored.currentUser());
    // The restored user equals the signed-in one under UserModel's operator==.
    EXPECT_EQ(*restored.currentUser(), *auth->currentUser());
    EXPECT_TRUE(logged(QStringLiteral("Auth loaded for u1")));
}

TEST_F(AuthTest, ThePasswordStepFinishesTheSignIn) {
    // The temp token arrives padded with spaces; the result carries it trimmed to "tmp-9".
    answer("/auth/login_with_sms",
           Json{{"data", {{"status", "awaiting_password"}, {"tempToken", " tmp-9 "}}}});
    answer("/auth/finalize_password_login", Json{{"data", kUserData}});
    const SmsSignInResult result = runTask(auth->signinWithSmsCode(QStringLiteral("+989121234567"), 111111));
    ASSERT_TRUE(result.requiresPassword());
    EXPECT_EQ(result.tempToken, QStringLiteral("tmp-9"));
    EXPECT_FALSE(auth->currentUser());  // nobody until the password is accepted
    // An awaiting-password reply stores nothing in the secure store.
    EXPECT_FALSE(stored(QStringLiteral("user")));

    const UserModel user =
        runTask(auth->finalizePasswordLogin(QStringLiteral("pw"), QStringLiteral("tmp-9")));
    EXPECT_EQ(user.id(), QStringLiteral("u1"));
    const auto finalize = callsTo("/auth/finalize_password_login");
    ASSERT_EQ(finalize.size(), 1u);
    EXPECT_EQ(finalize[0].body["tempToken"], Json("tmp-9"));
    EXPECT_EQ(finalize[0].body["password"], Json("pw"));
    // The password must not appear in the log as a quoted JSON string.
    EXPECT_TRUE(loggedContaining(QStringLiteral("\"pw\"")).isEmpty());
    ASSERT_TRUE(stored(QStringLiteral("user")));
    EXPECT_EQ(UserModel::fromJson(*stored(QStringLiteral("user"))), user);
}

TEST_F(AuthTest, LoginRepliesAreReadByTheirRules) {
    struct Case {
        const char* name;
        Json reply;
        std::optional<QString> tempToken;
        std::optional<Json> user;
        const char* error;
    };
    // Any tempToken makes a reply a password challenge, whatever its status. A nested user without
    // a token of its own takes the top-level token, while one with its own token keeps it. Data
    // without a user key is the user itself. A reply without data, or a challenge without a token,
    // throws.
    const Case cases[] = {
        {"token alone", Json{{"data", {{"tempToken", "t1"}}}}, QStringLiteral("t1"), std::nullopt, nullptr},
        {"token with another status", Json{{"data", {{"status", "ok"}, {"tempToken", " t2 "}}}},
         QStringLiteral("t2"), std::nullopt, nullptr},
        {"challenge without token", Json{{"data", {{"status", "awaiting_password"}}}}, std::nullopt,
         std::nullopt, "Invalid password login challenge"},
        {"nested user takes the token", Json{{"data", {{"token", "top"}, {"user", {{"_id", "u1"}}}}}},
         std::nullopt, Json{{"_id", "u1"}, {"token", "top"}}, nullptr},
        {"nested token stays",
         Json{{"data", {{"token", "top"}, {"user", {{"_id", "u1"}, {"token", "own"}}}}}}, std::nullopt,
         Json{{"_id", "u1"}, {"token", "own"}}, nullptr},
        {"flat data", Json{{"data", {{"_id", "u2"}, {"token", "x"}}}}, std::nullopt,
         Json{{"_id", "u2"}, {"token", "x"}}, nullptr},
        {"no data", Json{{"user", {{"_id", "u1"}}}}, std::nullopt, std::nullopt, "Invalid login response"},
    };
    Json reply;
    // Captures `reply` by reference, so each iteration's assignment is the one the backend serves.
    backend.onRestCall("/auth/login_with_sms", [&](const FakeBackend::RestCall&) {
        return FakeBackend::RestReply{200, reply, {}};
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reply = c.reply;
        try {
            // Calls BackendService directly, so only reply parsing is tested, not Auth.
            const SmsLoginResult r = runTask(rest->login_with_sms(QStringLiteral("+1"), 1));
            EXPECT_EQ(c.error, nullptr);
            EXPECT_EQ(r.tempToken, c.tempToken);
            EXPECT_EQ(r.data, c.user);
        } catch (const std::runtime_error& e) {
            // A throw is correct only for a case that names an error, and the message must match
            // that error exactly.
            ASSERT_NE(c.error, nullptr) << e.what();
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

TEST_F(AuthTest, AnIncompleteLoginIsRefusedNamingOnlyItsKeys) {
    // A blank token makes the reply incomplete. The warning lists the keys in reply order, without
    // their values.
    answer("/auth/login_with_sms", Json{{"data", {{"_id", "u1"}, {"token", "  "}, {"phone", "+15550001"}}}});
    try {
        runTask(auth->signinWithSmsCode(QStringLiteral("+15550001"), 1));
        ADD_FAILURE() << "signed in";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Invalid login response");
    }
    EXPECT_FALSE(auth->currentUser());
    EXPECT_TRUE(
        logged(QStringLiteral("SMS login returned an incomplete auth response keys=[_id, token, phone]")));
    EXPECT_TRUE(loggedContaining(QStringLiteral("+15550001")).isEmpty());
}

TEST_F(AuthTest, ABrokenOrSessionlessStoredUserIsDropped) {
    // A blank token fails as sessionless. Text that is not JSON, and JSON null, fail to decode. In
    // each case the stored user is also deleted.
    const std::pair<const char*, const char*> cases[] = {
        {"{\"_id\":\"u1\",\"token\":\"  \"}", "Auth cache ignored because it has no valid session"},
        {"{not json", "Auth cache ignored because it could not be decoded"},
        {"null", "Auth cache ignored because it could not be decoded"},
    };
    for (const auto& [text, warning] : cases) {
        SCOPED_TRACE(text);
        runTask(getSecureStorage().write(QStringLiteral("user"), QString::fromLatin1(text)));
        Auth fresh;
        runTask(fresh.init());
        EXPECT_FALSE(fresh.currentUser());
        EXPECT_FALSE(stored(QStringLiteral("user")));
        EXPECT_TRUE(logged(QString::fromLatin1(warning)));
    }
}

TEST_F(AuthTest, AFreshSignInWithoutANameAsksForItOnce) {
    answer("/auth/login_with_sms", Json{{"data", {{"_id", "u7"}, {"token", "t"}}}});
    answer("/user/me", Json{{"user", {{"_id", "u7"}, {"name", ""}}}});
    // An existing dismissal for u7, to show that a fresh sign-in clears it.
    runTask(getSecureStorage().write(Auth::userNamePromptDismissalKey(QStringLiteral("u7")),
                                     QStringLiteral("1")));
    runTask(auth->signinWithSmsCode(QStringLiteral("+15550002"), 2));
    EXPECT_EQ(callsTo("/user/me").size(), 1u);
    // The request is handed out once; a second take returns false.
    EXPECT_TRUE(auth->takeNamePromptRequest());
    EXPECT_FALSE(auth->takeNamePromptRequest());
    EXPECT_FALSE(
        stored(Auth::userNamePromptDismissalKey(QStringLiteral("u7"))));  // the old dismissal is gone

    // The user gives a name: sent trimmed, taken from the reply.
    answer("/user/profile", Json{{"user", {{"_id", "u7"}, {"name", "Kim "}}}});
    // The name is sent trimmed, and the stored name is taken from the reply, itself trimmed from
    // "Kim ".
    runTask(auth->updateDisplayName(QStringLiteral("  Kim  ")));
    ASSERT_EQ(callsTo("/user/profile").size(), 1u);
    EXPECT_EQ(callsTo("/user/profile")[0].method, QByteArray("PATCH"));
    EXPECT_EQ(callsTo("/user/profile")[0].body, (Json{{"name", "Kim"}}));
    EXPECT_EQ(auth->currentUser()->displayName, QStringLiteral("Kim"));
    // A name that is blank after trimming is refused with invalid_argument.
    EXPECT_THROW(runTask(auth->updateDisplayName(QStringLiteral("   "))), std::invalid_argument);
}

TEST_F(AuthTest, TheNamePromptPolicy) {
    struct Case {
        std::optional<QString> name;
        bool fresh;
        bool special;
        std::optional<QString> dismissed;
        bool prompt;
    };
    // Fields are name, fresh sign-in, special mode, stored dismissal and expected prompt. A
    // missing name on a fresh sign-in prompts even when dismissed. A blank name on a restore
    // prompts unless the dismissal is exactly "1", so "yes" does not count. A real name never
    // prompts, and neither does special mode.
    const Case cases[] = {{std::nullopt, true, false, QStringLiteral("1"), true},
                          {QStringLiteral(" "), false, false, std::nullopt, true},
                          {QStringLiteral(" "), false, false, QStringLiteral("1"), false},
                          {QStringLiteral(" "), false, false, QStringLiteral("yes"), true},
                          {QStringLiteral("Sam"), true, false, std::nullopt, false},
                          {std::nullopt, true, true, std::nullopt, false}};
    for (const auto& c : cases)
        EXPECT_EQ(Auth::shouldPromptForMissingUserName(c.name, c.fresh, c.special, c.dismissed), c.prompt);
    // The key is the prefix user_name_prompt_v1- followed by a suffix derived from the user id.
    EXPECT_EQ(Auth::userNamePromptDismissalKey(QStringLiteral(" abc ")),
              QStringLiteral("user_name_prompt_v1-YWJj"));
    EXPECT_EQ(Auth::userNamePromptDismissalKey(QStringLiteral("ab")),
              QStringLiteral("user_name_prompt_v1-YWI"));
}

TEST_F(AuthTest, TheLanguageFollowsTheAccountOrGoesBack) {
    auto& theme = Registry::I().get<ThemeController>();
    runTask(theme.setLocale(QStringLiteral("fa")));
    signIn();
    QSignalSpy changes(auth, &Auth::userChanges);
    // Held by reference, so the 503 assigned below replaces the answer on the same route.
    FakeBackend::RestReply reply{200, Json{{"user", {{"_id", "u1"}, {"locale", "de"}}}}, {}};
    backend.onRestCall("/user/profile", [&](const FakeBackend::RestCall&) { return reply; });
    runTask(auth->updateLocale(QStringLiteral("DE-at")));
    ASSERT_FALSE(callsTo("/user/profile").empty());
    // "DE-at" is sent as "de", lowercased and without its region.
    EXPECT_EQ(callsTo("/user/profile").back().body, (Json{{"locale", "de"}}));
    EXPECT_EQ(auth->currentUser()->locale, QStringLiteral("de"));
    EXPECT_EQ(theme.language(), QStringLiteral("de"));
    // One update announces exactly one user change.
    EXPECT_EQ(changes.size(), 1);

    reply = FakeBackend::RestReply{503, Json{{"message", "down"}}, {}};
    EXPECT_THROW(runTask(auth->updateLocale(QStringLiteral("ar"))), HttpError);
    // The failed request leaves both the account and the theme on "de".
    EXPECT_EQ(theme.language(), QStringLiteral("de"));  // the account did not take it
    EXPECT_THROW(runTask(auth->updateLocale(QStringLiteral("it"))), std::invalid_argument);
    EXPECT_EQ(theme.language(), QStringLiteral("de"));
    runTask(theme.setLocale(QStringLiteral("en")));
}

// Records the order in which the sign-out steps ran.
class StepProbe final : public AccountSignOutStep {
public:
    // Keeps a pointer to a list the test owns; that list must outlive the registered step.
    StepProbe(QStringList* order, QString name) : _order(order), _name(std::move(name)) {}
    QCoro::Task<void> runSignOutStep() override {
        *_order << _name;
        co_return;
    }

private:
    QStringList* _order;
    QString _name;
};

TEST_F(AuthTest, SignOutRunsItsStepsLeavesDemoModeAndForgetsTheUser) {
    QStringList order;
    // The recorded order must be queue then hub, matching the two step constants.
    Registry::I().add<AccountSignOutStep>(std::make_unique<StepProbe>(&order, "queue"),
                                          AccountSignOutStep::kEnrollment);
    Registry::I().add<AccountSignOutStep>(std::make_unique<StepProbe>(&order, "hub"),
                                          AccountSignOutStep::kHub);
    // The demo number with code 0 signs in the demo user without any backend call.
    runTask(auth->signinWithSmsCode(QStringLiteral("+1 (909) 887-0062"), 0));  // the demo number
    ASSERT_TRUE(auth->currentUser());
    EXPECT_EQ(auth->currentUser()->id(), QStringLiteral("demo-user-001"));
    EXPECT_EQ(auth->currentUser()->phone, QString::fromLatin1(DemoModeService::kDemoPhone));
    EXPECT_TRUE(Registry::I().get<DemoModeService>().isDemo());
    EXPECT_FALSE(auth->takeNamePromptRequest());
    EXPECT_TRUE(backend.restCalls().empty());  // demo mode sends nothing
    // In demo mode the RPC service refuses calls with StateError.
    EXPECT_THROW(runTask(rpc->v1_module_list_for_user()), StateError);
    auto& data = Registry::I().get<DataDao>();
    EXPECT_FALSE(runTask(data.queryConfigs()).empty());  // the demo modules are in the store

    runTask(auth->signOut());
    EXPECT_EQ(order, (QStringList{"queue", "hub"}));
    EXPECT_FALSE(Registry::I().get<DemoModeService>().isDemo());
    EXPECT_FALSE(auth->currentUser());
    EXPECT_FALSE(stored(QStringLiteral("user")));
    // Sign-out logs that it leaves demo mode, and it empties the demo modules from the store.
    EXPECT_TRUE(logged(QStringLiteral("Auth.signOut: disabling special mode (AppMode.demo)")));
    EXPECT_TRUE(runTask(data.queryConfigs()).empty());
}

// A step of the sign-out that runs work of its own, as a push that comes meanwhile starts some.
class StepWithWork final : public AccountSignOutStep {
public:
    // Runs the given coroutine to its end inside the step, so the sign-out waits on that work.
    explicit StepWithWork(std::function<QCoro::Task<void>()> work) : _work(std::move(work)) {}
    QCoro::Task<void> runSignOutStep() override {
        QCoro::Task<void> working = _work();
        co_await std::move(working);
    }

private:
    std::function<QCoro::Task<void>()> _work;
};

// Work that starts once the sign-out began is nobody's: the session it takes is never current, while
// the sign-out runs or after it, and a request built for that session does not leave.
TEST_F(AuthTest, WorkThatStartsWhileSigningOutBelongsToNoSession) {
    signIn();
    answer("/user/profile", Json{{"user", kUserData}});
    // Filled in from inside the steps and checked after the sign-out returns.
    std::optional<SessionBound> taken;
    std::optional<HttpResponse> sent;
    std::optional<bool> currentLater;
    Registry::I().add<AccountSignOutStep>(
        std::make_unique<StepWithWork>([&]() -> QCoro::Task<void> {
            // The session is taken from Auth while the sign-out is already running.
            taken.emplace(*auth);
            HttpRequestOptions options;
            // Binds the request to that session's id, so the client may send it only while that
            // session is current.
            options.requiredAuthSession = taken->id();
            QCoro::Task<HttpResponse> sending = Registry::I().get<HttpClient>().send(
                "GET", QUrl(backend.baseUrl() + QStringLiteral("/user/profile")), {}, 0, {}, options);
            sent = co_await std::move(sending);
        }),
        AccountSignOutStep::kEnrollment);
    // The later step checks the taken session again, while the sign-out is still in progress.
    Registry::I().add<AccountSignOutStep>(std::make_unique<StepWithWork>([&]() -> QCoro::Task<void> {
                                              currentLater = taken->current();
                                              co_return;
                                          }),
                                          AccountSignOutStep::kHub);

    runTask(auth->signOut());
    // All three values being set shows that both steps ran to their ends.
    ASSERT_TRUE(taken && sent && currentLater);
    EXPECT_FALSE(*currentLater);
    // The request is cancelled and never reaches the backend.
    EXPECT_EQ(sent->failure, HttpFailureKind::cancelled);
    EXPECT_TRUE(callsTo("/user/profile").empty());
    EXPECT_FALSE(taken->current());
    // A later sign-in, here as u2, does not make the old session current again.
    signIn(QStringLiteral("u2"));
    EXPECT_FALSE(taken->current());
}

// A disk that takes not even a deletion: the sign-out still ends and tells that the disk kept the
// account's data. No other account signs in over that data while it stays; once the disk has room, the
// next account's sign-in clears it first.
TEST_F(AuthTest, NoOtherAccountSignsInOverDataTheDiskKept) {
    std::string signingIn;
    // Answers each login with the uid held in signingIn and the token "tok-" plus that uid.
    backend.onRestCall("/auth/login_with_sms", [&signingIn](const FakeBackend::RestCall&) {
        const Json user{{"_id", signingIn}, {"name", "Sam"}, {"token", "tok-" + signingIn}};
        return FakeBackend::RestReply{200, Json{{"data", user}}, {}};
    });
    // Returns the sign-in task unawaited; each caller runs it with runTask or expects it to throw.
    const auto signInAs = [&](const char* uid) {
        signingIn = uid;
        return auth->signinWithSmsCode(QStringLiteral("+100"), 123456);
    };
    // The cast reaches DocumentDb's slicing control behind the registered IDb.
    auto& db = dynamic_cast<DocumentDb&>(Registry::I().get<IDb>());
    auto& data = Registry::I().get<DataDao>();
    runTask(signInAs("u1"));
    runTask(data.set(
        Json{{"t", "config"}, {"mid", "M1"}, {"type", 20}, {"nodeName", "Garden"}, {"v", "4.41+124"}}));
    DocumentDb::Slicing full;
    // With appendRoom 0 the database has no room for any write, deletions included.
    full.appendRoom = 0;
    db.setSlicing(full);

    // The sign-out still completes, but reports leftovers.
    EXPECT_EQ(runTask(auth->signOut()), SignOutEnd::leftovers);
    EXPECT_FALSE(auth->currentUser());
    ASSERT_EQ(runTask(data.queryConfigs()).size(), 1u);

    // While u1's data remains, another account's sign-in fails with UserError and no user is set.
    EXPECT_THROW(runTask(signInAs("u2")), UserError);
    EXPECT_FALSE(auth->currentUser());

    // Default slicing gives the database room again; u2's sign-in then clears u1's config first.
    db.setSlicing({});
    runTask(signInAs("u2"));
    ASSERT_TRUE(auth->currentUser());
    EXPECT_TRUE(runTask(data.queryConfigs()).empty());
}

// A database whose writes of the account data mark fail: after the write reached the disk (its answer
// lost), or before.
class MarkWriteFails final : public ForwardingDb {
public:
    MarkWriteFails(IDb& inner, bool lands) : ForwardingDb(inner), _lands(lands) {}
    QCoro::Task<QString> setData(QString store, Json record, std::optional<QString> key,
                                 bool merge) override {
        // Only writes to the account_data store fail, and only while `failing` is set.
        const bool mark = failing && store == QLatin1String("account_data");
        // Other writes are forwarded and returned as normal. A mark write is forwarded first only
        // when `lands` is set, and then throws either way.
        if (!mark || _lands) {
            QCoro::Task<QString> writing =
                _inner.setData(std::move(store), std::move(record), std::move(key), merge);
            QString written = co_await std::move(writing);
            if (!mark) co_return written;
        }
        throw DbError("the mark's write failed");
    }
    // Public so the test can turn the failure off before reading what the disk holds.
    bool failing = true;

private:
    bool _lands;
};

struct MarkFailure {
    const char* name;
    bool lands;                // the failed write still reached the disk
    bool anotherAccountsMark;  // the disk held another account's session, whose file its sign-out deleted
    bool fileStays;            // the session file the sign-in made
};

// Lets gtest print a parameter by its name.
void PrintTo(const MarkFailure& f, std::ostream* os) { *os << f.name; }

class MarkWriteFailureTest : public AuthTest, public ::testing::WithParamInterface<MarkFailure> {};

// A sign-in whose mark write fails still signs in. The session file it made goes only when the mark the
// database holds does not say that this session holds it: kept when the mark landed (without the file
// the next start would read that mark as a sign-out begun and not restore the user), gone when nothing
// landed, also over another account's mark, whose begun sign-out the file would otherwise hide.
TEST_P(MarkWriteFailureTest, TheSessionFileGoesOnlyWhenTheMarkOnTheDiskDoesNotHoldIt) {
    const MarkFailure& row = GetParam();
    IDb& inner = Registry::I().get<IDb>();
    // The other account's held mark is written straight to the real database, before the failing
    // wrapper is installed.
    if (row.anotherAccountsMark) {
        AccountDataMark other;
        other.owner = AccountDataMark::accountKey(QStringLiteral("u0"));
        other.held = true;
        runTask(AccountDataMark::write(inner, other));
    }
    // Registers the failing wrapper around the real database. The returned pointer is kept so the
    // failure can be switched off later.
    auto* db = Registry::I().add<IDb>(std::make_unique<MarkWriteFails>(inner, row.lands));
    answer("/auth/login_with_sms", Json{{"data", kUserData}});

    runTask(auth->signinWithSmsCode(QStringLiteral("+989121234567"), 123456));
    ASSERT_TRUE(auth->currentUser());
    EXPECT_EQ(auth->currentUser()->id(), QStringLiteral("u1"));
    // The session file survives only when the mark write landed.
    EXPECT_EQ(QFileInfo::exists(AccountDataMark::sessionFilePath()), row.fileStays);

    // What the next start reads: a sign-out begun only of the other account, and the user restored
    // unless that sign-out covers it.
    dynamic_cast<MarkWriteFails*>(db)->failing = false;
    // A begun sign-out is read only when the other account's mark is on the disk.
    EXPECT_EQ(runTask(AccountDataMark::read(inner)).leaving, row.anotherAccountsMark);
    resetSecureStorageForTests();
    Auth restored;
    runTask(restored.init());
    // The user is restored unless the other account's begun sign-out covers it.
    EXPECT_EQ(restored.currentUser().has_value(), !row.anotherAccountsMark);
}

// Each instance is named after its row's name field.
INSTANTIATE_TEST_SUITE_P(
    Failures, MarkWriteFailureTest,
    ::testing::Values(MarkFailure{"TheMarkLanded", true, false, true},
                      MarkFailure{"NothingLanded", false, false, false},
                      MarkFailure{"NothingLandedOverAnotherAccountsSession", false, true, false}),
    [](const ::testing::TestParamInfo<MarkFailure>& info) { return std::string(info.param.name); });

TEST_F(AuthTest, TheAccountsCachedModulesAreCleared) {
    runTask(Registry::I().get<DemoModeService>().enableDemoMode());  // fills the store with two modules
    auto& data = Registry::I().get<DataDao>();
    ASSERT_FALSE(runTask(data.queryConfigs()).empty());
    // Clearing the module cache leaves no configs in the store.
    runTask(auth->clearAccountModuleCache());
    EXPECT_TRUE(runTask(data.queryConfigs()).empty());
}

TEST_F(AuthTest, ATokenRenewalIsSavedWithoutAnnouncingAChange) {
    signIn();
    // Recorded to show that a token renewal keeps the same session.
    const uint64_t session = auth->sessionId();
    QSignalSpy changes(auth, &Auth::userChanges);
    auth->updateToken(QStringLiteral("fresh"));
    // updateToken returns without awaiting its save, so the test waits until the stored user
    // appears.
    ASSERT_TRUE(waitUntil([&] { return stored(QStringLiteral("user")).has_value(); }));
    EXPECT_EQ(UserModel::fromJson(*stored(QStringLiteral("user"))).token, QStringLiteral("fresh"));
    // The renewal announces no user change.
    EXPECT_EQ(changes.size(), 0);
    EXPECT_EQ(auth->sessionId(), session);
}

TEST_F(AuthTest, NotificationPreferencesDefaultToMarketingOn) {
    FakeBackend::RestReply reply{200, Json{{"settings", {{"marketingEnabled", false}}}}, {}};
    backend.onRestCall("/user/settings/notifications", [&](const FakeBackend::RestCall&) { return reply; });
    EXPECT_FALSE(runTask(rest->getNotificationPreferences()).marketingEnabled);
    // The text "false" is not a boolean, so marketing falls back to on.
    reply.body = Json{{"settings", {{"marketingEnabled", "false"}}}};
    EXPECT_TRUE(runTask(rest->getNotificationPreferences()).marketingEnabled);
    reply.body = Json::object();
    // An empty reply likewise reads as marketing on, whatever value was sent.
    EXPECT_TRUE(runTask(rest->putNotificationPreferences(false)).marketingEnabled);
    ASSERT_FALSE(callsTo("/user/settings/notifications").empty());
    EXPECT_EQ(callsTo("/user/settings/notifications").back().method, QByteArray("PUT"));
    // The PUT body carries version 1 together with the chosen value.
    EXPECT_EQ(callsTo("/user/settings/notifications").back().body,
              (Json{{"version", 1}, {"marketingEnabled", false}}));
}

}  // namespace
