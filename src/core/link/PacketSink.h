#pragma once

#include <QCoroTask>
#include <QString>

#include "link/PeerFrame.h"

// Where the hub hands every text a module socket or the backend socket received, as the socket
// decoded it (PeerFrame). The packets layer registers the one sink under this type; without one, the
// hub drops texts with a debug line.
class PacketSink {
public:
    virtual ~PacketSink() = default;

    // One received text: from a local socket or the backend socket, with the source URL in its log
    // form.
    virtual QCoro::Task<void> handle(PeerFrame frame, bool fromLocal, QString source) = 0;
};
