// The update policy against the fake backend: parsing, the cached required decision, dismissals and
// failing open.
#include "AccountFixture.h"
#include "account/AppUpdatePolicyService.h"
#include "platform/Clock.h"
#include "shell/PackageInfo.h"

namespace {

// The one instant the fake clock holds at the start of every test here. The validUntil that
// decision() writes lies one hour after it, and checkedAt lies just before it, so an unchanged
// decision is live when the check runs.
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-05-01T10:00:00Z"), Qt::ISODate);

// A well-formed backend answer for the given mode and revision. Each case below copies it and
// spoils one field, so a rejection can be put down to that field alone.
Json decision(const std::string& mode, int revision = 3) {
    return Json{{"mode", mode},
                {"reason", "security"},
                {"policyRevision", revision},
                {"latestVersion", " 2.0.0 "},
                {"latestBuild", 200},
                {"updateUrl", "https://example.com/get"},
                {"message", {{"title", " New "}, {"body", "Please update"}}},
                {"checkedAt", "2026-05-01T09:59:00Z"},
                {"validUntil", "2026-05-01T11:00:00Z"}};
}

// Sends every check request to the mutable `reply` member, so a test changes the backend's answer
// by assigning to it, with no new route needed.
class AppUpdatePolicyTest : public AccountFixture {
protected:
    void SetUp() override {
        // The fake clock is set before the base fixture sets up and put back only after the base
        // fixture tears down, so all of the base fixture's work runs on fake time.
        Clock::setFake(kNow);
        AccountFixture::SetUp();
        // The lambda reads `reply` through `this` at each call, so an assignment made mid-test
        // takes effect at the next check.
        backend.onRestCall("/app-updates/check", [this](const FakeBackend::RestCall&) { return reply; });
    }
    void TearDown() override {
        AccountFixture::TearDown();
        Clock::useSystem();
    }
    // A service as start-up builds it, for the given build number.
    std::unique_ptr<AppUpdatePolicyService> service(const QString& build = QStringLiteral("124")) {
        // Only the build varies. The default "124" must go out as the number 124, and "125" stands
        // for a newer build that must not inherit 124's cached decision.
        PackageInfo info{QStringLiteral("TAVIK"), QStringLiteral("com.example.tavik"),
                         QStringLiteral("1.0.0"), build};
        // The service reaches the backend only through this callback, which goes through the
        // registered BackendService to the fake backend.
        return std::make_unique<AppUpdatePolicyService>(
            [this](Json body, int limit) { return rest->checkAppUpdatePolicy(std::move(body), limit); },
            info);
    }

