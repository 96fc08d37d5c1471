// Opening, hiding, forgetting and deleting a module, removing its cached records and switching its
// cloud access.

#include <QtGlobal>
#include <exception>

#include "account/RPC_Remote_Service.h"
#include "api/SessionBound.h"
#include "commands/LocalSettingsCopy.h"
#include "commands/ModuleWriteQueue.h"
#include "daos/ConfigDao.h"
#include "daos/DashboardPrefsDao.h"
#include "daos/DataDao.h"
#include "daos/HomeLocationsPrefsDao.h"
#include "daos/StateDao.h"
#include "db/IDb.h"
#include "enroll/PendingEnrollmentService.h"
#include "handlers/HandlerPrompts.h"
#include "handlers/HandlerSupport.h"
#include "handlers/Handlers.h"
#include "link/RestService.h"
#include "link/WsBackendRoad.h"
#include "link/WsHub.h"
#include "models/ConfigM.h"
#include "models/LConfigM.h"
#include "models/ModuleType.h"
#include "models/ModuleVM.h"
#include "ports/Dialogs.h"
#include "ports/ScreenRegistry.h"
#include "registry/Registry.h"
#include "shell/AppNotice.h"
#include "utils/Async.h"
#include "utils/Errors.h"
#include "utils/HttpError.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "utils/Utils.h"

using namespace handlers;

namespace {

// Shown time in milliseconds passed to AppNotice::error when a cloud access switch fails.
constexpr int kErrorRequestMs = 20000;  // the notice service caps it

// None when no WsHub is registered; each caller handles that case on its own: skip the hub step,
// show "Local connection required", or throw.
WsHub* hub() { return Registry::I().tryGet<WsHub>(); }

// Runs before a module is forgotten or deleted, so no enrollment for it stays queued; does nothing
// when the service is not registered.
void cancelPendingEnrollment(const QString& mid) {
    if (auto* queue = Registry::I().tryGet<PendingEnrollmentService>()) queue->cancel(mid);
}

// Whether the signed-in account holds the module: its presence is known to the view model, or the
// account's module list names it.
bool accountHolds(const ModuleVM& module) {
    // A set offline value counts as proof. Otherwise the backend road is asked, and only once its
    // account module list is known. An unknown list reads as not held, so onDeleteModuleRemote
    // then skips the backend delete.
    if (module.offline.has_value()) return true;
    auto* road = Registry::I().tryGet<WsBackendRoad>();
    return road && road->policy().accountModulesKnown() && road->policy().isAccountModule(module.mid);
}

// A blank or whitespace-only address becomes none, so the hub gets no empty IP from these
// handlers.
std::optional<QString> nonEmpty(const std::optional<QString>& ip) {
    if (!ip || ip->trimmed().isEmpty()) return std::nullopt;
    return ip;
}

// The module's name when it has one, else its mid; used as the screen title and in the delete
// question.
QString moduleLabel(const ModuleVM& module) { return module.name.value_or(module.mid); }

}  // namespace

QCoro::Task<void> Handlers::onModuleTap(Module module) {
    // Only protocols 0 and 1 open a page; any other version only sends the refresh signal.
    if (module->api_version == 0 || module->api_version == 1) {
        if (module->api_version == 1) LogA::d(QStringLiteral("module.api_version == 1"));
        if (auto* prompts = HandlerPrompts::current()) {
            QCoro::Task<void> open = prompts->modulePage(module);
            co_await std::move(open);
        } else {
            // Without an installed interface, the page opens by name and is not waited for, so
            // refresh follows at once; with one, refresh runs after the page closes.
            openScreen(module->api_version == 0 ? QStringLiteral("ModuleDetailsV")
                                                : QStringLiteral("ModuleDetailsV2"),
                       ScreenArgs{moduleLabel(*module), {{QStringLiteral("mid"), module->mid}}});
        }
    }
    refresh();
}

