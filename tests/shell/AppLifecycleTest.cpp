/*
 * Checks that the foreground flag starts out true and that each reported lifecycle state runs
 * either the resume action or the suspend action given to LifecycleEventHandler.
 */
#include <gtest/gtest.h>

#include <vector>

#include "shell/AppLifecycle.h"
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
    // Six reports give five entries: inactive→s, resumed→r, paused→s, hidden runs nothing,
    // detached→s, resumed→r.
    EXPECT_EQ(ran, (std::vector<char>{'s', 'r', 's', 's', 'r'}));
}

}  // namespace
