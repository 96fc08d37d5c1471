#pragma once

// Time for a test that holds the program's clock (Clock::setFake): the delays and time-outs the program
// waits for run on that clock (ClockTimer), and the test moves the clock past one once the program is
// waiting for it, instead of waiting for it in real time.

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Clock.h"
#include "testkit/TestUtil.h"
#include "utils/Json.h"

// Holds the program's clock at the moment it is made, for as long as it lives: no bound the program
// waits under runs out unless the test moves the clock.
class HeldClock final {
public:
    HeldClock() { Clock::setFake(Clock::now()); }
    ~HeldClock() { Clock::useSystem(); }
    HeldClock(const HeldClock&) = delete;
    HeldClock& operator=(const HeldClock&) = delete;
};

// Once `due` holds, the clock moves on by `by`: what the program waits for by then has passed.
struct ClockStep {
    std::function<bool()> due;
    std::chrono::milliseconds by;
};

// Takes each of `steps` in order as it comes due; for runTask's `eachTurn`.
inline std::function<void()> takingSteps(std::vector<ClockStep> steps) {
    auto next = std::make_shared<size_t>(0);
    return [steps = std::move(steps), next] {
        while (*next < steps.size() && steps[*next].due()) Clock::advanceMs(steps[(*next)++].by.count());
    };
}

// Runs `task` to its end as runTask does, taking each of `steps` in order as it comes due.
template <class T>
T runTaskPassing(QCoro::Task<T> task, std::vector<ClockStep> steps, int timeoutMs = 10000) {
    return runTask(std::move(task), timeoutMs, takingSteps(std::move(steps)));
}

// While `context` lives: each time `peer` signals (`received`) a request `when` accepts, the test clock
// moves on by `by` on the next turn of the event loop, not inside the peer's handling of it.
template <class Peer>
void passWhenReceived(Peer* peer, void (Peer::*received)(const Json&), QObject* context,
                      std::function<bool(const Json&)> when, std::chrono::milliseconds by) {
    QObject::connect(peer, received, context, [when = std::move(when), by](const Json& request) {
        if (when(request)) QTimer::singleShot(0, [by] { Clock::advanceMs(by.count()); });
    });
}
