#pragma once

#include <QDateTime>
#include <QString>
#include <memory>

#include "utils/JsonFwd.h"

// One record of the packet or command history: the packet (or command record) as a JSON map, the
// local time of recording and where it came from ("local" or "remote"). A received packet's record
// is the frame's shared, immutable value: recording it copies nothing.
class PacketM final {
public:
    PacketM(Json record, QDateTime at, QString from);
    // `bytes`: the size of the received text the record stands for.
    PacketM(std::shared_ptr<const Json> record, QDateTime at, QString from, qsizetype bytes);
    PacketM(const PacketM& other);
    PacketM& operator=(const PacketM& other);
    ~PacketM();

    const Json& data() const { return *_data; }
    // Replaces the record (command records are completed this way).
    void setData(Json record);
    qsizetype bytes() const { return _bytes; }
    QDateTime ts;
    QString src;

    // {"data", "src", "ts" (UTC ISO-8601)}.
    Json toMap() const;

private:
    std::shared_ptr<const Json> _data;
    qsizetype _bytes = 0;
};
