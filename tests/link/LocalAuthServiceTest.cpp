/*
 * Exercises LocalAuthService against LocalModuleStub modules on the loopback address. It covers id
 * normalisation and dialog texts, login and where its token goes, WebSocket credential injection,
 * and moving address-keyed credentials to module keys after identity proof. It also covers
 * saved-password refresh gated by identity answers, the password dialog fallback, password changes
 * and clearing. Credentials sit in the secure store under module keys ("localAuthToken.mid.<id>",
 * "localAuthPassword.mid.<id>") or address keys ("localAuthToken.<host>",
 * "localAuthPassword.<host>"). The fixture's helpers read and seed these keys directly, so each
 * test checks what persists, not only what the service returns.
 */
#include <QUrl>
#include <QUrlQuery>

#include "LocalAuthFixture.h"
#include "utils/HttpError.h"

namespace {

using LocalAuthServiceTest = LocalAuthFixture;

// Unlike the account form, this one keeps case and strips only the lowercase prefix, at most once.
// The prefix is removed even after other text, as the "x-" case shows. Blank input gives nullopt.
TEST(LocalAuthKeys, ModuleIdNormalisationAndDialogTexts) {
    struct Case {
        QString in;
        std::optional<QString> out;
    };
    const Case ids[] = {{"  tavik-A1B2 ", "A1B2"},   {"A1B2", "A1B2"},         {"", std::nullopt},
                        {"   ", std::nullopt},       {"TAVIK-A1", "TAVIK-A1"}, {"x-tavik-A1", "x-A1"},
                        {"tavik-tavik-A", "tavik-A"}};
    for (const auto& c : ids)
        EXPECT_EQ(LocalAuthService::_normalizedDeviceId(c.in), c.out) << c.in.toStdString();

    struct Label {
        QString label, mid, host, expected;
    };
    // The trimmed label gets the normalised id appended in parentheses unless it already contains
    // it. A blank label falls back to "Device <id>", and with neither label nor id the host is
    // shown.
    const Label labels[] = {
        {"Garden", "tavik-A1", "10.0.0.5", "Garden (A1)"},
        {" Garden A1 ", "A1", "10.0.0.5", "Garden A1"},
        {"Garden", "", "10.0.0.5", "Garden"},
        {"  ", "tavik-A1", "10.0.0.5", "Device A1"},
        {"", "", "10.0.0.5", "10.0.0.5"},
    };
    for (const auto& l : labels)
        EXPECT_EQ(LocalAuthService::_targetLabel(l.host, l.mid, l.label), l.expected)
            << l.label.toStdString();
    EXPECT_EQ(LocalAuthService::_targetDetails("10.0.0.5", "tavik-A1"), "ID: A1 | IP: 10.0.0.5");
    EXPECT_EQ(LocalAuthService::_targetDetails("10.0.0.5", ""), "IP: 10.0.0.5");
}

TEST_F(LocalAuthServiceTest, LoginStoresUnderTheReportedModuleAndServesEveryIdForm) {
    LocalModuleStub module("tavik-A1");
    module.password = "pw";
    const QString host = module.address();

    EXPECT_FALSE(runTask(auth->login(host, "wrong", "A1")));
    EXPECT_EQ(stored(tokenKey("A1")), std::nullopt);

    ASSERT_TRUE(runTask(auth->login(host, "pw", " tavik-A1 ")));
    const QString token = module.lastIssuedToken();
    EXPECT_EQ(stored(tokenKey("A1")), token);
    EXPECT_EQ(stored(passwordKey("A1")), "pw");
    // The identity check carried the new token.
    ASSERT_FALSE(module.received().empty());
    EXPECT_EQ(module.received().back().method, "config.get");
    EXPECT_EQ(module.received().back().token, token);

    // Every lookup normalises the id, so each form reaches the same key.
    for (const QString& mid : {QStringLiteral("A1"), QStringLiteral("tavik-A1"), QStringLiteral("  A1 ")})
        EXPECT_EQ(runTask(auth->tokenForHost(host, mid)), token) << mid.toStdString();
    const auto headers = runTask(auth->headersForHost(host, "A1"));
    EXPECT_EQ(headers.value("X-KVR-Local-Token"), token);
    // There is no fallback to another module's credentials: B2 gets no headers.
    EXPECT_TRUE(runTask(auth->headersForHost(host, "B2")).isEmpty());

    // A fresh service reads the same entries back from the secure store.
    LocalAuthService again;
    EXPECT_EQ(runTask(again.tokenForHost(host, "A1")), token);
}

// The module accepted the password but reported B2 while A1 was expected, so nothing is stored
// under either id.
TEST_F(LocalAuthServiceTest, LoginAnsweredByAnotherModuleStoresNothing) {
    LocalModuleStub module("B2");
    module.password = "pw";
    EXPECT_FALSE(runTask(auth->login(module.address(), "pw", "A1")));
    EXPECT_EQ(module.count("local_auth.login"), 1);  // the module did accept the password
    EXPECT_EQ(stored(tokenKey("A1")), std::nullopt);
    EXPECT_EQ(stored(tokenKey("B2")), std::nullopt);
    EXPECT_EQ(stored(passwordKey("B2")), std::nullopt);
}

// With no expected id, the reported id is the storage key, and an empty-id lookup still finds the
// token for that address.
TEST_F(LocalAuthServiceTest, LoginWithoutExpectedModuleIsRememberedForTheAddress) {
    LocalModuleStub module("C3");
    module.password = "pw";
    ASSERT_TRUE(runTask(auth->login(module.address(), "pw", "")));
    EXPECT_EQ(stored(tokenKey("C3")), module.lastIssuedToken());
    EXPECT_EQ(runTask(auth->tokenForHost(module.address(), "")), module.lastIssuedToken());
}

// Only a refusal (403) or an empty token gives false. A 500 or a connection failure propagates as
// HttpError.
TEST_F(LocalAuthServiceTest, LoginFailuresOtherThanRefusalsAreRaised) {
    LocalModuleStub module("A1");
    module.forcedStatus = 500;
    EXPECT_THROW(runTask(auth->login(module.address(), "pw", "A1")), HttpError);
    module.forcedStatus = 403;
    EXPECT_FALSE(runTask(auth->login(module.address(), "pw", "A1")));
    module.forcedStatus.reset();
    module.handlers["local_auth.login"] = [](const Json&) { return Json{{"params", {{"token", ""}}}}; };
    EXPECT_FALSE(runTask(auth->login(module.address(), "pw", "A1")));
    // Nothing listens on port 1.
    EXPECT_THROW(runTask(auth->login("127.0.0.1:1", "pw", "A1")), HttpError);
}

// The stored token replaces any existing "lt" value, appears once and is percent-encoded so "+",
// "/" and "=" survive. Other query items are kept and the same token goes into the header. Without
// a token, the URL comes back unchanged.
TEST_F(LocalAuthServiceTest, WebSocketCredentialsKeepTheQueryAndSetTheToken) {
    seed(tokenKey("A1"), "t+k/=");
    const auto auth1 =
        runTask(auth->prepareWebSocketAuth("ws://10.0.0.5/ws?a=1&lt=old", "10.0.0.5", "tavik-A1"));
    const QUrl url(auth1.url);
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("a"), "1");
    EXPECT_EQ(query.allQueryItemValues("lt", QUrl::FullyDecoded), QStringList{"t+k/="});
    EXPECT_EQ(auth1.headers.value("X-KVR-Local-Token"), "t+k/=");

