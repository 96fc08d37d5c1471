/*
 * Checks the shell's resume and suspend actions on fresh state. They flip the foreground flag even
 * before registration. After registerShell, a suspend also records the background time in the
 * registered AppLockService.
 */
#include <gtest/gtest.h>

#include "registry/Registry.h"
#include "shell/AppLifecycle.h"
#include "shell/AppLockService.h"
#include "startup/LifecycleActions.h"
#include "startup/Registration.h"
#include "testkit/FreshState.h"

namespace {

using Lifecycle = FreshStateTest;

TEST_F(Lifecycle, ShellActionsKeepTheFlagAndTellTheAppLock) {
    // Before start-up has registered anything the actions still run.
    runTask(appSuspendAction());
    EXPECT_FALSE(appInForeground());
    runTask(appResumeAction());
    EXPECT_TRUE(appInForeground());

    registerShell(Registry::I());
    auto* lock = &Registry::I().get<AppLockService>();
    LifecycleSource source;
    LifecycleEventHandler handler(&source, appResumeAction, appSuspendAction);
    // inactive runs the suspend action, which clears the flag and marks the lock as backgrounded.
    source.report(AppLifecycleState::inactive);
    EXPECT_FALSE(appInForeground());
    EXPECT_TRUE(lock->backgroundTime().has_value());
    source.report(AppLifecycleState::hidden);
    EXPECT_FALSE(appInForeground());
    source.report(AppLifecycleState::resumed);
    EXPECT_TRUE(appInForeground());
    // hidden runs no action, so the flag set by resumed stays true.
    source.report(AppLifecycleState::hidden);
    EXPECT_TRUE(appInForeground());
}

}  // namespace
