// A run that cannot read the secure store's key keeps its module records' secrets in the database
// file. The next start that has the key moves them into the store in one write of its file, however
// many records there are, so that the start ends in its bounds; the records lose them, and the file
// keeps none of their bytes.
#include <gtest/gtest.h>

#include <QMap>
#include <string>
#include <vector>

#include "ProgramRuns.h"
#include "QuitAtTheWorker.h"
#include "daos/DataDao.h"
#include "db/DocumentDb.h"
#include "db/RecordSecrets.h"
#include "platform/SecureStore.h"
#include "registry/Registry.h"
#include "testkit/FileBytes.h"
#include "testkit/FreshState.h"
#include "testkit/SecureStoreWrites.h"
#include "testkit/TestClock.h"
#include "testkit/TestLog.h"
#include "utils/Json.h"

namespace {

constexpr int kModules = 5000;

class KeylessRunStartTest : public FreshStateTest {
protected:
    void TearDown() override {
        runs.end();
        FreshStateTest::TearDown();
    }

    // A run without the secure store's key, whose account stores `modules` modules: their records keep
    // their secrets. The store's file, which that run cannot open, holds a local password.
    void keylessRunStores(int modules) {
        runTask(
            getSecureStorage().write(QStringLiteral("localAuthPassword.mid.X0"), QStringLiteral("local-pw")));
        ASSERT_TRUE(runs.hideTheStoreKey());
        runs.start();
        runs.signInAs(QStringLiteral("uA"));
        ASSERT_TRUE(getSecureStorage().memoryOnly());
        auto& data = Registry::I().get<DataDao>();
        std::vector<QCoro::Task<QString>> writes;  // written together
        for (int i = 0; i < modules; ++i) {
            const std::string n = std::to_string(i);
            writes.push_back(data.set(Json{
                {"mid", "X" + n}, {"t", "config"}, {"wp", "kept-wifi-" + n}, {"mqp", "kept-mqtt-" + n}}));
        }
        for (QCoro::Task<QString>& writing : writes) runTask(std::move(writing));
        ASSERT_TRUE(
            fileBytes(DocumentDb::generatePath()).contains("kept-wifi-" + QByteArray::number(modules - 1)));
        runs.end();
    }

    // What a start with the key leaves once the move is done: every record without its secrets, the
    // database's file without their bytes, and the store with every module's, and what it held before.
    void everySecretIsMoved(int modules) {
        int records = 0;
        runTask(Registry::I().get<DataDao>().visit([&](const QString&, const Json& record, uint64_t) {
            ++records;
            EXPECT_FALSE(recordsecrets::holdsSecrets(record)) << record.dump();
        }));
        EXPECT_EQ(records, modules);
        const QByteArray bytes = fileBytes(DocumentDb::generatePath());
        EXPECT_FALSE(bytes.contains("kept-wifi-"));
        EXPECT_FALSE(bytes.contains("kept-mqtt-"));
        runs.end();
        const QMap<QString, QString> kept = runTask(getSecureStorage().readAll());
        int kinds = 0;
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            kinds += it.key().startsWith(QLatin1String("module_secrets:"));
        EXPECT_EQ(kinds, modules);
        const QString last = QStringLiteral("X%1").arg(modules - 1);
        const QMap<QString, QString> secrets = runTask(getSecureStorage().moduleSecrets(last));
        EXPECT_EQ(secrets.value(QStringLiteral("/wp")), QStringLiteral("\"kept-wifi-%1\"").arg(modules - 1));
        EXPECT_EQ(secrets.value(QStringLiteral("/mqp")), QStringLiteral("\"kept-mqtt-%1\"").arg(modules - 1));
        EXPECT_EQ(kept.value(QStringLiteral("localAuthPassword.mid.X0")), QStringLiteral("local-pw"));
    }

    ProgramRuns runs;
};

TEST_F(KeylessRunStartTest, TheNextStartMovesEveryRecordsSecretsInOneStoreWrite) {
    keylessRunStores(kModules);
    ASSERT_FALSE(HasFatalFailure());

    // The start, its bounds held: what bounds its time is how often it writes the store's file (each
    // write seals and syncs the whole file).
    ASSERT_TRUE(runs.giveTheStoreKeyBack());
    SecureStoreWrites storeWrites;
    {
        const HeldClock held;
        runs.start([&storeWrites](const QString& stage) {
            storeWrites.count(stage == QLatin1String("secure-storage"));
        });
    }
    EXPECT_EQ(storeWrites.counted(), 1);
    everySecretIsMoved(kModules);
}

// The program quits while the start moves the secrets, once the rewrite of their records waits for the
// compaction it made due on the database's file worker. The event loop turns on afterwards, and that
// compaction's end comes back after the services are gone: nothing of the move, nor of the start, runs on
// into them (the address sanitizer sees any use of them). The next start ends the move.
TEST_F(KeylessRunStartTest, AQuitDuringTheMoveLeavesTheRestToTheNextStart) {
    constexpr int kQuitModules = 300;
    keylessRunStores(kQuitModules);
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_TRUE(runs.giveTheStoreKeyBack());
    QuitAtTheWorker quit;
    QCoro::Task<void> starting = runs.begin([&quit](const QString& stage) {
        if (stage == QLatin1String("secure-storage")) quit.armOn(Registry::I().get<IDb>());
    });
    ASSERT_TRUE(quit.runUntilTheQuit());
    ASSERT_FALSE(starting.isReady());
    runs.end(32);
    // The start ended with the services, and nothing after the move ran.
    ASSERT_TRUE(starting.isReady());
    EXPECT_NO_THROW(runTask(std::move(starting)));
    EXPECT_FALSE(logged(QStringLiteral("[ModuleSecrets] moved the secrets")));
    EXPECT_FALSE(Registry::I().has<IDb>());

    runs.start();
    everySecretIsMoved(kQuitModules);
}

}  // namespace
