// A start that cannot read who was signed in (the secure store without its key) finds the module data an
// account left: whoever signs in next sees none of it unless it is that account's own, and a start
// that restores an account finds none of another's. Each run is the whole program, started and ended
// as main does it, over the same data folder.
#include <gtest/gtest.h>

#include <ostream>

#include "ProgramRuns.h"
#include "daos/DataDao.h"
#include "db/DocumentDb.h"
#include "home/ModuleListModel.h"
#include "link/WsHub.h"
#include "testkit/FileBytes.h"
#include "testkit/FreshState.h"

namespace {

const QString kFirst = QStringLiteral("uA");
const QString kNext = QStringLiteral("uB");

class OtherAccountsDataTest : public FreshStateTest {
protected:
    void TearDown() override {
        runs.end();
        FreshStateTest::TearDown();
    }

    // The signed-in account's module: its configuration (with its Wi-Fi password), its state and its
    // entry in the hub's device list.
    static void storeModule(const QString& mid) {
        auto& r = Registry::I();
        const std::string m = mid.toStdString();
        runTask(r.get<DataDao>().set(Json{{"t", "config"},
                                          {"mid", m},
                                          {"type", 20},
                                          {"nodeName", "Garden"},
                                          {"v", "4.41+124"},
                                          {"wp", "pw-" + m}}));
        runTask(r.get<IDb>().setData(QStringLiteral("states"), Json{{"mid", m}, {"douts", 0}}, mid));
        auto& hub = r.get<WsHub>();
        runTask(hub.hideDevice(mid, nullptr, std::nullopt));
        runTask(hub.setShowAndReconcile(mid, true));
    }
    // What the signed-in account is shown of a module, and what is kept of it.
    static bool shown(const QString& mid) {
        auto& list = Registry::I().get<ModuleListModel>();
        runTask(list.rebuild());
        return list.findByMid(mid) != nullptr;
    }
    static bool kept(const QString& mid) {
        if (!runTask(Registry::I().get<DataDao>().queryConfigs(mid)).empty()) return true;
        const auto stored =
            runTask(PrefContainer::open(QStringLiteral("ws_hub")))->read(QStringLiteral("ws_devices_v1"));
        if (stored && stored->is_array())
            for (const Json& entry : *stored)
                if (entry.value("mid", std::string()) == mid.toStdString()) return true;
        return false;
    }

    ProgramRuns runs;
};

struct NextSignIn {
    const char* name;
    bool earlierVersion;  // the module data was written by a version that kept no account data mark
    bool sameAccount;     // the account that left the data signs in again
};

void PrintTo(const NextSignIn& c, std::ostream* os) { *os << c.name; }

class NextSignInTest : public OtherAccountsDataTest, public ::testing::WithParamInterface<NextSignIn> {};

TEST_P(NextSignInTest, SeesOnlyItsOwnModules) {
    const NextSignIn& c = GetParam();
    runs.start();
    runs.signInAs(kFirst);
    storeModule(QStringLiteral("M1"));
    ASSERT_TRUE(shown(QStringLiteral("M1")));
    runs.end();
    if (c.earlierVersion) {
        DocumentDb db(DocumentDb::generatePath());
        runTask(db.init());
        runTask(db.deleteDocs(QStringLiteral("account_data")));
    }

    // A start without the store's key: nobody is signed in, the first account's data is in the files.
    ASSERT_TRUE(runs.hideTheStoreKey());
    runs.start();
    ASSERT_FALSE(runs.auth().currentUser());
    runs.signInAs(c.sameAccount ? kFirst : kNext);
    ASSERT_TRUE(runs.auth().currentUser());

    const bool own = c.sameAccount && !c.earlierVersion;
    EXPECT_EQ(shown(QStringLiteral("M1")), own);
    EXPECT_EQ(kept(QStringLiteral("M1")), own);
    if (!own) {
        EXPECT_TRUE(runTask(Registry::I().get<IDb>().query(QStringLiteral("states"))).empty());
        runs.end();
        EXPECT_FALSE(fileBytes(DocumentDb::generatePath()).contains("pw-M1"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    KeylessStarts, NextSignInTest,
    ::testing::Values(NextSignIn{"AnotherAccount", false, false},
                      NextSignIn{"AnotherAccountOverAnEarlierVersionsData", true, false},
                      NextSignIn{"TheSameAccount", false, true},
                      // Nothing tells whose the unmarked data is: it is nobody's to show.
                      NextSignIn{"TheSameAccountOverAnEarlierVersionsData", true, true}),
    [](const ::testing::TestParamInfo<NextSignIn>& info) { return std::string(info.param.name); });

// The store's file still holds the first account as signed in while a run without its key served
// another one; the next start with the key restores the first account, and finds none of the other's
// data.
TEST_F(OtherAccountsDataTest, ARestoredAccountFindsNoneOfAnothersData) {
    runs.start();
    runs.signInAs(kFirst);
    storeModule(QStringLiteral("M1"));
    runs.end();
    ASSERT_TRUE(runs.hideTheStoreKey());
    runs.start();
    runs.signInAs(kNext);
    storeModule(QStringLiteral("M2"));
    ASSERT_TRUE(shown(QStringLiteral("M2")));
    runs.end();

    ASSERT_TRUE(runs.giveTheStoreKeyBack());
    runs.start();
    ASSERT_TRUE(runs.auth().currentUser());
    EXPECT_EQ(runs.auth().currentUser()->id(), kFirst);
    EXPECT_FALSE(shown(QStringLiteral("M2")));
    EXPECT_FALSE(kept(QStringLiteral("M2")));
}

}  // namespace
