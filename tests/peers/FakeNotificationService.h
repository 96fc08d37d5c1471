#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

// The desktop's notification service ("org.freedesktop.Notifications") on the session bus of the test
// (scripts/test runs the tests inside dbus-run-session), on a bus connection of its own: it records
// every Notify, answers it with a new id and emits the service's signals on demand. A spoofer sends
// the same signals from another connection that does not own the name. Test programs running side by
// side take turns: the constructor waits in the name's queue (at most a minute) until it owns it.
class FakeNotificationService final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FakeNotificationService)
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Posted {
        uint id = 0;
        QString appName;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };

    explicit FakeNotificationService(const QString& connectionName = QStringLiteral("fake-notifications"));
    ~FakeNotificationService() override;

    // The session bus answered and the service name is ours.
    bool isRegistered() const { return _registered; }
    QString uniqueName() const { return _bus.baseService(); }
    const std::vector<Posted>& posted() const { return _posted; }

    void emitActionInvoked(uint id, const QString& action);
    void emitNotificationClosed(uint id, uint reason);
    // ActionInvoked from another connection; returns once the bus has routed it.
    static void spoofActionInvoked(uint id, const QString& action);

public Q_SLOTS:
    Q_SCRIPTABLE uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                             const QString& summary, const QString& body, const QStringList& actions,
                             const QVariantMap& hints, int expireTimeout);
    Q_SCRIPTABLE QStringList GetCapabilities() const;

private:
    static void emitOn(QDBusConnection& bus, const QString& member, const QVariantList& args);

    QString _name;
    QDBusConnection _bus;
    bool _registered = false;
    uint _next = 41;
    std::vector<Posted> _posted;
};
