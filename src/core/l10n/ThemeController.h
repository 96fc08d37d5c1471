#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class DesktopAppearance;
class PrefContainer;

enum class ThemeMode { light, dark, system };

// Holds the theme mode and the language of the interface, stores both in the default preference
// container ("theme_mode", "locale") and applies them at once. The root view follows the two
// change signals and redraws. The "system" mode follows the desktop's colour scheme (the settings
// portal) live, light where no desktop answers.
class ThemeController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThemeController)

public:
    // Without a container the default one is used once it has been opened.
    explicit ThemeController(PrefContainer* prefs = nullptr);
    ThemeController(PrefContainer* prefs, std::unique_ptr<DesktopAppearance> appearance);
    ~ThemeController() override;

    // The registered instance.
    static ThemeController& to();

    // Registration hook: loads the stored theme mode, then the language, and applies both; starts
    // following the desktop's colour scheme.
    void onRegistered();
    DesktopAppearance& appearance() const { return *_appearance; }

    ThemeMode themeMode() const { return _themeMode; }
    // True when the mode (or, for "system", the platform) asks for the dark theme.
    bool isDark() const;
    // The stored language, or none while no language has been chosen.
    const std::optional<QString>& language() const { return _language; }
    // The language shown: the stored one, English while none is stored.
    QString languageOrEn() const;

    QCoro::Task<void> setThemeMode(ThemeMode mode);
    // Any code outside the four languages is stored and shown as "en".
    QCoro::Task<void> setLocale(const QString& locale);
    // An account language outside the four changes nothing.
    QCoro::Task<void> applyAccountLocale(const QString& text);

    static QString themeModeName(ThemeMode mode);

Q_SIGNALS:
    void themeModeChanged();
    void languageChanged();

private:
    PrefContainer* prefs();
    void loadThemeMode();
    void loadLanguage();

    PrefContainer* _prefs = nullptr;
    std::unique_ptr<DesktopAppearance> _appearance;
    ThemeMode _themeMode = ThemeMode::system;
    std::optional<QString> _language;
};
