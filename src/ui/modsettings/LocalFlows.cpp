/*
 * Requests to a module's local settings endpoint. Each call builds a RestService from the hub's
 * verified local address. readLocalSettings waits for the reply directly, or inside awaitWithin
 * when a limit is given, and records what it read with localcopy::shown. setModuleTime asks for
 * confirmation first and sends the time only on yes. A failure is logged and shown in a dialog;
 * success shows a short notice.
 */
#include "modsettings/LocalFlows.h"

#include <QCoreApplication>
#include <stdexcept>

#include "commands/LocalSettingsCopy.h"
#include "link/RestService.h"
#include "link/WsHub.h"
#include "models/LConfigM.h"
#include "models/ModuleVM.h"
#include "ports/Dialogs.h"
#include "registry/Registry.h"
#include "shell/AppNotice.h"
#include "utils/Async.h"
#include "utils/LogA.h"
#include "utils/UserError.h"

namespace local_flows {

namespace {

QString text(const char* source) { return QCoreApplication::translate("LocalFlows", source); }

RestService restFor(const ModuleVM& module) {
    auto* hub = Registry::I().tryGet<WsHub>();
    // Throws when no WsHub is registered. A module without a name is passed an empty string.
    if (!hub) throw UserError("Errors", QT_TRANSLATE_NOOP("Errors", "Module connection unavailable"));
    return RestService(hub->requireVerifiedLocalIp(module.mid), module.mid, module.name.value_or(QString()));
}

}  // namespace

QCoro::Task<LConfigM> readLocalSettings(std::shared_ptr<const ModuleVM> module,
                                        std::optional<std::chrono::milliseconds> limit) {
    // Shared so the lambda run by awaitWithin can keep the service alive for as long as its
    // request runs.
    auto rest = std::make_shared<RestService>(restFor(*module));
    if (!limit) {
        QCoro::Task<LConfigM> reading = rest->jrpc_lconfig_get();
        LConfigM read = co_await std::move(reading);
        localcopy::shown(module->mid, read);
        co_return read;
    }
    // The bounded task returns nothing, so the reply comes back through this shared slot. If the
    // slot is still empty afterwards, a UserError is thrown.
    auto read = std::make_shared<std::optional<LConfigM>>();
    QCoro::Task<void> bounded = awaitWithin(
        [rest, read]() -> QCoro::Task<void> {
            QCoro::Task<LConfigM> t = rest->jrpc_lconfig_get();
            *read = co_await std::move(t);
        },
        *limit, QStringLiteral("lconfig.get"));
    co_await std::move(bounded);
    if (!*read)
        throw UserError("Errors", QT_TRANSLATE_NOOP("Errors", "The module's settings could not be read"));
    localcopy::shown(module->mid, **read);
    co_return **read;
}

QCoro::Task<void> setModuleTime(std::shared_ptr<const ModuleVM> module) {
    QCoro::Task<std::optional<bool>> asking =
        dConfirmation(text(QT_TRANSLATE_NOOP("LocalFlows", "Set device time using phone time?")));
    const std::optional<bool> answer = co_await std::move(asking);
    // Both "no" and a dismissed dialog (an empty answer) end here without sending anything.
    if (answer != true) co_return;
    // C++ does not allow co_await inside a catch handler, so the handler only sets this flag and
    // the dialog is awaited after the try block.
    bool failed = false;
    try {
        RestService rest = restFor(*module);
        QCoro::Task<void> sending = rest.jrpc_time_set();
        co_await std::move(sending);
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[Settings] set time failed: %1").arg(QString::fromUtf8(e.what())));
        failed = true;
    }
    if (failed) {
        QCoro::Task<void> shown = dInfo(text(QT_TRANSLATE_NOOP("LocalFlows", "Failed to set time")));
        co_await std::move(shown);
        co_return;
    }
    // Reached only when building the service and sending the time both finished without throwing.
    AppNotice::info(text(QT_TRANSLATE_NOOP("LocalFlows", "Device time set")), 2000);
}

}  // namespace local_flows
