#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

// The object name of every real timer here that only looks at the program clock (a ticker's poll, a
// card's action limit). It is a child of its ticker or card, so a test that moved the clock finds
// these timers under the widget and fires them instead of waiting for their next real tick.
inline constexpr char kClockPollTimerName[] = "clockPoll";

// A period measured on the program clock (Clock), so that tests move it by moving the clock: it
// looks at the clock a few times a second while running and emits `due` each time the period has
// passed since it started or was last due.
class ClockTicker final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClockTicker)

public:
    explicit ClockTicker(std::chrono::milliseconds period, QObject* parent = nullptr);

    void start();
    void stop();
    bool isActive() const { return _poll.isActive(); }
    std::chrono::milliseconds period() const { return _period; }

Q_SIGNALS:
    void due();

private:
    void check();

    std::chrono::milliseconds _period;
    QTimer _poll;
    int64_t _since = 0;
};

// How long a card or tile shows its busy state at most.
inline constexpr std::chrono::milliseconds kCardActionLimit{10000};

// Runs a card's action and calls `done` once: when the action ends, fails (the error is logged and
// swallowed) or when kCardActionLimit passes on the program clock, whichever is first; at the limit
// `timeoutLog`, when given, is logged at information level. The action is never cancelled. Nothing
// is called once `owner` is gone.
void runWithinCardLimit(QObject* owner, std::function<QCoro::Task<void>()> action,
                        std::optional<QString> timeoutLog, std::function<void()> done);
