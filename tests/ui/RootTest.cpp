/*
 * Tests of the root window MyApp over real language, theme and account services. start() registers
 * those services, sets the signed-in user and shows the window. Each test then drives a service or
 * the window and checks what the window shows: the root page, the language prompt pushed over it,
 * layout direction, palette, the foreground flag and floating notices. TearDown destroys the
 * window before the base fixture and sets the foreground flag back to true.
 */
#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "UiFixture.h"
#include "account/Auth.h"
#include "app/MyApp.h"
#include "home/HomeView.h"
#include "l10n/ThemeController.h"
#include "registry/Registry.h"
#include "shell/AppLifecycle.h"
#include "signin/LanguageInitV.h"
#include "signin/LoginGetPhoneV.h"
#include "startup/Registration.h"
#include "testkit/FreshState.h"
#include "theme/M3Colors.h"
#include "utils/Json.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"
#include "wids/NoticeLayer.h"

namespace {

// Builds a user with the given id and a fixed token; the tests vary only the id.
UserModel user(const QString& id) {
    UserModel u;
    u.uid = id;
    u.token = QStringLiteral("token");
    return u;
}

// The services the root reads, registered as start-up does, over a fresh data folder with the default
// preferences open.
class RootTest : public LanguagePrefsTest {
protected:
    // The window is destroyed first, and queued deletions run, before the base fixture tears down;
    // the foreground flag goes back to true so a test that reported a pause cannot leave it false
    // for the next one.
    void TearDown() override {
        app.reset();
        QCoreApplication::processEvents();
        LanguagePrefsTest::TearDown();
        setAppInForeground(true);
    }
    // The user is set before the window exists, so the first root page already matches it; one
    // event pass after show() lets first layouts and posted work finish before the test looks.
    void start(std::optional<UserModel> signedIn = std::nullopt) {
        auto& r = Registry::I();
        registerL10n(r);
        theme = &r.get<ThemeController>();
        // The account service alone: the rest of the account wiring would ask the backend for the
        // update policy on every resume.
        auth = r.add(std::make_unique<Auth>());
        auth->setCurrentUser(std::move(signedIn));
        app = std::make_unique<MyApp>(&lifecycle);
        app->resize(480, 800);
        app->show();
        QCoreApplication::processEvents();
    }

