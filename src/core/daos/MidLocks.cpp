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

MidLocks::Guard::~Guard() {
    if (!_lock) return;
    if (_lock->waiters.empty()) {
        _lock->held = false;
        return;
    }
    // The lock passes straight to the next waiter, which resumes from the event loop rather than
    // inside the releasing coroutine.
    const std::coroutine_handle<> next = _lock->waiters.front();
    _lock->waiters.pop_front();
    QTimer::singleShot(0, [next] { next.resume(); });
}
