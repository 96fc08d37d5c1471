#pragma once

#include <QHash>
#include <QString>
#include <coroutine>
#include <deque>
#include <memory>

// A map of asynchronous locks by module id, for read-merge-write sequences of one module's records.
// A lock is made the first time its id is used and lives as long as the map. One holder at a time;
// later callers wait in the order they came and resume on the event loop.
class MidLocks final {
    struct Lock {
        bool held = false;
        std::deque<std::coroutine_handle<>> waiters;
    };

public:
    // Releases its lock when destroyed (also when the holder's coroutine ends by an exception).
    class Guard {
    public:
        explicit Guard(std::shared_ptr<Lock> lock) : _lock(std::move(lock)) {}
        Guard(Guard&& other) noexcept = default;
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        Guard& operator=(Guard&&) = delete;
        ~Guard() { release(); }
        // Lets the lock go before the guard ends (a holder whose remaining wait needs no lock).
        void release();

    private:
        std::shared_ptr<Lock> _lock;
    };

    class Acquire {
    public:
        explicit Acquire(std::shared_ptr<Lock> lock) : _lock(std::move(lock)) {}
        bool await_ready();
        void await_suspend(std::coroutine_handle<> waiter);
        Guard await_resume() { return Guard(_lock); }

    private:
        std::shared_ptr<Lock> _lock;
    };

    // co_await locks.acquire(mid) gives a Guard that holds the module's lock.
    Acquire acquire(const QString& mid);

private:
    QHash<QString, std::shared_ptr<Lock>> _locks;
};
