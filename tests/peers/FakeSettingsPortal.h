#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QObject>
#include <QString>
#include <optional>

// The desktop settings portal ("org.freedesktop.portal.Desktop", interface
// "org.freedesktop.portal.Settings") on the session bus of the test, on a bus connection of its own.
// It answers "ReadOne" (or only the older "Read", which wraps the value in one more variant) for the
// appearance colour scheme it holds, refuses a key it does not hold as the real portal does, and
// emits "SettingChanged" on demand. Test programs running side by side take turns on the name.
class FakeSettingsPortal final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FakeSettingsPortal)
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // A spoofer (`claimName` false) only sends the portal's signal from a connection of its own.
    explicit FakeSettingsPortal(const QString& connectionName = QStringLiteral("fake-settings-portal"),
                                bool claimName = true);
    ~FakeSettingsPortal() override;

    bool isRegistered() const { return _registered; }
    // The colour scheme it answers (none: the setting is absent).
    void setColorScheme(std::optional<uint> scheme) { _scheme = scheme; }
    // Answer "Read" only, as portals before version 2 do.
    void setOldPortal(bool old) { _old = old; }
    // Sets the scheme and announces it; returns once the bus has routed the signal.
    void changeColorScheme(uint scheme);
    // The same signal for another setting.
    void announce(const QString& space, const QString& key, uint value);

public Q_SLOTS:
    Q_SCRIPTABLE QDBusVariant ReadOne(const QString& space, const QString& key);
    Q_SCRIPTABLE QDBusVariant Read(const QString& space, const QString& key);

private:
    std::optional<QDBusVariant> _value(const QString& space, const QString& key);

    QString _name;
    QDBusConnection _bus;
    bool _registered = false;
    bool _old = false;
    std::optional<uint> _scheme;
};
