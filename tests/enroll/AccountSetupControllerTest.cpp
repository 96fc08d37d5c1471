// The account setup state machine over scripted page operations, and the legacy cloud upgrade.
#include <gtest/gtest.h>

#include <QTimer>

#include "account/RPC_Remote_Service.h"
#include "api/HttpClient.h"
#include "enroll/AccountSetupController.h"
#include "enroll/PendingEnrollmentService.h"
#include "platform/Clock.h"
#include "testkit/GlobalState.h"
#include "testkit/TestUtil.h"
#include "utils/Errors.h"

namespace {

// Builds a status with only the enrollment part set, so each module enrollment state can be mapped
// alone; the legacy part keeps its default.
AccountSetupStatus enrollment(ModuleEnrollmentState s) {
    AccountSetupStatus out;
    out.enrollment = ModuleEnrollmentStatus{s};
    return out;
}

// Builds a status with only the legacy-migration part set; the enrollment part keeps its default.
AccountSetupStatus legacy(LegacyMigrationState s) {
    AccountSetupStatus out;
    out.legacy = s;
    return out;
}

// Wraps a made-up response as the HTTP error the client throws. The URL decides whether a 401
// counts as local or backend. A non-empty retryAfter adds the header that retryAfterOf reads, and
// the empty default adds none.
HttpRequestError httpError(const char* url, int status, QByteArray retryAfter = {}) {
    HttpResponse r;
    r.status = status;
    r.url = QUrl(QString::fromLatin1(url));
    if (!retryAfter.isEmpty()) r.headers.insert("retry-after", retryAfter);
    return HttpRequestError(r);
}

// Page operations whose answers the test scripts; each status read takes the next answer.
struct ScriptedOps final : AccountSetupOps {
    // The fixture and the ops object the controller owns hold the same Shared. A test can
    // therefore change answers and read the counters while the controller runs.
    struct Shared {
        bool active = true;
        bool localRoute = true;
        std::vector<std::function<AccountSetupStatus()>> statuses;
        int statusReads = 0;
        int credentialReads = 0;
        int migrations = 0;
        int enqueued = 0;
        std::function<void()> onEnqueue;
    };
    explicit ScriptedOps(std::shared_ptr<Shared> s) : shared(std::move(s)) {}
    bool isActive() const override { return shared->active; }
    bool hasLocalRoute() const override { return shared->localRoute; }
    QCoro::Task<DeviceEnrollmentCredentials> readCredentials() override {
        ++shared->credentialReads;
        co_return DeviceEnrollmentCredentials{QStringLiteral("PK"), QStringLiteral("CLAIM12345")};
    }
    QCoro::Task<AccountSetupStatus> readStatus(DeviceEnrollmentCredentials) override {
        // The read is counted before the pause, so a check still waiting for its answer has
        // already been counted; fireRetry waits for this counter to rise.
        const int i = shared->statusReads++;
        co_await pauseFor();  // the answer comes on a later turn, as a request's would
        // Read i takes answer i, or the last answer once the script runs out. With one scripted
        // answer every read gets it, which is how the retry tests see the same failure four times.
        // An empty script makes at() throw std::out_of_range.
        const auto& next = shared->statuses.at(std::min<size_t>(i, shared->statuses.size() - 1));
        // The scripted function is called only after the pause, so an answer that throws fails the
        // read the way a failed request would.
        co_return next();
    }
    QCoro::Task<void> migrateLegacy(DeviceEnrollmentCredentials, std::function<bool()> current) override {
        // Every attempt is counted, including attempts that end in the StateError below.
        ++shared->migrations;
        // The controller passes a predicate that tells whether its run is still current; when it
        // is not, the upgrade fails as an ended session.
        if (!current()) throw StateError("Cloud upgrade session ended");
        co_return;
    }
    QCoro::Task<void> enqueue(DeviceEnrollmentCredentials) override {
        ++shared->enqueued;
        // A test can set onEnqueue to make queuing throw, as the claim test does to reach
        // unavailable.
        if (shared->onEnqueue) shared->onEnqueue();
        co_return;
    }
    std::shared_ptr<Shared> shared;
};

class AccountSetupControllerTest : public ::testing::Test {
protected:
    // Global state is reset and the clock fixed before the controller exists, so freshness and
    // retry-hint arithmetic start from a known instant.
    void SetUp() override {
        resetGlobalState();
        Clock::setFake(QDateTime::fromString(QStringLiteral("2026-04-01T12:00:00Z"), Qt::ISODate));
        controller = std::make_unique<AccountSetupController>(std::make_unique<ScriptedOps>(ops));
    }
    void TearDown() override {
        // The controller is destroyed first, while the fake clock and the global state it was
        // built with are still in place.
        controller.reset();
        Clock::useSystem();
        resetGlobalState();
    }
    void statuses(std::vector<std::function<AccountSetupStatus()>> list) { ops->statuses = std::move(list); }
    // The retry timer is found by object name among the controller's children; tests read its
    // interval and active flag there.
    QTimer* retryTimer() { return controller->findChild<QTimer*>(QStringLiteral("accountSetupRetry")); }
    // Lets an armed retry run now and waits for its run to settle.
    void fireRetry() {
        // A snapshot of the read count lets the wait below require a new read rather than accept
        // the state as it already was.
        const int before = ops->statusReads;
        // Restarting the timer with a zero interval makes the armed retry fire on the next loop
        // turn instead of after its real delay.
        retryTimer()->start(0);
        // Both conditions are needed: the read is counted before its answer arrives, so only "not
        // busy" shows the result was applied.
        ASSERT_TRUE(waitUntil([&] { return ops->statusReads > before && !controller->busy(); }));
    }

