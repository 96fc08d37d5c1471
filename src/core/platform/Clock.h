#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <cstdint>

// The one source of "now". Tests move time with setFake()/advanceMs(); product code never reads
// the system clock directly. Delays that tests wait for run on ClockTimer (utils/ClockTimer.h), which
// follows this clock: while a test holds it, advanceMs() runs every timer it passes, each at its own
// moment, and setFake() only sets the date.
class Clock final {
public:
    static QDateTime now();
    static int64_t nowMs();
    static void setFake(const QDateTime& t);
    static void advanceMs(int64_t ms);
    static void useSystem();
    static bool isFake();

    // The computer's time zone: the system's, unless a test set one (a fixed offset or a zone
    // with summer time), so that nothing depends on the zone of the machine running the tests.
    static QTimeZone zone();
    static void setZone(const QTimeZone& zone);
    static void useSystemZone();
};
