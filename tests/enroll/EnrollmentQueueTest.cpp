// The enrollment queue's storage, back-off and expiry, with the test clock and the secure store in a
// temporary folder, against the fake backend.
#include "account/DemoModeService.h"
#include "account/RPC_Remote_Service.h"
#include "enroll/PendingEnrollmentService.h"
#include "link/LinkRoadsFixture.h"
#include "shell/AppLifecycle.h"
#include "utils/Errors.h"

namespace {

// The fake clock's start instant; expiry and back-off are measured from it.
const QDateTime kStart = QDateTime::fromString(QStringLiteral("2026-03-01T08:00:00Z"), Qt::ISODate);

class EnrollmentQueueTest : public LinkRoadsFixture {
protected:
    void SetUp() override {
        LinkRoadsFixture::SetUp();
        Clock::setFake(kStart);
        signIn(server);
        registerEnroll(Registry::I());
        queue = &Registry::I().get<PendingEnrollmentService>();
        runTask(queue->init());
        // The handler reads the member status at call time, so a test can change the answer after
        // setup; it starts as unclaimed.
        server.rpcHandlers["module.enrollment_status"] = [this](const Json&) {
            return Json{{"status", status}};
        };
        // A claim echoes the request's mid back as its result, so claims always succeed unless a
        // test scripts a failure.
        server.rpcHandlers["module.claim"] = [](const Json& r) { return Json{{"mid", r["params"]["mid"]}}; };
    }

    // Linear search over the current setups; nullopt means the mid is not in the queue at all,
    // which no state stands for.
    std::optional<EnrollmentSetupState> stateOf(PendingEnrollmentService& q, const QString& mid) const {
        for (const auto& s : q.setups())
            if (s.mid == mid) return s.state;
        return std::nullopt;
    }
    // Reads the queue's record straight from the secure store; nullopt means the key is absent.
    std::optional<Json> storedQueue() {
        const auto text = runTask(getSecureStorage().read(PendingEnrollmentService::kStoreKey));
        if (!text) return std::nullopt;
        return json::parse(*text);
    }
    // Counts only enrollment-status calls among all RPC requests the fake server logged; each
    // comparison adds 0 or 1.
    size_t statusRequests() const {
        size_t n = 0;
        for (const auto& r : server.rpcRequests())
            n += r.value("method", std::string()) == "module.enrollment_status";
        return n;
    }
    // Enqueues under the signed-in account's current session, with CLAIM12345 as the default claim
    // code.
    void enqueue(const QString& mid, const QString& claim = QStringLiteral("CLAIM12345")) {
        runTask(queue->enqueue(claim, mid, QStringLiteral("Pump"), account->sessionId()));
    }
    // A second queue as the next run of the program builds it.
    std::unique_ptr<PendingEnrollmentService> restarted() {
        // Secure storage is reset for the new run before the queue is built and initialised; the
        // stored record is what carries over.
        resetSecureStorageForTests();
        auto q = std::make_unique<PendingEnrollmentService>(*account, Registry::I().get<RPC_Remote_Service>(),
                                                            server.baseUrl());
        runTask(q->init());
        return q;
    }

