// Timers on the program's clock: on the test clock they fire only as the test moves it, each at its
// own moment; on the system clock they are QTimers; a running one keeps its time left across a change.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <memory>
#include <vector>

#include "platform/Clock.h"
#include "testkit/TestUtil.h"
#include "utils/ClockTimer.h"

namespace {

const QDateTime kStart(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

class ClockTimerTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::setFake(kStart); }
    void TearDown() override { Clock::useSystem(); }

    // A timer that notes its name and the clock's time since the start each time it fires.
    std::unique_ptr<ClockTimer> timer(const char* name, int ms, bool singleShot = true) {
        auto t = std::make_unique<ClockTimer>();
        t->setSingleShot(singleShot);
        QObject::connect(t.get(), &ClockTimer::timeout, [this, name] {
            fired.push_back({name, Clock::nowMs() - kStart.toMSecsSinceEpoch()});
        });
        t->start(std::chrono::milliseconds(ms));
        return t;
    }
    // Turns of the event loop, so that anything a QTimer would run now has run.
    static void spin() {
        bool turned = false;
        QTimer::singleShot(20, [&] { turned = true; });
        ASSERT_TRUE(waitUntil([&] { return turned; }));
    }

    struct Fired {
        std::string name;
        int64_t atMs;
        bool operator==(const Fired&) const = default;
    };
    std::vector<Fired> fired;
};

TEST_F(ClockTimerTest, OnTheTestClockTimersFireOnlyAsTheClockPassesThemEachAtItsMoment) {
    auto late = timer("late", 5000);
    auto every = timer("every", 2000, false);
    auto soon = timer("soon", 3000);
    auto tiny = timer("tiny", 1);
    spin();
    EXPECT_TRUE(fired.empty());  // real time runs none of them
    Clock::advanceMs(4999);
    EXPECT_EQ(fired, (std::vector<Fired>{{"tiny", 1}, {"every", 2000}, {"soon", 3000}, {"every", 4000}}));
    EXPECT_EQ(Clock::nowMs() - kStart.toMSecsSinceEpoch(), 4999);
    fired.clear();
    Clock::advanceMs(1);
    EXPECT_EQ(fired, (std::vector<Fired>{{"late", 5000}}));
    EXPECT_FALSE(late->isActive());
    EXPECT_TRUE(every->isActive());
}

TEST_F(ClockTimerTest, ADateSetOnTheTestClockMovesNoTimer) {
    auto t = timer("t", 1000);
    Clock::setFake(kStart.addSecs(3600));
    Clock::setFake(kStart.addSecs(-3600));
    EXPECT_TRUE(fired.empty());
    Clock::advanceMs(999);
    EXPECT_TRUE(fired.empty());
    Clock::advanceMs(1);
    EXPECT_EQ(fired, (std::vector<Fired>{{"t", -3600 * 1000 + 1000}}));
}

TEST_F(ClockTimerTest, ARunningTimerKeepsItsTimeLeftWhenTheTestTakesTheClockAndGivesItBack) {
    Clock::useSystem();
    auto t = timer("t", 60000);  // on the system clock
    Clock::setFake(kStart);
    spin();
    Clock::advanceMs(55000);  // less than what was left
    EXPECT_TRUE(fired.empty());
    Clock::advanceMs(10000);  // past it, whatever a coarse system timer added to it
    ASSERT_EQ(fired.size(), 1u);

    fired.clear();
    auto back = timer("back", 30);  // on the test clock
    Clock::useSystem();
    EXPECT_TRUE(waitUntil([&] { return !fired.empty(); }));
    EXPECT_EQ(fired.front().name, "back");
}

TEST_F(ClockTimerTest, AZeroDelayRunsOnTheNextTurnOnTheTestClockToo) {
    bool ran = false;
    QObject context;
    ClockTimer::singleShot(std::chrono::milliseconds(0), &context, [&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(waitUntil([&] { return ran; }));
}

TEST_F(ClockTimerTest, AStoppedTimerOrOneWhoseContextIsGoneDoesNotFire) {
    auto first = timer("first", 1000);
    auto second = timer("second", 2000);
    QObject::connect(first.get(), &ClockTimer::timeout, [&] { second->stop(); });
    bool ran = false;
    auto context = std::make_unique<QObject>();
    ClockTimer::singleShot(std::chrono::milliseconds(1500), context.get(), [&] { ran = true; });
    auto third = timer("third", 2500);
    context.reset();
    third.reset();
    Clock::advanceMs(10000);
    EXPECT_EQ(fired, (std::vector<Fired>{{"first", 1000}}));
    EXPECT_FALSE(ran);
}

}  // namespace
