#include <gtest/gtest.h>

#include <QFile>

#include "daos/AppStateDao.h"
#include "daos/ConfigDao.h"
#include "daos/DashboardPrefsDao.h"
#include "daos/DataDao.h"
#include "daos/HomeLocationsPrefsDao.h"
#include "daos/StateDao.h"
#include "db/IDb.h"
#include "home/ModuleListModel.h"
#include "link/ModuleCacheClearer.h"
#include "link/WsHub.h"
#include "platform/Paths.h"
#include "registry/Registry.h"
#include "startup/Startup.h"
#include "testkit/FreshState.h"

namespace {

using StartupFlow = FreshStateTest;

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

}  // namespace
