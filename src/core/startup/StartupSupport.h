#pragma once

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

// Raised by a bounded start-up wait that ran out of time.
class StartupTimeoutError final : public std::runtime_error {
public:
    explicit StartupTimeoutError(const std::string& what) : std::runtime_error(what) {}
};

// "STARTUP-" and the stage in capitals, runs of other characters folded to "-".
QString startupSupportCode(const QString& stage);
// The first line of the error's text (or its type name), cut to 240 characters with "…".
QString startupErrorDetails(const std::exception_ptr& error);
QString startupErrorDetails(const QString& text, const QString& typeName);
// The error's full text and type name, for the log.
QString describeError(const std::exception_ptr& error, QString* typeName = nullptr);

// Awaits the task; throws StartupTimeoutError naming `what` when it does not finish in time. The task
// itself is not cancelled and may still finish later.
QCoro::Task<void> awaitWithin(QCoro::Task<void> task, std::chrono::milliseconds limit, const QString& what);

// The start-up routine's stage callback.
using SetStage = std::function<void(const QString&)>;
