#include "utils/Worker.h"

#include <QObject>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <coroutine>
#include <deque>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include "utils/Json.h"

namespace {

WorkerPool* g_current = nullptr;

// Receives, on the pool's thread, the word that tasks ended: a queued call by name, whose event Qt
// makes and reads itself, so the worker's code and this thread's share nothing through it.
class TasksEnded final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TasksEnded)

public:
    explicit TasksEnded(std::function<void()> handBack) : _handBack(std::move(handBack)) {}
    Q_INVOKABLE void handBack() { _handBack(); }

private:
    std::function<void()> _handBack;
};

}  // namespace

WorkerStopped::WorkerStopped() : std::runtime_error("The worker tasks were stopped") {}

// One task. The worker writes `error` and lets go of `work`; the UI thread reads them once the task
// is handed back through the state's lock.
struct WorkerPool::Job {
    std::function<void()> work;
    std::exception_ptr error;
    std::coroutine_handle<> waiter;  // none for a task nobody awaits, or once resumed
    bool dropped = false;
};

// What the pool and its threads share. Tasks go to the threads and come back through `queued` and
// `ended` under the lock; everything else belongs to the pool's thread.
struct WorkerPool::State {
    QThreadPool threads;
    TasksEnded home{[this] { handBack(); }};
    std::atomic<bool> stopped{false};
    std::mutex lock;
    std::deque<std::shared_ptr<Job>> queued;
    std::vector<std::shared_ptr<Job>> ended;
    std::vector<std::shared_ptr<Job>> awaited;

    void queue(std::shared_ptr<Job> job) {
        {
            const std::lock_guard<std::mutex> hold(lock);
            queued.push_back(std::move(job));
        }
        threads.start([this] { runOne(); });
    }

    // On a worker: the oldest queued task, its work skipped once stopped.
    void runOne() {
        std::shared_ptr<Job> job;
        {
            const std::lock_guard<std::mutex> hold(lock);
            job = std::move(queued.front());
            queued.pop_front();
        }
        if (!stopped.load()) {
            try {
                job->work();
            } catch (...) {
                job->error = std::current_exception();
            }
        }
        job->work = nullptr;  // what it holds goes here, not on the awaiting thread
        // The word goes out under the lock as well, so the pool's end, which takes it, comes after.
        const std::lock_guard<std::mutex> hold(lock);
        ended.push_back(std::move(job));
        if (ended.size() == 1) QMetaObject::invokeMethod(&home, "handBack", Qt::QueuedConnection);
    }

    // On the pool's thread: resumes the callers of the tasks that ended.
    void handBack() {
        std::vector<std::shared_ptr<Job>> done;
        {
            const std::lock_guard<std::mutex> hold(lock);
            done.swap(ended);
        }
        for (const std::shared_ptr<Job>& job : done) resume(*job);
    }

    void resume(Job& job) {
        const std::coroutine_handle<> waiter = std::exchange(job.waiter, {});
        if (!waiter) return;  // nobody awaits it, or its caller was already let go
        std::erase_if(awaited, [&job](const std::shared_ptr<Job>& j) { return j.get() == &job; });
        waiter.resume();
    }
};

class WorkerPool::Awaiter {
public:
    Awaiter(State& state, std::shared_ptr<Job> job) : _state(state), _job(std::move(job)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) {
        _job->waiter = waiter;
        _state.awaited.push_back(_job);
        _state.queue(_job);
    }
    void await_resume() const {
        if (_job->dropped) throw WorkerStopped();
        if (_job->error) std::rethrow_exception(_job->error);
    }

private:
    State& _state;
    std::shared_ptr<Job> _job;
};

WorkerPool::WorkerPool() : _state(std::make_unique<State>()), _previous(g_current) {
    // Its threads carry a name of their own, apart from the threads of Qt's shared pool.
    _state->threads.setObjectName(QString::fromLatin1(kThreadName));
    g_current = this;
}

WorkerPool::~WorkerPool() {
    stop();
    _state->threads.waitForDone();
    {
        // The tasks' last hand-overs are taken under the lock, as every other one is.
        const std::lock_guard<std::mutex> hold(_state->lock);
        _state->ended.clear();
    }
    if (g_current == this) g_current = _previous;
}

WorkerPool* WorkerPool::current() { return g_current; }

QThreadPool& WorkerPool::threads() { return _state->threads; }

bool WorkerPool::stopped() const { return _state->stopped.load(); }

void WorkerPool::stop() {
    _state->stopped.store(true);
    const std::vector<std::shared_ptr<Job>> awaited = std::exchange(_state->awaited, {});
    for (const std::shared_ptr<Job>& job : awaited) {
        job->dropped = true;
        if (const std::coroutine_handle<> waiter = std::exchange(job->waiter, {})) waiter.resume();
    }
}

QCoro::Task<void> WorkerPool::run(std::function<void()> work) {
    if (stopped()) throw WorkerStopped();
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    co_await Awaiter(*_state, std::move(job));
}

void WorkerPool::release(std::shared_ptr<const void> held) {
    if (!held || stopped()) return;
    auto job = std::make_shared<Job>();
    job->work = [held = std::move(held)]() mutable { held.reset(); };
    _state->queue(std::move(job));
}

QThreadPool& workerPool() {
    WorkerPool* pool = WorkerPool::current();
    if (!pool) throw std::logic_error("No worker pool: the program owns none");
    return pool->threads();
}

QCoro::Task<void> onWorker(std::function<void()> work) {
    WorkerPool* pool = WorkerPool::current();
    if (!pool) throw WorkerStopped();
    QCoro::Task<void> running = pool->run(std::move(work));
    co_await std::move(running);
}

QCoro::Task<Json> jsonOnWorker(std::function<Json()> work) {
    auto made = std::make_shared<Json>();
    QCoro::Task<void> running = onWorker([work = std::move(work), made]() mutable {
        *made = work();
        work = nullptr;
    });
    co_await std::move(running);
    co_return std::move(*made);
}

void freeOnWorker(std::shared_ptr<const void> held) {
    if (WorkerPool* pool = WorkerPool::current()) pool->release(std::move(held));
}

#include "Worker.moc"
