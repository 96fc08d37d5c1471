#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <chrono>
#include <functional>

#include "testkit/TestUtil.h"
#include "utils/Async.h"
#include "utils/SignalWait.h"

namespace {

using namespace std::chrono_literals;

// A step that does its work without waiting: it holds the thread for `busy`.
QCoro::Task<void> synchronousStep(std::chrono::milliseconds busy) {
    QElapsedTimer t;
    t.start();
    while (std::chrono::milliseconds(t.elapsed()) <= busy) {
    }
    co_return;
}

// A synchronous step that overran its bound fails with the bound's message, like a step that waits
// too long; one that stays within its bound passes.
TEST(AwaitWithinTest, SynchronousStepMeetsItsBound) {
    struct Case {
        std::chrono::milliseconds busy;
        std::chrono::milliseconds limit;
        const char* error;  // nullptr: no error
    };
    const Case cases[] = {
        {30ms, 10ms, "Opening the step did not finish within 0.01 s"},
        {0ms, 10s, nullptr},
    };
    for (const auto& c : cases) {
        const std::function<QCoro::Task<void>()> step = [busy = c.busy] { return synchronousStep(busy); };
        QCoro::Task<void> bounded = awaitWithin(step, c.limit, QStringLiteral("Opening the step"));
        if (c.error) {
            try {
                runTask(std::move(bounded));
                ADD_FAILURE() << "no time-out for " << c.error;
            } catch (const StartupTimeoutError& e) {
                EXPECT_STREQ(e.what(), c.error);
            }
        } else {
            EXPECT_NO_THROW(runTask(std::move(bounded)));
        }
    }
}

// A step that is a lambda coroutine keeps its captures in the lambda, not in its own frame: they live
// until the step ends, also when its bound ran out first, and what the step does after its wait lands
// in them.
TEST(AwaitWithinTest, StepKeepsItsCapturesUntilItEnds) {
    struct Case {
        const char* name;
        std::chrono::milliseconds limit;
        bool boundRunsOut;
    };
    const Case cases[] = {
        {"the bound runs out first", 0ms, true},
        {"the step ends first", 1h, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto gate = std::make_shared<OnceGate>();
        auto held = std::make_shared<QString>(QStringLiteral("answer"));
        const std::weak_ptr<QString> heldByStep = held;
        auto seen = std::make_shared<QString>();
        QCoro::Task<void> bounded = awaitWithin(
            [gate, held = std::move(held), seen]() -> QCoro::Task<void> {
                co_await qCoro(gate.get(), &OnceGate::opened);
                *seen = *held;
            },
            c.limit, QStringLiteral("The step"));
        if (c.boundRunsOut) {
            EXPECT_THROW(runTask(std::move(bounded)), StartupTimeoutError);
            // The bound is over; the step still waits and holds what it captured.
            EXPECT_FALSE(heldByStep.expired());
            gate->open();
        } else {
            gate->open();
            EXPECT_NO_THROW(runTask(std::move(bounded)));
        }
        ASSERT_TRUE(waitUntil([&] { return heldByStep.expired(); }));
        EXPECT_EQ(*seen, QStringLiteral("answer"));
    }
}

}  // namespace
