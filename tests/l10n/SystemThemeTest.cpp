// The "System" theme against a settings portal that the test runs on the session bus: the desktop's
// colour scheme read at start (dark, light, no preference, no answer) and followed live.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>

#include "l10n/ThemeController.h"
#include "peers/FakeSettingsPortal.h"
#include "platform/DesktopAppearance.h"
#include "testkit/FreshState.h"
#include "testkit/TestUtil.h"

namespace {

using Scheme = DesktopAppearance::Scheme;

class SystemThemeTest : public LanguagePrefsTest {
protected:
    void SetUp() override {
        LanguagePrefsTest::SetUp();
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (run under dbus-run-session)";
    }
    std::unique_ptr<FakeSettingsPortal> portal() {
        auto p = std::make_unique<FakeSettingsPortal>();
        EXPECT_TRUE(p->isRegistered()) << "the portal name stayed taken";
        return p;
    }
    // A controller as start-up makes it, once its first read of the desktop is over.
    std::unique_ptr<ThemeController> started() {
        auto tc = std::make_unique<ThemeController>();
        tc->onRegistered();
        // The read answers (a change) or fails (no change); a second read shows when it is over.
        runTask(tc->appearance().init());
        return tc;
    }
};

TEST_F(SystemThemeTest, ReadsTheDesktopsSchemeOrStaysLight) {
    struct Case {
        const char* name;
        bool portal;
        bool oldPortal;
        std::optional<uint> scheme;
        std::optional<Scheme> read;
        bool dark;
    };
    const Case cases[] = {
        {"dark", true, false, 1u, Scheme::dark, true},
        {"light", true, false, 2u, Scheme::light, false},
        {"no preference", true, false, 0u, Scheme::noPreference, false},
        {"dark from a portal before ReadOne", true, true, 1u, Scheme::dark, true},
        {"a portal without the setting", true, false, std::nullopt, std::nullopt, false},
        {"an unknown value", true, false, 9u, std::nullopt, false},
        {"no portal answers", false, false, std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<FakeSettingsPortal> fake;
        if (c.portal) {
            fake = portal();
            fake->setOldPortal(c.oldPortal);
            fake->setColorScheme(c.scheme);
        }
        DesktopAppearance appearance;
        EXPECT_EQ(runTask(appearance.init()), c.portal && c.scheme.has_value());  // the portal answered
        EXPECT_EQ(appearance.scheme(), c.read);
        EXPECT_EQ(appearance.prefersDark(), c.dark);
    }
}

// "System" follows a change of the desktop at once; the other modes ignore it.
TEST_F(SystemThemeTest, TheSystemModeFollowsALiveChange) {
    auto fake = portal();
    fake->setColorScheme(2u);
    auto tc = started();
    ASSERT_EQ(tc->themeMode(), ThemeMode::system);
    EXPECT_FALSE(tc->isDark());

    QSignalSpy restyles(tc.get(), &ThemeController::themeModeChanged);
    fake->changeColorScheme(1u);
    ASSERT_TRUE(waitUntil([&] { return tc->isDark(); }));
    EXPECT_EQ(restyles.count(), 1);

    // Another setting, or the same value again, changes nothing.
    fake->announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), 2u);
    fake->changeColorScheme(1u);
    fake->changeColorScheme(2u);
    ASSERT_TRUE(waitUntil([&] { return !tc->isDark(); }));
    EXPECT_EQ(restyles.count(), 2);

    // A chosen mode stays as chosen.
    runTask(tc->setThemeMode(ThemeMode::light));
    restyles.clear();
    fake->changeColorScheme(1u);
    ASSERT_TRUE(waitUntil([&] { return tc->appearance().prefersDark(); }));
    EXPECT_FALSE(tc->isDark());
    EXPECT_EQ(restyles.count(), 0);
}

// Only the portal itself is listened to: the same signal from another connection is ignored.
TEST_F(SystemThemeTest, IgnoresAnotherSender) {
    auto fake = portal();
    fake->setColorScheme(2u);
    DesktopAppearance appearance;
    ASSERT_TRUE(runTask(appearance.init()));
    {
        FakeSettingsPortal spoofer(QStringLiteral("settings-spoofer"), false);
        spoofer.changeColorScheme(1u);
    }
    fake->changeColorScheme(0u);  // routed after the spoofed one
    ASSERT_TRUE(waitUntil([&] { return appearance.scheme() == Scheme::noPreference; }));
    EXPECT_FALSE(appearance.prefersDark());
}

}  // namespace
