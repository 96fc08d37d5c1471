/*
 * Keeps a process-wide fake or system clock and time zone in file-level globals. setFake holds
 * ClockTimer, advanceMs steps it so each timer fires at its moment, and useSystem releases it.
 */
#include "platform/Clock.h"

#include "utils/ClockTimer.h"

namespace {
bool g_fake = false;
QDateTime g_now;
bool g_fakeZone = false;
QTimeZone g_zone;
}  // namespace

QDateTime Clock::now() { return g_fake ? g_now : QDateTime::currentDateTime(); }
int64_t Clock::nowMs() { return g_fake ? g_now.toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch(); }
void Clock::setFake(const QDateTime& t) {
    g_fake = true;
    g_now = t;
    ClockTimer::_holdTime();
}
void Clock::advanceMs(int64_t ms) {
    // Advancing while on system time first freezes the clock at the real current time.
    if (!g_fake) setFake(QDateTime::currentDateTime());
    // Moving back only shifts the fake time; no timer runs.
    if (ms < 0) {
        g_now = g_now.addMSecs(ms);
        return;
    }
    ClockTimer::_advanceTime(ms, [](int64_t step) { g_now = g_now.addMSecs(step); });
}
void Clock::useSystem() {
    g_fake = false;
    ClockTimer::_releaseTime();
}
bool Clock::isFake() { return g_fake; }

QTimeZone Clock::zone() { return g_fakeZone ? g_zone : QTimeZone::systemTimeZone(); }
void Clock::setZone(const QTimeZone& zone) {
    g_fakeZone = true;
    g_zone = zone;
}
void Clock::useSystemZone() { g_fakeZone = false; }
