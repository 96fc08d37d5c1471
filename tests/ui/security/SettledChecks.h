#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QString>

#include "api/HttpClient.h"
#include "link/WsHub.h"
#include "models/WSData.h"
#include "registry/Registry.h"

// Events to wait for before a check that something did NOT happen: the check then holds because what
// would have done it has run, not because some time went by.

// Whether the program's shared HTTP client has no exchange left: every reply it made has ended and
// been taken by its caller (the client lets a reply go once it has read it). A request made a moment
// ago has then reached its peer and been answered.
inline bool httpClientIdle() {
    return Registry::I().get<HttpClient>().nam().findChildren<QNetworkReply*>().isEmpty();
}

// Counts the packets with a method that the hub publishes. Made after a screen, it counts a packet
// only once the screen has handled it: the hub's listeners are called in the order they connected.
class PublishedPackets final {
public:
    PublishedPackets(WsHub& hub, const QString& method) {
        QObject::connect(&hub, &WsHub::wsStream, &_context, [this, method](const WSData& data) {
            if (data.method == method) ++_count;
        });
    }
    int count() const { return _count; }

private:
    QObject _context;
    int _count = 0;
};
