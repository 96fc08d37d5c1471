#include "startup/Startup.h"

#include <QLocale>

#include <chrono>
#include <memory>

#include "account/AppUpdatePolicyService.h"
#include "account/Auth.h"
#include "account/DemoModeService.h"
#include "account/HomeLocationsSyncService.h"
#include "account/PendingEnrollmentService.h"
#include "db/DocumentDb.h"
#include "inbox/NotificationInboxService.h"
#include "platform/PrefContainer.h"
#include "registry/Registry.h"
#include "shell/AppLockService.h"
#include "shell/PackageInfo.h"
#include "shell/StorageService.h"
#include "startup/Registration.h"
#include "utils/Async.h"
#include "utils/LogA.h"

using namespace std::chrono_literals;

namespace {

QCoro::Task<void> openContainer(QString name) { co_await PrefContainer::open(name); }
QCoro::Task<void> openDatabase(DocumentDb* db) { co_await db->init(); }

}  // namespace

void _configureLogging() { LogA::configure(LogA::levelFromName().value_or(LogLevel::Warning)); }

QCoro::Task<void> _initializeApplication(SetStage setStage) {
    setStage(QStringLiteral("preferences"));
    co_await awaitWithin(openContainer(QString::fromLatin1(PrefContainer::kDefault)), 10s,
                         QStringLiteral("Opening the default preferences"));
    co_await awaitWithin(openContainer(QStringLiteral("dev")), 10s, QStringLiteral("Opening the dev preferences"));

    setStage(QStringLiteral("firebase"));
    LogA::i(QStringLiteral("main started production ****************************************"));
    QLocale::setDefault(QLocale(QStringLiteral("en")));

    co_await setupLocators(setStage);
}

QCoro::Task<void> setupLocators(SetStage setStage) {
    auto& r = Registry::I();

    setStage(QStringLiteral("local-database"));
    {
        auto db = std::make_unique<DocumentDb>();
        QCoro::Task<void> open = openDatabase(db.get());
        co_await awaitWithin(std::move(open), 15s, QStringLiteral("Opening the local database"));
        registerStore(r, std::move(db));
    }
    registerL10n(r);  // its hook loads and applies theme and language

    setStage(QStringLiteral("app-preferences"));
    registerShell(r);
    co_await awaitWithin(r.get<StorageService>().init(), 10s, QStringLiteral("Opening app storage"));

    setStage(QStringLiteral("secure-storage"));
    co_await awaitWithin(r.get<AppLockService>().init(), 10s, QStringLiteral("Loading the app lock"));
    registerLink(r);
    registerPackets(r);
    registerSupport(r);

    setStage(QStringLiteral("app-services"));
    registerApi(r);
    registerAccount(r);
    co_await awaitWithin(r.get<DemoModeService>().init(), 10s, QStringLiteral("Loading the app mode"));

    setStage(QStringLiteral("platform-info"));
    g_appVersionString = r.get<PackageInfo>().versionString();
    r.addValue(g_appVersionString, QStringLiteral("version"), true);

    setStage(QStringLiteral("app-update-policy"));
    co_await r.get<AppUpdatePolicyService>().initializeAndCheck();

    setStage(QStringLiteral("account"));
    co_await awaitWithin(r.get<Auth>().init(), 10s, QStringLiteral("Loading the signed-in user"));
    spawn(r.get<PendingEnrollmentService>().init());
    registerInbox(r);
    co_await awaitWithin(r.get<NotificationInboxService>().init(), 15s,
                         QStringLiteral("Loading the notification inbox"));
    registerHome(r);

    setStage(QStringLiteral("settings-sync"));
    co_await awaitWithin(r.get<HomeLocationsSyncService>().init(), 10s,
                         QStringLiteral("Starting the location settings sync"));
}