QCoro::Task<void> Handlers::onModuleSettingsTap(Module module) {
    // Taken before the first wait, so the settings open only over the page the tap came from.
    const QPointer<QObject> asking = HandlerPrompts::askingPage();
    std::optional<ConfigM> config;
    // Protocol 0 keeps its configuration in ConfigDao; later protocols keep configs in the data
    // records, and the first one found is used.
    if (module->api_version == 0) {
        QCoro::Task<std::optional<ConfigM>> reading = Registry::I().get<ConfigDao>().getByMid(module->mid);
        config = co_await std::move(reading);
    } else {
        QCoro::Task<std::vector<ConfigM>> reading = Registry::I().get<DataDao>().queryConfigs(module->mid);
        std::vector<ConfigM> configs = co_await std::move(reading);
        if (!configs.empty()) config = std::move(configs.front());
    }
    const auto* h = hub();
    // The local road is checked before the config, so a module without a verified local IP gets
    // the connection notice even when a config is cached.
    if (!(h ? h->verifiedLocalIpFor(module->mid) : std::nullopt)) {
        toastLong(text(QT_TRANSLATE_NOOP("Handlers", "Local connection required")));
        co_return;
    }
    if (!config) {
        toastLong(text(QT_TRANSLATE_NOOP("Handlers", "Module configuration not available")));
        co_return;
    }
    // The settings open over the page that asked, and only while it is on top.
    if (!HandlerPrompts::stillOnTop(asking)) {
        LogA::i(QStringLiteral("[Handlers] the page that asked for the settings is no longer on top"));
        co_return;
    }
    auto* prompts = HandlerPrompts::current();
    if (!prompts) {
        // Without an interface, the settings open by name with only the mid; the config read above
        // is not passed on.
        openScreen(QStringLiteral("DeviceSettingsV"),
                   ScreenArgs{moduleLabel(*module), {{QStringLiteral("mid"), module->mid}}});
        co_return;
    }
    // The config goes over as a shared const object; the page's result text is only logged.
    QCoro::Task<std::optional<QString>> open =
        prompts->deviceSettings(std::make_shared<const ConfigM>(std::move(*config)), module);
    const std::optional<QString> result = co_await std::move(open);
    if (result) LogA::d(QStringLiteral("DeviceSettingsV res= ") + *result);
}

QCoro::Task<void> Handlers::onHideModuleLocal(Module module) {
    // Without a hub nothing is hidden, but the list is still rebuilt and "Saved" is shown.
    if (auto* h = hub()) {
        QCoro::Task<void> hiding =
            h->hideDevice(module->mid, _moduleRegistryConfig(*module), nonEmpty(module->ip));
        co_await std::move(hiding);
    }
    QCoro::Task<void> publishing = rebuild();
    co_await std::move(publishing);
    Snackbars::info(text(QT_TRANSLATE_NOOP("Handlers", "Saved")));
}

QCoro::Task<void> Handlers::onForgetModuleLocal(Module module) {
    QCoro::Task<std::optional<bool>> asking = dConfirmation(text(QT_TRANSLATE_NOOP("Handlers", "Remove?")));
    const std::optional<bool> confirmed = co_await std::move(asking);
    // A dismissed dialog (none) and a "no" both leave the module untouched.
    if (confirmed != true) co_return;
    cancelPendingEnrollment(module->mid);
    // Failures are logged and shown here, unlike in deleteModuleLocalCacheByMid, which passes them
    // to its caller; "Deleted" shows only after every removal step finished.
    try {
        QCoro::Task<void> removing = _deleteModuleLocalCache(module, true);
        co_await std::move(removing);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        LogA::e(QStringLiteral("[Handlers] forgetting a module failed"), describeError(error));
        AppNotice::error(Utils::generateErrorMessage(error));
        co_return;
    }
    Snackbars::info(text(QT_TRANSLATE_NOOP("Handlers", "Deleted")));
}

QCoro::Task<bool> Handlers::onDeleteModuleRemote(Module module) {
    // clang-format off
    const char* source = QT_TRANSLATE_NOOP("Handlers", "This will remove your remote access to %1 from TAVIK servers and delete this device's local cache from this app. Restoring access may require being physically near the device and adding it again. Continue?");
    // clang-format on
    const QString message = text(source).arg(moduleLabel(*module));
    QCoro::Task<std::optional<bool>> asking = dConfirmation(message);
    const std::optional<bool> confirmed = co_await std::move(asking);
    if (confirmed != true) co_return false;
    cancelPendingEnrollment(module->mid);
    // Taken after the confirmation and before the backend call, so a sign-out during the delete is
    // noticed both on failure and after the reply.
    const SessionBound session;
    try {
        // A module the account does not hold skips the backend; only its local records go.
        if (accountHolds(*module)) {
            auto* rpc = Registry::I().tryGet<RPC_Remote_Service>();
            if (!rpc) throw StateError("The cloud account service is not available");
            QCoro::Task<Json> deleting = rpc->v1_module_delete(module->mid);
            co_await std::move(deleting);
        }
    } catch (...) {
        // The account keeps the module, so this computer keeps it too.
        const std::exception_ptr error = std::current_exception();
        LogA::e(QStringLiteral("[Handlers] module.delete refused"), describeError(error));
        if (!session.ended("module deletion failure")) AppNotice::error(Utils::generateErrorMessage(error));
        co_return false;
    }
    // The account the module was deleted from is no longer the one signed in: what this computer
    // holds now is the next account's.
    if (session.ended("module deletion reply")) co_return false;
    // hide false removes the module from the hub's device list instead of hiding it. Unlike the
    // backend step, a failure here is not caught and reaches the caller.
    QCoro::Task<void> removing = _deleteModuleLocalCache(module, false);
    co_await std::move(removing);
    Snackbars::info(text(QT_TRANSLATE_NOOP("Handlers", "Deleted")));
    co_return true;
}