    ThemeController* theme = nullptr;
    Auth* auth = nullptr;
    // Declared before app, so it is destroyed after the window that was given its address.
    LifecycleSource lifecycle;
    std::unique_ptr<MyApp> app;
};

// Each change of current user swaps the root page with no event pass in between: a user gives the
// home page, none gives the phone sign-in page.
TEST_F(RootTest, FollowsSignInAndSignOut) {
    prefs->write(QStringLiteral("locale"), "en");
    start(user(QStringLiteral("u1")));
    EXPECT_TRUE(qobject_cast<HomeView*>(app->navigator()->root()));
    QWidget* home = app->navigator()->root();
    auth->setCurrentUser(std::nullopt);
    EXPECT_TRUE(qobject_cast<LoginGetPhoneV*>(app->navigator()->root()));
    // A user whose id is only a space is expected to count as signed out.
    auth->setCurrentUser(user(QStringLiteral(" ")));
    EXPECT_TRUE(qobject_cast<LoginGetPhoneV*>(app->navigator()->root()));
    auth->setCurrentUser(user(QStringLiteral("u2")));
    EXPECT_TRUE(qobject_cast<HomeView*>(app->navigator()->root()));
    // Signing in after a sign-out builds a new home page instead of reusing the first.
    EXPECT_NE(app->navigator()->root(), home);
    // Another signed-in user keeps the home page.
    QWidget* again = app->navigator()->root();
    auth->setCurrentUser(user(QStringLiteral("u3")));
    EXPECT_EQ(app->navigator()->root(), again);
    EXPECT_EQ(app->navigator()->depth(), 1);
}

// With no stored locale the prompt is only scheduled at start; it opens later as a second page
// over the root, hence the wait.
TEST_F(RootTest, LanguageChoiceOpensOnceWhileNoLanguageIsStored) {
    start();
    EXPECT_TRUE(app->languagePromptScheduled());
    ASSERT_TRUE(waitUntil([&] { return app->navigator()->depth() == 2; }));
    EXPECT_TRUE(qobject_cast<LanguageInitV*>(app->navigator()->top()));
    // Closed without choosing: it does not come back in this run, whatever redraws the root.
    QTest::keyClick(app->navigator()->top(), Qt::Key_Escape);
    EXPECT_EQ(app->navigator()->depth(), 1);
    // A theme change and a sign-in both redraw the root, and neither may reopen the prompt;
    // dismissing it stores no locale.
    runTask(theme->setThemeMode(ThemeMode::dark));
    auth->setCurrentUser(user(QStringLiteral("u1")));
    QCoreApplication::processEvents();
    EXPECT_EQ(app->navigator()->depth(), 1);
    EXPECT_FALSE(prefs->read(QStringLiteral("locale")));
}

// Two event passes give a prompt posted during start the chance to open before depth is checked.
TEST_F(RootTest, LanguageChoiceNeverOpensWithAStoredLanguage) {
    prefs->write(QStringLiteral("locale"), "de");
    start();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(app->languagePromptScheduled());
    EXPECT_EQ(app->navigator()->depth(), 1);
}

// Tapping a card applies the language while the prompt stays open: locale stored, window right to
// left, the confirm button retranslated; only the confirm click pops the prompt.
TEST_F(RootTest, TappingPersianSwitchesAtOnceAndConfirmCloses) {
    start();
    ASSERT_TRUE(waitUntil([&] { return app->navigator()->depth() == 2; }));
    auto* choice = qobject_cast<LanguageInitV*>(app->navigator()->top());
    ASSERT_TRUE(choice);
    QTest::mouseClick(choice->card(QStringLiteral("fa")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return theme->language() == QStringLiteral("fa"); }));
    EXPECT_EQ(prefs->read(QStringLiteral("locale"))->get<std::string>(), "fa");
    EXPECT_EQ(app->layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(waitUntil([&] { return choice->confirmButton()->text() == QString::fromUtf8("تأیید"); }));
    QTest::mouseClick(choice->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(app->navigator()->depth(), 1);
}

TEST_F(RootTest, TabWalksTheLanguageChoiceInReadingOrderAndReturnConfirmsIt) {
    start();
    ASSERT_TRUE(waitUntil([&] { return app->navigator()->depth() == 2; }));
    auto* choice = qobject_cast<LanguageInitV*>(app->navigator()->top());
    ASSERT_TRUE(choice);
    // QApplication::focusWidget() is null while no window is active, so the window is activated
    // before focus is walked.
    app->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    // Starts on the English card and records five focus stops, pressing Tab after each: four cards
    // by object name, then the confirm button.
    auto order = [&] {
        choice->card(QStringLiteral("en"))->setFocus();
        QStringList seen;
        for (int i = 0; i < 5; ++i) {
            QWidget* f = QApplication::focusWidget();
            seen << (f == choice->confirmButton() ? QStringLiteral("confirm")
                     : f                          ? f->objectName()
                                                  : QString());
            QTest::keyClick(f, Qt::Key_Tab);
        }
        return seen;
    };
    const QStringList reading{"en", "fa", "de", "ar", "confirm"};
    EXPECT_EQ(order(), reading);
    // Right to left the reading order stays.
    QTest::mouseClick(choice->card(QStringLiteral("fa")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return app->layoutDirection() == Qt::RightToLeft; }));
    EXPECT_EQ(order(), reading);

    // Return on a focused language chooses it and confirms: stored, applied, the page closes.
    QWidget* german = choice->card(QStringLiteral("de"));
    german->setFocus();
    QTest::keyClick(german, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return app->navigator()->depth() == 1; }));
    EXPECT_EQ(theme->language(), QStringLiteral("de"));
    EXPECT_EQ(prefs->read(QStringLiteral("locale"))->get<std::string>(), "de");
}

