/*
 * Tracks whether the app is in the foreground and runs the resume and suspend actions.
 * QtLifecycleSource maps Qt's application-state changes and the quit signal to AppLifecycleState
 * reports. LifecycleEventHandler turns each report into a spawned resume or suspend action. The
 * foreground flag is a file-level global that those actions set and appInForeground reads.
 */
#include "services/AppLifecycle.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include "registry/Registry.h"
#include "services/AppLockService.h"
#include "services/HomeLocationsSyncService.h"
#include "services/AppUpdatePolicyService.h"
#include "services/NotificationInboxService.h"
#include "services/ws/WsHub.h"
#include "utils/Async.h"
#include "utils/LogA.h"

namespace {
// Until the first suspend, the app is taken to be in the foreground.
bool g_inForeground = true;
}  // namespace

bool appInForeground() { return g_inForeground; }
void setAppInForeground(bool value) { g_inForeground = value; }

QCoro::Task<void> appResumeAction() {
    LogA::i(QStringLiteral("[APP] in foreground"));
    // The flag is set before any service is touched, so the services already see the foreground.
    setAppInForeground(true);
    auto& r = Registry::I();
    // Each service is looked up with tryGet and skipped when it is not registered.
    if (auto* lock = r.tryGet<AppLockService>()) lock->handleResumed();
    if (auto* hub = r.tryGet<WsHub>()) {
        // The websocket resume is awaited, and an exception from it is logged, so the sync,
        // update-policy and inbox steps still start.
        try {
            co_await hub->handleAppResumed();
        } catch (const std::exception& e) {
            LogA::e(QStringLiteral("Failed to resume websocket connections: ") + QString::fromUtf8(e.what()));
        }
    }
    // These three are spawned without being awaited, so they may finish in any order.
    if (auto* sync = r.tryGet<HomeLocationsSyncService>()) spawn(sync->syncNow());
    if (auto* policy = r.tryGet<AppUpdatePolicyService>()) spawn(policy->handleResumed());
    if (auto* inbox = r.tryGet<NotificationInboxService>()) spawn(inbox->refresh());
    co_return;
}

QCoro::Task<void> appSuspendAction() {
    LogA::i(QStringLiteral("[APP] in background"));
    setAppInForeground(false);
    // Of the services, only the lock service is told about suspending.
    if (auto* lock = Registry::I().tryGet<AppLockService>()) lock->markBackgrounded();
    co_return;
}

QtLifecycleSource::QtLifecycleSource(QObject* parent) : LifecycleSource(parent) {
    // Without a QGuiApplication no state changes are reported, only quitting.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
            switch (s) {
                case Qt::ApplicationActive:
                    report(AppLifecycleState::resumed);
                    break;
                case Qt::ApplicationInactive:
                    report(AppLifecycleState::inactive);
                    break;
                case Qt::ApplicationSuspended:
                    report(AppLifecycleState::paused);
                    break;
                case Qt::ApplicationHidden:
                    report(AppLifecycleState::hidden);
                    break;
            }
        });
    }
    // Quitting reports detached, which the handler treats as a suspend.
    if (auto* core = QCoreApplication::instance())
        connect(core, &QCoreApplication::aboutToQuit, this, [this] { report(AppLifecycleState::detached); });
}

LifecycleEventHandler::LifecycleEventHandler(LifecycleSource* source, Action resume, Action suspend,
                                             QObject* parent)
    : QObject(parent), _resume(std::move(resume)), _suspend(std::move(suspend)) {
    connect(source, &LifecycleSource::stateReported, this, &LifecycleEventHandler::onState);
}

void LifecycleEventHandler::onState(AppLifecycleState state) {
    switch (state) {
        case AppLifecycleState::resumed:
            // Actions are spawned, so onState returns without waiting for them.
            if (_resume) spawn(_resume());
            break;
        // Inactive, paused and detached all run the suspend action; hidden runs nothing.
        case AppLifecycleState::inactive:
        case AppLifecycleState::paused:
        case AppLifecycleState::detached:
            if (_suspend) spawn(_suspend());
            break;
        case AppLifecycleState::hidden:
            break;
    }
}