QCoro::Task<void> Handlers::_deleteModuleLocalCache(Module module, bool hide) {
    QCoro::Task<void> removing =
        deleteModuleLocalCacheByMid(nonEmpty(module->ip), hide, module->mid, _moduleRegistryConfig(*module));
    co_await std::move(removing);
}

QCoro::Task<void> Handlers::deleteModuleLocalCacheByMid(std::optional<QString> ip, bool hide, QString mid,
                                                        std::shared_ptr<const ConfigM> config) {
    auto& r = Registry::I();
    // Its kept copies go with it, and a save still waiting for its turn sends nothing.
    if (auto* queue = r.tryGet<ModuleWriteQueue>()) queue->forget(mid);
    {
        // Stores are cleared in order: config, state, data, then the optional dashboard and
        // location preferences. An exception stops the remaining steps and reaches the caller.
        QCoro::Task<void> step = r.get<ConfigDao>().delete_by_id(mid);
        co_await std::move(step);
    }
    {
        QCoro::Task<void> step = r.get<StateDao>().delete_by_id(mid);
        co_await std::move(step);
    }
    {
        QCoro::Task<void> step = r.get<DataDao>().delete_by_mid(mid);
        co_await std::move(step);
    }
    if (auto* dashboard = r.tryGet<DashboardPrefsDao>()) {
        QCoro::Task<void> step = dashboard->removeDevice(mid);
        co_await std::move(step);
    }
    if (auto* locations = r.tryGet<HomeLocationsPrefsDao>()) {
        QCoro::Task<void> step = locations->removeDevice(mid);
        co_await std::move(step);
    }
    if (auto* h = hub()) {
        // Hiding passes the identifying config and address to the hub; otherwise the device is
        // removed from it by mid alone.
        if (hide) {
            QCoro::Task<void> step = h->hideDevice(mid, std::move(config), nonEmpty(ip));
            co_await std::move(step);
        } else {
            QCoro::Task<void> step = h->removeDevice(mid);
            co_await std::move(step);
        }
    }
    // Rebuilt last, after every store is cleared, so the published list no longer shows the
    // module.
    QCoro::Task<void> publishing = rebuild();
    co_await std::move(publishing);
}

std::shared_ptr<const ConfigM> Handlers::_moduleRegistryConfig(const ModuleVM& module) {
    // Only identity fields are filled; every other field keeps its ConfigM default.
    auto config = std::make_shared<ConfigM>();
    config->mid = module.mid;
    config->type = module.type;
    config->part_number = module.part_number;
    config->nodeName = module.name;
    config->v = module.v;
    config->hv = module.hv;
    return config;
}

