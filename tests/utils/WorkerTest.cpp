// The worker pool: work runs on its threads and the caller resumes on its own; at the program's end
// the pool stops (callers still waiting end at once, work not begun never runs, nothing new is taken)
// and its end waits for the work still running; large values are let go of on its threads.
#include <gtest/gtest.h>

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "testkit/HeldWorkers.h"
#include "testkit/TestUtil.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/Worker.h"

namespace {

// How a caller of the pool ended (how often: once at most), with the work's value or which error.
struct Outcome {
    int ended = 0;
    QThread* resumedOn = nullptr;
    std::optional<Json> value;
    std::string error;
};

QCoro::Task<void> await(std::function<Json()> work, std::shared_ptr<Outcome> out) {
    try {
        QCoro::Task<Json> running = jsonOnWorker(std::move(work));
        out->value = co_await std::move(running);
    } catch (const WorkerStopped&) {
        out->error = "stopped";
    } catch (const std::exception& e) {
        out->error = e.what();
    }
    out->resumedOn = QThread::currentThread();
    ++out->ended;
}

TEST(WorkerPoolTest, WorkRunsOnAThreadOfThePoolAndItsCallerResumesOnItsOwn) {
    struct Case {
        const char* what;
        bool fails;
    };
    for (const Case c : {Case{"a value", false}, Case{"an error", true}}) {
        SCOPED_TRACE(c.what);
        QThread* const caller = QThread::currentThread();
        std::atomic<QThread*> ranOn{nullptr};
        auto out = std::make_shared<Outcome>();
        spawn(await(
            [&ranOn, fails = c.fails]() -> Json {
                ranOn = QThread::currentThread();
                if (fails) throw std::runtime_error("broken");
                return Json{{"made", "there"}};
            },
            out));
        ASSERT_TRUE(waitUntil([&] { return out->ended > 0; }));
        EXPECT_NE(ranOn.load(), caller);
        EXPECT_EQ(out->resumedOn, caller);
        if (c.fails) {
            EXPECT_EQ(out->error, "broken");
        } else {
            EXPECT_EQ(out->value, (Json{{"made", "there"}}));
        }
    }
}

// Work still queued when the pool stops never runs; its caller ends at once, while the program's
// services still exist, and nothing new is taken. The pool's end then finds nothing left to do.
TEST(WorkerPoolTest, StoppingEndsTheWaitingCallersAtOnceAndRunsNoQueuedWork) {
    WorkerPool* const programs = WorkerPool::current();
    auto pool = std::make_unique<WorkerPool>();
    ASSERT_EQ(WorkerPool::current(), pool.get());
    std::optional<HeldWorkers> held(std::in_place, pool->threads());
    std::atomic<bool> ran{false};
    auto out = std::make_shared<Outcome>();
    spawn(await(
        [&ran] {
            ran = true;
            return Json(1);
        },
        out));
    EXPECT_EQ(out->ended, 0);

    pool->stop();
    EXPECT_EQ(out->ended, 1);  // in stop() itself, not on a later turn
    EXPECT_EQ(out->error, "stopped");
    auto late = std::make_shared<Outcome>();
    spawn(await([] { return Json(2); }, late));
    EXPECT_EQ(late->ended, 1);
    EXPECT_EQ(late->error, "stopped");

    held.reset();  // lets the queued task have its turn, and waits for it
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
    EXPECT_FALSE(out->value);
    pool.reset();
    EXPECT_EQ(WorkerPool::current(), programs);  // the program's own pool serves again
}

// Work already running when the pool stops goes on to its end, which the pool's end waits for; its
// result is dropped and its caller, ended by stop(), is not resumed again.
TEST(WorkerPoolTest, ThePoolsEndWaitsForTheWorkStillRunning) {
    auto pool = std::make_unique<WorkerPool>();
    QSemaphore started;
    QSemaphore proceed;
    std::atomic<bool> finished{false};
    auto running = std::make_shared<Outcome>();
    spawn(await(
        [&] {
            started.release();
            proceed.acquire();
            finished = true;
            return Json(3);
        },
        running));
    started.acquire();
    // Another task beside it, which may end before the stop while its end is not yet handed back.
    auto beside = std::make_shared<Outcome>();
    spawn(await([] { return Json(4); }, beside));

    pool->stop();
    for (const auto& out : {running, beside}) {
        EXPECT_EQ(out->ended, 1);
        EXPECT_EQ(out->error, "stopped");
    }
    EXPECT_FALSE(finished);
    proceed.release();
    pool.reset();
    EXPECT_TRUE(finished);
    QCoreApplication::processEvents();
    for (const auto& out : {running, beside}) {
        EXPECT_EQ(out->ended, 1);
        EXPECT_FALSE(out->value);
    }
}

// The last owner of a large value lets go of it on a thread of the pool, or here once it stopped.
TEST(WorkerPoolTest, ValuesLetGoOfOnAWorkerAreFreedThere) {
    auto pool = std::make_unique<WorkerPool>();
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped" : "running");
        if (stopped) pool->stop();
        std::atomic<QThread*> freedOn{nullptr};
        std::shared_ptr<const int> value(new int(7), [&freedOn](const int* p) {
            freedOn = QThread::currentThread();
            delete p;
        });
        freeOnWorker(std::move(value));
        pool->threads().waitForDone();
        ASSERT_NE(freedOn.load(), nullptr);
        EXPECT_EQ(freedOn.load() == QThread::currentThread(), stopped);
    }
}

}  // namespace
