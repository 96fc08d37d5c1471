#pragma once

#include <QCoroTask>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <optional>

class QDBusVariant;

// The desktop's colour scheme as the settings portal gives it ("org.freedesktop.portal.Desktop",
// interface "org.freedesktop.portal.Settings", key "color-scheme" of "org.freedesktop.appearance":
// 0 no preference, 1 dark, 2 light), followed live through the portal's "SettingChanged" signal.
// Only the owner of the portal name is listened to. No bus, no portal or no answer is no failure:
// the scheme stays unknown and callers show the light theme.
class DesktopAppearance final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopAppearance)

public:
    static constexpr const char* kService = "org.freedesktop.portal.Desktop";
    static constexpr const char* kPath = "/org/freedesktop/portal/desktop";
    static constexpr const char* kInterface = "org.freedesktop.portal.Settings";
    static constexpr const char* kNamespace = "org.freedesktop.appearance";
    static constexpr const char* kKey = "color-scheme";
    static constexpr int kCallLimitMs = 2000;

    enum class Scheme { noPreference = 0, dark = 1, light = 2 };

    explicit DesktopAppearance(QDBusConnection bus = QDBusConnection::sessionBus(),
                               QObject* parent = nullptr);
    ~DesktopAppearance() override;

    // Subscribes to the portal's changes and reads the scheme once; true when the portal answered.
    QCoro::Task<bool> init();

    // The desktop's scheme, none until a portal has answered.
    std::optional<Scheme> scheme() const { return _scheme; }
    // Whether the desktop asks for dark (no answer, no preference and light are not dark).
    bool prefersDark() const { return _scheme == Scheme::dark; }

Q_SIGNALS:
    // The desktop's scheme changed.
    void changed();

private Q_SLOTS:
    void onSettingChanged(const QString& space, const QString& key, const QDBusVariant& value);

private:
    void _set(std::optional<Scheme> scheme);

    QDBusConnection _bus;
    std::optional<Scheme> _scheme;
    bool _subscribed = false;
};