QCoro::Task<void> Handlers::onRemoteNetworkSet(Module module, bool enable) {
    LogA::i(QStringLiteral("setting remote access token for ") + module->mid);
    const SessionBound session;
    try {
        auto* h = hub();
        // Only HttpError is caught below, so this StateError and any non-HTTP error reach the
        // caller without a notice.
        if (!h)
            throw StateError(("No MID-verified local route is available for " + module->mid).toStdString());
        // Every module request below goes to this verified local address; the backend is asked
        // only for tokens.
        const QString ip = h->requireVerifiedLocalIp(module->mid);
        RestService rest(ip, module->mid, module->name.value_or(QString()));
        {
            // Proves the local road and the local credentials before the backend is asked.
            QCoro::Task<std::optional<ConfigM>> proving = rest.jrpc_config_get();
            co_await std::move(proving);
        }
        // In the module's write turn: a whole write of the local settings built before this one went
        // out would put the old value back.
        const ModuleWriteQueue::Turn turn = co_await Registry::I().get<ModuleWriteQueue>().turn(module->mid);
        if (session.ended("cloud access switch turn")) co_return;
        // A module forgotten while waiting for its turn gets nothing sent.
        if (turn.forgotten()) {
            ModuleWriteQueue::tellForgotten();
            co_return;
        }
        LConfigM lconfig;
        std::optional<bool> reset;
        // Protocol 0: enabling fetches a new module token from the backend, and disabling writes
        // "local"; the token is sent below with reset left as none.
        if (module->api_version == 0) {
            if (enable) {
                QCoro::Task<QString> issuing =
                    Registry::I().get<RPC_Remote_Service>().v1_module_get_new_token(module->mid);
                lconfig.token = co_await std::move(issuing);
                LogA::i(QStringLiteral("new module token received for ") + module->mid);
            } else {
                lconfig.token = QStringLiteral("local");
            }
        } else if (module->api_version == 1 && module->firmwareAtLeast(QStringLiteral("4.03+100"))) {
            lconfig.rc = enable ? RemoteConnection::enabled : RemoteConnection::disabled;
            QCoro::Task<void> setting = rest.jrpc_lconfig_set(lconfig, false);
            co_await std::move(setting);
            if (session.ended("cloud access switch reply")) co_return;
            localcopy::wroteKeys(module->mid, lconfig, session);
            if (enable) {
                module->status_flags->set();
            } else {
                module->status_flags->clear();
            }
            co_return;
        } else if (module->api_version == 1) {
            if (enable) {
                QCoro::Task<Json> issuing =
                    Registry::I().get<RPC_Remote_Service>().v1_module_get_token_for_mqtt(module->mid);
                const Json token = co_await std::move(issuing);
                if (!token.is_string()) throw FormatError("Invalid MQTT token response");
                lconfig.tokenm = json::toQString(token.get<std::string>());
                LogA::i(QStringLiteral("new MQTT token received for ") + module->mid);
            } else {
                lconfig.tokenm = QStringLiteral("local");
            }
            reset = true;
        } else {
            // Any other protocol version changes nothing.
            co_return;
        }
        // Checked after the possible token fetch, so a token issued before a sign-out is not
        // written to the module.
        if (session.ended("cloud access token reply")) co_return;
        QCoro::Task<void> setting = rest.jrpc_lconfig_set(lconfig, reset);
        co_await std::move(setting);
        if (session.ended("cloud access switch reply")) co_return;
        localcopy::wroteKeys(module->mid, lconfig, session);
        // Forgotten while the switch was on its way: its records are not written again.
        if (turn.forgotten()) co_return;
        // Records the new network mode in the local store and rebuilds the list.
        QCoro::Task<void> caching = _remote_network_apply_cache_v0(module, enable);
        co_await std::move(caching);
    } catch (const HttpError&) {
        const std::exception_ptr error = std::current_exception();
        LogA::e(QStringLiteral("[Handlers] cloud access switch failed"), describeError(error));
        if (!session.ended("cloud access switch failure"))
            AppNotice::error(Utils::generateErrorMessage(error), kErrorRequestMs);
        // Rethrown after the notice, so the caller learns of the failure too.
        throw;
    }
}

QCoro::Task<void> Handlers::_remote_network_apply_cache_v0(Module module, bool enabled) {
    // Example: enabled true stores Local_Remote, false stores Local.
    const NetworkConnection_t mode = enabled ? NetworkConnection_t::Local_Remote : NetworkConnection_t::Local;
    // Protocol 0 writes a ConfigM carrying only mid and network through ConfigDao; protocol 1
    // writes mid, "t" "config" and the network code into the "<mid>-config" data record. Other
    // versions write nothing but still rebuild.
    if (module->api_version == 0) {
        ConfigM config;
        config.mid = module->mid;
        config.network = mode;
        QCoro::Task<QString> writing = Registry::I().get<ConfigDao>().set(std::move(config));
        co_await std::move(writing);
    } else if (module->api_version == 1) {
        Json fields{{"mid", json::toStd(module->mid)}, {"t", "config"}, {"network", mode.code()}};
        QCoro::Task<QString> writing = Registry::I().get<IDb>().setData(
            QStringLiteral("datas"), std::move(fields), module->mid + QStringLiteral("-config"), true);
        co_await std::move(writing);
    }
    // The view model is replaced by the rebuild, which reads the network mode from the store.
    QCoro::Task<void> publishing = rebuild();
    co_await std::move(publishing);
}
