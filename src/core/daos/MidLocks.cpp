#include "daos/MidLocks.h"

#include <QTimer>

MidLocks::Acquire MidLocks::acquire(const QString& mid) {
    auto& lock = _locks[mid];
    if (!lock) lock = std::make_shared<Lock>();
    return Acquire(lock);
}

bool MidLocks::Acquire::await_ready() {
    if (_lock->held) return false;
    _lock->held = true;
    return true;
}

void MidLocks::Acquire::await_suspend(std::coroutine_handle<> waiter) { _lock->waiters.push_back(waiter); }

void MidLocks::Guard::release() {
    if (!_lock) return;
    const std::shared_ptr<Lock> lock = std::move(_lock);
    if (lock->waiters.empty()) {
        lock->held = false;
        return;
    }
    // The lock passes straight to the next waiter, which resumes from the event loop rather than
    // inside the releasing coroutine.
    const std::coroutine_handle<> next = lock->waiters.front();
    lock->waiters.pop_front();
    QTimer::singleShot(0, [next] { next.resume(); });
}
