#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>
#include <chrono>

#include "utils/ClockTimer.h"

// Opens once; later calls change nothing. What waits on it is resumed by one queued delivery of
// `opened`, on a turn of the event loop of its own.
class OnceGate final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OnceGate)

public:
    OnceGate() = default;
    ~OnceGate() override;

    void open();
    bool isOpen() const { return _open; }

Q_SIGNALS:
    void opened();

private:
    bool _open = false;
};

// Waits for the first of the signals `ends` of `sender`, at most `limit` on the program's clock (ClockTimer);
// true when a signal came first. The signals and the limit all open one gate, so the wait ends exactly
// once, also when several come in the same turn of the event loop or a signal comes twice. (A wait with
// QCoro's own time limit is resumed by the limit while the signal's queued delivery is already on its
// way, which then runs on the ended wait.)
template <class Sender, class... Signals>
QCoro::Task<bool> anySignalWithin(Sender* sender, std::chrono::milliseconds limit, Signals... ends) {
    OnceGate gate;
    bool came = false;
    (QObject::connect(sender, ends, &gate,
                      [&gate, &came] {
                          if (gate.isOpen()) return;
                          came = true;
                          gate.open();
                      }),
     ...);
    ClockTimer::singleShot(limit, &gate, [&gate] { gate.open(); });
    if (!gate.isOpen()) co_await qCoro(&gate, &OnceGate::opened);
    co_return came;
}

// The same for one signal.
template <class Sender, class Signal>
QCoro::Task<bool> signalWithin(Sender* sender, Signal signal, std::chrono::milliseconds limit) {
    return anySignalWithin(sender, limit, signal);
}
