// The app lock's bookkeeping: never locks on this platform, whatever is stored or however long the
// app was away.
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/SecureStore.h"
#include "shell/AppLockService.h"
#include "testkit/FreshState.h"
#include "testkit/TestUtil.h"

namespace {

// Each test starts from fresh state with the clock frozen at one UTC instant, so a recorded
// background time can be compared exactly with Clock::now(). TearDown restores the system clock
// before the base teardown runs.
class AppLockServiceTest : public FreshStateTest {
protected:
    void SetUp() override {
        FreshStateTest::SetUp();
        Clock::setFake(QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC));
    }
    void TearDown() override {
        Clock::useSystem();
        FreshStateTest::TearDown();
    }
};

// Both PIN entries are in secure storage before init() reads them, yet the service stays disabled
// and unlocked.
TEST_F(AppLockServiceTest, AStoredPinNeverSwitchesTheLockOn) {
    runTask(getSecureStorage().write(QStringLiteral("appLock.pinHash"), QStringLiteral("h")));
    runTask(getSecureStorage().write(QStringLiteral("appLock.pinSalt"), QStringLiteral("s")));
    AppLockService lock;
    runTask(lock.init());
    EXPECT_FALSE(lock.enabled());
    EXPECT_FALSE(lock.locked());
    // The entries are read, never written or removed.
    EXPECT_EQ(runTask(getSecureStorage().read(QStringLiteral("appLock.pinHash"))), QStringLiteral("h"));
    EXPECT_EQ(runTask(getSecureStorage().read(QStringLiteral("appLock.pinSalt"))), QStringLiteral("s"));
}

TEST_F(AppLockServiceTest, ReturningAfterALongPauseDoesNotLock) {
    AppLockService lock;
    runTask(lock.init());
    lock.markBackgrounded();
    ASSERT_TRUE(lock.backgroundTime());
    EXPECT_EQ(*lock.backgroundTime(), Clock::now());
    // The clock moves one second past the lock threshold: kLockAfterSeconds * 1000 ms plus 1000
    // ms.
    Clock::advanceMs(AppLockService::kLockAfterSeconds * 1000 + 1000);
    lock.handleResumed();
    EXPECT_FALSE(lock.locked());
    EXPECT_FALSE(lock.backgroundTime());  // taken and cleared at each return
}

// While tracking is suppressed, markBackgrounded and handleResumed leave the recorded time as it
// was. The next return after suppression is lifted clears it.
TEST_F(AppLockServiceTest, SuppressedTrackingIgnoresBackgroundAndReturn) {
    AppLockService lock;
    runTask(lock.init());
    lock.markBackgrounded();
    const auto first = lock.backgroundTime();
    lock.setSuppressTracking(true);
    // The clock moves 5 s so that a second mark, if one were recorded, would differ from first.
    Clock::advanceMs(5000);
    lock.markBackgrounded();
    EXPECT_EQ(lock.backgroundTime(), first);
    lock.handleResumed();
    EXPECT_EQ(lock.backgroundTime(), first);
    lock.setSuppressTracking(false);
    lock.handleResumed();
    EXPECT_FALSE(lock.backgroundTime());
}

}  // namespace
