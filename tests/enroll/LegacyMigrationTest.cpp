// A legacy module's cloud upgrade and a claim, end to end: the page's operations read the module over
// its proved local socket and endpoint, the controller asks the fake backend and the queue claims.
#include "account/RPC_Remote_Service.h"
#include "enroll/AccountSetupController.h"
#include "enroll/PendingEnrollmentService.h"
#include "link/LinkRoadsFixture.h"

namespace {

// Fixed signature text that the fake module returns from auth.sign; the first test expects it
// unchanged as the "signature" of the completion request.
const std::string kSig = std::string(43, 'A') + std::string(42, 'z') + "+==";
// Challenge id of 64 'c' characters, sent by the fake backend both as its own reply field and
// inside the message it asks the module to sign.
const std::string kChallengeId(64, 'c');

class LegacyMigrationTest : public LinkRoadsFixture {
protected:
    // Signs in, builds the enrollment services and initialises the queue, then scripts the fake
    // module and backend; it waits until the hub holds a local connection to A1, so each test
    // starts with a proved local road for that id.
    void SetUp() override {
        LinkRoadsFixture::SetUp();
        signIn(server);
        registerEnroll(Registry::I());
        runTask(Registry::I().get<PendingEnrollmentService>().init());
        module.script.handlers["auth.pbkey_get"] = [](const Json&) {
            return Json{{"pbkey", "KEY=="}, {"claim", "0123456789"}};
        };
        module.script.handlers["lconfig.get"] = [](const Json&) { return Json{{"tokenm", "legacy-tok"}}; };
        // Keeps the text the module was asked to sign, so the test can check that it is the
        // backend's challenge message and not a rebuilt one.
        module.script.handlers["auth.sign"] = [this](const Json& r) {
            signed_ = r["params"]["msg"];
            return Json{{"sig", kSig}};
        };
        // Answers with the fixture's status field, which starts as migration_required and turns to
        // owned_by_you once the completion handler has run, so a status read after the upgrade
        // sees the module owned.
        server.rpcHandlers["module.account_setup_status"] = [this](const Json&) {
            return Json{{"status", status}};
        };
        server.rpcHandlers["module.legacy_migration_begin"] = [](const Json& r) {
            // The message to sign echoes the request's mid and publicKey with the fixed challenge
            // id, and is sent as a dumped JSON string rather than an object.
            const Json message{{"purpose", RPC_Remote_Service::kMigrationPurpose},
                               {"mid", r["params"]["mid"]},
                               {"publicKey", r["params"]["publicKey"]},
                               {"challengeId", kChallengeId}};
            return Json{{"challengeId", kChallengeId}, {"message", message.dump()}};
        };
        server.rpcHandlers["module.legacy_migration_complete"] = [this](const Json& r) {
            status = "owned_by_you";
            return Json{{"mid", r["params"]["mid"]}, {"status", "completed"}};
        };
        server.rpcHandlers["module.enrollment_status"] = [](const Json&) {
            return Json{{"status", "unclaimed"}};
        };
        server.rpcHandlers["module.claim"] = [this](const Json& r) {
            ++claims;
            return Json{{"mid", r["params"]["mid"]}};
        };
        addModule("A1", module.address());
        ASSERT_TRUE(waitUntil([&] { return hub->isLocalConnected("A1"); }));
    }
    // Finds the first recorded backend request whose "method" matches, or nullptr when none was
    // made; a request without a method field compares as an empty string.
    const Json* rpcNamed(const std::string& method) const {
        for (const auto& r : server.rpcRequests())
            if (r.value("method", std::string()) == method) return &r;
        return nullptr;
    }

    FakeModule module{QStringLiteral("A1")};
    FakeBackend server;
    std::string status = "migration_required";
    Json signed_;
    int claims = 0;
};

TEST_F(LegacyMigrationTest, ALegacyModuleIsUpgradedAndThenOwned) {
    AccountSetupController controller(
        std::make_unique<ModuleAccountSetupOps>(QStringLiteral("A1"), QStringLiteral("Pump")));
    runTask(controller.check());
    // check() runs the whole path here: the module reads, begin, the module's signature, complete
    // and a fresh status read; on failure the [AccountSetup] log lines are printed to show where
    // it stopped.
    EXPECT_EQ(controller.state(), AccountSetupViewState::owned)
        << loggedContaining("[AccountSetup]").join("\n").toStdString();
    const Json* begin = rpcNamed("module.legacy_migration_begin");
    ASSERT_TRUE(begin);
    // The begin request carries the public key and claim code from auth.pbkey_get and the token
    // from lconfig.get, all read over the module's local endpoint.
    EXPECT_EQ((*begin)["params"], (Json{{"mid", "A1"},
                                        {"publicKey", "KEY=="},
                                        {"claimCode", "0123456789"},
                                        {"legacyToken", "legacy-tok"}}));
    ASSERT_TRUE(signed_.is_string());  // the module signed the challenge text as the cloud sent it
    EXPECT_EQ(json::parse(QString::fromStdString(signed_.get<std::string>()))["challengeId"],
              Json(kChallengeId));
    const Json* complete = rpcNamed("module.legacy_migration_complete");
    ASSERT_TRUE(complete);
    EXPECT_EQ((*complete)["params"],
              (Json{{"mid", "A1"}, {"challengeId", kChallengeId}, {"signature", kSig}}));
    // No claim code, token or signature in the log.
    EXPECT_TRUE(loggedContaining(QStringLiteral("0123456789")).isEmpty());
    EXPECT_TRUE(loggedContaining(QStringLiteral("legacy-tok")).isEmpty());
}

TEST_F(LegacyMigrationTest, AnUnclaimedModuleIsAddedThroughTheQueue) {
    // With the cloud reporting unclaimed, check() stops at the unclaimed view instead of starting
    // an upgrade.
    status = "unclaimed";
    AccountSetupController controller(
        std::make_unique<ModuleAccountSetupOps>(QStringLiteral("A1"), QStringLiteral("Pump")));
    runTask(controller.check());
    ASSERT_EQ(controller.state(), AccountSetupViewState::unclaimed);
    runTask(controller.addToAccount());
    // The controller shows pending once the module is handed to the queue; the queue's claim runs
    // in the background, so the test waits for it.
    EXPECT_EQ(controller.state(), AccountSetupViewState::pending);
    auto& queue = Registry::I().get<PendingEnrollmentService>();
    ASSERT_TRUE(waitUntil([&] { return claims == 1; }));
    ASSERT_TRUE(waitUntil(
        [&] { return !queue.setups().empty() && queue.setups()[0].state == EnrollmentSetupState::added; }));
    EXPECT_EQ(queue.setups()[0].name, QStringLiteral("Pump"));
    // The queue's added state is what turns the controller's view into owned.
    controller.showEnrollment(queue.setups()[0].state);
    EXPECT_EQ(controller.state(), AccountSetupViewState::owned);
}

TEST_F(LegacyMigrationTest, WithoutAProvedLocalRoadTheModuleIsNotAsked) {
    AccountSetupController controller(
        std::make_unique<ModuleAccountSetupOps>(QStringLiteral("B9"), QString()));
    runTask(controller.check());
    // The controller stops before asking the backend for the setup status when the module cannot
    // be read locally.
    EXPECT_EQ(controller.state(), AccountSetupViewState::localRequired);
    EXPECT_EQ(rpcNamed("module.account_setup_status"), nullptr);
}

}  // namespace
