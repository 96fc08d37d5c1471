/*
 * Holds the theme mode and interface language. It loads both from the preference container on
 * registration, writes them back on change, and emits themeModeChanged or languageChanged after
 * each. The language is pushed into the application through applyLanguage. In system mode the dark
 * decision is delegated to a DesktopAppearance, whose changes are passed on only while the mode is
 * system.
 */
#include "l10n/ThemeController.h"

#include "l10n/LanguageResolver.h"
#include "platform/DesktopAppearance.h"
#include "platform/PrefContainer.h"
#include "registry/Registry.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {
constexpr const char* kThemeModeKey = "theme_mode";
constexpr const char* kLocaleKey = "locale";
}  // namespace

ThemeController::ThemeController(PrefContainer* prefs) : ThemeController(prefs, nullptr) {}

// A null appearance is replaced by a default one, so _appearance is never null and isDark can
// dereference it.
ThemeController::ThemeController(PrefContainer* prefs, std::unique_ptr<DesktopAppearance> appearance)
    : _prefs(prefs), _appearance(appearance ? std::move(appearance) : std::make_unique<DesktopAppearance>()) {
    // A desktop change matters only while the mode follows the system.
    connect(_appearance.get(), &DesktopAppearance::changed, this, [this] {
        if (_themeMode == ThemeMode::system) Q_EMIT themeModeChanged();
    });
}

ThemeController::~ThemeController() = default;

ThemeController& ThemeController::to() { return service<ThemeController>(); }

PrefContainer* ThemeController::prefs() {
    // Opened lazily on first use. It may stay null, and every caller then skips reading or
    // writing.
    if (!_prefs) _prefs = PrefContainer::opened(QString::fromLatin1(PrefContainer::kDefault));
    return _prefs;
}

void ThemeController::onRegistered() {
    loadThemeMode();
    loadLanguage();
    // The desktop appearance is read in the background after the saved settings are applied, so
    // isDark relies on whatever prefersDark reports until that read finishes.
    spawn([](DesktopAppearance* appearance) -> QCoro::Task<void> {
        QCoro::Task<bool> reading = appearance->init();
        co_await std::move(reading);
    }(_appearance.get()));
}

void ThemeController::loadThemeMode() {
    ThemeMode mode = ThemeMode::system;
    if (PrefContainer* p = prefs()) {
        const auto v = p->read(QString::fromLatin1(kThemeModeKey));
        if (v && v->is_string()) {
            const std::string s = v->get<std::string>();
            // Any other stored text, or a non-string value, leaves the mode as system.
            if (s == "light") mode = ThemeMode::light;
            if (s == "dark") mode = ThemeMode::dark;
        }
    } else {
        LogA::w(QStringLiteral("Theme settings unavailable: the default preference container is not open"));
    }
    _themeMode = mode;
    Q_EMIT themeModeChanged();
}

void ThemeController::loadLanguage() {
    if (PrefContainer* p = prefs()) {
        const auto v = p->read(QString::fromLatin1(kLocaleKey));
        // A stored value that does not normalise clears any earlier language, so English is
        // applied; a missing key keeps the current one.
        if (v) _language = normalizeAccountLocale(*v);
    }
    applyLanguage(languageOrEn());
    Q_EMIT languageChanged();
}

bool ThemeController::isDark() const {
    if (_themeMode != ThemeMode::system) return _themeMode == ThemeMode::dark;
    return _appearance->prefersDark();
}

QString ThemeController::languageOrEn() const { return _language.value_or(QStringLiteral("en")); }

QString ThemeController::themeModeName(ThemeMode mode) {
    switch (mode) {
        case ThemeMode::light:
            return QStringLiteral("light");
        case ThemeMode::dark:
            return QStringLiteral("dark");
        case ThemeMode::system:
            break;
    }
    return QStringLiteral("system");
}

QCoro::Task<void> ThemeController::setThemeMode(ThemeMode mode) {
    _themeMode = mode;
    if (PrefContainer* p = prefs())
        p->write(QString::fromLatin1(kThemeModeKey), json::toStd(themeModeName(mode)));
    Q_EMIT themeModeChanged();
    co_return;
}

QCoro::Task<void> ThemeController::setLocale(const QString& locale) {
    const QString code = normalizeAccountLocale(locale).value_or(QStringLiteral("en"));
    _language = code;
    if (PrefContainer* p = prefs()) p->write(QString::fromLatin1(kLocaleKey), json::toStd(code));
    applyLanguage(code);
    Q_EMIT languageChanged();
    co_return;
}

QCoro::Task<void> ThemeController::applyAccountLocale(const QString& text) {
    // Unlike setLocale, an unsupported text changes nothing instead of switching to English.
    if (const auto code = normalizeAccountLocale(text)) co_await setLocale(*code);
}
