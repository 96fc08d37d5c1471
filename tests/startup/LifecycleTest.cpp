/*
 * Checks the lifecycle handler and the shell actions without a fresh-state fixture. The registry
 * is cleared by hand before and after, and the lock service is added straight to the registry.
 */
#include <gtest/gtest.h>

#include <vector>

#include "registry/Registry.h"
#include "shell/AppLifecycle.h"
#include "startup/LifecycleActions.h"
#include "shell/AppLockService.h"
#include "testkit/TestUtil.h"

namespace {

TEST(Lifecycle, ForegroundFlagIsTrueBeforeAnyReport) { EXPECT_TRUE(appInForeground()); }

TEST(Lifecycle, ReportsRunTheActionOfTheirState) {
    LifecycleSource source;
    std::vector<char> ran;
    LifecycleEventHandler handler(
        &source,
        [&]() -> QCoro::Task<void> {
            ran.push_back('r');
            co_return;
        },
        [&]() -> QCoro::Task<void> {
            ran.push_back('s');
            co_return;
        });
    for (auto s : {AppLifecycleState::inactive, AppLifecycleState::resumed, AppLifecycleState::paused,
                   AppLifecycleState::hidden, AppLifecycleState::detached, AppLifecycleState::resumed})
        source.report(s);
    // inactive→s, resumed→r, paused→s, hidden runs nothing, detached→s, resumed→r.
    EXPECT_EQ(ran, (std::vector<char>{'s', 'r', 's', 's', 'r'}));
}

TEST(Lifecycle, ShellActionsKeepTheFlagAndTellTheAppLock) {
    // The registry is cleared first so the actions run with nothing registered, as they would
    // before start-up.
    Registry::I().clearForTests();
    // Before start-up has registered anything the actions still run.
    runTask(appSuspendAction());
    EXPECT_FALSE(appInForeground());
    runTask(appResumeAction());
    EXPECT_TRUE(appInForeground());

    // add returns a pointer to the service now held by the registry. That pointer is valid only
    // until the clear at the end.
    auto* lock = Registry::I().add(std::make_unique<AppLockService>());
    LifecycleSource source;
    LifecycleEventHandler handler(&source, appResumeAction, appSuspendAction);
    // inactive runs the suspend action, which clears the flag and records the lock's background
    // time.
    source.report(AppLifecycleState::inactive);
    EXPECT_FALSE(appInForeground());
    EXPECT_TRUE(lock->backgroundTime().has_value());
    source.report(AppLifecycleState::hidden);
    EXPECT_FALSE(appInForeground());
    source.report(AppLifecycleState::resumed);
    EXPECT_TRUE(appInForeground());
    // hidden triggers no action, so the flag stays true.
    source.report(AppLifecycleState::hidden);
    EXPECT_TRUE(appInForeground());
    // The registry is cleared so no later test finds this lock service.
    Registry::I().clearForTests();
}

}  // namespace
