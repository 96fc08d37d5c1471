#pragma once

#include <QSemaphore>
#include <QThreadPool>
#include <atomic>

// Holds a thread pool until the test releases it: the pool runs one task at a time and that one
// waits, so work handed to the pool meanwhile queues behind it, while the event loop of the test's
// thread goes on. Releasing (or the end of the scope) lets the queued work run; the pool gets its
// size back once all of it ran.
class HeldWorkers final {
public:
    explicit HeldWorkers(QThreadPool& pool) : _pool(pool), _size(pool.maxThreadCount()) {
        _pool.waitForDone();
        _pool.setMaxThreadCount(1);
        hold();
        _holding.acquire();
    }
    ~HeldWorkers() {
        release();
        _pool.waitForDone();
        _pool.setMaxThreadCount(_size);
    }
    HeldWorkers(const HeldWorkers&) = delete;
    HeldWorkers& operator=(const HeldWorkers&) = delete;

    void release() {
        if (_held) _gate.release();
        _held = false;
    }

    // Lets the work queued so far run, one task after another, and holds the pool again behind it:
    // work handed to the pool from now on waits. Returns once the pool is held again, so the work
    // that was queued has ended (and, run from a coroutine's worker, has posted its end to the test's
    // thread).
    void passQueued() {
        _again = true;
        _gate.release();
        _holding.acquire();
    }

private:
    void hold() {
        _pool.start([this] {
            _holding.release();
            _gate.acquire();
            if (_again.exchange(false)) hold();  // queued behind what waits now
        });
    }

    QThreadPool& _pool;
    int _size;
    QSemaphore _gate;
    QSemaphore _holding;
    std::atomic<bool> _again{false};
    bool _held = true;
};
