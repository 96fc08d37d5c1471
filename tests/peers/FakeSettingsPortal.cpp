/*
 * Plays the desktop portal's settings interface on its own session-bus connection, knowing one
 * setting: the appearance color scheme. With claimName false it only connects and exports nothing.
 * ReadOne and Read share one lookup that answers NotFound for any other key or while no scheme is
 * set. `_old` makes ReadOne fail as an unknown method, leaving Read as the only way to read.
 * changeColorScheme stores the new value before it emits SettingChanged.
 */
#include "peers/FakeSettingsPortal.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include "peers/BusName.h"

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
}  // namespace

FakeSettingsPortal::FakeSettingsPortal(const QString& connectionName, bool claimName)
    : _name(connectionName),
      _bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName)) {
    // Without claiming, no object is exported and the name stays unowned, so isRegistered-style
    // state stays false.
    if (!claimName || !_bus.isConnected() ||
        !_bus.registerObject(kPath, this, QDBusConnection::ExportScriptableSlots))
        return;
    _registered = claimBusName(_bus, kService);
}

FakeSettingsPortal::~FakeSettingsPortal() {
    // Only a registered portal unregisters; the connection itself is always closed.
    if (_bus.isConnected() && _registered) {
        _bus.unregisterService(kService);
        _bus.unregisterObject(kPath);
    }
    QDBusConnection::disconnectFromBus(_name);
}

std::optional<QDBusVariant> FakeSettingsPortal::_value(const QString& space, const QString& key) {
    if (space == QLatin1String("org.freedesktop.appearance") && key == QLatin1String("color-scheme") &&
        _scheme)
        return QDBusVariant(QVariant::fromValue(*_scheme));
    // The D-Bus error goes back to the caller as the reply; the return value is then not sent.
    sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                   QStringLiteral("Requested setting not found"));
    return std::nullopt;
}

QDBusVariant FakeSettingsPortal::ReadOne(const QString& space, const QString& key) {
    if (_old) {
        sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                       QStringLiteral("No such method"));
        return {};
    }
    // A missing value gives an empty variant, which the error reply replaces.
    return _value(space, key).value_or(QDBusVariant());
}

QDBusVariant FakeSettingsPortal::Read(const QString& space, const QString& key) {
    const auto v = _value(space, key);
    if (!v) return {};
    // Read wraps the value one level deeper than ReadOne: a variant holding the variant.
    return QDBusVariant(QVariant::fromValue(*v));
}

void FakeSettingsPortal::changeColorScheme(uint scheme) {
    // Stored before the signal, so a Read made on receiving SettingChanged sees the new scheme.
    _scheme = scheme;
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), scheme);
}

void FakeSettingsPortal::announce(const QString& space, const QString& key, uint value) {
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("SettingChanged"));
    // The value is wrapped in QDBusVariant so it goes out as a D-Bus variant holding a uint.
    signal << space << key << QVariant::fromValue(QDBusVariant(QVariant::fromValue(value)));
    _bus.send(signal);
    // A round trip on the same connection: the bus has routed the signal once the answer is back.
    _bus.interface()->isServiceRegistered(kService);
}
