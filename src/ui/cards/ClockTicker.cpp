/*
 * Drives card timing from the program clock instead of real timer ticks. A ticker's poll timer
 * reads the clock and emits due once the period has passed. runWithinCardLimit starts the action
 * coroutine and a polled deadline watch side by side. Both share one finished flag, so whichever
 * ends first calls done and the other one does nothing.
 */
#include "cards/ClockTicker.h"

#include <QPointer>
#include <algorithm>
#include <exception>
#include <memory>

#include "platform/Clock.h"
#include "utils/Async.h"
#include "utils/LogA.h"

namespace {

constexpr int kPollMs = 100;

QCoro::Task<void> runAndFinish(std::function<QCoro::Task<void>()> action, std::function<void()> finish) {
    try {
        QCoro::Task<void> running = action();
        co_await std::move(running);
    } catch (...) {
        LogA::w(QStringLiteral("[Cards] action failed"), describeError(std::current_exception()));
    }
    finish();
}

}  // namespace

ClockTicker::ClockTicker(std::chrono::milliseconds period, QObject* parent)
    : QObject(parent), _period(period), _poll(this) {
    _poll.setObjectName(QString::fromLatin1(kClockPollTimerName));
    // The poll runs at the period or every 250 ms, whichever is shorter; e.g. a 1 s period is
    // polled every 250 ms, so due comes up to about 250 ms after the second passes.
    _poll.setInterval(static_cast<int>(std::min<int64_t>(_period.count(), 250)));
    connect(&_poll, &QTimer::timeout, this, &ClockTicker::check);
}

void ClockTicker::start() {
    _since = Clock::nowMs();
    _poll.start();
}

void ClockTicker::stop() { _poll.stop(); }

void ClockTicker::check() {
    const int64_t now = Clock::nowMs();
    // _since moves to the current time, not forward by one period, so a late poll emits once and
    // never emits extra times to catch up.
    if (now - _since < _period.count()) return;
    _since = now;
    Q_EMIT due();
}

void runWithinCardLimit(QObject* owner, std::function<QCoro::Task<void>()> action,
                        std::optional<QString> timeoutLog, std::function<void()> done) {
    // The watch's lambda and the coroutine's finish both hold this flag, which is what makes done
    // run at most once.
    auto finished = std::make_shared<bool>(false);
    QPointer<QObject> guard(owner);
    auto finish = [finished, guard, done] {
        if (*finished) return;
        *finished = true;
        if (guard) done();
    };
    // The watch dies with the owner; a late end of the action then finds nothing to touch.
    auto* watch = new QTimer(owner);
    watch->setObjectName(QString::fromLatin1(kClockPollTimerName));
    watch->setInterval(kPollMs);
    const int64_t deadline = Clock::nowMs() + kCardActionLimit.count();
    QObject::connect(watch, &QTimer::timeout, owner, [watch, finished, finish, deadline, timeoutLog] {
        if (*finished) {
            watch->deleteLater();
            return;
        }
        if (Clock::nowMs() < deadline) return;
        if (timeoutLog) LogA::i(*timeoutLog);
        watch->deleteLater();
        finish();
    });
    watch->start();
    spawn(runAndFinish(std::move(action), finish));
}
