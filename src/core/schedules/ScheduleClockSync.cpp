/*
 * Sets a module's clock over the local network and then re-reads its state.
 * syncScheduleDeviceClock checks the local link, asks the user, posts "time.set" to the address
 * the hub verified for the module, and on success awaits refreshScheduleClockAfterSync before it
 * shows a notice. The hub is taken from the registry once, at construction, and held by reference.
 */
#include "schedules/ScheduleClockSync.h"

#include <exception>
#include <memory>
#include <optional>

#include "automation/DeviceClock.h"
#include "handlers/Handlers.h"
#include "link/JRPC.h"
#include "link/RestService.h"
#include "link/WsHub.h"
#include "models/ModuleVM.h"
#include "ports/Dialogs.h"
#include "registry/Registry.h"
#include "shell/AppNotice.h"
#include "utils/Json.h"
#include "utils/LogA.h"

ScheduleClockSync::ScheduleClockSync(Registry& registry) : _hub(registry.get<WsHub>()) {}

QCoro::Task<bool> ScheduleClockSync::syncScheduleDeviceClock(ModuleVM module, QPointer<QObject> screen) {
    // This is recorded before any await, so a screen that existed at the start and is gone later
    // can be told apart from no screen at all.
    const bool hadScreen = !screen.isNull();
    // Both a connected local socket and a local address are required; without them only the hint
    // is shown.
    if (module.local_status != WSReconnectStatus::connected || !module.hasLocalIp()) {
        QCoro::Task<void> hint = dInfo(DeviceClockTexts::wifiHint());
        co_await std::move(hint);
        co_return false;
    }
    QCoro::Task<std::optional<bool>> ask = dConfirmation(DeviceClockTexts::confirmation());
    const std::optional<bool> answer = co_await std::move(ask);
    // A dismissed dialog (nullopt) counts as a refusal, the same as false.
    if (answer != true) co_return false;

    bool done = false;
    try {
        // Only the address the module's own socket proved; never a typed or remembered one.
        const QString address = _hub.requireVerifiedLocalIp(module.mid);
        RestService rest(address, module.mid, module.name.value_or(QString()));
        QCoro::Task<Json> post = rest.jrpc_post(JRPC::time_set());
        const Json reply = co_await std::move(post);
        LogA::d(QStringLiteral("jrpc_time_set result = ") + json::cutPeerText(json::toLogText(reply)));
        done = Handlers::_rpc_result_ok(reply);
        if (!done) LogA::w(QStringLiteral("[Schedules] the module refused time.set"));
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[Schedules] time.set failed: ") + QString::fromUtf8(e.what()));
    }
    if (!done) {
        // The failure dialog appears when no screen was given, or when the given screen still
        // exists; a screen that has closed suppresses it.
        if (!hadScreen || screen) {
            QCoro::Task<void> failed = dInfo(DeviceClockTexts::failed());
            co_await std::move(failed);
        }
        co_return false;
    }
    // The re-read finishes before the "updated" notice appears.
    QCoro::Task<void> refresh = refreshScheduleClockAfterSync(module);
    co_await std::move(refresh);
    AppNotice::info(DeviceClockTexts::updated());
    co_return true;
}

QCoro::Task<void> ScheduleClockSync::refreshScheduleClockAfterSync(ModuleVM module) {
    // Local road only and silent: a module that does not answer keeps its last state.
    auto shared = std::make_shared<const ModuleVM>(std::move(module));
    // The view model moves into a shared pointer because status_get takes one.
    QCoro::Task<bool> read = Handlers::status_get(std::move(shared), true, true);
    co_await std::move(read);
}
