/*
 * Implements the notification client. init connects once to the interface's ActionInvoked and
 * NotificationClosed signals from any sender, watches the service name for owner changes and asks
 * the bus daemon for the current owner. notify posts through Notify and records the returned id
 * with its payload and the bus name that replied. A signal is acted on only when its sender is the
 * recorded owner and, for a known id, the same name that issued that id. A change of owner drops
 * every record. Without init no signal is connected, so nothing is ever tapped or forgotten.
 */
#include "platform/DesktopNotifications.h"

#include <QCoroSignal>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QPointer>
#include <QVariantMap>
#include <memory>

#include "platform/DBusCall.h"
#include "utils/LogA.h"

namespace {

using DBusCall::answerOf;
using DBusCall::latin;

}  // namespace

DesktopNotifications::DesktopNotifications(QDBusConnection bus, QObject* parent)
    : QObject(parent), _bus(std::move(bus)) {}

DesktopNotifications::~DesktopNotifications() {
    if (!_subscribed) return;
    _bus.disconnect(QString(), latin(kPath), latin(kInterface), QStringLiteral("ActionInvoked"), this,
                    SLOT(onActionInvoked(uint, QString, QDBusMessage)));
    _bus.disconnect(QString(), latin(kPath), latin(kInterface), QStringLiteral("NotificationClosed"), this,
                    SLOT(onNotificationClosed(uint, uint, QDBusMessage)));
}

QCoro::Task<bool> DesktopNotifications::init() {
    QPointer<DesktopNotifications> self(this);
    if (!_bus.isConnected()) {
        LogA::i(QStringLiteral("[Notifications] No session bus; desktop notifications are off"));
        co_return false;
    }
    // Guarded so that a second init after a full subscription neither connects twice nor makes a
    // second watcher.
    if (!_subscribed) {
        // Any sender: the sender is checked per signal against the service's current owner.
        const bool invoked =
            _bus.connect(QString(), latin(kPath), latin(kInterface), QStringLiteral("ActionInvoked"), this,
                         SLOT(onActionInvoked(uint, QString, QDBusMessage)));
        const bool closed =
            _bus.connect(QString(), latin(kPath), latin(kInterface), QStringLiteral("NotificationClosed"),
                         this, SLOT(onNotificationClosed(uint, uint, QDBusMessage)));
        // Both connections are needed; with only one, init reports false even when the service is
        // present.
        _subscribed = invoked && closed;
        _watcher =
            new QDBusServiceWatcher(latin(kService), _bus, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                &DesktopNotifications::onOwnerChanged);
    }
    // Asks the bus daemon who owns the service name now. An error answer (no owner, or the call
    // limit passed) leaves `_owner` as it was.
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    ask << latin(kService);
    QCoro::Task<QDBusMessage> asking = answerOf(_bus, ask, DesktopNotifications::kCallLimitMs);
    const QDBusMessage answer = co_await std::move(asking);
    if (!self) co_return false;
    if (answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty())
        _owner = answer.arguments().constFirst().toString();
    if (_owner.isEmpty()) {
        LogA::i(QStringLiteral("[Notifications] No desktop notification service on the session bus"));
        co_return false;
    }
    // A present service with a failed subscription still yields false.
    co_return _subscribed;
}

QCoro::Task<std::optional<uint>> DesktopNotifications::notify(QString summary, QString body,
                                                              QString payload) {
    QPointer<DesktopNotifications> self(this);
    if (!_bus.isConnected()) co_return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(latin(kService), latin(kPath), latin(kInterface),
                                                       QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), latin(kDesktopEntry));
    // Notify's arguments in order: app name, id to replace (0 asks for a new notification), an
    // empty icon, summary, body, actions as key/label pairs ("default" labelled with the summary),
    // hints, and an expiry of -1 for the service's own default.
    call << latin(kAppName) << uint(0) << QString() << summary << body
         << QStringList{latin(kDefaultAction), summary} << hints << int(-1);
    QCoro::Task<QDBusMessage> posting = answerOf(_bus, call, DesktopNotifications::kCallLimitMs);
    const QDBusMessage answer = co_await std::move(posting);
    if (!self) co_return std::nullopt;
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) {
        LogA::i(QStringLiteral("[Notifications] Desktop notification not posted: ") + answer.errorName());
        co_return std::nullopt;
    }
    bool ok = false;
    const uint id = answer.arguments().constFirst().toUInt(&ok);
    // Id 0 is treated as nothing posted.
    if (!ok || id == 0) co_return std::nullopt;
    // When init found no owner, the name that answered the post becomes the owner, so activations
    // can pass from then on.
    if (_owner.isEmpty()) _owner = answer.service();
    // Storing the issuer per id lets the signal handlers reject an id that another sender reports.
    _posted.insert(id, Posted{payload, answer.service()});
    co_return id;
}

bool DesktopNotifications::_fromOwner(const QDBusMessage& message) const {
    return !_owner.isEmpty() && message.service() == _owner;
}

// Passes only a "default" activation of a recorded id from the current owner; any other action is
// dropped without forgetting the record.
void DesktopNotifications::onActionInvoked(uint id, const QString& action, const QDBusMessage& message) {
    if (!_fromOwner(message)) return;
    const auto it = _posted.constFind(id);
    if (it == _posted.constEnd() || it->issuer != message.service()) return;
    if (action != QLatin1String(kDefaultAction)) return;
    // Copied before emitting, so the payload stays valid even if a handler of `tapped` changes
    // `_posted`.
    const QString payload = it->payload;
    Q_EMIT tapped(payload, action);
}

// The close reason is ignored; any close of a recorded id from its issuer drops that record.
void DesktopNotifications::onNotificationClosed(uint id, uint, const QDBusMessage& message) {
    if (!_fromOwner(message)) return;
    const auto it = _posted.find(id);
    if (it != _posted.end() && it->issuer == message.service()) _posted.erase(it);
}

// `newOwner` is empty when the service left the bus; `_fromOwner` then rejects every signal until
// a new owner appears.
void DesktopNotifications::onOwnerChanged(const QString&, const QString&, const QString& newOwner) {
    // Ids belong to the service that gave them; a new owner knows none of them.
    _owner = newOwner;
    _posted.clear();
}
