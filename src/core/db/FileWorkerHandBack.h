#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <mutex>

// Hands a FileWorker job back to the thread of the context that awaited it, and resumes the waiter
// there unless the context is gone by then. The worker calls resume() by name, so Qt makes and reads
// that queued call itself and the worker's code shares nothing with this thread through it. What the
// job wrote is handed over through `handOver`, which the worker holds from the job's end until its call
// is posted and which resume() takes before anything else.
class FileWorkerHandBack final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileWorkerHandBack)

public:
    FileWorkerHandBack(QObject* context, std::function<void()> resumeWaiter);

    std::mutex handOver;

    Q_INVOKABLE void resume();

private:
    QPointer<QObject> _context;
    std::function<void()> _resumeWaiter;
};
