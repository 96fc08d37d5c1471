#pragma once

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <exception>
#include <functional>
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

// Awaits the task; throws StartupTimeoutError naming `what` when it does not finish in time. The task
// itself is not cancelled and may still finish later.
QCoro::Task<void> awaitWithin(QCoro::Task<void> task, std::chrono::milliseconds limit, QString what);
// The same for a step that this call starts: the time the step holds the thread before its first
// wait (all of it, for a step that never waits) counts against the bound too, since a task runs
// eagerly up to its first wait when it is made.
QCoro::Task<void> awaitWithin(std::function<QCoro::Task<void>()> start, std::chrono::milliseconds limit,
                              QString what);

// The error's full text and type name, for the log.
QString describeError(const std::exception_ptr& error, QString* typeName = nullptr);
