#include <gtest/gtest.h>

#include "api/SessionBound.h"
#include "commands/LocalSettingsCopy.h"
#include "commands/ModuleWriteQueue.h"
#include "registry/Registry.h"
#include "testkit/GlobalState.h"

namespace {

LConfigM settings(const Json& map) { return LConfigM::fromMap(map); }

// What the module holds before any own write, as a read answers it: the secrets masked.
Json readAtStart() {
    return Json{{"ssid", "Home"},
                {"password", "********"},
                {"isAp", 0},
                {"token", "********"},
                {"msi", 3},
                {"msb", 9600},
                {"mqp", ""},
                {"wp", "********"},
                {"susers", Json::array({Json{{"ph", "111"}}})}};
}

class LocalSettingsCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGlobalState();
        Registry::I().add(std::make_unique<ModuleWriteQueue>());
    }
    void TearDown() override { resetGlobalState(); }

    const QString mid = QStringLiteral("M1");
};

// Two copies the module holds alike have one form: what a read answers for a secret (masked, empty,
// or the secret itself) counts as the same; any other key that differs makes another form.
TEST_F(LocalSettingsCopyTest, TheFormLeavesOutWhatAReadMasks) {
    Json sent = readAtStart();
    sent["password"] = "newpass12";
    sent["token"] = "tok-real";
    sent["mqp"] = "mqtt-pass";
    sent["wp"] = "web";
    sent["tokenm"] = "mqtt-token";
    EXPECT_EQ(localcopy::form(settings(sent)), localcopy::form(settings(readAtStart())));

    const struct {
        const char* key;
        Json value;
    } others[] = {{"ssid", "Office"}, {"isAp", 1}, {"msi", 4}, {"susers", Json::array()}, {"rc", 2}};
    for (const auto& c : others) {
        Json changed = readAtStart();
        changed[c.key] = c.value;
        EXPECT_NE(localcopy::form(settings(changed)), localcopy::form(settings(readAtStart()))) << c.key;
    }
}

// After a good write the module may still read as before it (it applies its settings when it
// restarts): the next write then builds from what the write sent, the real password included. Once
// the module reads as the write left it, its own answer goes back, its secrets as it keeps them; a
// change made elsewhere wins over both.
TEST_F(LocalSettingsCopyTest, TheNextWriteBuildsFromTheLastSentCopyWhileReadsLagBehindIt) {
    const SessionBound session;
    const ModuleWriteQueue::Copy from = localcopy::newest(mid, settings(readAtStart()));
    EXPECT_EQ(from.copy, settings(readAtStart()).toMap());
    LConfigM network;
    network.ssid = QStringLiteral("Office");
    network.password = QStringLiteral("newpass12");
    network.isAp = 0;
    localcopy::wrote(mid, from, network, session);

    const LConfigM lagging = localcopy::settingsOf(localcopy::newest(mid, settings(readAtStart())));
    EXPECT_EQ(lagging.ssid, QStringLiteral("Office"));
    EXPECT_EQ(lagging.password, QStringLiteral("newpass12"));
    EXPECT_EQ(lagging.msi, 3);
    ASSERT_TRUE(lagging.susers);
    EXPECT_EQ(lagging.susers->size(), 1u);

    Json caughtUp = readAtStart();
    caughtUp["ssid"] = "Office";
    const LConfigM applied = localcopy::settingsOf(localcopy::newest(mid, settings(caughtUp)));
    EXPECT_EQ(applied.ssid, QStringLiteral("Office"));
    EXPECT_EQ(applied.password, QStringLiteral("********"));

    Json elsewhere = caughtUp;
    elsewhere["msi"] = 9;
    EXPECT_EQ(localcopy::settingsOf(localcopy::newest(mid, settings(elsewhere))).msi, 9);
    // The chain is gone: a read as before the own write is the module's word again.
    EXPECT_EQ(localcopy::settingsOf(localcopy::newest(mid, settings(readAtStart()))).ssid,
              QStringLiteral("Home"));
}

// A write of some keys replaces those keys only; a list it carries replaces the list, an empty one
// too (the last SIM user removed).
TEST_F(LocalSettingsCopyTest, AWriteReplacesTheKeysItCarries) {
    LConfigM written;
    written.msi = 7;
    written.susers = std::make_shared<std::vector<SimUserM>>();
    const LConfigM after = localcopy::over(settings(readAtStart()), written);
    EXPECT_EQ(after.msi, 7);
    EXPECT_EQ(after.msb, 9600);
    EXPECT_EQ(after.ssid, QStringLiteral("Home"));
    ASSERT_TRUE(after.susers);
    EXPECT_TRUE(after.susers->empty());
}

// A write that read nothing first (the cloud switch, the command path's save) joins the chain only
// where one exists; without one the next read tells what the module holds.
TEST_F(LocalSettingsCopyTest, AWriteThatReadNothingExtendsOnlyAnExistingChain) {
    const SessionBound session;
    LConfigM cloud;
    cloud.rc = RemoteConnection::enabled;
    localcopy::wroteKeys(mid, cloud, session);
    EXPECT_FALSE(Registry::I().get<ModuleWriteQueue>().last(mid, ModuleWriteQueue::Kind::localSettings));

    LConfigM modbus;
    modbus.msi = 5;
    localcopy::wrote(mid, localcopy::newest(mid, settings(readAtStart())), modbus, session);
    localcopy::wroteKeys(mid, cloud, session);
    const LConfigM lagging = localcopy::settingsOf(localcopy::newest(mid, settings(readAtStart())));
    EXPECT_EQ(lagging.msi, 5);
    EXPECT_EQ(lagging.rc, RemoteConnection::enabled);
}

// A draft of one part of the settings (one direct rule) sees only own writes when a copy on the chain
// holds the part as it started and the newest copy is the chain's end.
TEST_F(LocalSettingsCopyTest, ADraftOfAPartAsksWhetherTheChainHoldsItsStart) {
    const SessionBound session;
    const ModuleWriteQueue::Copy from = localcopy::newest(mid, settings(readAtStart()));
    LConfigM sent;
    sent.ssid = QStringLiteral("Office");
    localcopy::wrote(mid, from, sent, session);
    const QString end = localcopy::newest(mid, settings(readAtStart())).form;
    const auto ssidWas = [](const char* ssid) {
        return [ssid](const LConfigM& s) { return s.ssid == QLatin1String(ssid); };
    };
    EXPECT_TRUE(localcopy::onlyOwnWrites(mid, ssidWas("Home"), end));
    EXPECT_TRUE(localcopy::onlyOwnWrites(mid, from.form, end));
    EXPECT_FALSE(localcopy::onlyOwnWrites(mid, ssidWas("Cafe"), end));
    EXPECT_FALSE(localcopy::onlyOwnWrites(mid, ssidWas("Home"), from.form));
}

}  // namespace
