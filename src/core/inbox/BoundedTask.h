#pragma once

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

#include "utils/Async.h"

namespace bounded_detail {
template <class T>
QCoro::Task<void> fillFrom(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> out) {
    *out = co_await std::move(task);
}
}  // namespace bounded_detail

// The task's result, or none when `limit` ran out first (the task goes on unheard). Other failures
// of the task reach the caller.
template <class T>
QCoro::Task<std::optional<T>> boundedResult(QCoro::Task<T> task, std::chrono::milliseconds limit,
                                            QString what) {
    auto out = std::make_shared<std::optional<T>>();
    QCoro::Task<void> filling = bounded_detail::fillFrom(std::move(task), out);
    try {
        QCoro::Task<void> waiting = awaitWithin(std::move(filling), limit, what);
        co_await std::move(waiting);
    } catch (const StartupTimeoutError&) {
        co_return std::nullopt;
    }
    co_return *out;
}
