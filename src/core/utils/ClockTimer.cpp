/*
 * Runs timers that follow either the system's steady clock or a time that tests hold and move.
 * File-level state records whether time is held, the held time, an offset that keeps elapsedMs
 * continuous after release, a start counter and the list of running timers. On the system clock
 * each ClockTimer drives its own QTimer. When a test holds time, each running timer's remaining
 * time becomes a deadline on the held clock, and _advanceTime fires timers in deadline order.
 * _releaseTime restarts the QTimers with what is left.
 */
#include "utils/ClockTimer.h"

#include <QCoroSignal>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

bool g_held = false;
int64_t g_heldMs = 0;    // elapsedMs() while the time is held
int64_t g_offsetMs = 0;  // added to the steady time while the time runs, so that it never jumps back
// Increases on each start and each periodic re-arm, giving every timer an order for ties.
uint64_t g_starts = 0;
// Every running timer, so that each follows the clock when a test takes it or gives it back.
std::vector<ClockTimer*> g_timers;

int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void track(ClockTimer* timer) {
    // Skips a timer already listed, so the list holds each timer at most once.
    if (std::find(g_timers.begin(), g_timers.end(), timer) == g_timers.end()) g_timers.push_back(timer);
}

}  // namespace

ClockTimer::ClockTimer(QObject* parent) : QObject(parent), _timer(new QTimer(this)) {
    connect(_timer, &QTimer::timeout, this, &ClockTimer::_systemTimeout);
}

// Removes this timer from the global list, so the list holds no pointer to a destroyed timer.
ClockTimer::~ClockTimer() { std::erase(g_timers, this); }

void ClockTimer::start(ms interval) {
    // Clears any earlier run and removes the timer from the list before it is tracked again below.
    stop();
    _interval = std::max(interval, ms(0));
    _active = true;
    _order = ++g_starts;
    track(this);
    // A 0 ms timer stays on its QTimer even while time is held, so it still fires on the next
    // event-loop turn.
    if (g_held && _interval > ms(0)) {
        _onTestClock = true;
        _deadlineMs = g_heldMs + _interval.count();
    } else {
        _runOnSystemClock(_interval);
    }
}

void ClockTimer::stop() {
    _active = false;
    _onTestClock = false;
    _timer->stop();
    std::erase(g_timers, this);
}

void ClockTimer::singleShot(ms delay, QObject* context, std::function<void()> fn) {
    // The context is the parent, so if the context is destroyed first the timer goes with it and
    // fn never runs.
    auto* timer = new ClockTimer(context);
    timer->setSingleShot(true);
    connect(timer, &ClockTimer::timeout, timer, [timer, fn = std::move(fn)] {
        // The timer deletes itself after its single firing.
        timer->deleteLater();
        fn();
    });
    timer->start(delay);
}

QCoro::Task<void> ClockTimer::wait(ms delay) {
    // The timer lives in the coroutine frame until its timeout resumes the coroutine.
    ClockTimer timer;
    timer.setSingleShot(true);
    timer.start(delay);
    co_await qCoro(&timer, &ClockTimer::timeout);
}

int64_t ClockTimer::elapsedMs() { return g_held ? g_heldMs : steadyMs() + g_offsetMs; }

void ClockTimer::_holdTime() {
    if (g_held) return;
    g_heldMs = elapsedMs();
    g_held = true;
    const std::vector<ClockTimer*> running = g_timers;
    for (ClockTimer* timer : running) timer->_moveToTestClock();
}

void ClockTimer::_releaseTime() {
    if (!g_held) return;
    // Example: held at 1500 with steady time 800 gives an offset of 700, so elapsedMs reads 800 +
    // 700 = 1500 and goes on from there.
    g_offsetMs = g_heldMs - steadyMs();
    g_held = false;
    const std::vector<ClockTimer*> running = g_timers;
    for (ClockTimer* timer : running) timer->_moveToSystemClock();
}

void ClockTimer::_advanceTime(int64_t by, const std::function<void(int64_t step)>& onStep) {
    // Example: a periodic 100 ms timer due at 100, advanced by 250 from 0. The loop steps 100 and
    // fires it (next due 200), then steps 100 and fires it again (next due 300). The tail then
    // steps 50, so onStep sees 100, 100 and 50.
    const int64_t until = g_heldMs + by;
    // The running timer on the test clock that is due first, up to `until`; ties go to the one
    // started first.
    const auto firstDue = [until]() -> ClockTimer* {
        ClockTimer* first = nullptr;
        for (ClockTimer* t : g_timers) {
            if (!t->_onTestClock || t->_deadlineMs > until) continue;
            if (!first || std::pair(t->_deadlineMs, t->_order) < std::pair(first->_deadlineMs, first->_order))
                first = t;
        }
        return first;
    };
    // Scans again after every firing, because a timeout handler may start, stop or re-arm timers.
    while (ClockTimer* due = firstDue()) {
        // A deadline already behind the held time fires with a step of 0.
        const int64_t step = std::max<int64_t>(0, due->_deadlineMs - g_heldMs);
        g_heldMs += step;
        onStep(step);
        due->_fireOnTestClock();
    }
    if (until > g_heldMs) {
        onStep(until - g_heldMs);
        g_heldMs = until;
    }
}

void ClockTimer::_runOnSystemClock(ms remaining) {
    _onTestClock = false;
    _timer->setSingleShot(_singleShot);
    _timer->start(remaining);
}

void ClockTimer::_systemTimeout() {
    if (_singleShot) {
        stop();
    } else if (_timer->interval() != _interval.count()) {
        _timer->start(_interval);  // the first, shorter, wait after a change of clock is over
    }
    Q_EMIT timeout();
}

void ClockTimer::_moveToTestClock() {
    if (!_active || _onTestClock || _interval == ms(0)) return;
    // QTimer reports -1 when it is not running; this clamps that to 0.
    const int remaining = std::max(0, _timer->remainingTime());
    _timer->stop();
    _onTestClock = true;
    _deadlineMs = g_heldMs + remaining;
}

void ClockTimer::_moveToSystemClock() {
    if (!_active || !_onTestClock) return;
    // Restarts the QTimer with the time left until the deadline, or 0 if it has passed.
    _runOnSystemClock(ms(std::max<int64_t>(0, _deadlineMs - g_heldMs)));
}

void ClockTimer::_fireOnTestClock() {
    if (_singleShot) {
        stop();
    } else {
        _deadlineMs += _interval.count();
        // A re-armed periodic timer takes a new order, so among timers due at the same moment it
        // comes after those already waiting.
        _order = ++g_starts;
    }
    Q_EMIT timeout();
}
