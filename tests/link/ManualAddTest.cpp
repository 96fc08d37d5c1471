// What the hub reports for adding a module by address and re-reading its configuration, and that a
// module's own claim never moves a known entry without the user's answer.
#include "link/LinkRoadsFixture.h"
#include "link/LocalLinkState.h"
#include "models/ConfigM.h"
#include "shell/AppNotice.h"

namespace {

class ManualAddTest : public LinkRoadsFixture {};

QCoro::Task<bool> answer(bool yes, std::vector<ManualAddressMove>* asked, ManualAddressMove move) {
    asked->push_back(move);
    co_return yes;
}

TEST_F(ManualAddTest, ReportsAddedUpdatedAndNotAnswered) {
    FakeModule module(QStringLiteral("M7"));
    EXPECT_EQ(runTask(hub->addManualByIp(module.address())), ManualAddResult::added);
    EXPECT_EQ(runTask(hub->addManualByIp(module.address())), ManualAddResult::updated);
    module.script.rpcStatus = 500;
    EXPECT_EQ(runTask(hub->addManualByIp(module.address())), ManualAddResult::notAnswered);
    EXPECT_EQ(hub->devices().size(), 1);
}

TEST_F(ManualAddTest, AKnownModuleMovesOnlyWhenTheQuestionSaysYes) {
    FakeModule first(QStringLiteral("M7"));
    FakeModule second(QStringLiteral("M7"));
    ASSERT_EQ(runTask(hub->addManualByIp(first.address())), ManualAddResult::added);

    // No question to ask: the entry stays where it is.
    EXPECT_EQ(runTask(hub->addManualByIp(second.address())), ManualAddResult::declined);
    EXPECT_EQ(hub->devices().get(QStringLiteral("M7"))->ip, first.address());

    std::vector<ManualAddressMove> asked;
    EXPECT_EQ(runTask(hub->addManualByIp(second.address(),
                                         [&asked](ManualAddressMove m) { return answer(false, &asked, m); })),
              ManualAddResult::declined);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].mid, QStringLiteral("M7"));
    EXPECT_EQ(asked[0].oldIp, first.address());
    EXPECT_EQ(asked[0].newIp, second.address());
    EXPECT_EQ(hub->devices().get(QStringLiteral("M7"))->manualIp, first.address());
    EXPECT_EQ(second.rpcCount("config.get"), 2);  // one probe per attempt, nothing more

    EXPECT_EQ(runTask(hub->addManualByIp(second.address(),
                                         [&asked](ManualAddressMove m) { return answer(true, &asked, m); })),
              ManualAddResult::updated);
    EXPECT_EQ(hub->devices().get(QStringLiteral("M7"))->ip, second.address());
    // The same address again asks nothing.
    EXPECT_EQ(runTask(hub->addManualByIp(second.address(),
                                         [&asked](ManualAddressMove m) { return answer(false, &asked, m); })),
              ManualAddResult::updated);
    EXPECT_EQ(asked.size(), 2u);
}

// A module added by its address whose socket cannot be opened stays in the list, shown, and says
// why; once a socket is proved the problem is over.
TEST_F(ManualAddTest, AModuleThatCannotBeReachedSaysWhy) {
    FakeModule module(QStringLiteral("M8"));
    module.script.refuseUpgrades = true;
    ASSERT_EQ(runTask(hub->addManualByIp(module.address())), ManualAddResult::added);
    EXPECT_EQ(hub->devices().get(QStringLiteral("M8"))->show, std::optional<bool>(true));
    ASSERT_TRUE(waitUntil(
        [&] { return hub->localLinkProblemFor(QStringLiteral("M8")) == LocalLinkProblem::refused; }, 10000));
    EXPECT_FALSE(hub->isLocalConnected(QStringLiteral("M8")));

    module.script.refuseUpgrades = false;
    runTask(hub->retryLocalConnection(QStringLiteral("M8")));
    ASSERT_TRUE(waitUntil([&] { return hub->isLocalConnected(QStringLiteral("M8")); }, 10000));
    EXPECT_EQ(hub->localLinkProblemFor(QStringLiteral("M8")), LocalLinkProblem::none);
}

TEST_F(ManualAddTest, RefreshReportsWhetherAConfigurationWasStored) {
    FakeModule module(QStringLiteral("M7"));
    EXPECT_FALSE(runTask(hub->refreshConfigFor(QStringLiteral("M7"))));  // no entry
    addModule(QStringLiteral("M7"), module.address());
    ASSERT_TRUE(waitUntil([&] { return hub->isLocalConnected(QStringLiteral("M7")); }));
    module.config["nodeName"] = "Renamed";
    EXPECT_TRUE(runTask(hub->refreshConfigFor(QStringLiteral("M7"))));
    EXPECT_EQ(hub->devices().get(QStringLiteral("M7"))->config->nodeName, QStringLiteral("Renamed"));
    module.script.rpcStatus = 500;
    EXPECT_FALSE(runTask(hub->refreshConfigFor(QStringLiteral("M7"))));
}

}  // namespace
