/*
 * Tests the controller that keeps the theme mode and the app language in the preference container.
 * It covers loading stored values leniently, keeping them across a simulated restart, taking
 * account locales only when they are supported, and what a language switch installs in QLocale and
 * l10n(). Each fixture test builds the controller as start-up does, and restart() flushes and
 * drops the containers so that the next controller reads only what reached storage.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QSignalSpy>
#include <memory>

#include "l10n/AppLocalizations.h"
#include "l10n/LanguageResolver.h"
#include "l10n/ThemeController.h"
#include "testkit/FreshState.h"
#include "utils/Json.h"

namespace {

class ThemeLanguageTest : public LanguagePrefsTest {
protected:
    // A controller as start-up makes it: constructed, then its registration hook.
    std::unique_ptr<ThemeController> started() {
        auto tc = std::make_unique<ThemeController>();
        // Construction, then the registration hook, in start-up order. Tests write preferences
        // before calling started() so the new controller finds them.
        tc->onRegistered();
        return tc;
    }
    // Forgets every container object, as a new run of the program would.
    void restart() {
        // Pending writes are flushed first so they reach storage before every container object is
        // forgotten and the default one is reopened from it.
        prefs->flushNow();
        PrefContainer::resetForTests();
        prefs = runTask(PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault)));
    }
    std::optional<std::string> stored(const char* key) {
        auto v = prefs->read(QString::fromLatin1(key));
        // An absent key and a non-string value both give nullopt, so "nothing stored" reads the
        // same as any non-string.
        if (!v || !v->is_string()) return std::nullopt;
        return v->get<std::string>();
    }
};

// The value is trimmed, the case is ignored and only the language part of the tag is kept: " de_DE
// " gives "de" and "FA-ir" gives "fa". Unsupported or malformed tags, non-strings and null give
// nullopt.
TEST(LanguageResolver, NormalizesStoredValues) {
    struct Case {
        Json value;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"FA-ir", QStringLiteral("fa")}, {" de_DE ", QStringLiteral("de")},
        {"ar", QStringLiteral("ar")},    {"EN", QStringLiteral("en")},
        {"pt_BR", std::nullopt},         {"", std::nullopt},
        {"_fa", std::nullopt},           {42, std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(normalizeAccountLocale(c.value), c.expected) << c.value.dump();
}

// The mode must match exactly, so "Dark" and a boolean fall back to system. languageOrEn()
// substitutes "en" when no language is stored, and appliedLanguage() shows that this fallback is
// what gets installed.
TEST_F(ThemeLanguageTest, LoadsStoredValuesLeniently) {
    struct Case {
        Json themeMode;
        ThemeMode expectedMode;
        Json locale;
        std::optional<QString> expectedLanguage;
    };
    const Case cases[] = {
        {"dark", ThemeMode::dark, "FA-ir", QStringLiteral("fa")},
        {"light", ThemeMode::light, "de", QStringLiteral("de")},
        {"Dark", ThemeMode::system, "pt_BR", std::nullopt},
        {true, ThemeMode::system, 7, std::nullopt},
    };
    for (const Case& c : cases) {
        prefs->write(QStringLiteral("theme_mode"), c.themeMode);
        prefs->write(QStringLiteral("locale"), c.locale);
        auto tc = started();
        EXPECT_EQ(tc->themeMode(), c.expectedMode) << c.themeMode.dump();
        EXPECT_EQ(tc->language(), c.expectedLanguage) << c.locale.dump();
        EXPECT_EQ(tc->languageOrEn(), c.expectedLanguage.value_or(QStringLiteral("en")));
        EXPECT_EQ(appliedLanguage(), tc->languageOrEn());
    }
    // Loading writes nothing back.
    EXPECT_EQ(stored("locale"), std::nullopt);
}

// setLocale stores the normalized "ar" rather than "ar_SA", and the restarted controller reads
// that back.
TEST_F(ThemeLanguageTest, ThemeModeAndLanguagePersistAcrossARestart) {
    {
        auto tc = started();
        EXPECT_EQ(tc->themeMode(), ThemeMode::system);
        EXPECT_FALSE(tc->language());
        QSignalSpy modeSpy(tc.get(), &ThemeController::themeModeChanged);
        runTask(tc->setThemeMode(ThemeMode::dark));
        EXPECT_EQ(modeSpy.count(), 1);
        EXPECT_TRUE(tc->isDark());
        runTask(tc->setLocale(QStringLiteral("ar_SA")));
    }
    restart();
    auto tc = started();
    EXPECT_EQ(tc->themeMode(), ThemeMode::dark);
    EXPECT_EQ(tc->language(), QStringLiteral("ar"));
    EXPECT_EQ(stored("theme_mode"), "dark");
    EXPECT_EQ(stored("locale"), "ar");
}

// setLocale with an unsupported "pt" falls back to "en" and stores it. applyAccountLocale with an
// unsupported "zh" keeps "de", writes nothing and emits nothing.
TEST_F(ThemeLanguageTest, SetLocaleAndAccountLocale) {
    auto tc = started();
    QSignalSpy langSpy(tc.get(), &ThemeController::languageChanged);
    runTask(tc->setLocale(QStringLiteral("pt")));
    EXPECT_EQ(tc->language(), QStringLiteral("en"));
    EXPECT_EQ(stored("locale"), "en");

    runTask(tc->applyAccountLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(tc->language(), QStringLiteral("de"));
    EXPECT_EQ(stored("locale"), "de");
    EXPECT_EQ(appliedLanguage(), QStringLiteral("de"));

    const int before = langSpy.count();
    runTask(tc->applyAccountLocale(QStringLiteral("zh")));
    EXPECT_EQ(tc->language(), QStringLiteral("de"));
    EXPECT_EQ(stored("locale"), "de");
    EXPECT_EQ(langSpy.count(), before);
}

// Switching language also switches the default QLocale, so number formatting follows it. Switching
// back to "en" restores "1,234".
TEST_F(ThemeLanguageTest, LanguageSetsTextsAndFormats) {
    auto tc = started();
    runTask(tc->setLocale(QStringLiteral("fa")));
    EXPECT_EQ(QLocale().toString(1234), QString::fromUtf8("۱٬۲۳۴"));
    EXPECT_EQ(l10n().localeName(), QStringLiteral("fa"));
    EXPECT_TRUE(l10n().isRtl());
    EXPECT_EQ(l10n().name(), QString::fromUtf8("نام"));

    runTask(tc->setLocale(QStringLiteral("ar")));
    EXPECT_EQ(l10n().status(), QString::fromUtf8("الحالة"));

    runTask(tc->setLocale(QStringLiteral("de")));
    EXPECT_EQ(l10n().call(), QStringLiteral("Anruf"));

    runTask(tc->setLocale(QStringLiteral("en")));
    EXPECT_EQ(l10n().name(), QStringLiteral("Name"));
    EXPECT_EQ(QLocale().toString(1234), QStringLiteral("1,234"));
}

}  // namespace
