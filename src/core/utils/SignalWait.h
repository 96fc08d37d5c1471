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

// Waits for `signal` of `sender`, at most `limit` on the program's clock (ClockTimer); true when the
// signal came first. The signal and the limit both open one gate, so the wait ends exactly once, also
// when both come in the same turn of the event loop or the signal comes twice. (A wait with QCoro's own
// time limit is resumed by the limit while the signal's queued delivery is already on its way, which
// then runs on the ended wait.)
template <class Sender, class Signal>
QCoro::Task<bool> signalWithin(Sender* sender, Signal signal, std::chrono::milliseconds limit) {
    OnceGate gate;
    bool came = false;
    QObject::connect(sender, signal, &gate, [&gate, &came] {
        if (gate.isOpen()) return;
        came = true;
        gate.open();
    });
    ClockTimer::singleShot(limit, &gate, [&gate] { gate.open(); });
    if (!gate.isOpen()) co_await qCoro(&gate, &OnceGate::opened);
    co_return came;
}