    FakeBackend server;
    PendingEnrollmentService* queue = nullptr;
    std::string status = "unclaimed";
};

TEST_F(EnrollmentQueueTest, OpenEntriesSurviveARestartAndFinalOnesDoNot) {
    // Both entries therefore stay open when the queue writes its record.
    setAppInForeground(false);  // nothing is asked of the cloud yet
    enqueue(QStringLiteral("tavik-a1"));
    enqueue(QStringLiteral("B2"));
    const auto stored = storedQueue();
    ASSERT_TRUE(stored);
    // The record carries the user and the server URL. The first mid is stored in normalized form
    // as A1.
    EXPECT_EQ((*stored)["userId"], Json("u1"));
    EXPECT_EQ((*stored)["serverUrl"], Json(json::toStd(server.baseUrl())));
    ASSERT_EQ((*stored)["entries"].size(), 2u);
    const Json& first = (*stored)["entries"][0];
    EXPECT_EQ(first["mid"], Json("A1"));
    EXPECT_EQ(first["approved"], Json(true));
    // createdAt is the fake start and expiresAt one hour later, both in UTC with milliseconds.
    EXPECT_EQ(first["createdAt"], Json("2026-03-01T08:00:00.000Z"));
    EXPECT_EQ(first["expiresAt"], Json("2026-03-01T09:00:00.000Z"));

    // The first queue closes before the restart so it no longer acts on the store.
    queue->onClose();
    setAppInForeground(true);
    auto next = restarted();
    // In the foreground the restarted queue processes both open entries against the fake backend,
    // whose unclaimed status and successful claim end each one as added.
    ASSERT_TRUE(waitUntil([&] {
        return stateOf(*next, "A1") == EnrollmentSetupState::added &&
               stateOf(*next, "B2") == EnrollmentSetupState::added;
    }));
    // Finished entries are not written: the stored key is gone.
    ASSERT_TRUE(waitUntil([&] { return !storedQueue(); }));
    next->onClose();
    // A third start finds nothing to load.
    EXPECT_TRUE(restarted()->setups().empty());
}

TEST_F(EnrollmentQueueTest, StoredRecordsAreCheckedOneByOne) {
    // Builds a stored entry; approved defaults to true, and passing a null Json leaves approval
    // unset.
    const auto record = [](const char* mid, const char* created, const char* expires, Json approved = true) {
        return Json{{"mid", mid},           {"name", "N"},          {"claimCode", "CLAIM12345"},
                    {"approved", approved}, {"createdAt", created}, {"expiresAt", expires}};
    };
    // Measured from the start instant: OK1 spans exactly one hour and is kept as waiting. SHORT
    // spans one second less, NOAPPROVE lacks approval and FUTURE was created one second ahead, so
    // all three are dropped. OLD's hour is already over, so it is kept as expired.
    const Json entries =
        Json::array({record("OK1", "2026-03-01T07:30:00Z", "2026-03-01T08:30:00Z"),
                     record("SHORT", "2026-03-01T07:30:00Z", "2026-03-01T08:29:59Z"),
                     record("NOAPPROVE", "2026-03-01T07:30:00Z", "2026-03-01T08:30:00Z", Json()),
                     record("FUTURE", "2026-03-01T08:00:01Z", "2026-03-01T09:00:01Z"),
                     record("OLD", "2026-03-01T06:00:00Z", "2026-03-01T07:00:00Z")});
    // The fixture's queue is closed so it cannot overwrite the record written by hand.
    queue->onClose();
    setAppInForeground(false);
    runTask(getSecureStorage().write(
        PendingEnrollmentService::kStoreKey,
        json::dumpText(
            Json{{"userId", "u1"}, {"serverUrl", json::toStd(server.baseUrl())}, {"entries", entries}})));
    auto q = restarted();
    ASSERT_EQ(q->setups().size(), 2u);
    EXPECT_EQ(stateOf(*q, "OK1"), EnrollmentSetupState::waiting);
    EXPECT_EQ(stateOf(*q, "OLD"), EnrollmentSetupState::expired);
    q->onClose();

    // Another user's queue is deleted; so is text that is no JSON, without a storage failure.
    for (const QString& text :
         {json::dumpText(
              Json{{"userId", "u2"}, {"serverUrl", json::toStd(server.baseUrl())}, {"entries", entries}}),
          QStringLiteral("{broken")}) {
        // Each text replaces the record. On restart the queue holds nothing, reports no storage
        // failure and has removed the key.
        runTask(getSecureStorage().write(PendingEnrollmentService::kStoreKey, text));
        auto other = restarted();
        EXPECT_TRUE(other->setups().empty());
        EXPECT_FALSE(other->storageFailed());
        EXPECT_FALSE(storedQueue());
        other->onClose();
    }
    setAppInForeground(true);
}

TEST_F(EnrollmentQueueTest, RetryableFailuresBackOffAndTheHourEndsTheEntry) {
    // Every RPC now answers 503, which the queue treats as retryable.
    server.script.rpcStatus = 503;
    enqueue(QStringLiteral("A1"));
    ASSERT_TRUE(waitUntil(
        [&] { return statusRequests() == 1 && stateOf(*queue, "A1") == EnrollmentSetupState::waiting; }));
    // The wait after each failure doubles from 15 seconds and is capped at 300. One second before
    // a wait ends, process() sends nothing; at the full wait it sends exactly one request.
    const int waits[] = {15, 30, 60, 120, 300, 300};
    for (size_t i = 0; i < std::size(waits); ++i) {
        SCOPED_TRACE(i);
        const size_t before = statusRequests();
        Clock::advanceMs((waits[i] - 1) * 1000LL);
        runTask(queue->process());
        EXPECT_EQ(statusRequests(), before);  // not due yet
        Clock::advanceMs(1000);
        runTask(queue->process());
        ASSERT_TRUE(waitUntil([&] { return statusRequests() == before + 1; }));
    }
    // A retry tries at once; the next failure continues from the same place.
    const size_t before = statusRequests();
    // retry asks at once without waiting. The failure that follows keeps the wait at 300 seconds,
    // so 299 seconds later process() still sends nothing.
    queue->retry();
    ASSERT_TRUE(waitUntil([&] { return statusRequests() == before + 1; }));
    ASSERT_TRUE(waitUntil([&] { return stateOf(*queue, "A1") == EnrollmentSetupState::waiting; }));
    Clock::advanceMs(299 * 1000LL);
    runTask(queue->process());
    EXPECT_EQ(statusRequests(), before + 1);

    // Past the hour (in the background too) the entry expires and is no longer stored.
    setAppInForeground(false);
    // Exactly one hour after the start reaches expiresAt, so the entry expires even in the
    // background. Only open entries are written, so the stored key goes.
    Clock::setFake(kStart.addSecs(3600));
    runTask(queue->process());
    EXPECT_EQ(stateOf(*queue, "A1"), EnrollmentSetupState::expired);
    EXPECT_FALSE(storedQueue());
    setAppInForeground(true);
}

TEST_F(EnrollmentQueueTest, WhichFailuresAreTriedAgain) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        EnrollmentSetupState end;
    };
    // HTTP 503 and 429, RPC code -32603 and code 500 sent as text keep the entry waiting. HTTP
    // 404, code 403 and a reply that is not the expected object end it as failed.
    const Case cases[] = {
        {"HTTP 503", [&] { server.script.rpcStatus = 503; }, EnrollmentSetupState::waiting},
        {"HTTP 429", [&] { server.script.rpcStatus = 429; }, EnrollmentSetupState::waiting},
        {"HTTP 404", [&] { server.script.rpcStatus = 404; }, EnrollmentSetupState::failed},
        {"code -32603",
         [&] {
             server.rpcErrors["module.enrollment_status"] = {{"code", -32603}};
         },
         EnrollmentSetupState::waiting},
        {"code 403",
         [&] {
             server.rpcErrors["module.enrollment_status"] = {{"code", 403}};
         },
         EnrollmentSetupState::failed},
        {"code as text 500",
         [&] {
             server.rpcErrors["module.enrollment_status"] = {{"code", "500"}};
         },
         EnrollmentSetupState::waiting},
        {"malformed reply", [&] { server.rawRpcAnswers["module.enrollment_status"] = "[1]"; },
         EnrollmentSetupState::failed},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The scripted failures are cleared at the start of each case, so one case's setup cannot
        // leak into the next.
        server.script.rpcStatus.reset();
        server.rpcErrors.clear();
        server.rawRpcAnswers.clear();
        c.setUp();
        // Each case uses a new mid (M0, M1, ...), so stateOf finds only that case's entry.
        const QString mid = QStringLiteral("M%1").arg(n++);
        const size_t before = server.rpcRequests().size();
        enqueue(mid);
        ASSERT_TRUE(
            waitUntil([&] { return server.rpcRequests().size() > before && stateOf(*queue, mid) == c.end; }));
        // The case's entry is cancelled before the next case starts.
        runTask(queue->cancel(mid));
    }
}

