#pragma once

#include <QCoroTask>
#include <functional>
#include <memory>
#include <stdexcept>

#include "utils/JsonFwd.h"

class QThreadPool;

// What a caller awaiting a worker task gets once the program stops its workers: the task's result is
// dropped. A task handed over after that fails with it at once.
class WorkerStopped final : public std::runtime_error {
public:
    WorkerStopped();
};

// The threads that CPU work whose size outside text decides runs on (building, sanitizing and
// encoding a support snapshot, and freeing what such work leaves): a pool of their own, not the
// shared one. Qt's raster painter splits large fills over the shared pool and waits for them on the
// UI thread, so long work parked there would hold the painting.
//
// A program owns one for as long as it runs (main, the test and benchmark programs); it is made, used
// and ended on the UI thread, and while it lives onWorker hands work to it. A newer pool stands in for
// an older one until it goes (a test that quits the program with a pool of its own).
//
// Its end comes in two steps, so that no task outlives what it reads. stop(), before the services go:
// no task is taken any more, a task that has not begun never runs its work, and every caller still
// awaiting a task ends at once with WorkerStopped while the services it touches still exist, so that
// none resumes into a destroyed one later. The destructor, before main returns and any static goes,
// waits for the tasks still running. A task touches only what it holds and statics, never a service.
class WorkerPool final {
public:
    WorkerPool();
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The name its threads carry.
    static constexpr char kThreadName[] = "TAVIK worker";

    // The pool onWorker uses now; none outside a program's lifetime.
    static WorkerPool* current();

    QThreadPool& threads();
    void stop();
    bool stopped() const;

    // Runs `work` on one of the threads and resumes the awaiting coroutine on this thread once it
    // ended, rethrowing the exception `work` raised; WorkerStopped when the pool stopped first.
    QCoro::Task<void> run(std::function<void()> work);
    // Lets go of `held` on one of the threads, so that freeing a large value does not hold this one;
    // here when the pool has stopped.
    void release(std::shared_ptr<const void> held);

private:
    struct Job;
    struct State;
    class Awaiter;

    std::unique_ptr<State> _state;
    WorkerPool* _previous = nullptr;
};

// The current pool's threads (tests hold them with HeldWorkers).
QThreadPool& workerPool();

// Runs `work` on the current pool (see WorkerPool::run). `work` touches no object of the UI thread;
// what it holds is released on the worker.
QCoro::Task<void> onWorker(std::function<void()> work);

// The value `work` makes on a worker thread, handed back without a copy.
QCoro::Task<Json> jsonOnWorker(std::function<Json()> work);

// Lets go of `held` on the current pool's threads (see WorkerPool::release): the last owner of a large
// payload frees it there.
void freeOnWorker(std::shared_ptr<const void> held);
