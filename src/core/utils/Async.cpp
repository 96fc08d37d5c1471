#include "utils/Async.h"

#include <cxxabi.h>

#include <algorithm>
#include <coroutine>
#include <exception>
#include <memory>
#include <typeinfo>
#include <utility>

#include "utils/ClockTimer.h"
#include "utils/LogA.h"

namespace {
QCoro::Task<void> guarded(QCoro::Task<void> task) {
    try {
        co_await std::move(task);
    } catch (...) {
        QString type;
        const QString text = describeError(std::current_exception(), &type);
        LogA::e(QStringLiteral("Uncaught zone error"), type + QStringLiteral(": ") + text);
    }
}
}  // namespace

void spawn(QCoro::Task<void> task) { guarded(std::move(task)); }

namespace {
QString demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && d ? d.get() : name);
}
}  // namespace

QString describeError(const std::exception_ptr& error, QString* typeName) {
    QString text;
    QString type = QStringLiteral("Error");
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
        type = demangle(typeid(e).name());
    } catch (...) {
        type = QStringLiteral("UnknownError");
    }
    if (typeName) *typeName = type;
    return text;
}

TimedWake::TimedWake() = default;
TimedWake::~TimedWake() = default;

void TimedWake::startLimit(std::chrono::milliseconds limit) {
    if (!_limit) {
        _limit = std::make_unique<ClockTimer>();
        _limit->setSingleShot(true);
        QObject::connect(_limit.get(), &ClockTimer::timeout, _limit.get(), [this] { _wake(); });
    }
    _limit->start(std::max(limit, std::chrono::milliseconds(0)));
}

void TimedWake::finish() {
    _finished = true;
    if (_limit) _limit->stop();
    _wake();
}

void TimedWake::_wake() {
    if (auto h = std::exchange(_waiter, {})) h.resume();
}

namespace {
// Shared between the waiter and the task runner, which may outlive the waiter after a time-out.
struct WaitState {
    TimedWake wake;
    std::exception_ptr error;
};

QCoro::Task<void> runInto(QCoro::Task<void> task, std::shared_ptr<WaitState> st) {
    try {
        co_await std::move(task);
    } catch (...) {
        st->error = std::current_exception();
    }
    st->wake.finish();
}
}  // namespace

namespace {
// Waits for a step started at `startedMs` (ClockTimer::elapsedMs): it fails when the step did not
// finish within `limit`, or finished but held the thread past it (work done without waiting counts too).
QCoro::Task<void> waitWithin(QCoro::Task<void> task, int64_t startedMs, std::chrono::milliseconds limit,
                             QString what) {
    const auto elapsed = [startedMs] {
        return std::chrono::milliseconds(ClockTimer::elapsedMs() - startedMs);
    };
    auto st = std::make_shared<WaitState>();
    st->wake.startLimit(limit - elapsed());
    // A running coroutine stays alive when its task object is dropped; it ends on its own.
    runInto(std::move(task), st);
    co_await st->wake;
    if (!st->wake.finished() || elapsed() > limit) {
        throw StartupTimeoutError(QStringLiteral("%1 did not finish within %2 s")
                                      .arg(what)
                                      .arg(static_cast<double>(limit.count()) / 1000.0)
                                      .toStdString());
    }
    if (st->error) std::rethrow_exception(st->error);
}
}  // namespace

QCoro::Task<void> awaitWithin(QCoro::Task<void> task, std::chrono::milliseconds limit, QString what) {
    const int64_t startedMs = ClockTimer::elapsedMs();
    QCoro::Task<void> waited = waitWithin(std::move(task), startedMs, limit, what);
    co_await std::move(waited);
}

namespace {
// Runs the step `start` makes and holds `start` until the step ended. A coroutine lambda keeps its
// captures in the lambda, not in its frame, and the step may run on after its wait gave up.
QCoro::Task<void> runHolding(std::function<QCoro::Task<void>()> start) {
    QCoro::Task<void> step = start();
    co_await std::move(step);
}
}  // namespace

QCoro::Task<void> awaitWithin(std::function<QCoro::Task<void>()> start, std::chrono::milliseconds limit,
                              QString what) {
    const int64_t startedMs = ClockTimer::elapsedMs();
    QCoro::Task<void> task = runHolding(std::move(start));
    QCoro::Task<void> waited = waitWithin(std::move(task), startedMs, limit, what);
    co_await std::move(waited);
}
