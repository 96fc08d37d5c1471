#include <gtest/gtest.h>

#include <QScopeGuard>
#include <coroutine>
#include <memory>
#include <utility>

#include "startup/StartupSupport.h"
#include "testkit/TestUtil.h"
#include "utils/Async.h"

using namespace std::chrono_literals;

namespace {

TEST(StartupSupport, SupportCode) {
    struct Case {
        const char* stage;
        const char* want;
    };
    const Case cases[] = {
        {"preferences", "STARTUP-PREFERENCES"},
        {"app-update-policy", "STARTUP-APP-UPDATE-POLICY"},
        {"  local database!! ", "STARTUP-LOCAL-DATABASE"},
        {"", "STARTUP-UNKNOWN"},
        {"--**--", "STARTUP-UNKNOWN"},
        {"ändern", "STARTUP-NDERN"},
    };
    for (const auto& c : cases) EXPECT_EQ(startupSupportCode(QString::fromUtf8(c.stage)), c.want) << c.stage;
}

TEST(StartupSupport, ErrorDetails) {
    EXPECT_EQ(startupErrorDetails(QStringLiteral("  first line \nsecond"), "T"), "first line");
    EXPECT_EQ(startupErrorDetails(QStringLiteral("\nonly later"), "std::runtime_error"),
              "std::runtime_error");
    EXPECT_EQ(startupErrorDetails(QString(), "MyError"), "MyError");
    const QString s240(240, QLatin1Char('x'));
    EXPECT_EQ(startupErrorDetails(s240, "T"), s240);
    EXPECT_EQ(startupErrorDetails(s240 + "y", "T"), s240 + QChar(0x2026));
    const auto ep = std::make_exception_ptr(std::runtime_error(""));
    EXPECT_EQ(startupErrorDetails(ep), "std::runtime_error");
}

// Opens, and resumes its waiter at once, when the test says so.
struct Gate {
    std::coroutine_handle<> waiter;
    bool open = false;
    void release() {
        open = true;
        if (auto h = std::exchange(waiter, {})) h.resume();
    }
    auto operator co_await() {
        struct Awaiter {
            Gate* g;
            bool await_ready() const noexcept { return g->open; }
            void await_suspend(std::coroutine_handle<> h) noexcept { g->waiter = h; }
            void await_resume() const noexcept {}
        };
        return Awaiter{this};
    }
};

TEST(StartupSupport, AwaitWithinTimesOutWithoutCancelling) {
    // A step held until the test opens its gate: no limit can be met before that, so a wait with a
    // limit of nothing times out while the step still runs.
    int finished = 0;  // steps that ran to their end
    int dropped = 0;   // held steps ended before their end
    auto held = [&](Gate& gate) -> QCoro::Task<void> {
        bool done = false;
        const auto noteDrop = qScopeGuard([&] {
            if (!done) ++dropped;
        });
        co_await gate;
        done = true;
        ++finished;
    };
    Gate first;
    EXPECT_THROW(runTask(awaitWithin(held(first), 0ms, "slow step")), StartupTimeoutError);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(dropped, 0);
    ASSERT_TRUE(first.waiter);  // still waiting at its gate
    first.release();
    EXPECT_EQ(finished, 1);  // the step ran on
    // A step that ends on a later turn, well within its limit, ends the wait.
    auto oneTurn = [&]() -> QCoro::Task<void> {
        co_await pauseFor();
        ++finished;
    };
    EXPECT_NO_THROW(runTask(awaitWithin(oneTurn(), 1h, "slow step")));
    EXPECT_EQ(finished, 2);
    auto failing = []() -> QCoro::Task<void> {
        throw std::logic_error("bad");
        co_return;
    };
    EXPECT_THROW(runTask(awaitWithin(failing(), 1s, "failing")), std::logic_error);

    // The wait keeps its own copy of the name: a temporary gone before the time-out still names it.
    Gate named;
    QCoro::Task<void> waiting = awaitWithin(held(named), 0ms, QStringLiteral("step ") + QString::number(7));
    try {
        runTask(std::move(waiting));
        ADD_FAILURE() << "no time-out";
    } catch (const StartupTimeoutError& e) {
        EXPECT_NE(std::string(e.what()).find("step 7"), std::string::npos) << e.what();
    }
    EXPECT_EQ(dropped, 0);
    ASSERT_TRUE(named.waiter);
    named.release();
    EXPECT_EQ(finished, 3);  // that step, too, ran on
}

// A step the wait starts may outlive the wait: a coroutine lambda keeps its captures in the callable
// that made it, not in its own frame, so the wait holds the callable until the step ended, not only
// until it gave up on it; then it lets it go.
TEST(StartupSupport, AStepTheWaitStartedKeepsItsCapturesPastATimeOut) {
    Gate gate;
    auto token = std::make_shared<int>(7);
    const std::weak_ptr<int> captured = token;
    int seen = 0;
    QCoro::Task<void> waiting = awaitWithin(
        [token = std::move(token), &gate, &seen]() -> QCoro::Task<void> {
            co_await gate;
            seen = *token;
        },
        0ms, QStringLiteral("step"));
    EXPECT_THROW(runTask(std::move(waiting)), StartupTimeoutError);
    // The step still waits at its gate; what it captured must still be there when it goes on.
    ASSERT_FALSE(captured.expired());
    gate.release();
    EXPECT_EQ(seen, 7);
    EXPECT_TRUE(captured.expired());
}

// A step that ends while nothing turns the event loop (a service ending it at shutdown) finishes its
// waiter at once; the waiter must not wait for a later turn that may never come.
TEST(StartupSupport, AStepsEndFinishesItsWaiterWithoutAnotherTurn) {
    for (const bool fails : {false, true}) {
        Gate gate;
        auto step = [&]() -> QCoro::Task<void> {
            co_await gate;
            if (fails) throw std::logic_error("ended");
        };
        std::optional<bool> outcome;  // true: finished, false: failed
        auto waiter = [&]() -> QCoro::Task<void> {
            try {
                QCoro::Task<void> waiting = awaitWithin(step(), 5s, QStringLiteral("step"));
                co_await std::move(waiting);
                outcome = true;
            } catch (const std::logic_error&) {
                outcome = false;
            }
        };
        spawn(waiter());
        EXPECT_FALSE(outcome.has_value());
        gate.release();  // ends the step; no event is processed after this
        ASSERT_TRUE(outcome.has_value()) << fails;
        EXPECT_EQ(*outcome, !fails);
    }
}

}  // namespace
