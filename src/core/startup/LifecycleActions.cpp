/*
 * Holds the two coroutines run on lifecycle reports. Each logs, updates the process-wide
 * foreground flag, then informs whichever services the registry already holds. Only the hub's
 * resume is awaited; the other resume work is started with spawn and not waited for.
 */
#include "startup/LifecycleActions.h"

#include "account/AppUpdatePolicyService.h"
#include "account/HomeLocationsSyncService.h"
#include "enroll/PendingEnrollmentService.h"
#include "inbox/NotificationInboxService.h"
#include "link/WsHub.h"
#include "registry/Registry.h"
#include "shell/AppLifecycle.h"
#include "shell/AppLockService.h"
#include "utils/Async.h"
#include "utils/LogA.h"

QCoro::Task<void> appResumeAction() {
    LogA::i(QStringLiteral("[APP] in foreground"));
    // The flag is set before any service is told, so services that read appInForeground() during
    // resume already see true.
    setAppInForeground(true);
    auto& r = Registry::I();
    if (auto* lock = r.tryGet<AppLockService>()) lock->handleResumed();
    if (auto* hub = r.tryGet<WsHub>()) {
        try {
            co_await hub->handleAppResumed();
        } catch (const std::exception& e) {
            LogA::e(QStringLiteral("Failed to resume websocket connections: ") + QString::fromUtf8(e.what()));
        }
    }
    if (auto* sync = r.tryGet<HomeLocationsSyncService>()) spawn(sync->syncNow());
    // The enrollment queue is told the state directly: resumed here, paused on suspend.
    if (auto* queue = r.tryGet<PendingEnrollmentService>())
        queue->didChangeAppLifecycleState(AppLifecycleState::resumed);
    if (auto* policy = r.tryGet<AppUpdatePolicyService>()) spawn(policy->handleResumed());
    if (auto* inbox = r.tryGet<NotificationInboxService>()) spawn(inbox->refresh());
    co_return;
}

QCoro::Task<void> appSuspendAction() {
    LogA::i(QStringLiteral("[APP] in background"));
    setAppInForeground(false);
    if (auto* lock = Registry::I().tryGet<AppLockService>()) lock->markBackgrounded();
    if (auto* queue = Registry::I().tryGet<PendingEnrollmentService>())
        queue->didChangeAppLifecycleState(AppLifecycleState::paused);
    co_return;
}