    std::shared_ptr<ScriptedOps::Shared> ops = std::make_shared<ScriptedOps::Shared>();
    std::unique_ptr<AccountSetupController> controller;
};

TEST_F(AccountSetupControllerTest, EachStatusSettlesToItsState) {
    const std::pair<AccountSetupStatus, AccountSetupViewState> cases[] = {
        {enrollment(ModuleEnrollmentState::ownedByYou), AccountSetupViewState::owned},
        {enrollment(ModuleEnrollmentState::sharedWithYou), AccountSetupViewState::shared},
        {enrollment(ModuleEnrollmentState::unclaimed), AccountSetupViewState::unclaimed},
        {enrollment(ModuleEnrollmentState::ownedByAnother), AccountSetupViewState::otherOwner},
        {enrollment(ModuleEnrollmentState::notRegistered), AccountSetupViewState::supportRequired},
        {legacy(LegacyMigrationState::ownerRequired), AccountSetupViewState::ownerRequired},
        {legacy(LegacyMigrationState::unavailable), AccountSetupViewState::supportRequired},
    };
    // Every case forces a check (second argument true), because the previous case's result would
    // otherwise still be fresh and no read would happen.
    for (const auto& [status, state] : cases) {
        statuses({[status] { return status; }});
        runTask(controller->check(std::nullopt, true));
        EXPECT_EQ(controller->state(), state);
        EXPECT_FALSE(controller->busy());
    }
}

TEST_F(AccountSetupControllerTest, AFreshResultIsNotAskedAgainUnlessForced) {
    statuses({[] { return enrollment(ModuleEnrollmentState::ownedByYou); }});
    runTask(controller->check());
    EXPECT_EQ(controller->state(), AccountSetupViewState::owned);
    runTask(controller->check());
    EXPECT_EQ(ops->statusReads, 1);
    // At 119 seconds the first result is still fresh, so a plain check does not read again.
    Clock::advanceMs(119 * 1000);
    runTask(controller->check());
    EXPECT_EQ(ops->statusReads, 1);
    runTask(controller->check(std::nullopt, true));
    EXPECT_EQ(ops->statusReads, 2);
    // The clock is now 120 seconds past the forced read, so the result is stale and a plain check
    // reads a third time.
    Clock::advanceMs(120 * 1000);
    runTask(controller->check());
    EXPECT_EQ(ops->statusReads, 3);
}

TEST_F(AccountSetupControllerTest, WithoutALocalRoadNothingIsAsked) {
    // Without a local route the controller stops before reading credentials: the state is
    // localRequired and credentialReads stays 0.
    ops->localRoute = false;
    runTask(controller->check());
    EXPECT_EQ(controller->state(), AccountSetupViewState::localRequired);
    EXPECT_EQ(ops->credentialReads, 0);
}

TEST_F(AccountSetupControllerTest, ALocal401LocksButABackend401DoesNot) {
    // A 401 whose URL is a local-network address ends in locked.
    statuses({[]() -> AccountSetupStatus { throw httpError("http://192.168.1.20/api/rpc", 401); }});
    runTask(controller->check());
    EXPECT_EQ(controller->state(), AccountSetupViewState::locked);
    // The same status from the backend address ends in supportRequired instead.
    statuses({[]() -> AccountSetupStatus { throw httpError("https://api.example.com/api/v1/rpc", 401); }});
    runTask(controller->check(std::nullopt, true));
    EXPECT_EQ(controller->state(), AccountSetupViewState::supportRequired);
    // Another non-retryable cloud error on a plain check: support is needed.
    statuses({[]() -> AccountSetupStatus { throw EnrollmentRpcException(404, std::nullopt); }});
    runTask(controller->check(std::nullopt, true));
    EXPECT_EQ(controller->state(), AccountSetupViewState::supportRequired);
}

TEST_F(AccountSetupControllerTest, ThreeRetriesThenUnavailable) {
    // A backend 503 is retryable. The timer is armed at 3000, 10000, then 30000 ms, each time in
    // the retrying state. The read after the third wait gives up with unavailable: four reads in
    // all.
    statuses({[]() -> AccountSetupStatus { throw httpError("https://api.example.com/api/v1/rpc", 503); }});
    runTask(controller->check());
    const int delays[] = {3000, 10000, 30000};
    for (int delay : delays) {
        EXPECT_EQ(controller->state(), AccountSetupViewState::retrying);
        ASSERT_TRUE(retryTimer()->isActive());
        EXPECT_EQ(retryTimer()->interval(), delay);
        fireRetry();
    }
    EXPECT_EQ(controller->state(), AccountSetupViewState::unavailable);
    EXPECT_EQ(ops->statusReads, 4);
    EXPECT_EQ(ops->credentialReads, 4);  // each retry reads the module's credentials anew
}

TEST_F(AccountSetupControllerTest, ALongerRetryHintReplacesTheWait) {
    // A 429 with a 60-second hint arms the timer at 60000 ms instead of the 3000 ms first step of
    // the plain schedule.
    statuses({[]() -> AccountSetupStatus { throw EnrollmentRpcException(429, QStringLiteral("60")); }});
    runTask(controller->check());
    EXPECT_EQ(controller->state(), AccountSetupViewState::retrying);
    EXPECT_EQ(retryTimer()->interval(), 60000);
    struct Case {
        const char* hint;
        std::optional<int64_t> seconds;
    };
    // Worked hints on a 503. Plain seconds pass through. Negative values and past dates become 0.
    // An HTTP date 90 seconds after the fake clock's start gives 90. Unparsable text gives no
    // hint. Anything over one day, including a number too large for 64 bits, is capped at 86400.
    const Case hints[] = {{"120", 120},
                          {"-5", 0},
                          {"Wed, 01 Apr 2026 12:01:30 GMT", 90},
                          {"Wed, 01 Apr 2026 11:00:00 GMT", 0},
                          {"soon", std::nullopt},
                          // A peer's wait is taken up to one day, however long it asks for.
                          {"86400", 86400},
                          {"2160000", 86400},
                          {"99999999999999999999999", 86400},
                          {"Thu, 01 Apr 2027 12:00:00 GMT", 86400}};
    for (const auto& h : hints) {
        const auto hint = AccountSetupController::retryAfterOf(
            std::make_exception_ptr(httpError("https://api.example.com", 503, h.hint)));
        // Counts are compared as optional seconds so that "no hint" and a hint of zero stay
        // distinct.
        EXPECT_EQ(hint ? std::optional<int64_t>(hint->count()) : std::nullopt, h.seconds) << h.hint;
    }
}

TEST_F(AccountSetupControllerTest, AVeryLongRetryHintStillArmsTheTimer) {
    // About 25 days in milliseconds no longer fits a timer's interval: the wait is one day instead.
    statuses({[]() -> AccountSetupStatus { throw EnrollmentRpcException(429, QStringLiteral("2160000")); }});
    runTask(controller->check());
    EXPECT_EQ(controller->state(), AccountSetupViewState::retrying);
    ASSERT_TRUE(retryTimer()->isActive());
    EXPECT_EQ(retryTimer()->interval(), 86'400'000);
}

TEST_F(AccountSetupControllerTest, AClaimRunQueuesTheModule) {
    // The claim path: from unclaimed, addToAccount queues the module once and shows pending.
    statuses({[] { return enrollment(ModuleEnrollmentState::unclaimed); }});
    runTask(controller->check());
    ASSERT_EQ(controller->state(), AccountSetupViewState::unclaimed);
    runTask(controller->addToAccount());
    EXPECT_EQ(controller->state(), AccountSetupViewState::pending);
    EXPECT_EQ(ops->enqueued, 1);
    // While pending, a forced check still reads the status (reads reach 2). The shown state then
    // follows the queue's report through showEnrollment, which maps added to owned.
    runTask(controller->check(std::nullopt, true));  // pending: the queue reports from here
    EXPECT_EQ(ops->statusReads, 2);
    controller->showEnrollment(EnrollmentSetupState::added);
    EXPECT_EQ(controller->state(), AccountSetupViewState::owned);

    // A claim whose queuing fails shows unavailable.
    runTask(controller->check(std::nullopt, true));
    ASSERT_EQ(controller->state(), AccountSetupViewState::unclaimed);
    // Queuing is made to throw here; the failure does not escape addToAccount, which settles on
    // unavailable.
    ops->onEnqueue = [] { throw StateError("Too many pending setups"); };
    runTask(controller->addToAccount());
    EXPECT_EQ(controller->state(), AccountSetupViewState::unavailable);
}

TEST_F(AccountSetupControllerTest, ALegacyModuleThatStaysLegacyIsRetriedAndGivenUp) {
    // Every check of a module that needs upgrading runs migrateLegacy once. The status after it is
    // still legacy, so the check is retried. One migration plus three retries makes four, and then
    // the controller gives up with unavailable.
    statuses({[] { return legacy(LegacyMigrationState::required); }});
    runTask(controller->check());
    EXPECT_EQ(ops->migrations, 1);
    EXPECT_EQ(controller->state(), AccountSetupViewState::retrying);  // 409 after the upgrade
    for (int i = 0; i < 3; ++i) fireRetry();
    EXPECT_EQ(controller->state(), AccountSetupViewState::unavailable);
    EXPECT_EQ(ops->migrations, 4);

    // An upgrade that works settles to the status that follows it.
    int reads = 0;
    ops->statusReads = 0;
    // The answer counts its own calls: the first says an upgrade is required, later ones say
    // owned. The read after the upgrade therefore settles the state.
    statuses({[&] {
        return ++reads == 1 ? legacy(LegacyMigrationState::required)
                            : enrollment(ModuleEnrollmentState::ownedByYou);
    }});
    runTask(controller->check(std::nullopt, true));
    EXPECT_EQ(controller->state(), AccountSetupViewState::owned);
}

TEST_F(AccountSetupControllerTest, SuspendDropsTheRunningCheck) {
    bool late = false;
    // The answer records that it was produced, to show that the read completed after suspend.
    statuses({[&] {
        late = true;
        return enrollment(ModuleEnrollmentState::ownedByYou);
    }});
    // The check is started but not awaited; it stays suspended in readStatus's pause and shows
    // checking.
    auto running = controller->check();
    EXPECT_EQ(controller->state(), AccountSetupViewState::checking);
    // suspend switches to unavailable at once, while the read is still pending.
    controller->suspend();
    EXPECT_EQ(controller->state(), AccountSetupViewState::unavailable);
    // Running the dropped task to its end proves its answer arrived (late becomes true) and that
    // the answer was not applied.
    runTask(std::move(running));
    EXPECT_TRUE(late);
    EXPECT_EQ(controller->state(), AccountSetupViewState::unavailable);  // the late answer changes nothing
    EXPECT_FALSE(controller->busy());
}

}  // namespace
