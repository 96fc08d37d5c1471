#pragma once

// Reconnects on the test clock: a lost socket arms its reconnect on the program's clock, and a test
// that holds the clock moves it past the reconnect instead of waiting for it.

#include <QPointer>
#include <functional>
#include <utility>
#include <vector>

#include "link/WebsocketAuto.h"
#include "models/WSReconnectStatus.h"
#include "platform/Clock.h"
#include "testkit/TestUtil.h"

// A road's socket as it was before the test takes it down: `current` names the socket the road holds
// at any moment, which may be a new one once the old is replaced.
struct LostSocket {
    explicit LostSocket(std::function<WebsocketAuto*()> socketOfTheRoad)
        : current(std::move(socketOfTheRoad)), lost(current()), generation(lost ? lost->generation() : 0) {}

    // Connected again since it was taken: through a connect the lost socket started after the drop, or
    // through a socket that took its place.
    bool connectedAgain() const {
        const WebsocketAuto* now = current();
        return now && now->status() == WSReconnectStatus::connected &&
               (now != lost || now->generation() > generation);
    }

    std::function<WebsocketAuto*()> current;
    QPointer<WebsocketAuto> lost;
    int64_t generation;
};

// Waits until every road named is connected again after its socket was lost, moving the test clock to
// each reconnect a road arms meanwhile (its socket's own retry). A road may also connect again without
// one, when a command or a scan starts its connect at once. False when one did not connect in time.
inline bool passReconnects(const std::vector<LostSocket>& roads) {
    return waitUntil([&] {
        bool all = true;
        for (const LostSocket& road : roads) {
            if (road.connectedAgain()) continue;
            all = false;
            if (const WebsocketAuto* now = road.current(); now && now->reconnectDelayMs() >= 0)
                Clock::advanceMs(now->reconnectDelayMs());
        }
        return all;
    });
}
