#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <optional>
#include <utility>

#include "utils/Async.h"

// Runs a task to its end inside a local event loop: for a benchmark's set-up and its measured
// steps, never for product code.
namespace bench {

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

}  // namespace bench
