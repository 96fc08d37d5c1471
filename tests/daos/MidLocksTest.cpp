/*
 * Checks that MidLocks lets one coroutine at a time hold a given module id, admits waiters in the
 * order they asked, lets different ids run at once, and releases the lock when its holder throws.
 * Each holder logs its entry and exit, and the test compares the interleaved log.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "daos/MidLocks.h"
#include "testkit/TestUtil.h"

namespace {

QCoro::Task<void> holder(MidLocks& locks, QString mid, QString name, QStringList& log, bool fail = false) {
    auto guard = co_await locks.acquire(mid);
    log << name + ">";
    // Two event-loop pauses keep the guard held across turns, so another holder of the same id
    // would show up between "a>" and "<a" if it were let in.
    QCoro::Task<void> firstTurn = pauseFor();
    co_await std::move(firstTurn);
    QCoro::Task<void> secondTurn = pauseFor();
    co_await std::move(secondTurn);
    log << "<" + name;
    if (fail) throw std::runtime_error("failed inside the lock");
}

TEST(MidLocksTest, OneHolderPerModuleInArrivalOrder) {
    MidLocks locks;
    QStringList log;
    auto all = [&]() -> QCoro::Task<void> {
        auto a = holder(locks, "M1", "a", log, true);
        auto b = holder(locks, "M1", "b", log);
        auto c = holder(locks, "M2", "c", log);
        auto d = holder(locks, "M1", "d", log);
        EXPECT_THROW(co_await std::move(a), std::runtime_error);  // the lock is released anyway
        co_await std::move(b);
        co_await std::move(c);
        co_await std::move(d);
    };
    runTask(all());
    // "c" holds another module's lock and runs alongside "a"; b and d wait their turn.
    EXPECT_EQ(log, (QStringList{"a>", "c>", "<a", "<c", "b>", "<b", "d>", "<d"}));
}

}  // namespace
