#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <chrono>
#include <functional>

#include "testkit/TestUtil.h"
#include "utils/Async.h"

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

}  // namespace