    const auto none = runTask(auth->prepareWebSocketAuth("ws://10.0.0.6/ws?a=1", "10.0.0.6", "B2"));
    EXPECT_EQ(none.url, "ws://10.0.0.6/ws?a=1");
    EXPECT_TRUE(none.headers.isEmpty());
}

TEST_F(LocalAuthServiceTest, LegacyAddressCredentialsMoveToTheModuleAfterIdentityProof) {
    const QString host = "10.0.0.7";
    // The module keys are removed at the start of each pass because both passes share the
    // fixture's store.
    for (const bool clearedMeanwhile : {false, true}) {
        SCOPED_TRACE(clearedMeanwhile ? "address credentials cleared meanwhile" : "plain");
        runTask(getSecureStorage().remove(tokenKey("A1")));
        runTask(getSecureStorage().remove(passwordKey("A1")));
        LocalAuthService svc;
        seed("localAuthToken." + host, "legacy");
        seed("localAuthPassword." + host, "legacy-pw");

        // The route uses the address token and remembers it.
        EXPECT_EQ(runTask(svc.tokenForHost(host, "A1")), "legacy");
        // Clearing with an empty id removes the address keys between lookup and promotion, so
        // promotion must not write a remembered token.
        if (clearedMeanwhile) runTask(svc.clearCredentialsForHost(host, ""));
        runTask(svc.promoteLegacyCredentialsAfterIdentityVerification(host, "tavik-A1"));
        if (clearedMeanwhile) {
            EXPECT_EQ(stored(tokenKey("A1")), std::nullopt);
            EXPECT_EQ(stored(passwordKey("A1")), std::nullopt);
            continue;
        }
        // Promotion copies the address token and password to the module keys and deletes the
        // address keys.
        EXPECT_EQ(stored(tokenKey("A1")), "legacy");
        EXPECT_EQ(stored(passwordKey("A1")), "legacy-pw");
        EXPECT_EQ(stored("localAuthToken." + host), std::nullopt);
        EXPECT_EQ(stored("localAuthPassword." + host), std::nullopt);
        EXPECT_EQ(runTask(svc.tokenForHost(host, "A1")), "legacy");
    }
}

