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

// The program's clock, held for a test peer while it holds an answer back or delays one: no limit the
// program runs on that clock passes meanwhile, so the answer comes as late as the test says and never
// too late, however slowly a busy machine runs the test's steps in between. The clock is taken only
// from the system (a test that holds it already keeps it as it is) and given back once the last
// answer held this way went out; a limit keeps the time it had left.
inline std::shared_ptr<const void> holdClockForAnAnswer() {
    struct Hold {
        Hold() { Clock::setFake(Clock::now()); }
        ~Hold() {
            if (Clock::isFake()) Clock::useSystem();
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };
    static std::weak_ptr<const Hold> current;
    if (std::shared_ptr<const Hold> held = current.lock()) return held;
    if (Clock::isFake()) return nullptr;
    auto held = std::make_shared<const Hold>();
    current = held;
    return held;
}

// `answer`, to be sent later by a test peer, holding the program's clock until it went out
// (holdClockForAnAnswer).
inline std::function<void()> answerOnHeldClock(std::function<void()> answer) {
    return [answer = std::move(answer), clock = holdClockForAnAnswer()]() mutable {
        answer();
        clock.reset();
    };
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
