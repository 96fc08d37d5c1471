// A run that cannot read the secure store's key keeps its module records' secrets in the database
// file. The next start that has the key moves them into the store in one write of its file, however
// many records there are, so that the start ends in its bounds; the records lose them, and the file
// keeps none of their bytes.
#include <gtest/gtest.h>

#include <QMap>
#include <string>
#include <vector>

#include "ProgramRuns.h"
#include "daos/DataDao.h"
#include "db/DocumentDb.h"
#include "db/RecordSecrets.h"
#include "platform/SecureStore.h"
#include "registry/Registry.h"
#include "testkit/FileBytes.h"
#include "testkit/FreshState.h"
#include "testkit/SecureStoreWrites.h"
#include "testkit/TestClock.h"
#include "utils/Json.h"

namespace {

constexpr int kModules = 5000;

class KeylessRunStartTest : public FreshStateTest {
protected:
    void TearDown() override {
        runs.end();
        FreshStateTest::TearDown();
    }

    ProgramRuns runs;
};

TEST_F(KeylessRunStartTest, TheNextStartMovesEveryRecordsSecretsInOneStoreWrite) {
    // A store file that a later run cannot open without its key.
    runTask(getSecureStorage().write(QStringLiteral("localAuthPassword.mid.X0"), QStringLiteral("local-pw")));
    ASSERT_TRUE(runs.hideTheStoreKey());

    // The keyless run: its account's modules keep their secrets in their records.
    runs.start();
    runs.signInAs(QStringLiteral("uA"));
    ASSERT_TRUE(getSecureStorage().memoryOnly());
    auto& data = Registry::I().get<DataDao>();
    std::vector<QCoro::Task<QString>> writes;  // written together
    for (int i = 0; i < kModules; ++i) {
        const std::string n = std::to_string(i);
        writes.push_back(data.set(
            Json{{"mid", "X" + n}, {"t", "config"}, {"wp", "kept-wifi-" + n}, {"mqp", "kept-mqtt-" + n}}));
    }
    for (QCoro::Task<QString>& writing : writes) runTask(std::move(writing));
    const QString file = DocumentDb::generatePath();
    ASSERT_TRUE(fileBytes(file).contains("kept-wifi-4999"));
    runs.end();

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

    // Every record without its secrets, the file without their bytes, the store with every module's.
    int records = 0;
    runTask(Registry::I().get<DataDao>().visit([&](const QString&, const Json& record, uint64_t) {
        ++records;
        EXPECT_FALSE(recordsecrets::holdsSecrets(record)) << record.dump();
    }));
    EXPECT_EQ(records, kModules);
    const QByteArray bytes = fileBytes(file);
    EXPECT_FALSE(bytes.contains("kept-wifi-"));
    EXPECT_FALSE(bytes.contains("kept-mqtt-"));
    runs.end();
    const QMap<QString, QString> kept = runTask(getSecureStorage().readAll());
    int modules = 0;
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        modules += it.key().startsWith(QLatin1String("module_secrets:"));
    EXPECT_EQ(modules, kModules);
    const QMap<QString, QString> last = runTask(getSecureStorage().moduleSecrets(QStringLiteral("X4999")));
    EXPECT_EQ(last.value(QStringLiteral("/wp")), QStringLiteral("\"kept-wifi-4999\""));
    EXPECT_EQ(last.value(QStringLiteral("/mqp")), QStringLiteral("\"kept-mqtt-4999\""));
    EXPECT_EQ(kept.value(QStringLiteral("localAuthPassword.mid.X0")), QStringLiteral("local-pw"));
}

}  // namespace
