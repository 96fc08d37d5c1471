#include "utils/Worker.h"

#include <QCoroFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>

#include "utils/Json.h"

QThreadPool& workerPool() {
    static QThreadPool pool;
    return pool;
}

QCoro::Task<void> onWorker(std::function<void()> work) {
    QFuture<std::exception_ptr> running =
        QtConcurrent::run(&workerPool(), [work = std::move(work)]() mutable -> std::exception_ptr {
            std::exception_ptr error;
            try {
                work();
            } catch (...) {
                error = std::current_exception();
            }
            work = nullptr;  // what it holds goes here, not on the awaiting thread
            return error;
        });
    const std::exception_ptr error = co_await running;
    if (error) std::rethrow_exception(error);
}

QCoro::Task<Json> jsonOnWorker(std::function<Json()> work) {
    auto made = std::make_shared<Json>();
    QCoro::Task<void> running = onWorker([work = std::move(work), made]() mutable {
        *made = work();
        work = nullptr;
    });
    co_await std::move(running);
    co_return std::move(*made);
}
