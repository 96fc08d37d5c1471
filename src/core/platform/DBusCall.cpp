/*
 * Awaits one non-blocking D-Bus call through a watcher, skipping the wait when the reply already
 * arrived, since `finished` would not fire again.
 */
#include "platform/DBusCall.h"

#include <QCoroSignal>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <memory>

namespace DBusCall {

QCoro::Task<QDBusMessage> answerOf(QDBusConnection bus, QDBusMessage call, int limitMs) {
    const QDBusPendingCall pending = bus.asyncCall(call, limitMs);
    auto watcher = std::make_unique<QDBusPendingCallWatcher>(pending);
    if (!watcher->isFinished()) co_await qCoro(watcher.get(), &QDBusPendingCallWatcher::finished);
    co_return watcher->reply();
}

}  // namespace DBusCall