// Promotion never overwrites credentials the module already has, but it still deletes the old
// address keys.
TEST_F(LocalAuthServiceTest, PromotionKeepsCredentialsTheModuleAlreadyHas) {
    const QString oldHost = "10.0.0.8";
    seed("localAuthToken." + oldHost, "legacy");
    seed("localAuthPassword." + oldHost, "legacy-pw");
    EXPECT_EQ(runTask(auth->tokenForHost(oldHost, "A1")), "legacy");
    // Meanwhile the module logs in on another address and gets credentials of its own.
    LocalModuleStub module("A1");
    module.password = "mid-pw";
    ASSERT_TRUE(runTask(auth->login(module.address(), "mid-pw", "A1")));
    const QString fresh = module.lastIssuedToken();

    runTask(auth->promoteLegacyCredentialsAfterIdentityVerification(oldHost, "A1"));
    EXPECT_EQ(stored(tokenKey("A1")), fresh);
    EXPECT_EQ(stored(passwordKey("A1")), "mid-pw");
    EXPECT_EQ(stored("localAuthToken." + oldHost), std::nullopt);
    EXPECT_EQ(stored("localAuthPassword." + oldHost), std::nullopt);
}

// A saved module password is sent only once the host has answered as that same module; an answer
// naming B2 does not count.
TEST_F(LocalAuthServiceTest, SavedPasswordsGoOnlyToTheModuleTheyWereSavedFor) {
    LocalModuleStub module("A1");
    module.password = "pw";
    const QString host = module.address();
    seed(passwordKey("A1"), "pw");

    // No identity answer from this address yet: the saved password is not sent.
    EXPECT_FALSE(runTask(auth->refreshTokenFromSavedPassword(host, "A1")));
    EXPECT_EQ(module.count("local_auth.login"), 0);

    // The address answered as another module.
    auth->noteIdentityAnswer(host, "B2");
    EXPECT_FALSE(runTask(auth->refreshTokenFromSavedPassword(host, "A1")));
    EXPECT_EQ(module.count("local_auth.login"), 0);

    // Once the address has answered as A1 (a proved socket), the password goes and a token comes back.
    runTask(auth->promoteLegacyCredentialsAfterIdentityVerification(host, "tavik-A1"));
    EXPECT_TRUE(runTask(auth->refreshTokenFromSavedPassword(host, "A1")));
    EXPECT_EQ(module.count("local_auth.login"), 1);
    EXPECT_EQ(stored(tokenKey("A1")), module.lastIssuedToken());
}

// The address-keyed password is tried for a named module only when the third argument allows it,
// and the token is stored under the module key. With an empty id, the address password is the
// route's own and needs no flag.
TEST_F(LocalAuthServiceTest, AddressPasswordIsTriedOnlyWhenAllowed) {
    LocalModuleStub module("A1");
    module.password = "legacy-pw";
    const QString host = module.address();
    seed("localAuthPassword." + host, "legacy-pw");
    auth->noteIdentityAnswer(host, "A1");

    EXPECT_FALSE(runTask(auth->refreshTokenFromSavedPassword(host, "A1", false)));
    EXPECT_EQ(module.count("local_auth.login"), 0);
    EXPECT_TRUE(runTask(auth->refreshTokenFromSavedPassword(host, "A1", true)));
    EXPECT_EQ(stored(tokenKey("A1")), module.lastIssuedToken());
    // Without a module id the address password is the route's password.
    module.dropTokens();
    EXPECT_TRUE(runTask(auth->refreshTokenFromSavedPassword(host, "")));
    EXPECT_EQ(module.count("local_auth.login"), 2);
}

