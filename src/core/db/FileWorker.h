#pragma once

#include <condition_variable>
#include <coroutine>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class QObject;

// One thread that runs file jobs (writes, syncs, renames) one after another, in the order they were
// posted, so that they never hold the UI thread. The thread starts with the first job.
class FileWorker final {
public:
    FileWorker() = default;
    ~FileWorker();
    FileWorker(const FileWorker&) = delete;
    FileWorker& operator=(const FileWorker&) = delete;

    void post(std::function<void()> job);
    // Blocks until every job posted so far has run (opening, tools and benchmarks).
    void drain();
    // Runs the jobs still queued and ends the thread; later jobs start it again.
    void stop();

    // Awaited on the UI thread: runs `job` on the worker after the jobs posted before it and resumes
    // the awaiting coroutine on the thread of `context`, having taken over everything the job wrote;
    // nothing resumes once `context` is gone.
    struct Awaiter {
        FileWorker& worker;
        QObject* context;
        std::function<void()> job;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting);
        void await_resume() const noexcept {}
    };
    Awaiter run(QObject* context, std::function<void()> job) {
        return Awaiter{*this, context, std::move(job)};
    }

private:
    void loop();

    std::mutex _lock;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<std::function<void()>> _jobs;
    bool _busy = false;
    bool _stopping = false;
    std::thread _thread;
};
