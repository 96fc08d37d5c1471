#pragma once

#include <QCoroTask>
#include <QHostAddress>
#include <QString>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/DatagramSocket.h"

// Our own multicast DNS client: it sends a PTR query to the multicast group and collects the PTR
// answers that arrive within a window, each with the address of the host that sent it. Messages the
// reader refuses (over 9,000 bytes) are counted and logged once per lookup; at most 1,024 answers
// are kept, and at most 64 datagrams are read per turn of the event loop.
class MulticastDnsClient final {
public:
    static constexpr quint16 kPort = 5353;
    static const QHostAddress& group();  // 224.0.0.251

    struct PtrAnswer {
        QString target;  // the pointed-to instance name
        QHostAddress sender;
    };

    explicit MulticastDnsClient(DatagramSocketFactory factory);
    ~MulticastDnsClient();

    // Opens the socket (wildcard address, port 5353, TTL 1) and joins the group; throws on failure.
    void start();
    // Queries PTR records of `name` and collects answers for `window`; throws when the query cannot
    // be sent.
    QCoro::Task<std::vector<PtrAnswer>> lookupPtr(QString name, std::chrono::milliseconds window);
    void stop();

private:
    struct Heard;

    DatagramSocketFactory _factory;
    std::unique_ptr<DatagramSocket> _socket;
};
