#pragma once

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

// Starts a task nobody awaits; an exception it raises is logged as an uncaught error instead of
// being lost.
void spawn(QCoro::Task<void> task);

// Raised by a bounded wait that ran out of time.
class StartupTimeoutError final : public std::runtime_error {
public:
    explicit StartupTimeoutError(const std::string& what) : std::runtime_error(what) {}
};

// Awaits the task; throws StartupTimeoutError naming `what` when it does not finish in time, time on
// the program's clock (ClockTimer). The task itself is not cancelled and may still finish later.
QCoro::Task<void> awaitWithin(QCoro::Task<void> task, std::chrono::milliseconds limit, QString what);
// The same for a step that this call starts: the time the step holds the thread before its first
// wait (all of it, for a step that never waits) counts against the bound too, since a task runs
// eagerly up to its first wait when it is made. `start` is kept until the step ended, also past a
// time-out, so a coroutine lambda may read its captures to its end.
QCoro::Task<void> awaitWithin(std::function<QCoro::Task<void>()> start, std::chrono::milliseconds limit,
                              QString what);

class ClockTimer;

// Where one coroutine waits for a step it started, with an optional time limit: the step's end
// (`finish`) or the limit, whichever comes first, resumes the waiter at once. Not on a later turn of
// the event loop, which at shutdown never comes once the services the waiter touches are gone.
// Shared by the waiter and the step through std::shared_ptr.
class TimedWake {
public:
    TimedWake();
    ~TimedWake();
    TimedWake(const TimedWake&) = delete;
    TimedWake& operator=(const TimedWake&) = delete;

    void startLimit(std::chrono::milliseconds limit);
    void finish();
    bool finished() const { return _finished; }

    struct Awaiter {
        TimedWake* w;
        bool await_ready() const noexcept { return w->_finished; }
        void await_suspend(std::coroutine_handle<> h) noexcept { w->_waiter = h; }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() { return Awaiter{this}; }

private:
    void _wake();

    bool _finished = false;
    std::coroutine_handle<> _waiter;
    std::unique_ptr<ClockTimer> _limit;  // on the program's clock, so that a test moves it
};

// The error's full text and type name, for the log.
QString describeError(const std::exception_ptr& error, QString* typeName = nullptr);
