#pragma once

#include <QCoroTask>
#include <QString>

#include "link/PacketSink.h"

class WsHub;

// The receiver of every text that a module socket or the backend socket delivers, registered as the
// hub's packet sink. It drops pings, logs module console lines and undecodable text (cut to the
// peer-text limit), records each decoded packet in the packet log, publishes it on the hub's packet
// stream, hands the backend's "DeviceListChanged" notices to the account's module access, and runs
// the hub's packet callback at the end. It reads the value the socket decoded: the packet log and
// the published parts share it; nothing is parsed or copied again.
//
// Writing what a packet carries into the local store is not part of this receiver yet.
class PacketRouter final : public PacketSink {
public:
    explicit PacketRouter(WsHub& hub) : _hub(hub) {}

    QCoro::Task<void> handle(PeerFrame frame, bool fromLocal, QString source) override;

private:
    WsHub& _hub;
};
