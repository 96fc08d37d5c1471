#pragma once

#include <QCoroTask>
#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>
#include <optional>

class QDBusMessage;
class QDBusServiceWatcher;

// The desktop's notification service ("org.freedesktop.Notifications" on the session bus). The app
// posts as "TAVIK" and keeps, for every notification it posted, the payload and the bus name of the
// service that took it. An activation ("ActionInvoked") is passed on as `tapped` only when it comes
// from the service that currently owns the name and names a notification of this app; every other
// signal on the bus (another sender, another program's notification) is ignored. A closed
// notification ("NotificationClosed") is forgotten. No bus or no service is no failure.
class DesktopNotifications final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopNotifications)

public:
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";
    static constexpr const char* kInterface = "org.freedesktop.Notifications";
    static constexpr const char* kAppName = "TAVIK";
    static constexpr const char* kDesktopEntry = "TAVIK.KVR.Desktop";
    static constexpr const char* kDefaultAction = "default";
    static constexpr int kCallLimitMs = 3000;

    explicit DesktopNotifications(QDBusConnection bus = QDBusConnection::sessionBus(),
                                  QObject* parent = nullptr);
    ~DesktopNotifications() override;

    // Subscribes to the service's signals and learns who owns the service name. True when a bus
    // answered and the service is there; otherwise one information line and false.
    QCoro::Task<bool> init();
    // Posts one notification whose activation hands `payload` back; the service's id, or none when
    // nothing was posted (logged).
    QCoro::Task<std::optional<uint>> notify(QString summary, QString body, QString payload);

    bool isSubscribed() const { return _subscribed; }
    // The unique bus name that owns the service now (empty when none).
    const QString& owner() const { return _owner; }
    // How many posted notifications are still open.
    int openCount() const { return static_cast<int>(_posted.size()); }

Q_SIGNALS:
    // A notification of this app was activated: its payload and the action named.
    void tapped(const QString& payload, const QString& action);

private Q_SLOTS:
    void onActionInvoked(uint id, const QString& action, const QDBusMessage& message);
    void onNotificationClosed(uint id, uint reason, const QDBusMessage& message);
    void onOwnerChanged(const QString& service, const QString& oldOwner, const QString& newOwner);

private:
    struct Posted {
        QString payload;
        QString issuer;  // the unique bus name of the service that gave the id
    };
    bool _fromOwner(const QDBusMessage& message) const;

    QDBusConnection _bus;
    QDBusServiceWatcher* _watcher = nullptr;
    QString _owner;
    QHash<uint, Posted> _posted;
    bool _subscribed = false;
};
