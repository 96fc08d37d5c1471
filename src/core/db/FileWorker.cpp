/*
 * Queues jobs under one mutex and runs them in post order on a single thread that post() starts
 * whenever none is running. drain() waits on `_idle` for an empty queue with no job running;
 * stop() lets the loop finish the queue and then joins. Awaiter posts its job and hands the
 * coroutine's resumption to a FileWorkerHandBack on the context's thread.
 */
#include "db/FileWorker.h"

#include <QMetaObject>
#include <QObject>

#include "db/FileWorkerHandBack.h"

FileWorker::~FileWorker() { stop(); }

void FileWorker::post(std::function<void()> job) {
    std::lock_guard guard(_lock);
    _jobs.push_back(std::move(job));
    // Not joinable before the first post and after stop() resets `_thread`, so a job posted then
    // starts a fresh loop with `_stopping` cleared.
    if (!_thread.joinable()) {
        _stopping = false;
        _thread = std::thread([this] { loop(); });
    }
    _wake.notify_one();
}

void FileWorker::drain() {
    std::unique_lock guard(_lock);
    _idle.wait(guard, [this] { return _jobs.empty() && !_busy; });
}

void FileWorker::stop() {
    {
        std::lock_guard guard(_lock);
        if (!_thread.joinable()) return;
        _stopping = true;
        _wake.notify_one();
    }
    _thread.join();
    _thread = std::thread();
}

void FileWorker::loop() {
    std::unique_lock guard(_lock);
    for (;;) {
        _wake.wait(guard, [this] { return _stopping || !_jobs.empty(); });
        if (_jobs.empty()) return;  // stopping, every job done
        std::function<void()> job = std::move(_jobs.front());
        _jobs.pop_front();
        _busy = true;
        // The job runs unlocked so callers of post() and drain() never wait on it; `_busy` keeps
        // drain() waiting meanwhile.
        guard.unlock();
        job();
        // The job's captures are destroyed before drain() can see the worker idle.
        job = nullptr;
        guard.lock();
        _busy = false;
        if (_jobs.empty()) _idle.notify_all();
    }
}

FileWorkerHandBack::FileWorkerHandBack(QObject* context, std::function<void()> resumeWaiter)
    : _context(context), _resumeWaiter(std::move(resumeWaiter)) {
    moveToThread(context->thread());
}

void FileWorkerHandBack::resume() {
    { const std::lock_guard<std::mutex> taken(handOver); }
    const std::function<void()> resumeWaiter = std::move(_resumeWaiter);
    const bool contextAlive = !_context.isNull();
    deleteLater();
    if (contextAlive) resumeWaiter();
}

void FileWorker::Awaiter::await_suspend(std::coroutine_handle<> waiting) {
    auto* back = new FileWorkerHandBack(context, [waiting] { waiting.resume(); });
    worker.post([job = std::move(job), back] {
        job();
        const std::lock_guard<std::mutex> held(back->handOver);
        QMetaObject::invokeMethod(back, "resume", Qt::QueuedConnection);
    });
}
