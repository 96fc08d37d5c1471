// A module's stored configuration keeps its passwords and tokens in the secure store: never in the
// database file, whatever road writes the record, and moved out of records of an earlier version.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "daos/ConfigDao.h"
#include "daos/DataDao.h"
#include "daos/ModuleSecrets.h"
#include "db/DocumentDb.h"
#include "db/RecordSecrets.h"
#include "models/ConfigM.h"
#include "platform/Paths.h"
#include "platform/SecureStore.h"
#include "testkit/FileBytes.h"
#include "testkit/FreshState.h"
#include "testkit/KeylessSecureStore.h"
#include "testkit/SecureStoreWrites.h"
#include "utils/Json.h"

namespace {

const char* const kSecrets[] = {"wifi-pw-123", "mqtt-pw-456", "nested-pw-789", "tok-m-000"};

class ModuleSecretsTest : public FreshStateTest {
protected:
    void SetUp() override {
        FreshStateTest::SetUp();
        runTask(_db.init());
    }
    // Whether any secret can be read in clear on the disk: in the database file or the secure store.
    bool secretsOnDisk() const {
        const QByteArray bytes = fileBytes(_db.path()) + fileBytes(SecureStore::storePath());
        for (const char* s : kSecrets)
            if (bytes.contains(s)) return true;
        return false;
    }
    std::optional<Json> stored(const char* store, const QString& key) { return runTask(_db.doc(store, key)); }
    // A secure store whose key cannot be had this run: it keeps secrets in memory only.
    static void closeTheSecureStore() { loseSecureStoreKey(); }
    static void openTheSecureStore() {
        QFile::remove(SecureStore::storePath());
        resetSecureStorageForTests();
    }

    // The value the secure store keeps for the module's field at `pointer` ("/wp"), none when it
    // keeps nothing there.
    static std::optional<Json> kept(const QString& mid, const char* pointer) {
        const QMap<QString, QString> secrets = runTask(getSecureStorage().moduleSecrets(mid));
        const auto it = secrets.find(QString::fromLatin1(pointer));
        if (it == secrets.end()) return std::nullopt;
        return json::parse(it.value());
    }

