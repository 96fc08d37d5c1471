/*
 * Plays the desktop notification service on a private session-bus connection named by the caller.
 * The constructor exports this object's scriptable slots at the service path, then calls
 * claimBusName to take the service name; only then is the service registered. Notify stores each
 * call and answers ids counting up from 42. The emit methods send the service's signals from the
 * owning connection, while spoofActionInvoked sends them from a throwaway connection, and each
 * waits for a bus round trip before returning.
 */
#include "peers/FakeNotificationService.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QThread>

#include "peers/BusName.h"

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
}  // namespace

FakeNotificationService::FakeNotificationService(const QString& connectionName)
    : _name(connectionName),
      _bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName)) {
    // Without a connection or an exported object, the name is never claimed and isRegistered()
    // stays false.
    if (!_bus.isConnected() || !_bus.registerObject(kPath, this, QDBusConnection::ExportScriptableSlots))
        return;
    _registered = claimBusName(_bus, kService);
}

FakeNotificationService::~FakeNotificationService() {
    if (_bus.isConnected()) {
        _bus.unregisterService(kService);
        _bus.unregisterObject(kPath);
    }
    // Closes the named connection so a later instance can connect with the same name.
    QDBusConnection::disconnectFromBus(_name);
}

uint FakeNotificationService::Notify(const QString& appName, uint, const QString&, const QString& summary,
                                     const QString& body, const QStringList& actions,
                                     const QVariantMap& hints, int) {
    // _next starts at 41, so the first Notify returns 42, the next 43.
    const uint id = ++_next;
    // The replaced id, icon and timeout are not recorded.
    _posted.push_back(Posted{id, appName, summary, body, actions, hints});
    return id;
}

QStringList FakeNotificationService::GetCapabilities() const {
    // Only these two capabilities are advertised.
    return {QStringLiteral("actions"), QStringLiteral("body")};
}

void FakeNotificationService::emitOn(QDBusConnection& bus, const QString& member, const QVariantList& args) {
    // The signal carries the service's path and interface, as the real service's would.
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kService, member);
    signal.setArguments(args);
    bus.send(signal);
    // A round trip on the same connection: the bus has routed the signal once the answer is back.
    bus.interface()->isServiceRegistered(kService);
}

void FakeNotificationService::emitActionInvoked(uint id, const QString& action) {
    emitOn(_bus, QStringLiteral("ActionInvoked"), {QVariant::fromValue(id), action});
}

void FakeNotificationService::emitNotificationClosed(uint id, uint reason) {
    emitOn(_bus, QStringLiteral("NotificationClosed"),
           {QVariant::fromValue(id), QVariant::fromValue(reason)});
}

void FakeNotificationService::spoofActionInvoked(uint id, const QString& action) {
    const QString name = QStringLiteral("notification-spoofer");
    {
        // The connection is scoped so this handle is released before disconnectFromBus closes it.
        // The connection never claims the service name, so the signal's sender differs from the
        // service's owner.
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        if (bus.isConnected())
            emitOn(bus, QStringLiteral("ActionInvoked"), {QVariant::fromValue(id), action});
    }
    QDBusConnection::disconnectFromBus(name);
}
