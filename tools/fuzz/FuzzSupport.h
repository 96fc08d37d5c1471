#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QEventLoop>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "utils/Async.h"

// What every fuzz target needs before its first input: an application object with an event loop
// (coroutines and timers of the readers run on it), a data folder of its own below the temporary
// folder (TAVIK_DATA_DIR, removed at exit), and a log that keeps nothing. Call it from
// LLVMFuzzerInitialize.
void startFuzzTarget(int* argc, char*** argv);

// The data folder startFuzzTarget made.
QString fuzzDataDir();

// The input as bytes (shares no memory with libFuzzer's buffer).
QByteArray inputBytes(const uint8_t* data, size_t size);

// Stops the run like a crash when `holds` is false: a broken promise of the code under test.
void expect(bool holds, const char* what);

// Runs a task of the code under test to its end on the event loop.
template <class T>
T finish(QCoro::Task<T> task) {
    std::optional<T> out;
    QEventLoop loop;
    spawn([](QCoro::Task<T> t, std::optional<T>* o, QEventLoop* l) -> QCoro::Task<void> {
        *o = co_await std::move(t);
        l->quit();
    }(std::move(task), &out, &loop));
    if (!out) loop.exec();
    return std::move(*out);
}

inline void finish(QCoro::Task<void> task) {
    finish([](QCoro::Task<void> t) -> QCoro::Task<bool> {
        co_await std::move(t);
        co_return true;
    }(std::move(task)));
}