    // A valid "none" decision by default, so a test that never sets a body sees nothing gated.
    FakeBackend::RestReply reply{200, decision("none"), {}};
};

TEST_F(AppUpdatePolicyTest, AnswersAreCheckedBeforeTheyGateTheApp) {
    struct Case {
        const char* name;
        Json answer;
        AppUpdateMode mode;
    };
    Json noBuild = decision("required");
    noBuild.erase("latestBuild");
    Json ftp = decision("required");
    ftp["updateUrl"] = "ftp://example.com/get";
    Json plain = decision("required");
    plain["updateUrl"] = "http://example.com/get";
    Json noTitle = decision("recommended");
    noTitle["message"]["title"] = "  ";
    Json expired = decision("required");
    // The decision expires at the very instant of the fake clock, and the service treats it as
    // already expired.
    expired["validUntil"] = "2026-05-01T10:00:00Z";
    Json fraction = decision("persistent");
    // A revision must be a whole number; 1.5 is rejected. The text "4", by contrast, is accepted.
    fraction["policyRevision"] = 1.5;
    Json textual = decision("persistent");
    textual["policyRevision"] = "4";
    const Case cases[] = {{"required", decision("required"), AppUpdateMode::required},
                          {"no latest build", noBuild, AppUpdateMode::none},
                          {"ftp link", ftp, AppUpdateMode::none},
                          {"plain http link", plain, AppUpdateMode::none},
                          {"blank title", noTitle, AppUpdateMode::none},
                          {"expired at the check", expired, AppUpdateMode::none},
                          {"fractional revision", fraction, AppUpdateMode::none},
                          {"revision as text", textual, AppUpdateMode::persistent},
                          {"unknown mode", decision("later"), AppUpdateMode::none}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this removal, a required decision cached by the first case could stand in for
        // the rejected answers that follow it.
        prefs->remove(QStringLiteral("app_update.cached_decision"));  // each case starts without one
        reply.body = c.answer;
        auto s = service();
        runTask(s->initializeAndCheck());
        EXPECT_EQ(s->mode(), c.mode);
        // Every rejected answer falls back to mode none with the reason policy_unavailable.
        // Accepted answers keep the reason the backend gave.
        if (c.mode == AppUpdateMode::none)
            EXPECT_EQ(s->decision().reason, QStringLiteral("policy_unavailable"));
    }
    // A "none" answer drops its link and message.
    reply.body = decision("none");
    auto s = service();
    runTask(s->initializeAndCheck());
    // The reason survives a "none" answer even though the link and the message are dropped.
    EXPECT_EQ(s->decision().reason, QStringLiteral("security"));
    EXPECT_FALSE(s->decision().updateUrl);
    EXPECT_FALSE(s->decision().message);
    ASSERT_FALSE(callsTo("/app-updates/check").empty());
    // The body of the last request. Platform, environment and channel have fixed values, the build
    // string "124" goes out as a number, and installationId matches the service's own value.
    const auto sent = callsTo("/app-updates/check").back().body;
    EXPECT_EQ(sent["platform"], Json("windows"));
    EXPECT_EQ(sent["environment"], Json("prod"));
    EXPECT_EQ(sent["channel"], Json("default"));
    EXPECT_EQ(sent["build"], Json(124));
    EXPECT_EQ(sent["capabilities"], Json::array({"app-update-policy-v1", "app-update-canonical-build-v1"}));
    EXPECT_EQ(sent["installationId"], Json(json::toStd(s->installationId())));
}

TEST_F(AppUpdatePolicyTest, TheInstallationIdIsKeptOnlyWhenValid) {
    // The kept id has the "install_" prefix and 32 characters in all (8 plus 24). The 19-character
    // id and the id containing "+" are replaced.
    const std::pair<const char*, bool> cases[] = {{"install_abcdefghijklmnopqrstuvwx", true},
                                                  {"abcdefghijklmnopqrs", false},
                                                  {"abcdefghijklmnopqrst+u", false}};
    for (const auto& [stored, kept] : cases) {
        prefs->write(QStringLiteral("app_update.installation_id"), stored);
        auto s = service();
        runTask(s->initializeAndCheck());
        if (kept) {
            EXPECT_EQ(s->installationId(), QString::fromLatin1(stored));
        } else {
            EXPECT_TRUE(s->installationId().startsWith(QStringLiteral("install_")));
            EXPECT_EQ(s->installationId().size(), 32);
            // A replacement id is written back to the preferences, so the next start keeps the
            // same one.
            EXPECT_EQ(prefs->read(QStringLiteral("app_update.installation_id")),
                      Json(json::toStd(s->installationId())));
        }
    }
}

TEST_F(AppUpdatePolicyTest, ARequiredDecisionHoldsOfflineForTheSameBuildOnly) {
    reply.body = decision("required");
    runTask(service()->initializeAndCheck());
    // The required answer is cached in the preferences under this key.
    ASSERT_TRUE(prefs->read(QStringLiteral("app_update.cached_decision")));

    // The backend is down at the next start: the cached decision of this build stays.
    reply = FakeBackend::RestReply{503, Json::object(), {}};
    auto again = service();
    runTask(again->initializeAndCheck());
    EXPECT_EQ(again->mode(), AppUpdateMode::required);
    EXPECT_TRUE(logged(QStringLiteral("App update policy check failed open")));

    // Build 125 does not take build 124's decision.
    auto newer = service(QStringLiteral("125"));
    runTask(newer->initializeAndCheck());
    EXPECT_EQ(newer->mode(), AppUpdateMode::none);
    // The newer build both ignores the cached decision and removes it.
    EXPECT_FALSE(prefs->read(QStringLiteral("app_update.cached_decision")));
}

TEST_F(AppUpdatePolicyTest, DismissalsAndTheContinueChoice) {
    reply.body = decision("recommended");
    reply.body["remindAfterHours"] = 0;  // not a valid reminder: 72 h
    auto s = service();
    runTask(s->initializeAndCheck());
    EXPECT_TRUE(s->showRecommended());
    s->dismissRecommended();
    EXPECT_FALSE(s->showRecommended());
    // The reminder falls back to 72 h. The prompt stays hidden at 71 h and shows again once the
    // full 72 h have passed.
    Clock::advanceMs(71LL * 3600 * 1000);
    EXPECT_FALSE(s->showRecommended());
    Clock::advanceMs(1LL * 3600 * 1000);
    EXPECT_TRUE(s->showRecommended());
    s->dismissRecommended();
    reply.body = decision("recommended", 4);  // a new revision shows again at once
    // The clock has moved 72 h, far past decision()'s one-hour validity, so the new answer needs a
    // later validUntil to count.
    reply.body["validUntil"] = "2026-05-10T00:00:00Z";
    // Passing true forces a request even though a check has already been made.
    runTask(s->refresh(true));
    EXPECT_TRUE(s->showRecommended());

    reply.body = decision("persistent", 4);
    reply.body["validUntil"] = "2026-05-10T00:00:00Z";
    runTask(s->refresh(true));
    EXPECT_TRUE(s->showPersistent());
    s->continuePersistent();
    EXPECT_FALSE(s->showPersistent());
    runTask(s->refresh(true));  // the same revision and mode: still passed
    EXPECT_FALSE(s->showPersistent());
    // Records the request count, so the resume below can be shown to have sent nothing.
    const size_t checks = callsTo("/app-updates/check").size();
    runTask(s->handleResumed());  // the dialog comes back; within 900 s no request is made
    EXPECT_TRUE(s->showPersistent());
    EXPECT_EQ(callsTo("/app-updates/check").size(), checks);
}

TEST_F(AppUpdatePolicyTest, AFailedCheckKeepsAValidEarlierDecision) {
    reply.body = decision("persistent");
    auto s = service();
    runTask(s->initializeAndCheck());
    // An array where an object is expected is a failed check. The persistent decision is still
    // valid, so it stays.
    reply = FakeBackend::RestReply{200, Json::array(), {}};
    runTask(s->refresh(true));
    EXPECT_EQ(s->mode(), AppUpdateMode::persistent);
    Clock::advanceMs(2LL * 3600 * 1000);  // past its validity
    runTask(s->refresh(true));
    // Once the kept decision has expired, a failed check falls back to none.
    EXPECT_EQ(s->mode(), AppUpdateMode::none);
    EXPECT_EQ(s->decision().reason, QStringLiteral("policy_unavailable"));
    // The fallback holds 300 s; a resume after that checks again.
    const size_t checks = callsTo("/app-updates/check").size();
    // 301 s is just past the 300 s the fallback holds, so the resume checks again.
    Clock::advanceMs(301 * 1000);
    runTask(s->handleResumed());
    EXPECT_EQ(callsTo("/app-updates/check").size(), checks + 1);
}

}  // namespace