    DocumentDb _db;
    ConfigDao _configs{_db};
    DataDao _datas{_db};
};

const char* const kConfig =
    R"({"mid":"A1","t":"config","ssid":"Home","wp":"wifi-pw-123","mqs":"broker.local","mqp":"mqtt-pw-456",)"
    R"("mqu":"garden","net":{"password":"nested-pw-789","ips":"10.0.0.5"},"tokenm":"tok-m-000","mqo":null})";

TEST_F(ModuleSecretsTest, AStoredConfigurationKeepsItsShapeWithoutItsSecrets) {
    runTask(_datas.upsertConfig(Json::parse(kConfig), ConfigTransport::local));
    EXPECT_FALSE(secretsOnDisk());
    const Json record = *stored("datas", "A1-config");
    for (const char* gone : {"wp", "mqp", "tokenm"}) EXPECT_FALSE(record.contains(gone)) << gone;
    EXPECT_EQ(record["net"], (Json{{"ips", "10.0.0.5"}}));
    for (const char* kept : {"mid", "t", "ssid", "mqs", "mqu"})
        EXPECT_EQ(record[kept], Json::parse(kConfig)[kept]);
    EXPECT_TRUE(record.contains("mqo"));  // a field without a value is no secret
    // The secure store keeps them with the module.
    EXPECT_EQ(kept("A1", "/wp"), Json("wifi-pw-123"));
    EXPECT_EQ(kept("A1", "/mqp"), Json("mqtt-pw-456"));
    EXPECT_EQ(kept("A1", "/net/password"), Json("nested-pw-789"));
    EXPECT_EQ(kept("A1", "/tokenm"), Json("tok-m-000"));

    // A new password replaces the kept one; the module's records gone, its secrets go too.
    runTask(_datas.upsertConfig(Json::parse(R"({"mid":"A1","t":"config","wp":"wifi-pw-124"})"),
                                ConfigTransport::local));
    EXPECT_EQ(kept("A1", "/wp"), Json("wifi-pw-124"));
    runTask(_datas.delete_by_mid("A1"));
    EXPECT_TRUE(runTask(getSecureStorage().moduleSecrets("A1")).isEmpty());
}

// Every road that writes a module record: what a module or the backend pushes ("set", with and
// without the key), what an editor merges ("upsertConfig"), protocol-0 configurations with and
// without a module id, and records of other kinds.
TEST_F(ModuleSecretsTest, EveryRecordWriteTakesTheSecretsOut) {
    const Json config = Json::parse(kConfig);
    Json noMid = config;
    noMid.erase("mid");
    // A protocol-0 configuration keeps the unknown fields of its security settings.
    const ConfigM p0 =
        *ConfigM::fromMap2(Json::parse(R"({"mid":"P0","type":20,"ssc":{"wp":"wifi-pw-123"}})"));
    const ConfigM p0NoMid = *ConfigM::fromMap2(Json::parse(R"({"type":20,"ssc":{"mqp":"mqtt-pw-456"}})"));
    ASSERT_TRUE(recordsecrets::holdsSecrets(p0.toMap()));
    ASSERT_TRUE(recordsecrets::holdsSecrets(p0NoMid.toMap()));
    struct Road {
        const char* name;
        std::function<void()> write;
    };
    const Road roads[] = {
        {"backend push, keyed by its mid and kind", [&] { runTask(_datas.set(config)); }},
        {"push under its key", [&] { runTask(_datas.set(config, QStringLiteral("A1-config"))); }},
        {"editor merge", [&] { runTask(_datas.upsertConfig(config, ConfigTransport::remote)); }},
        {"record without a mid", [&] { runTask(_datas.set(noMid)); }},
        {"another kind",
         [&] {
             runTask(_datas.set(
                 Json::parse(R"({"mid":"A1","t":"sensors","items":[{"i":1,"password":"nested-pw-789"}]})")));
         }},
        {"protocol 0", [&] { runTask(_configs.set(p0)); }},
        {"protocol 0 without a mid", [&] { runTask(_configs.set(p0NoMid)); }},
        {"protocol 0 merge", [&] { runTask(_configs.upsertConfig(p0, ConfigTransport::local)); }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        road.write();
        EXPECT_FALSE(secretsOnDisk());  // no line of the file ever held them
    }
    for (const char* store : {"datas", "configs"})
        for (const Json& record : runTask(_db.query(store)))
            EXPECT_FALSE(recordsecrets::holdsSecrets(record)) << record.dump();
    // The secure store keeps those of records that name their module.
    EXPECT_EQ(kept("A1", "/wp"), Json("wifi-pw-123"));
    EXPECT_EQ(kept("A1", "/items/0/password"), Json("nested-pw-789"));
    EXPECT_EQ(kept("P0", "/ssc/wp"), Json("wifi-pw-123"));
}

TEST_F(ModuleSecretsTest, RecordsOfAnEarlierVersionAreMigratedOnOpen) {
    // Written as an earlier version wrote them: the secrets in the records.
    runTask(_db.setData("configs", Json::parse(R"({"mid":"P0","type":20,"wp":"wifi-pw-123"})"), "P0"));
    runTask(_db.setData("datas", Json::parse(kConfig), "A1-config"));
    runTask(_db.setData("datas", Json::parse(R"({"mid":"A1","t":"douts","items":[]})"), "A1-douts"));
    ASSERT_TRUE(secretsOnDisk());

    EXPECT_EQ(runTask(_configs.moveSecretsToSecureStore()), 1);
    EXPECT_EQ(runTask(_datas.moveSecretsToSecureStore()), 1);
    _db.compactNow();  // as the start-up does after a move: the old lines leave the file
    EXPECT_FALSE(secretsOnDisk());
    EXPECT_FALSE(stored("configs", "P0")->contains("wp"));
    EXPECT_EQ((*stored("configs", "P0"))["type"], 20);
    EXPECT_EQ(kept("P0", "/wp"), Json("wifi-pw-123"));
    EXPECT_EQ(kept("A1", "/mqp"), Json("mqtt-pw-456"));
    // Nothing left to move at the next start.
    EXPECT_EQ(runTask(_configs.moveSecretsToSecureStore()), 0);
    EXPECT_EQ(runTask(_datas.moveSecretsToSecureStore()), 0);
}

// What a run without the secure store's key leaves: the records of many modules in both stores holding
// their secrets, a second record of one module, one without a module id. Moving them writes the
// secure store once for all of them, not once a record, and keeps every secret with its module.
TEST_F(ModuleSecretsTest, TheRecordsOfEveryStoreMoveInOneWriteOfTheSecureStore) {
    constexpr int kModules = 300;
    constexpr int kProtocol0 = 20;
    for (int i = 0; i < kModules; ++i) {
        const std::string n = std::to_string(i);
        runTask(_db.setData(
            "datas",
            Json{{"mid", "A" + n}, {"t", "config"}, {"wp", "moved-wifi-" + n}, {"mqp", "moved-mqtt-" + n}},
            QStringLiteral("A%1-config").arg(i)));
    }
    for (int i = 0; i < kProtocol0; ++i)
        runTask(_db.setData("configs",
                            Json{{"mid", "P" + std::to_string(i)},
                                 {"type", 20},
                                 {"ssc", {{"wp", "moved-p0-" + std::to_string(i)}}}},
                            QStringLiteral("P%1").arg(i)));
    runTask(_db.setData(
        "datas", Json::parse(R"({"mid":"A1","t":"sensors","items":[{"i":1,"password":"nested-pw-789"}]})"),
        "A1-sensors"));
    runTask(_db.setData("datas", Json::parse(R"({"t":"config","ssid":"Barn","mqp":"mqtt-pw-456"})"),
                        "null-config"));
    runTask(getSecureStorage().readAll());  // the store is open, with its key

    SecureStoreWrites writes;
    EXPECT_EQ(
        runTask(modulesecrets::migrateStores(_db, {_configs.secretsToMigrate(), _datas.secretsToMigrate()})),
        kModules + kProtocol0 + 2);
    EXPECT_EQ(writes.counted(), 1);
    for (const char* store : {"datas", "configs"})
        for (const Json& record : runTask(_db.query(store)))
            EXPECT_FALSE(recordsecrets::holdsSecrets(record)) << record.dump();
    EXPECT_EQ(*stored("datas", "A7-config"), (Json{{"mid", "A7"}, {"t", "config"}}));
    EXPECT_EQ(*stored("datas", "null-config"), Json::parse(R"({"t":"config","ssid":"Barn"})"));
    // Read back from the store's file.
    resetSecureStorageForTests();
    EXPECT_EQ(kept("A7", "/wp"), Json("moved-wifi-7"));
    EXPECT_EQ(kept(QStringLiteral("A%1").arg(kModules - 1), "/mqp"),
              Json("moved-mqtt-" + std::to_string(kModules - 1)));
    EXPECT_EQ(kept("A1", "/wp"), Json("moved-wifi-1"));
    EXPECT_EQ(kept("A1", "/items/0/password"), Json("nested-pw-789"));
    EXPECT_EQ(kept("P3", "/ssc/wp"), Json("moved-p0-3"));
    _db.compactNow();
    EXPECT_FALSE(fileBytes(_db.path()).contains("moved-"));
    EXPECT_FALSE(secretsOnDisk());

    // Nothing is left to move: the store is not written again.
    EXPECT_EQ(
        runTask(modulesecrets::migrateStores(_db, {_configs.secretsToMigrate(), _datas.secretsToMigrate()})),
        0);
    EXPECT_EQ(writes.counted(), 1);
}

// A secure store whose file cannot be written keeps none of the secrets, even in memory: the records
// of named modules keep them, and a later move, once the file can be written, puts them in the file.
TEST_F(ModuleSecretsTest, AMoveThatTheSecureStoreCannotWriteKeepsTheSecretsInTheRecords) {
    runTask(_db.setData("datas", Json::parse(kConfig), "A1-config"));
    runTask(_db.setData("datas", Json::parse(R"({"t":"config","ssid":"Barn","mqp":"mqtt-pw-456"})"),
                        "null-config"));
    runTask(getSecureStorage().readAll());
    const QString blocked = Paths::tempPathFor(SecureStore::storePath());
    ASSERT_TRUE(QDir().mkpath(blocked));  // the store's file cannot be replaced

    EXPECT_EQ(runTask(_datas.moveSecretsToSecureStore()), 1);  // the record without a module id only
    EXPECT_EQ(*stored("datas", "A1-config"), Json::parse(kConfig));
    EXPECT_TRUE(runTask(getSecureStorage().moduleSecrets("A1")).isEmpty());

    ASSERT_TRUE(QDir(blocked).removeRecursively());
    EXPECT_EQ(runTask(_datas.moveSecretsToSecureStore()), 1);
    EXPECT_FALSE(stored("datas", "A1-config")->contains("wp"));
    resetSecureStorageForTests();
    EXPECT_EQ(kept("A1", "/wp"), Json("wifi-pw-123"));
    EXPECT_EQ(kept("A1", "/net/password"), Json("nested-pw-789"));
}

// A record of a named module keeps its secrets until the secure store can take them; one without a
// module id needs no secure store and loses them at once, whichever comes first in the store.
TEST_F(ModuleSecretsTest, ASecureStoreThatIsNotOpenLeavesTheRecordUntilItIs) {
    runTask(_db.setData("datas", Json::parse(kConfig), "A1-config"));
    runTask(_db.setData("datas", Json::parse(R"({"t":"config","ssid":"Barn","mqp":"mqtt-pw-456"})"),
                        "null-config"));
    closeTheSecureStore();
    ASSERT_TRUE(runTask(getSecureStorage().readAll()).isEmpty());
    ASSERT_TRUE(getSecureStorage().memoryOnly());
    EXPECT_EQ(runTask(_datas.moveSecretsToSecureStore()), 1);
    EXPECT_EQ(*stored("datas", "A1-config"), Json::parse(kConfig));
    EXPECT_EQ(*stored("datas", "null-config"), Json::parse(R"({"t":"config","ssid":"Barn"})"));
    // A write meanwhile loses nothing either.
    runTask(_datas.upsertConfig(Json::parse(R"({"mid":"A1","t":"config","wp":"wifi-pw-123"})"),
                                ConfigTransport::local));
    EXPECT_EQ((*stored("datas", "A1-config"))["wp"], "wifi-pw-123");

    openTheSecureStore();
    EXPECT_EQ(runTask(_datas.moveSecretsToSecureStore()), 1);
    EXPECT_FALSE(stored("datas", "A1-config")->contains("wp"));
    EXPECT_EQ(kept("A1", "/wp"), Json("wifi-pw-123"));
}

TEST(ModuleSecretFields, WhichFieldsAreSecrets) {
    for (const char* k : {"wp", "mqp", "password", "Wifi_Password", "psk", "lt", "token", "tokenm",
                          "localToken", "apiSecret", "mqtt_pass", "adminPwd"})
        EXPECT_TRUE(recordsecrets::isSecretField(QString::fromLatin1(k))) << k;
    for (const char* k : {"mid", "ssid", "mqs", "mqu", "mqo", "tokens", "passage", "ips", "rc", "rt"})
        EXPECT_FALSE(recordsecrets::isSecretField(QString::fromLatin1(k))) << k;
}

}  // namespace
