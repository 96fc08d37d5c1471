#pragma once

#include <QCoreApplication>
#include <QCoroSignal>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

// How long a test waits for work by default before it fails. Only a net for a test that would hang:
// no test waits for a time to pass (the program's clock moves for that), and a machine many times
// busier than its cores still does a test's work well within it.
inline constexpr int kWaitLimitMs = 30000;

// Runs a coroutine to its end on the test's event loop, failing after `timeoutMs`; `eachTurn`, when
// given, runs after every turn of the loop while it waits.
template <class T>
T runTask(QCoro::Task<T> task, int timeoutMs = kWaitLimitMs, const std::function<void()>& eachTurn = {}) {
    bool done = false;
    std::optional<T> result;
    std::exception_ptr error;
    auto wrapper = [&](QCoro::Task<T> t) -> QCoro::Task<void> {
        try {
            result.emplace(co_await std::move(t));
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    };
    auto w = wrapper(std::move(task));
    QDeadlineTimer deadline(timeoutMs);
    while (!done && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (eachTurn && !done) eachTurn();
    }
    if (!done) throw std::runtime_error("runTask timed out");
    if (error) std::rethrow_exception(error);
    return std::move(*result);
}

inline void runTask(QCoro::Task<void> task, int timeoutMs = kWaitLimitMs,
                    const std::function<void()>& eachTurn = {}) {
    auto wrap = [](QCoro::Task<void> t) -> QCoro::Task<bool> {
        co_await std::move(t);
        co_return true;
    };
    runTask<bool>(wrap(std::move(task)), timeoutMs, eachTurn);
}

// Spins the event loop until `pred` holds or the time runs out; returns whether it held.
inline bool waitUntil(const std::function<bool()>& pred, int timeoutMs = kWaitLimitMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Completes after `ms` milliseconds of the running event loop; with 0, after its next turn.
inline QCoro::Task<void> pauseFor(int ms = 0) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await qCoro(&timer, &QTimer::timeout);
}

// Points TAVIK_DATA_DIR at a fresh folder for the lifetime of the object.
class ScopedDataDir {
public:
    ScopedDataDir() : _old(qgetenv("TAVIK_DATA_DIR")) { qputenv("TAVIK_DATA_DIR", _dir.path().toUtf8()); }
    ~ScopedDataDir() { qputenv("TAVIK_DATA_DIR", _old); }
    QString path() const { return _dir.path(); }

private:
    QTemporaryDir _dir;
    QByteArray _old;
};
