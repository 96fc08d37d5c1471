// A nearly full disk: the database's file takes another line, but the disk has no room for a compacted
// copy of it. Every write the file takes holds: an account that signs in there, or that a start restores
// there, is still signed in at the next start, with the modules it saved. Each run is the whole program,
// started and ended as main does it, over the same data folder.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <string>

#include "ProgramRuns.h"
#include "account/AccountDataMark.h"
#include "daos/DataDao.h"
#include "db/DocumentDb.h"
#include "platform/SecureStore.h"
#include "testkit/FileBytes.h"
#include "testkit/FreshState.h"
#include "testkit/TestLog.h"

namespace {

const QString kLeft = QStringLiteral("uA");
const QString kNext = QStringLiteral("uB");

class NearlyFullDiskTest : public FreshStateTest {
protected:
    void TearDown() override {
        runs.end();
        FreshStateTest::TearDown();
    }

    // From here on, the running program's database finds no room for a compacted copy of its file.
    static void noRoomForACompaction() {
        DocumentDb::Slicing slicing;
        slicing.compactionRoom = 0;
        dynamic_cast<DocumentDb&>(Registry::I().get<IDb>()).setSlicing(slicing);
    }
    // The signed-in account saves a module's configuration, with its Wi-Fi password.
    static void saveModule(const QString& mid, int change = 0) {
        runTask(Registry::I().get<DataDao>().set(configOf(mid, change)));
    }
    static Json configOf(const QString& mid, int change = 0) {
        const std::string m = mid.toStdString();
        return Json{{"t", "config"},   {"mid", m},
                    {"type", 20},      {"nodeName", "Garden " + std::to_string(change)},
                    {"v", "4.41+124"}, {"wp", "wifi-" + m}};
    }
    static bool stored(const QString& mid) {
        return !runTask(Registry::I().get<DataDao>().queryConfigs(mid)).empty();
    }
    // The next start, with room on the disk: the account is signed in with its modules, and nothing of
    // another's is left.
    void theNextStartHas(const QString& account, const QStringList& modules, const QString& gone = {}) {
        runs.end();
        runs.start();
        ASSERT_TRUE(runs.auth().currentUser());
        EXPECT_EQ(runs.auth().currentUser()->id(), account);
        for (const QString& mid : modules) EXPECT_TRUE(stored(mid)) << mid.toStdString();
        if (!gone.isEmpty()) EXPECT_FALSE(stored(gone));
        const AccountDataMark mark = runTask(AccountDataMark::read(Registry::I().get<IDb>()));
        EXPECT_EQ(mark.owner, AccountDataMark::accountKey(account));
        EXPECT_FALSE(mark.leaving);
        EXPECT_TRUE(mark.held);
    }

    ProgramRuns runs;
};

// One account signs out there (its scrub needs the compaction, so it tells that the disk kept data),
// and another signs in over it and saves a module.
TEST_F(NearlyFullDiskTest, AnAccountThatSignsInAfterAnotherLeftStaysSignedIn) {
    runs.start();
    runs.signInAs(kLeft);
    noRoomForACompaction();
    // Saved again and again: each save leaves a line of the file obsolete, and a compaction due.
    for (int change = 0; change < 8; ++change) saveModule(QStringLiteral("MA"), change);
    EXPECT_TRUE(logged(QStringLiteral("[DocumentDb] the compaction failed")));
    EXPECT_EQ(runTask(runs.auth().signOut()), SignOutEnd::leftovers);

    runs.signInAs(kNext);
    ASSERT_TRUE(runs.auth().currentUser());
    EXPECT_TRUE(QFileInfo::exists(AccountDataMark::sessionFilePath()));
    saveModule(QStringLiteral("MB"));
    theNextStartHas(kNext, {QStringLiteral("MB")}, QStringLiteral("MA"));
}

// The first start after an update from the previous build, on such a disk: that build's files hold the
// account's user in the secure store, a mark without a session file (that build made none), and module
// records that keep their secrets (its last run had no store key). The start moves the secrets and
// restores the account, which saves another module.
TEST_F(NearlyFullDiskTest, AnAccountThatTheFirstStartAfterAnUpdateRestoresStaysSignedIn) {
    UserModel user;
    user.uid = kNext;
    user.token = QStringLiteral("tok-uB");
    user.displayName = QStringLiteral("Ann");
    runTask(getSecureStorage().write(QStringLiteral("user"), user.toJson()));
    QStringList modules;
    ASSERT_TRUE(runs.hideTheStoreKey());
    {
        DocumentDb db(DocumentDb::generatePath());
        runTask(db.init());
        DataDao data(db);
        for (int i = 0; i < 10; ++i) {
            modules << QStringLiteral("M%1").arg(i);
            runTask(data.set(configOf(modules.back())));
        }
        // The mark as that build wrote it.
        runTask(db.setData(QStringLiteral("account_data"),
                           Json{{"owner", json::toStd(AccountDataMark::accountKey(kNext))},
                                {"leaving", false},
                                {"scrub", false},
                                {"signedOut", false}},
                           QStringLiteral("mark")));
    }
    ASSERT_TRUE(fileBytes(DocumentDb::generatePath()).contains("wifi-M9"));
    ASSERT_TRUE(runs.giveTheStoreKeyBack());

    runs.start([](const QString& stage) {
        if (stage == QLatin1String("app-preferences")) noRoomForACompaction();
    });
    EXPECT_TRUE(logged(QStringLiteral("[DocumentDb] the compaction failed")));
    // The secrets moved though their compaction failed: the log says so.
    EXPECT_FALSE(logged(QStringLiteral("Module secrets could not be moved")));
    ASSERT_TRUE(runs.auth().currentUser());
    EXPECT_EQ(runs.auth().currentUser()->id(), kNext);
    EXPECT_TRUE(QFileInfo::exists(AccountDataMark::sessionFilePath()));
    saveModule(QStringLiteral("MB"));
    modules << QStringLiteral("MB");
    theNextStartHas(kNext, modules);
    EXPECT_FALSE(fileBytes(DocumentDb::generatePath()).contains("wifi-M"));
    EXPECT_EQ(runTask(getSecureStorage().moduleSecrets(QStringLiteral("M9"))).value(QStringLiteral("/wp")),
              QStringLiteral("\"wifi-M9\""));
}

}  // namespace
