#include "platform/Clock.h"

namespace {
bool g_fake = false;
QDateTime g_now;
}  // namespace

QDateTime Clock::now() { return g_fake ? g_now : QDateTime::currentDateTime(); }
int64_t Clock::nowMs() { return g_fake ? g_now.toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch(); }
void Clock::setFake(const QDateTime& t) {
    g_fake = true;
    g_now = t;
}
void Clock::advanceMs(int64_t ms) {
    if (!g_fake) setFake(QDateTime::currentDateTime());
    g_now = g_now.addMSecs(ms);
}
void Clock::useSystem() { g_fake = false; }
bool Clock::isFake() { return g_fake; }
