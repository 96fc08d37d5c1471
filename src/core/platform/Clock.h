#pragma once

#include <QDateTime>
#include <cstdint>

// The one source of "now". Tests move time with setFake()/advance(); product code never reads
// the system clock directly.
class Clock final {
public:
    static QDateTime now();
    static int64_t nowMs();
    static void setFake(const QDateTime& t);
    static void advanceMs(int64_t ms);
    static void useSystem();
    static bool isFake();
};