TEST_F(EnrollmentQueueTest, SignOutEmptiesTheQueueUntilTheNextSession) {
    setAppInForeground(false);
    enqueue(QStringLiteral("A1"));
    // Sign-out empties the queue and removes its stored record; enqueueing then throws StateError
    // until a new sign-in.
    runTask(account->signOut());
    EXPECT_TRUE(queue->setups().empty());
    EXPECT_FALSE(storedQueue());
    EXPECT_THROW(enqueue(QStringLiteral("A1")), StateError);
    signIn(server);  // a new session: the queue takes entries again
    enqueue(QStringLiteral("A1"));
    EXPECT_EQ(queue->setups().size(), 1u);
    setAppInForeground(true);
}

TEST_F(EnrollmentQueueTest, NothingIsQueuedWhileTheCloudIsOffLimits) {
    // The dev preferences are opened so the stored server URL can be changed under the queue.
    auto& dev = *runTask(PrefContainer::open(QStringLiteral("dev")));
    dev.write(QStringLiteral("state.server_url"), "https://other.example.com");  // moved since start-up
    // A server URL other than the queue's blocks queuing.
    EXPECT_THROW(enqueue(QStringLiteral("A1")), StateError);
    dev.write(QStringLiteral("state.server_url"), json::toStd(server.baseUrl()));
    // Offline app mode also blocks queuing.
    Registry::I().get<DemoModeService>().setAppMode(AppMode::offline);
    EXPECT_THROW(enqueue(QStringLiteral("A1")), StateError);
    Registry::I().get<DemoModeService>().setAppMode(AppMode::normal);
    EXPECT_THROW(
        runTask(queue->enqueue(QStringLiteral("CLAIM12345"), QStringLiteral("A1"), QString(), 12345)),
        StateError);  // not the current session
    // With URL, mode and session restored, the same enqueue succeeds.
    enqueue(QStringLiteral("A1"));
    EXPECT_EQ(queue->setups().size(), 1u);
}

}  // namespace
