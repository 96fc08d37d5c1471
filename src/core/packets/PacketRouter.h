#pragma once

#include <QCoroTask>
#include <QString>

#include "link/WsHub.h"

// The receiver of every text that a module socket or the backend socket delivers. It drops pings,
// logs module console lines and undecodable text, records each decoded packet in the packet log,
// publishes it on the hub's packet stream, hands the backend's "DeviceListChanged" notices to the
// account's module access, and runs the hub's packet callback at the end.
//
// Writing what a packet carries into the local store is not part of this receiver yet.
class PacketRouter final {
public:
    static QCoro::Task<void> handle(QString message, bool fromLocal, WsHub::PacketCallback packetCallback,
                                    QString source, WsHub* stream,
                                    WsHub::Neighbours::DeviceListHandler onAccountDeviceListChanged);
};
