#pragma once

#include <QDateTime>
#include <QString>

#include "utils/Json.h"

// One record of the packet or command history: the packet (or command record) as a JSON map, the
// local time of recording and where it came from ("local" or "remote").
struct PacketM {
    Json data;
    QDateTime ts;
    QString src;

    // {"data", "src", "ts" (UTC ISO-8601)}.
    Json toMap() const;
};
