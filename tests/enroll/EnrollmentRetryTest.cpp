// The enrollment queue as start-up wires it: a claim that could not reach the cloud waits for its
// back-off, and the hub's backend socket turning connected tries it again at once. Also the
// queue's answers to the cloud's enrollment states and its checks of what is queued.
#include "enroll/PendingEnrollmentService.h"
#include "link/LinkRoadsFixture.h"
#include "shell/AppLifecycle.h"
#include "utils/Errors.h"

namespace {

class EnrollmentRetryTest : public LinkRoadsFixture {
protected:
    void SetUp() override {
        LinkRoadsFixture::SetUp();
        // As at start-up, the backend address is known before the account services are built (the
        // queue works only while it stays the same).
        runTask(PrefContainer::open(QStringLiteral("dev")))
            ->write(QStringLiteral("state.server_url"), json::toStd(server.baseUrl()));
        registerAccount(Registry::I());
        registerEnroll(Registry::I());
        account = &Registry::I().get<Auth>();
        queue = &Registry::I().get<PendingEnrollmentService>();
        server.rpcHandlers["module.enrollment_status"] = [this](const Json& request) {
            asked.push_back(request["params"]);
            return Json{{"status", status}};
        };
        server.rpcHandlers["module.claim"] = [this](const Json& request) {
            claimed.push_back(request["params"]);
            return Json{{"mid", request["params"]["mid"]}};
        };
        server.rpcHandlers["module.list_for_user"] = [](const Json&) { return Json::array(); };
        signIn(server);
    }

    std::optional<EnrollmentSetupState> stateOf(const QString& mid) const {
        for (const auto& s : queue->setups())
            if (s.mid == mid) return s.state;
        return std::nullopt;
    }

    FakeBackend server;
    PendingEnrollmentService* queue = nullptr;
    std::string status = "unclaimed";
    std::vector<Json> asked;
    std::vector<Json> claimed;
};

TEST_F(EnrollmentRetryTest, TheBackendSocketTurningConnectedRetriesAWaitingClaim) {
    server.script.rpcStatus = 503;  // the cloud is not reachable yet
    runTask(queue->enqueue(QStringLiteral("CLAIM12345"), QStringLiteral("tavik-a1"), QStringLiteral("Pump"),
                           account->sessionId()));
    ASSERT_TRUE(waitUntil([&] { return server.rpcRequests().size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return stateOf("A1") == EnrollmentSetupState::waiting; }));
    EXPECT_EQ(server.rpcRequests()[0]["params"], (Json{{"mid", "A1"}, {"claimCode", "CLAIM12345"}}));

    // Its next try is 15 s away; the backend socket coming up tries it now.
    server.script.rpcStatus.reset();
    runTask(backend->ensureBackendConnected());
    ASSERT_TRUE(waitUntil([&] { return stateOf("A1") == EnrollmentSetupState::added; }, 5000));
    EXPECT_EQ(asked.size(), 1u);
    ASSERT_EQ(claimed.size(), 1u);
    EXPECT_EQ(claimed[0], (Json{{"mid", "A1"}, {"claimCode", "CLAIM12345"}}));
    EXPECT_TRUE(hub->isBackendConnected());
    // The road's own request on connecting has its answer before the test ends.
    ASSERT_TRUE(waitUntil([&] { return backend->policy().accountModulesKnown(); }));
}

TEST_F(EnrollmentRetryTest, EachEnrollmentStateOfTheCloudEndsTheEntry) {
    struct Case {
        std::string status;
        EnrollmentSetupState state;
        size_t claims;
    };
    const Case cases[] = {{"unclaimed", EnrollmentSetupState::added, 1},
                          {"owned_by_you", EnrollmentSetupState::added, 0},
                          {"shared_with_you", EnrollmentSetupState::shared, 0},
                          {"owned_by_another", EnrollmentSetupState::otherOwner, 0},
                          {"not_registered", EnrollmentSetupState::notRegistered, 0},
                          {"something new", EnrollmentSetupState::failed, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        status = c.status;
        claimed.clear();
        runTask(queue->enqueue(QStringLiteral("CLAIM12345"), QStringLiteral("B2"), QString(),
                               account->sessionId()));
        ASSERT_TRUE(waitUntil([&] { return stateOf("B2") == c.state; }));
        EXPECT_EQ(claimed.size(), c.claims);
        EXPECT_EQ(queue->setups().back().name, QStringLiteral("B2"));  // the id stands for a missing name
    }
}

TEST_F(EnrollmentRetryTest, WhatIsQueuedIsChecked) {
    struct Case {
        const char* claim;
        const char* mid;
        const char* error;
    };
    const Case cases[] = {{"CLAIM1234", "A1", "Invalid enrollment"},
                          {"CLAIM123456", "A1", "Invalid enrollment"},
                          {"CLAIM12345", " tavik- ", "Invalid enrollment"}};
    for (const auto& c : cases) {
        try {
            runTask(queue->enqueue(QString::fromLatin1(c.claim), QString::fromLatin1(c.mid), QString(),
                                   account->sessionId()));
            ADD_FAILURE() << c.claim << " was queued";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
    // In the background nothing is asked of the cloud: the entries stay open.
    setAppInForeground(false);
    for (int i = 0; i < PendingEnrollmentService::kMaxOpenEntries; ++i)
        runTask(queue->enqueue(QStringLiteral("CLAIM12345"), QStringLiteral("M%1").arg(i), QString(),
                               account->sessionId()));
    EXPECT_THROW(runTask(queue->enqueue(QStringLiteral("CLAIM12345"), QStringLiteral("M10"), QString(),
                                        account->sessionId())),
                 StateError);
    // Queuing one of the ten again replaces its entry.
    runTask(queue->enqueue(QStringLiteral("CLAIM54321"), QStringLiteral("M3"), QStringLiteral("Gate"),
                           account->sessionId()));
    ASSERT_EQ(queue->setups().size(), 10u);
    EXPECT_EQ(queue->setups()[3].mid, QStringLiteral("M3"));  // in its place
    EXPECT_EQ(queue->setups()[3].name, QStringLiteral("Gate"));

    EXPECT_TRUE(server.rpcRequests().empty());

    account->setCurrentUser(std::nullopt);
    EXPECT_TRUE(queue->setups().empty());  // another session: the queue is emptied
    EXPECT_THROW(runTask(queue->enqueue(QStringLiteral("CLAIM12345"), QStringLiteral("A1"), QString(),
                                        account->sessionId())),
                 StateError);
    setAppInForeground(true);
}

TEST(EnrollmentBackoff, GrowsToFiveMinutes) {
    using std::chrono::seconds;
    const std::vector<seconds> expected{seconds(15),  seconds(30),  seconds(60),
                                        seconds(120), seconds(300), seconds(300)};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(PendingEnrollmentService::backoffAfter(static_cast<int>(i) + 1), expected[i]) << i;
}

}  // namespace
