#pragma once

#include <QDateTime>
#include <QString>
#include <memory>

#include "utils/JsonFwd.h"

// One record of the packet or command history: the packet (or command record) as a JSON map, the
// local time of recording and where it came from ("local" or "remote").
class PacketM final {
public:
    PacketM(Json record, QDateTime at, QString from);
    PacketM(const PacketM& other);
    PacketM& operator=(const PacketM& other);
    ~PacketM();

    const Json& data() const { return *_data; }
    Json& data() { return *_data; }
    QDateTime ts;
    QString src;

    // {"data", "src", "ts" (UTC ISO-8601)}.
    Json toMap() const;

private:
    std::unique_ptr<Json> _data;
};
