/*
 * Builds the program's services in a fixed order during start-up. It names each stage through
 * setStage so that the start-up screen's support code shows where a failure happened.
 * _initializeApplication opens two preference containers, sets the default locale and hands on to
 * setupLocators. setupLocators opens the document database and registers every service in
 * Registry. Later services receive references to earlier ones (the database, the hub, auth,
 * backend), so an entry must be registered before anything that takes it. Most waits go through
 * awaitWithin with a limit, and a wait that fails ends the routine with an exception that the
 * caller turns into the failure screen.
 */
#include "app/Startup.h"

#include <QLocale>

#include <chrono>
#include <memory>

#include "api/HttpClient.h"
#include "daos/AppStateDao.h"
#include "daos/ConfigDao.h"
#include "daos/DashboardPrefsDao.h"
#include "daos/DataDao.h"
#include "daos/HomeLocationsPrefsDao.h"
#include "daos/NotificationInboxDao.h"
#include "daos/StateDao.h"
#include "db/DocumentDb.h"
#include "api/HttpRequestInterceptor.h"
#include "platform/PrefContainer.h"
#include "registry/Registry.h"
#include "l10n/ThemeController.h"
#include "services/AppLifecycle.h"
#include "services/AppLockService.h"
#include "services/AppNotice.h"
#include "services/HomeLocationsSyncService.h"
#include "services/ModuleListModel.h"
#include "services/SupportObservations.h"
#include "services/AppUpdatePolicyService.h"
#include "services/Auth.h"
#include "services/BackendService.h"
#include "services/DemoModeService.h"
#include "services/LocalAuthService.h"
#include "services/NotificationInboxService.h"
#include "services/PackageInfo.h"
#include "services/PendingEnrollmentService.h"
#include "services/RPC_Remote_Service.h"
#include "services/StorageService.h"
#include "services/PacketRouter.h"
#include "services/ws/HubLinkFacts.h"
#include "services/ws/WsBackendRoad.h"
#include "services/ws/WsHub.h"
#include "services/ws/WsLocalRoad.h"
#include "utils/Async.h"
#include "utils/LogA.h"

using namespace std::chrono_literals;

namespace {

// Wraps each open in a Task so awaitWithin can bound it. The name is taken by value, so the
// suspended coroutine holds its own copy.
QCoro::Task<void> openContainer(QString name) { co_await PrefContainer::open(name); }
QCoro::Task<void> openDatabase(DocumentDb* db) { co_await db->init(); }

// Dereferences what Registry::add returns, so callers keep a reference to the registered object
// rather than the moved-away unique_ptr.
template <class T>
T& reg(std::unique_ptr<T> p, const QString& tag = {}, bool permanent = false) {
    return *Registry::I().add(std::move(p), tag, permanent);
}

}  // namespace

// Warning is used when levelFromName yields no level.
void _configureLogging() { LogA::configure(LogA::levelFromName().value_or(LogLevel::Warning)); }

QCoro::Task<void> _initializeApplication(SetStage setStage) {
    setStage(QStringLiteral("preferences"));
    co_await awaitWithin(openContainer(QString::fromLatin1(PrefContainer::kDefault)), 10s,
                         QStringLiteral("Opening the default preferences"));
    co_await awaitWithin(openContainer(QStringLiteral("dev")), 10s, QStringLiteral("Opening the dev preferences"));

    setStage(QStringLiteral("firebase"));
    LogA::i(QStringLiteral("main started production ****************************************"));
    // Number and date formats default to English from here on, before any service is made.
    QLocale::setDefault(QLocale(QStringLiteral("en")));

    co_await setupLocators(setStage);
}

