/*
 * Builds and registers each subsystem's long-lived services without starting any of them. Each
 * function hands new objects to the registry, which owns them from then on, and wires the
 * references they need. A function that fetches services with get must therefore run after the one
 * that registers them. The hub and its two roads point at each other.
 */
#include "startup/Registration.h"

#include "account/AccountSignOutStep.h"
#include "account/AppUpdatePolicyService.h"
#include "account/Auth.h"
#include "account/BackendService.h"
#include "account/DemoModeService.h"
#include "account/HomeLocationsSyncService.h"
#include "account/RPC_Remote_Service.h"
#include "api/HttpClient.h"
#include "api/HttpRequestInterceptor.h"
#include "daos/AppStateDao.h"
#include "daos/ConfigDao.h"
#include "daos/DashboardPrefsDao.h"
#include "daos/DataDao.h"
#include "daos/HomeLocationsPrefsDao.h"
#include "daos/NotificationInboxDao.h"
#include "daos/StateDao.h"
#include "db/DocumentDb.h"
#include "home/ModuleListModel.h"
#include "home/ModuleRecordCache.h"
#include "inbox/NotificationInboxService.h"
#include "inbox/PushDiagnostics.h"
#include "l10n/ThemeController.h"
#include "link/HubLinkFacts.h"
#include "link/LocalAuthService.h"
#include "link/LocalNetworkAccess.h"
#include "link/WsBackendRoad.h"
#include "link/WsHub.h"
#include "link/WsLocalRoad.h"
#include "models/WSReconnectStatus.h"
#include "packets/PacketRouter.h"
#include "packets/RealtimeUnreadSink.h"
#include "registry/Registry.h"
#include "shell/AppLockService.h"
#include "shell/PackageInfo.h"
#include "shell/StorageService.h"
#include "support/SupportObservations.h"

namespace {

// Registers p under its own type, non-permanent unless asked, and returns a reference to the
// stored object.
template <class T>
T& reg(Registry& r, std::unique_ptr<T> p, bool permanent = false) {
    return *r.add(std::move(p), {}, permanent);
}

// Leaving an account closes every socket and deletes the device list and the cached module data.
class HubSignOut final : public AccountSignOutStep {
public:
    explicit HubSignOut(WsHub& hub) : _hub(hub) {}
    QCoro::Task<void> runSignOutStep() override {
        QCoro::Task<void> resetting = _hub.reset();
        co_await std::move(resetting);
    }

private:
    WsHub& _hub;
};

}  // namespace

void registerStore(Registry& r, std::unique_ptr<DocumentDb> db) {
    // The database is registered as IDb, and the four document DAOs are all built on that one
    // reference; the last two take no database.
    IDb& idb = *r.add<IDb>(std::move(db));
    reg(r, std::make_unique<ConfigDao>(idb));
    reg(r, std::make_unique<StateDao>(idb));
    reg(r, std::make_unique<DataDao>(idb));
    reg(r, std::make_unique<NotificationInboxDao>(idb));
    reg(r, std::make_unique<AppStateDao>());
    reg(r, std::make_unique<DashboardPrefsDao>());
}

void registerL10n(Registry& r) { reg(r, std::make_unique<ThemeController>()); }

void registerShell(Registry& r) {
    reg(r, std::make_unique<StorageService>());
    reg(r, std::make_unique<AppLockService>());
    reg(r, std::make_unique<PackageInfo>(PackageInfo::current()));
}

void registerLink(Registry& r) {
    reg(r, std::make_unique<LocalAuthService>());
    r.add(std::make_unique<LocalNetworkAccess>(), {}, true);
    auto& hub = reg(r, std::make_unique<WsHub>(), true);  // nothing of it starts here
    // Each road gets the hub's road-facing side when it is built, and the hub learns of the roads
    // afterwards through the setters, so the hub must be constructed first.
    auto& localRoad = reg(r, std::make_unique<WsLocalRoad>(hub.forRoads()), true);
    auto& backendRoad = reg(r, std::make_unique<WsBackendRoad>(hub.forRoads()), true);
    hub.setLocalRoad(&localRoad);
    hub.setBackendRoad(&backendRoad);
    r.add<ModuleLinkFacts>(std::make_unique<HubLinkFacts>(hub), {}, true);
    // The hub's reset joins the account sign-out steps under the kHub order.
    r.add<AccountSignOutStep>(std::make_unique<HubSignOut>(hub), AccountSignOutStep::kHub, true);
}

void registerPackets(Registry& r) {
    // The router takes the hub, so registerLink must come first; the same object is then aliased
    // as PacketSink.
    auto* router = r.add(std::make_unique<PacketRouter>(r.get<WsHub>()), {}, true);
    r.alias<PacketSink>(router, {}, true);
}

void registerSupport(Registry& r) {
    r.add<ModuleCacheClearer>(std::make_unique<SupportModuleCacheClearer>(), {}, true);
}

void registerApi(Registry& r) {
    // The client is handed get_server_url itself, not an address read now.
    reg(r, std::make_unique<HttpClient>(get_server_url, std::make_unique<HttpRequestInterceptor>()));
}

void registerAccount(Registry& r) {
    reg(r, std::make_unique<DemoModeService>());
    auto& auth = reg(r, std::make_unique<Auth>());
    auto& http = r.get<HttpClient>();
    auto& backend = reg(r, std::make_unique<BackendService>(http));
    // The update policy reaches the backend only through this lambda, which forwards the body and
    // the time limit in milliseconds unchanged.
    reg(r,
        std::make_unique<AppUpdatePolicyService>(
            [&backend](Json body, int limitMs) {
                return backend.checkAppUpdatePolicy(std::move(body), limitMs);
            },
            r.get<PackageInfo>()),
        true);
    reg(r, std::make_unique<RPC_Remote_Service>(http));
    // The location preferences get a function that returns the current user's id at call time, or
    // an empty string when nobody is signed in.
    auto& locations = reg(r, std::make_unique<HomeLocationsPrefsDao>([&auth] {
                              const auto& u = auth.currentUser();
                              return u ? u->id() : QString();
                          }));
    reg(r, std::make_unique<HomeLocationsSyncService>(auth, backend, locations));
}

void registerInbox(Registry& r) {
    // Auth, BackendService, NotificationInboxDao and RPC_Remote_Service must be registered
    // already; demo mode may be absent and is then passed as null.
    auto& inbox = reg(r, std::make_unique<NotificationInboxService>(
                             r.get<Auth>(), r.get<BackendService>(), &r.get<NotificationInboxDao>(),
                             r.get<RPC_Remote_Service>(), r.tryGet<DemoModeService>()));
    r.alias<RealtimeUnreadSink>(&inbox);  // the router's "NotifyInbox" unread counts
    r.alias<PushHistorySource>(&reg(r, std::make_unique<PushDiagnostics>()));
}

void registerHome(Registry& r) {
    reg(r, std::make_unique<ModuleRecordCache>());
    // The list follows Auth's user changes only when Auth is registered.
    auto& list = reg(r, std::make_unique<ModuleListModel>());
    // Sign-out empties the list; the screens, which follow the user's change later, find it empty.
    if (auto* auth = r.tryGet<Auth>())
        QObject::connect(auth, &Auth::userChanges, &list, &ModuleListModel::followSession);
}
