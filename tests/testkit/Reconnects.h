#pragma once

// Reconnects on the test clock: a lost socket arms its reconnect on the program's clock, and a test
// that holds the clock moves it past the reconnect instead of waiting for it.

#include <algorithm>
#include <functional>
#include <vector>

#include "link/WebsocketAuto.h"
#include "platform/Clock.h"
#include "testkit/TestUtil.h"

// Once every socket named has armed its reconnect, moves the test clock to the moment the last one
// fires; false when one was not armed in time.
inline bool passArmedReconnects(const std::vector<std::function<WebsocketAuto*()>>& sockets) {
    const auto delay = [](const std::function<WebsocketAuto*()>& socket) {
        const WebsocketAuto* s = socket();
        return s ? s->reconnectDelayMs() : -1;
    };
    const auto allArmed = [&] {
        return std::all_of(sockets.begin(), sockets.end(), [&](const auto& s) { return delay(s) >= 0; });
    };
    if (!waitUntil(allArmed)) return false;
    int longest = 0;
    for (const auto& s : sockets) longest = std::max(longest, delay(s));
    Clock::advanceMs(longest);
    return true;
}
