#pragma once

#include <QCoroTask>
#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>

class QTimer;

// A timer on the program's clock (platform/Clock). While the clock is the system's it is a QTimer.
// While a test holds the clock, it fires only when the test moves the clock past its deadline
// (Clock::advanceMs), with the clock at that deadline; a date set with Clock::setFake moves no timer, as
// a change of the computer's date moves no QTimer. A running timer keeps the time it has left when a
// test takes the clock or gives it back. A timer of 0 ms fires on the next turn of the event loop on
// either clock.
class ClockTimer final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClockTimer)

public:
    using ms = std::chrono::milliseconds;

    explicit ClockTimer(QObject* parent = nullptr);
    ~ClockTimer() override;

    void setSingleShot(bool singleShot) { _singleShot = singleShot; }
    bool isSingleShot() const { return _singleShot; }
    // (Re)starts the timer: it fires after `interval`, and again every `interval` unless single-shot.
    void start(ms interval);
    void stop();
    bool isActive() const { return _active; }
    // The interval of the last start in ms.
    int interval() const { return static_cast<int>(_interval.count()); }

    // Calls `fn` once after `delay`, unless `context` is gone by then.
    static void singleShot(ms delay, QObject* context, std::function<void()> fn);
    // Completes after `delay`.
    static QCoro::Task<void> wait(ms delay);

    // The time these timers count, in ms from an arbitrary start: the system's steady time, or while a
    // test holds the clock, the time the test has moved it on. It never goes back.
    static int64_t elapsedMs();

Q_SIGNALS:
    void timeout();

private:
    // The clock holds the date, and drives the time of the timers: while a test holds it, that time
    // moves only with the clock.
    friend class Clock;
    static void _holdTime();
    static void _releaseTime();
    // Moves the held time on by `by` ms, firing each timer it passes at its deadline; `onStep` learns
    // every step the time takes.
    static void _advanceTime(int64_t by, const std::function<void(int64_t step)>& onStep);

    void _moveToTestClock();
    void _moveToSystemClock();
    void _fireOnTestClock();
    void _runOnSystemClock(ms remaining);
    void _systemTimeout();

    QTimer* _timer;
    ms _interval{0};
    bool _singleShot = false;
    bool _active = false;
    bool _onTestClock = false;
    int64_t _deadlineMs = 0;  // in elapsedMs()
    uint64_t _order = 0;      // starts in order, for timers due at the same moment
};
