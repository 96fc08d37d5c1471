#include "startup/Startup.h"

#include <QLocale>
#include <chrono>
#include <functional>
#include <memory>

#include "account/AccountDataMark.h"
#include "account/AppUpdatePolicyService.h"
#include "account/Auth.h"
#include "account/DemoModeService.h"
#include "account/HomeLocationsSyncService.h"
#include "daos/ConfigDao.h"
#include "daos/DataDao.h"
#include "daos/ModuleSecrets.h"
#include "db/DocumentDb.h"
#include "enroll/PendingEnrollmentService.h"
#include "inbox/NotificationInboxService.h"
#include "platform/PrefContainer.h"
#include "registry/Registry.h"
#include "shell/AppLockService.h"
#include "shell/PackageInfo.h"
#include "shell/StorageService.h"
#include "startup/Registration.h"
#include "utils/Async.h"
#include "utils/LogA.h"
#include "utils/Worker.h"

using namespace std::chrono_literals;

namespace {

QCoro::Task<void> openContainer(QString name) { co_await PrefContainer::open(name); }
QCoro::Task<void> openDatabase(DocumentDb* db) { co_await db->init(); }

// Whether the services that `db` belongs to have ended: once they have, the database is no longer
// registered (and may be gone).
bool servicesEnded(const IDb* db) { return Registry::I().tryGet<IDb>() != db; }

// Module secrets that records of an earlier version (or of a run without the secure store's key) hold
// move to the secure store, in one write of it, and those of a record without a module id are dropped;
// while the store keeps secrets in memory only the records of named modules stay as they are, and a
// later start moves them. The records of an account whose sign-out an earlier run began stay as they
// are: this start erases them (finishLeftAccount). Nothing of it runs after the services end (a quit
// during the start): it asks after every wait.
QCoro::Task<void> moveModuleSecrets() {
    auto& r = Registry::I();
    try {
        IDb* db = &r.get<IDb>();
        const std::function<bool()> ended = [db] { return servicesEnded(db); };
        QCoro::Task<AccountDataMark> reading = AccountDataMark::read(*db);
        const bool leaving = (co_await std::move(reading)).leaving;
        if (leaving || ended()) co_return;
        QCoro::Task<int> moving = modulesecrets::migrateStores(
            *db, {r.get<ConfigDao>().secretsToMigrate(), r.get<DataDao>().secretsToMigrate()}, ended);
        const int moved = co_await std::move(moving);
        // The file keeps the records' earlier lines until it is compacted. The secrets have moved
        // whatever the compaction does; one that fails is tried again later.
        if (moved > 0 && !ended()) {
            if (auto* documents = dynamic_cast<DocumentDb*>(db)) {
                try {
                    QCoro::Task<void> compacting = documents->compact();
                    co_await std::move(compacting);
                } catch (const std::exception& e) {
                    LogA::w(QStringLiteral("Module secrets moved; the file keeps their earlier lines until "
                                           "it is compacted"),
                            QString::fromUtf8(e.what()));
                }
            }
        }
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("Module secrets could not be moved to the secure store"),
                QString::fromUtf8(e.what()));
    }
}

// Finishes a sign-out that an earlier run did not end, before the user is read. On a large database
// file its scrub may outlast the bound: the start then goes on while the scrub ends.
QCoro::Task<void> finishLeftAccount(Auth& auth);

// Runs one start-up step under its bound. The step is started by the bounded wait itself, so the time
// it holds the thread before its first wait counts too.
template <class Step>
QCoro::Task<void> bounded(Step step, std::chrono::milliseconds limit, QString what) {
    const std::function<QCoro::Task<void>()> start = std::move(step);
    QCoro::Task<void> waiting = awaitWithin(start, limit, what);
    co_await std::move(waiting);
}

QCoro::Task<void> finishLeftAccount(Auth& auth) {
    try {
        QCoro::Task<void> step = bounded([&auth] { return auth.finishLeftAccount(); }, 20s,
                                         QStringLiteral("Finishing the last sign-out"));
        co_await std::move(step);
    } catch (const StartupTimeoutError& e) {
        LogA::w(QStringLiteral("The last sign-out goes on while the program starts"),
                QString::fromUtf8(e.what()));
    }
}

}  // namespace

