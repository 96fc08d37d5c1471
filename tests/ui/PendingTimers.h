#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "cards/ClockTicker.h"

// Fires each of these timers that is running once, as the event loop does when one is due (a
// single-shot timer stops first); stopped timers stay quiet. Returns how many fired.
inline int fireRunningTimers(const QList<QTimer*>& timers) {
    const QList<QPointer<QTimer>> held(timers.begin(), timers.end());
    int fired = 0;
    for (const QPointer<QTimer>& timer : held) {
        if (!timer || !timer->isActive()) continue;
        if (timer->isSingleShot()) timer->stop();
        QMetaObject::invokeMethod(timer, "timeout");
        ++fired;
    }
    return fired;
}

// After a test moved the program clock: every running timer under `root` that looks at the clock
// (a ticker's poll, a card's action limit) looks now. Returns how many did.
inline int pollClock(const QObject* root) {
    return fireRunningTimers(root->findChildren<QTimer*>(QString::fromLatin1(kClockPollTimerName)));
}