TEST_F(RootTest, PersianMirrorsThePageAndEnglishRestoresIt) {
    prefs->write(QStringLiteral("locale"), "en");
    start(user(QStringLiteral("u1")));
    auto* home = qobject_cast<HomeView*>(app->navigator()->root());
    // The same title label is checked after each switch, so it must be retranslated in place, not
    // rebuilt.
    auto* title = qobject_cast<QLabel*>(home->findChild<CAppBar2*>()->titleWidget());
    EXPECT_EQ(app->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(title->text(), QStringLiteral("TAVIK"));

    runTask(theme->setLocale(QStringLiteral("fa")));
    QCoreApplication::processEvents();
    EXPECT_EQ(app->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(home->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(title->text(), QString::fromUtf8("تاویک"));

    runTask(theme->setLocale(QStringLiteral("en")));
    QCoreApplication::processEvents();
    EXPECT_EQ(app->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(home->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(title->text(), QStringLiteral("TAVIK"));
}

// The stored mode is applied during start, so the palette's window colour is already the dark
// surface; setThemeMode(light) switches it to the light surface.
TEST_F(RootTest, ThemeModeRestyles) {
    prefs->write(QStringLiteral("locale"), "en");
    prefs->write(QStringLiteral("theme_mode"), "dark");
    start();
    EXPECT_TRUE(AppTheme::isDark());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), AppTheme::color(M3Colors::kAppDark.surface));
    runTask(theme->setThemeMode(ThemeMode::light));
    EXPECT_FALSE(AppTheme::isDark());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), AppTheme::color(M3Colors::kAppLight.surface));
}

// Reports from the source handed to the window change the foreground flag at once, with no event
// pass.
TEST_F(RootTest, LifecycleReportsReachTheForegroundFlag) {
    prefs->write(QStringLiteral("locale"), "en");
    start();
    lifecycle.report(AppLifecycleState::paused);
    EXPECT_FALSE(appInForeground());
    lifecycle.report(AppLifecycleState::resumed);
    EXPECT_TRUE(appInForeground());
}

// Notices float over the window, 12 px in from each side and 12 px above the bottom: in a 480 by
// 800 window the card is 456 wide and its last row is 800 - 12 - 1 = 787, as QRect::bottom() is
// top + height - 1.
TEST_F(RootTest, NoticesFloatOverTheWindowOneAtATime) {
    prefs->write(QStringLiteral("locale"), "en");
    start();
    NoticeLayer* layer = app->notices();
    auto visibleCards = [&] {
        int n = 0;
        for (auto* c : app->findChildren<AppNoticeCard*>()) n += c->isVisible() ? 1 : 0;
        return n;
    };
    AppNotice::info(QStringLiteral("Saved"));
    ASSERT_TRUE(layer->current());
    EXPECT_EQ(layer->current()->text(), QStringLiteral("Saved"));
    // An info notice is expected to last 2800 ms; an error asking for 10000 ms is expected to get
    // 6000.
    EXPECT_EQ(layer->currentDurationMs(), 2800);
    EXPECT_EQ(layer->current()->width(), app->width() - 24);
    EXPECT_EQ(layer->current()->geometry().bottom(), app->height() - 12 - 1);

    // A second notice replaces the first rather than stacking, so one card stays visible.
    AppNotice::error(QStringLiteral("Connection error"), 10000);
    EXPECT_EQ(layer->current()->type(), AppNoticeType::error);
    EXPECT_EQ(layer->currentDurationMs(), 6000);
    EXPECT_EQ(visibleCards(), 1);

    // At 519 px the card still spans the width less 24 (495); from 520 px it is expected at a
    // fixed 420.
    for (auto [width, cardWidth] : {std::pair{519, 519 - 24}, std::pair{520, 420}}) {
        app->resize(width, 700);
        QCoreApplication::processEvents();
        EXPECT_EQ(layer->current()->width(), cardWidth) << width;
    }
    // The close button clears the current notice and hides its card.
    QTest::mouseClick(layer->current()->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(layer->current());
    EXPECT_EQ(visibleCards(), 0);
}

}  // namespace
