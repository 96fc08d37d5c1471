#pragma once

#include <QSemaphore>
#include <QThreadPool>

// Holds a thread pool until the test releases it: the pool runs one task at a time and that one
// waits, so work handed to the pool meanwhile queues behind it, while the event loop of the test's
// thread goes on. Releasing (or the end of the scope) lets the queued work run; the pool gets its
// size back once all of it ran.
class HeldWorkers final {
public:
    explicit HeldWorkers(QThreadPool& pool) : _pool(pool), _size(pool.maxThreadCount()) {
        _pool.waitForDone();
        _pool.setMaxThreadCount(1);
        _pool.start([gate = &_gate] { gate->acquire(); });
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

private:
    QThreadPool& _pool;
    int _size;
    QSemaphore _gate;
    bool _held = true;
};