QCoro::Task<void> setupLocators(SetStage setStage) {
    auto& r = Registry::I();

    setStage(QStringLiteral("local-database"));
    {
        // Opened before it is registered. If the open fails or times out, the unique_ptr destroys
        // the database on leaving this block and nothing is registered.
        auto db = std::make_unique<DocumentDb>();
        QCoro::Task<void> open = openDatabase(db.get());
        co_await awaitWithin(std::move(open), 15s, QStringLiteral("Opening the local database"));
        r.add<IDb>(std::move(db));
    }
    // Fetched back from the registry because db was moved into it. Every DAO below shares this one
    // database.
    IDb& idb = r.get<IDb>();
    reg(std::make_unique<ThemeController>());  // its hook loads and applies theme and language

    setStage(QStringLiteral("app-preferences"));
    auto& storage = reg(std::make_unique<StorageService>());
    co_await awaitWithin(storage.init(), 10s, QStringLiteral("Opening app storage"));

    setStage(QStringLiteral("secure-storage"));
    auto& lock = reg(std::make_unique<AppLockService>());
    co_await awaitWithin(lock.init(), 10s, QStringLiteral("Loading the app lock"));
    reg(std::make_unique<LocalAuthService>());
    auto& hub = reg(std::make_unique<WsHub>(), {}, true);  // nothing of it starts here
    // The hub and its two roads point at each other. Each road is built with the hub, and then the
    // hub is given the road.
    auto& localRoad = reg(std::make_unique<WsLocalRoad>(hub), {}, true);
    auto& backendRoad = reg(std::make_unique<WsBackendRoad>(hub), {}, true);
    hub.setLocalRoad(&localRoad);
    hub.setBackendRoad(&backendRoad);
    r.add<ModuleLinkFacts>(std::make_unique<HubLinkFacts>(hub), {}, true);
    // Captures the hub by reference; the hub stays owned by the registry. Every incoming message
    // is handed to PacketRouter together with the hub's packet callback.
    hub.neighbours().packetRouter = [&hub](QString message, bool fromLocal, QString source,
                                           WsHub::Neighbours::DeviceListHandler onChange) {
        return PacketRouter::handle(std::move(message), fromLocal, hub.packetCallback(), std::move(source), &hub,
                                    std::move(onChange));
    };
    hub.neighbours().appInForeground = appInForeground;
    hub.neighbours().errorNotice = [](const QString& text, int durationMs) { AppNotice::error(text, durationMs); };
    hub.neighbours().clearModuleCache = &SupportObservations::clearModuleCache;

    setStage(QStringLiteral("app-services"));
    auto& demo = reg(std::make_unique<DemoModeService>());
    co_await awaitWithin(demo.init(), 10s, QStringLiteral("Loading the app mode"));
    auto& auth = reg(std::make_unique<Auth>());
    reg(std::make_unique<ConfigDao>(idb));
    reg(std::make_unique<StateDao>(idb));
    reg(std::make_unique<DataDao>(idb));
    auto http = std::make_unique<HttpClient>(std::make_unique<HttpRequestInterceptor>());

    setStage(QStringLiteral("platform-info"));
    auto& httpClient = reg(std::move(http));
    auto& info = reg(std::make_unique<PackageInfo>(PackageInfo::current()));
    // The version is kept in a global and also registered as the value "version".
    g_appVersionString = info.versionString();
    r.addValue(g_appVersionString, QStringLiteral("version"), true);
    auto& backend = reg(std::make_unique<BackendService>(httpClient));

    setStage(QStringLiteral("app-update-policy"));
    // The policy reaches the backend only through this lambda, which calls the backend registered
    // just above by reference.
    auto& policy = reg(std::make_unique<AppUpdatePolicyService>(
                           [&backend](const Json& body, int limitMs) { return backend.checkAppUpdate(body, limitMs); },
                           info),
                       {}, true);
    // Awaited directly, not through awaitWithin.
    co_await policy.initializeAndCheck();
    auto& rpc = reg(std::make_unique<RPC_Remote_Service>(httpClient));

    setStage(QStringLiteral("account"));
    co_await awaitWithin(auth.init(), 10s, QStringLiteral("Loading the signed-in user"));
    // The enrollment predicate captures the server URL as it is now. It is true only while
    // get_server_url still returns that URL and demo mode does not block remote calls. After a
    // switch of server it becomes false.
    const QString baseUrl = get_server_url();
    auto& enrollment = reg(std::make_unique<PendingEnrollmentService>(
                               auth, nullptr, nullptr,
                               [baseUrl] {
                                   auto* d = Registry::I().tryGet<DemoModeService>();
                                   return get_server_url() == baseUrl && !(d && d->shouldBlockRemoteCalls());
                               },
                               &rpc, baseUrl),
                           {}, true);
    // Not awaited: enrollment starts and runs alongside the remaining stages.
    spawn(enrollment.init());
    auto& inboxDao = reg(std::make_unique<NotificationInboxDao>(idb));
    auto& inbox = reg(std::make_unique<NotificationInboxService>(auth, backend, &inboxDao, rpc));
    co_await awaitWithin(inbox.init(), 15s, QStringLiteral("Loading the notification inbox"));

    reg(std::make_unique<AppStateDao>());
    reg(std::make_unique<DashboardPrefsDao>());
    // The user id is read from auth at each call, and is empty while nobody is signed in.
    auto& locationsDao = reg(std::make_unique<HomeLocationsPrefsDao>([&auth] {
        const auto& u = auth.currentUser();
        return u ? u->id() : QString();
    }));

    reg(std::make_unique<ModuleListModel>());

    setStage(QStringLiteral("settings-sync"));
    auto& sync = reg(std::make_unique<HomeLocationsSyncService>(auth, backend, locationsDao));
    // The last awaited stage. When it completes, the routine ends and the start-up view builds the
    // root.
    co_await awaitWithin(sync.init(), 10s, QStringLiteral("Starting the location settings sync"));
}
