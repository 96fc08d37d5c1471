#include <gtest/gtest.h>

#include <QFile>

#include "daos/AppStateDao.h"
#include "daos/ConfigDao.h"
#include "daos/DashboardPrefsDao.h"
#include "daos/DataDao.h"
#include "daos/HomeLocationsPrefsDao.h"
#include "daos/StateDao.h"
#include "db/DocumentDb.h"
#include "db/IDb.h"
#include "db/RecordSecrets.h"
#include "home/ModuleListModel.h"
#include "link/ModuleCacheClearer.h"
#include "link/WsHub.h"
#include "platform/Paths.h"
#include "platform/SecureStore.h"
#include "registry/Registry.h"
#include "startup/Startup.h"
#include "testkit/TestBackendUrl.h"
#include "utils/Json.h"

namespace {

using StartupFlow = RefusingBackendTest;

TEST_F(StartupFlow, RegistersTheStoreAndItsAccessObjects) {
    ASSERT_NO_THROW(runTask(_initializeApplication([](const QString&) {}), 20000));
    auto& r = Registry::I();
    EXPECT_TRUE(r.has<IDb>());
    EXPECT_TRUE(r.has<ConfigDao>());
    EXPECT_TRUE(r.has<StateDao>());
    EXPECT_TRUE(r.has<DataDao>());
    EXPECT_TRUE(r.has<AppStateDao>());
    EXPECT_TRUE(r.has<DashboardPrefsDao>());
    EXPECT_TRUE(r.has<HomeLocationsPrefsDao>());
    EXPECT_TRUE(r.isPermanent<WsHub>());
    EXPECT_TRUE(r.has<ModuleListModel>());
    EXPECT_TRUE(r.has<ModuleCacheClearer>());  // the hub's sign-out clearing of the module records
    EXPECT_FALSE(r.get<WsHub>().isInitialized());
    EXPECT_TRUE(QFile::exists(Paths::join(Paths::appSupportDir(), "database.db")));
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A database of an earlier version holds module secrets in clear, in records with and without a
// module id. One start takes every one of them out of the file: those of a named module go to the
// secure store, those of a record without a module id go, as a live write of such a record drops
// them.
TEST_F(StartupFlow, AnOlderDatabaseKeepsNoModuleSecretInTheFileAfterOneStart) {
    const char* const secrets[] = {"wifi-pw-named", "wifi-pw-unnamed", "mqtt-pw-unnamed", "mqtt-pw-legacy"};
    const QString path = DocumentDb::generatePath();
    {
        DocumentDb older(path);
        runTask(older.init());
        runTask(older.setData("datas",
                              Json::parse(R"({"mid":"A1","t":"config","ssid":"Home","wp":"wifi-pw-named"})"),
                              "A1-config"));
        runTask(older.setData(
            "datas",
            Json::parse(R"({"t":"config","ssid":"Barn","wp":"wifi-pw-unnamed","mqp":"mqtt-pw-unnamed"})"),
            "null-config"));
        runTask(older.setData("configs", Json::parse(R"({"type":20,"ssc":{"mqp":"mqtt-pw-legacy"}})"),
                              "legacy-1"));
        ASSERT_TRUE(waitUntil([&] { return !older.busy(); }));
    }
    const QByteArray before = fileBytes(path);
    for (const char* secret : secrets) ASSERT_TRUE(before.contains(secret)) << secret;

    ASSERT_NO_THROW(runTask(_initializeApplication([](const QString&) {}), 20000));

    const QByteArray after = fileBytes(path) + fileBytes(SecureStore::storePath());
    for (const char* secret : secrets) EXPECT_FALSE(after.contains(secret)) << secret;
    IDb& db = Registry::I().get<IDb>();
    const std::optional<Json> unnamed = runTask(db.doc("datas", "null-config"));
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(*unnamed, Json::parse(R"({"t":"config","ssid":"Barn"})"));
    const std::optional<Json> legacy = runTask(db.doc("configs", "legacy-1"));
    ASSERT_TRUE(legacy);
    EXPECT_FALSE(recordsecrets::holdsSecrets(*legacy)) << legacy->dump();
    EXPECT_EQ((*legacy)["type"], 20);
    // The named module's password is kept for it.
    EXPECT_FALSE(runTask(db.doc("datas", "A1-config"))->contains("wp"));
    EXPECT_EQ(runTask(getSecureStorage().moduleSecrets("A1")).value(QStringLiteral("/wp")),
              QStringLiteral("\"wifi-pw-named\""));
}

}  // namespace
