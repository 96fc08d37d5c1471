/*
 * Runs a desktop window through a fixed table of window and session changes and checks how the
 * lifecycle code reads each one. The fixture registers the shell, shows one window and wires a
 * LifecycleEventHandler over a QtLifecycleSource. Its resume and suspend callbacks count each call
 * before running the real actions. After each step the test waits for the expected counts and lets
 * events settle. It then compares the source's foreground flag, the global foreground flag and
 * whether the lock service holds a background time.
 */
#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QWidget>
#include <functional>
#include <memory>

#include "registry/Registry.h"
#include "shell/AppLifecycle.h"
#include "shell/AppLockService.h"
#include "startup/LifecycleActions.h"
#include "startup/Registration.h"
#include "testkit/FreshState.h"

namespace {

// The desktop lifecycle over real windows: what counts as the background, whether discovery may
// scan (the foreground flag), whether the resume action runs and whether the app lock counts time.
class DesktopLifecycleTest : public FreshStateTest {
protected:
    void SetUp() override {
        FreshStateTest::SetUp();
        registerShell(Registry::I());
        lock = &Registry::I().get<AppLockService>();
        window = std::make_unique<QWidget>();
        window->resize(320, 240);
        window->show();
        source = std::make_unique<QtLifecycleSource>();
        handler = std::make_unique<LifecycleEventHandler>(
            source.get(),
            [this]() -> QCoro::Task<void> {
                // Counted before the action's task is returned, so the count records that the
                // handler called back, not that the action finished.
                ++resumes;
                return appResumeAction();
            },
            [this]() -> QCoro::Task<void> {
                ++suspends;
                return appSuspendAction();
            });
    }
    void TearDown() override {
        // The handler goes first because it was given the source's raw pointer; resetting the
        // source before it would leave that pointer dangling.
        handler.reset();
        source.reset();
        other.reset();
        window.reset();
        // Resets the global foreground flag so a run that ended in the background does not carry
        // into the next test.
        setAppInForeground(true);
        FreshStateTest::TearDown();
    }
    // Lets the window system deliver what the last step changed.
    static void settle() {
        // Handling one event can post others, so this takes several passes; five is a fixed bound,
        // not a wait on a condition.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    static void screenSaver(bool active) {
        QDBusMessage m = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                    QStringLiteral("org.freedesktop.ScreenSaver"),
                                                    QStringLiteral("ActiveChanged"));
        // The signal's only argument is the new active state: true plays a session lock, false an
        // unlock.
        m << active;
        QDBusConnection::sessionBus().send(m);
    }

    AppLockService* lock = nullptr;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<QWidget> other;
    std::unique_ptr<QtLifecycleSource> source;
    std::unique_ptr<LifecycleEventHandler> handler;
    int resumes = 0;
    int suspends = 0;
};

TEST_F(DesktopLifecycleTest, OnlyMinimizedHiddenOrLockedCountsAsTheBackground) {
    const bool bus = QDBusConnection::sessionBus().isConnected();
    struct Step {
        const char* what;
        std::function<void()> act;
        bool foreground;  // also: discovery may scan
        int resumes;      // resume actions run so far
        int suspends;
        bool lockCounting;  // the app lock has a background time
    };
    // Expected counts are cumulative, so each row depends on the rows before it. For example,
    // "minimized" brings suspends to 1, and "restored" then brings resumes to 1.
    const Step steps[] = {
        {"focused", [&] { window->activateWindow(); }, true, 0, 0, false},
        {"unfocused",
         [&] {
             window->clearFocus();
             Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
         },
         true, 0, 0, false},
        {"focused again", [&] { Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive); }, true, 0, 0,
         false},
        {"minimized", [&] { window->showMinimized(); }, false, 0, 1, true},
        {"restored", [&] { window->showNormal(); }, true, 1, 1, false},
        {"hidden", [&] { window->hide(); }, false, 1, 2, true},
        {"shown", [&] { window->show(); }, true, 2, 2, false},
        {"one of two windows minimized",
         [&] {
             other = std::make_unique<QWidget>();
             other->resize(200, 100);
             other->show();
             // `other` stays shown, so the app keeps a visible window and the counts stay at 2 and
             // 2.
             window->showMinimized();
         },
         true, 2, 2, false},
        {"both minimized", [&] { other->showMinimized(); }, false, 2, 3, true},
        {"one restored", [&] { other->showNormal(); }, true, 3, 3, false},
        {"session locked", [&] { screenSaver(true); }, false, 3, 4, true},
        {"session unlocked", [&] { screenSaver(false); }, true, 4, 4, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Both session rows are last, so skipping them without a session bus leaves every earlier
        // row's counts valid.
        if (!bus && QByteArray(step.what).startsWith("session")) continue;
        step.act();
        // Only an EXPECT, so a timeout still lets the exact checks below report which value
        // differs.
        EXPECT_TRUE(waitUntil([&] { return resumes == step.resumes && suspends == step.suspends; }));
        settle();
        EXPECT_EQ(source->foreground(), step.foreground);
        EXPECT_EQ(appInForeground(), step.foreground);
        EXPECT_EQ(resumes, step.resumes);
        EXPECT_EQ(suspends, step.suspends);
        EXPECT_EQ(lock->backgroundTime().has_value(), step.lockCounting);
    }
}

}  // namespace
