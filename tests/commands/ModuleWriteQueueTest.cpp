#include <gtest/gtest.h>

#include "commands/ModuleWriteQueue.h"
#include "testkit/TestUtil.h"

namespace {

QCoro::Task<void> write(ModuleWriteQueue& queue, QString mid, QString name, QStringList& log) {
    const ModuleWriteQueue::Turn turn = co_await queue.turn(mid);
    log << name + ">";
    QCoro::Task<void> waiting = pauseFor();
    co_await std::move(waiting);
    log << "<" + name;
}

// A module's writes wait for each other whichever form of its id they name it by (the account form:
// trimmed, any "tavik-" prefix, any case); another module's write goes alongside.
TEST(ModuleWriteQueueTest, OneWriteAtATimePerModuleWhateverFormItsIdTakes) {
    ModuleWriteQueue queue;
    QStringList log;
    auto all = [&]() -> QCoro::Task<void> {
        auto a = write(queue, "M1", "a", log);
        auto b = write(queue, " tavik-m1", "b", log);
        auto c = write(queue, "M2", "c", log);
        co_await std::move(a);
        co_await std::move(b);
        co_await std::move(c);
    };
    runTask(all());
    EXPECT_EQ(log, (QStringList{"a>", "c>", "<a", "<c", "b>", "<b"}));
}

}  // namespace
