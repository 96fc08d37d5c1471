// The module secrets that the secure store's file keeps for an account leave it with the account, on
// runs that cannot rewrite the file. Each run is the whole program, started and ended as main does it.
#include <gtest/gtest.h>

#include "ProgramRuns.h"
#include "account/AccountDataMark.h"
#include "daos/DataDao.h"
#include "db/DocumentDb.h"
#include "platform/Paths.h"
#include "testkit/FreshState.h"
#include "utils/UserError.h"

namespace {

const QString kAccount = QStringLiteral("uA");

class StoreSecretsOnLeavingTest : public FreshStateTest {
protected:
    void TearDown() override {
        runs.end();
        FreshStateTest::TearDown();
    }
    // The names of the module secrets the store's file holds, as a run that reads it finds them.
    static QStringList keptModuleSecrets() {
        QStringList out;
        const QMap<QString, QString> kept = runTask(getSecureStorage().readAll());
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            if (it.key().startsWith(QLatin1String("module_secrets:"))) out << it.key();
        return out;
    }

    ProgramRuns runs;
};

// A sign-out on a disk with room for the database but none for a rewrite of the store's file: the
// file keeps the account's module secrets, so the clear is not done. The mark keeps it to do, no other
// account signs in over it meanwhile, and the next start with room leaves none of them in the file.
TEST_F(StoreSecretsOnLeavingTest, ADiskWithoutRoomForTheStore) {
    runs.start();
    runs.signInAs(kAccount);
    auto& data = Registry::I().get<DataDao>();
    runTask(data.set(Json{{"mid", "M1"}, {"t", "config"}, {"wp", "wifi-pw-1"}, {"mqp", "mqtt-pw-1"}}));
    runTask(data.set(Json{{"mid", "M2"}, {"t", "config"}, {"tokenm", "tok-m-2"}}));
    ASSERT_EQ(keptModuleSecrets().size(), 2);

    Paths::setRoomForTests(0);  // the database still has room
    EXPECT_EQ(runTask(runs.auth().signOut()), SignOutEnd::leftovers);
    EXPECT_FALSE(runs.auth().currentUser());
    EXPECT_TRUE(runTask(data.queryConfigs()).empty());
    EXPECT_TRUE(runTask(AccountDataMark::read(Registry::I().get<IDb>())).leaving);
    EXPECT_THROW(runs.signInAs(QStringLiteral("uB")), UserError);
    EXPECT_FALSE(runs.auth().currentUser());
    runs.end();

    Paths::setRoomForTests(-1);
    runs.start();
    EXPECT_FALSE(runs.auth().currentUser());
    EXPECT_EQ(keptModuleSecrets(), QStringList());
    EXPECT_FALSE(runTask(getSecureStorage().read(QStringLiteral("user"))));
    EXPECT_TRUE(runTask(AccountDataMark::read(Registry::I().get<IDb>())).empty());
}

// A run without the store's key signs the account out: the file it cannot open keeps the secrets an
// earlier run with the key split out of the account's records. The next start with the key forgets
// them, and keeps what was not a module's secret.
TEST_F(StoreSecretsOnLeavingTest, ARunWithoutTheStoresKey) {
    runs.start();
    runs.signInAs(kAccount);
    runTask(Registry::I().get<DataDao>().set(
        Json{{"mid", "M1"}, {"t", "config"}, {"wp", "wifi-pw-1"}, {"mqp", "mqtt-pw-1"}}));
    runTask(getSecureStorage().write(QStringLiteral("localAuthPassword.mid.M1"), QStringLiteral("local-pw")));
    ASSERT_EQ(keptModuleSecrets(), QStringList{QStringLiteral("module_secrets:M1")});
    runs.end();

    ASSERT_TRUE(runs.hideTheStoreKey());
    runs.start();
    runs.signInAs(kAccount);
    EXPECT_EQ(runTask(runs.auth().signOut()), SignOutEnd::erased);
    runs.end();

    ASSERT_TRUE(runs.giveTheStoreKeyBack());
    runs.start();
    EXPECT_FALSE(runs.auth().currentUser());
    EXPECT_EQ(keptModuleSecrets(), QStringList());
    EXPECT_EQ(runTask(getSecureStorage().read(QStringLiteral("localAuthPassword.mid.M1"))),
              QStringLiteral("local-pw"));
    EXPECT_TRUE(runTask(AccountDataMark::read(Registry::I().get<IDb>())).empty());
}

}  // namespace