void _configureLogging() { LogA::configure(LogA::levelFromName().value_or(LogLevel::Warning)); }

QCoro::Task<void> _initializeApplication(SetStage setStage) {
    setStage(QStringLiteral("preferences"));
    {
        QCoro::Task<void> step =
            bounded([&] { return openContainer(QString::fromLatin1(PrefContainer::kDefault)); }, 10s,
                    QStringLiteral("Opening the default preferences"));
        co_await std::move(step);
    }
    {
        QCoro::Task<void> step = bounded([&] { return openContainer(QStringLiteral("dev")); }, 10s,
                                         QStringLiteral("Opening the dev preferences"));
        co_await std::move(step);
    }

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
        DocumentDb* opening = db.get();
        {
            QCoro::Task<void> step = bounded([opening] { return openDatabase(opening); }, 15s,
                                             QStringLiteral("Opening the local database"));
            co_await std::move(step);
        }
        registerStore(r, std::move(db));
    }
    registerL10n(r);  // its hook loads and applies theme and language

    setStage(QStringLiteral("app-preferences"));
    registerShell(r);
    {
        QCoro::Task<void> step = bounded([&] { return r.get<StorageService>().init(); }, 10s,
                                         QStringLiteral("Opening app storage"));
        co_await std::move(step);
    }

    setStage(QStringLiteral("secure-storage"));
    {
        QCoro::Task<void> step = bounded([&] { return r.get<AppLockService>().init(); }, 10s,
                                         QStringLiteral("Loading the app lock"));
        co_await std::move(step);
    }
    {
        const IDb* db = &r.get<IDb>();
        QCoro::Task<void> step =
            bounded([] { return moveModuleSecrets(); }, 10s, QStringLiteral("Moving module secrets"));
        co_await std::move(step);
        // The program ended meanwhile: nothing more of the start runs.
        if (servicesEnded(db)) co_return;
    }
    registerLink(r);
    registerPackets(r);
    registerSupport(r);

    setStage(QStringLiteral("app-services"));
    registerApi(r);
    registerAccount(r);
    registerCommands(r);
    {
        QCoro::Task<void> step = bounded([&] { return r.get<DemoModeService>().init(); }, 10s,
                                         QStringLiteral("Loading the app mode"));
        co_await std::move(step);
    }

    setStage(QStringLiteral("platform-info"));
    g_appVersionString = r.get<PackageInfo>().versionString();
    r.addValue(g_appVersionString, QStringLiteral("version"), true);

    setStage(QStringLiteral("app-update-policy"));
    {
        // The installation id and the cached decision (a required update shows at once) are read
        // here; the backend's answer, up to 4 s away, is not waited for: home draws from the store
        // meanwhile, and the update gate over the page stack follows the decision when it comes.
        auto& policy = r.get<AppUpdatePolicyService>();
        QCoro::Task<void> loading = policy.initialize();
        co_await std::move(loading);
        spawn(policy.refresh(true));
    }

    setStage(QStringLiteral("account"));
    {
        QCoro::Task<void> step = finishLeftAccount(r.get<Auth>());
        co_await std::move(step);
    }
    {
        QCoro::Task<void> step =
            bounded([&] { return r.get<Auth>().init(); }, 10s, QStringLiteral("Loading the signed-in user"));
        co_await std::move(step);
    }
    registerEnroll(r);
    spawn(r.get<PendingEnrollmentService>().init());
    registerSchedules(r);
    registerInbox(r);
    {
        QCoro::Task<void> step = bounded([&] { return r.get<NotificationInboxService>().init(); }, 15s,
                                         QStringLiteral("Loading the notification inbox"));
        co_await std::move(step);
    }
    registerHome(r);
    registerHandlers(r);
    registerNotifications(r);
    {
        QCoro::Task<void> step = startNotifications(r);
        co_await std::move(step);
    }

    setStage(QStringLiteral("settings-sync"));
    {
        QCoro::Task<void> step = bounded([&] { return r.get<HomeLocationsSyncService>().init(); }, 10s,
                                         QStringLiteral("Starting the location settings sync"));
        co_await std::move(step);
    }
}

void shutdownApplication(WorkerPool& workers) {
    workers.stop();
    Registry::I().shutdown();
}
