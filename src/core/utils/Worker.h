#pragma once

#include <QCoroTask>
#include <functional>
#include <memory>

#include "utils/JsonFwd.h"

class QThreadPool;

// The threads that CPU work whose size outside text decides runs on (building, sanitizing and
// encoding a support snapshot): a pool of their own, not the shared one. Qt's raster painter splits
// large fills over the shared pool and waits for them on the UI thread, so long work parked there
// would hold the painting.
QThreadPool& workerPool();

// Runs `work` on a thread of workerPool() and resumes the awaiting coroutine on its own thread once
// it ended, rethrowing the exception `work` raised. `work` touches no object of the UI thread; what
// it holds is released on the worker.
QCoro::Task<void> onWorker(std::function<void()> work);

// The value `work` makes on a worker thread, handed back without a copy.
QCoro::Task<Json> jsonOnWorker(std::function<Json()> work);
