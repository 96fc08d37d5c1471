#pragma once

#include <QEventLoop>
#include <QMetaObject>
#include <QSemaphore>
#include <atomic>
#include <cstring>

#include "db/DocumentDb.h"

// Quits the event loop of the run once a compaction hands its last step to the file worker, and holds
// the worker there until the loop has stopped: the compaction's end comes back only after the quit.
class QuitAtTheWorker {
public:
    void armOn(IDb& db) {
        DocumentDb::Slicing slicing;
        slicing.workerStep = [this](const char* step) {
            if (std::strcmp(step, "tail") != 0 || _posted.exchange(true)) return;
            // By name, as the database's own hand-backs call: Qt makes and posts that call itself, out of
            // ThreadSanitizer's sight (tests/testkit/SanitizerQtThreads.h), while a functor's call object
            // would be made here and read on the event loop's thread through Qt's unseen lock.
            QMetaObject::invokeMethod(&_loop, "quit", Qt::QueuedConnection);
            _stopped.acquire();
        };
        dynamic_cast<DocumentDb&>(db).setSlicing(slicing);
    }
    // Runs the event loop until the quit; false when no compaction reached the worker.
    bool runUntilTheQuit() {
        if (!_posted) _loop.exec();
        _stopped.release();
        return _posted;
    }

private:
    QEventLoop _loop;
    std::atomic<bool> _posted{false};
    QSemaphore _stopped;
};