// With no prompt installed, unlock returns false without contacting the module. Otherwise it shows
// the prompt once, and each typed password is submitted as a login.
TEST_F(LocalAuthServiceTest, UnlockFallsBackToTheDialogWhichLogsInWithTheTypedPassword) {
    LocalModuleStub module("A1");
    module.password = " spaced ";
    const QString host = module.address();

    // No interface to show the dialog on: false, nothing sent.
    EXPECT_FALSE(runTask(auth->unlock(host, "A1", "Pump")));
    EXPECT_EQ(module.count("local_auth.login"), 0);

    ScriptedPrompt prompt;
    prompt.passwords = {"wrong", " spaced "};
    LocalPasswordPrompt::set(&prompt);
    EXPECT_TRUE(runTask(auth->unlock(host, "tavik-A1", "Pump")));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].first, "Pump (A1)");
    EXPECT_EQ(prompt.shown[0].second, "ID: A1 | IP: " + host);
    // Both logins, the wrong password and then the right one, come from the single dialog.
    EXPECT_EQ(module.count("local_auth.login"), 2);
    // The typed password is kept as typed (not trimmed).
    EXPECT_EQ(stored(passwordKey("A1")), " spaced ");

    // An empty script still succeeding without a new dialog shows the saved password was used
    // first.
    prompt.passwords = {};
    module.dropTokens();
    EXPECT_TRUE(runTask(auth->unlock(host, "A1", "Pump")));  // the saved password now works
    EXPECT_EQ(prompt.shown.size(), 1u);
}

TEST_F(LocalAuthServiceTest, PasswordChangeStoresTheNewCredentialsOrClearsThem) {
    LocalModuleStub module("A1");
    module.password = "old";
    const QString host = module.address();
    ASSERT_TRUE(runTask(auth->login(host, "old", "A1")));

    // A 32-character password is rejected locally with invalid_argument before anything is sent.
    EXPECT_THROW(runTask(auth->setPassword(host, QString(32, 'x'), "A1", "")), std::invalid_argument);
    EXPECT_EQ(module.count("local_auth.set_password"), 0);

    runTask(auth->setPassword(host, "new", "A1", ""));
    EXPECT_EQ(module.password, "new");
    EXPECT_EQ(stored(passwordKey("A1")), "new");
    EXPECT_EQ(stored(tokenKey("A1")), module.lastIssuedToken());

    // A stale token: the 401 is cured by the saved password and the change is sent once more.
    module.dropTokens();
    auth->noteIdentityAnswer(host, "A1");
    // Three set_password calls in total: the first change, the attempt refused with the dropped
    // token, and the retry after the saved password fetched a new token. The identity answer above
    // is what lets that refresh send the password. An empty password clears it on the module and
    // clears both stored credentials.
    runTask(auth->setPassword(host, "", "A1", ""));
    EXPECT_EQ(module.count("local_auth.set_password"), 3);
    ASSERT_FALSE(module.received().empty());
    const Json& last = module.received().back().body;
    EXPECT_EQ(last["params"], (Json{{"password", ""}, {"wp", ""}}));
    EXPECT_EQ(module.password, std::nullopt);
    EXPECT_EQ(stored(tokenKey("A1")), std::nullopt);
    EXPECT_EQ(stored(passwordKey("A1")), std::nullopt);

    // An error object in the answer, rather than an HTTP refusal, surfaces as runtime_error with a
    // fixed message.
    module.handlers["local_auth.set_password"] = [](const Json&) { return Json{{"error", {{"code", 1}}}}; };
    try {
        runTask(auth->setPassword(host, "again", "A1", ""));
        FAIL() << "expected a failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Local password update failed");
    }
}

// With no token or saved password the 401 cannot be cured, so HttpError is raised and the module's
// password stays.
TEST_F(LocalAuthServiceTest, PasswordChangeRaisesAnUncuredRefusal) {
    LocalModuleStub module("A1");
    module.password = "pw";
    try {
        runTask(auth->setPassword(module.address(), "new", "A1", ""));
        FAIL() << "expected a failure";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.statusCode(), 401);
    }
    EXPECT_EQ(module.password, "pw");
}

// With an id, clearing removes only the module keys and leaves the address keys usable. With an
// empty id, it removes the address keys.
TEST_F(LocalAuthServiceTest, ClearingUsesTheModuleKeysOrTheAddressKeys) {
    seed(tokenKey("A1"), "t");
    seed(passwordKey("A1"), "p");
    seed("localAuthToken.10.0.0.9", "ht");
    seed("localAuthPassword.10.0.0.9", "hp");
    runTask(auth->clearCredentialsForHost("10.0.0.9", "tavik-A1"));
    EXPECT_EQ(stored(tokenKey("A1")), std::nullopt);
    EXPECT_EQ(stored(passwordKey("A1")), std::nullopt);
    EXPECT_EQ(stored("localAuthToken.10.0.0.9"), "ht");
    EXPECT_EQ(runTask(auth->tokenForHost("10.0.0.9", "")), "ht");
    runTask(auth->clearCredentialsForHost("10.0.0.9", ""));
    EXPECT_EQ(stored("localAuthToken.10.0.0.9"), std::nullopt);
    EXPECT_EQ(stored("localAuthPassword.10.0.0.9"), std::nullopt);
    EXPECT_EQ(runTask(auth->tokenForHost("10.0.0.9", "")), std::nullopt);
}

}  // namespace
