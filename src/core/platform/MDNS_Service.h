#pragma once

#include <QCoroTask>
#include <QHostAddress>
#include <QString>
#include <QVariant>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "platform/DatagramSocket.h"
#include "platform/ServiceDiscovery.h"

// One module instance found on the local network: its IPv4 address and its instance name.
struct MDNSClient {
    QString ip;
    QString name;

    // The instance name with every "tavik-" removed.
    QString mid() const;
    // "{MID @ IP}".
    QString toString() const;
};

// Finds modules announced as "_arduino._tcp" instances: first through the system's service
// discovery and, when that fails, with our own multicast DNS client. Stateless; the two platform
// parts can be replaced (tests hand in a failing discovery and a socket factory that reaches a
// responder on 127.0.0.1).
class MDNS_Service final {
public:
    static constexpr const char* kServiceType = "_arduino._tcp";
    static constexpr const char* kQueryName = "_arduino._tcp.local";

    struct Platform {
        std::shared_ptr<ServiceDiscovery> discovery;  // the system's when null
        DatagramSocketFactory socketFactory;          // the default one when empty
    };

    // Found instances, at most one per address (the later report wins).
    static QCoro::Task<std::vector<MDNSClient>> scan_clients(std::chrono::milliseconds window,
                                                             Platform platform = {});
    static QCoro::Task<std::vector<MDNSClient>> _scanWithNsd(std::chrono::milliseconds window,
                                                             std::shared_ptr<ServiceDiscovery> discovery);
    static QCoro::Task<std::vector<MDNSClient>> _scanWithMulticastDns(std::chrono::milliseconds window,
                                                                      DatagramSocketFactory factory);

    // The socket factory of the multicast DNS client: binds to the normalized host and the port with
    // address reuse on and port reuse off, and the TTL asked for (1 when none).
    static std::unique_ptr<DatagramSocket> defaultSocketFactory(const std::optional<QString>& host,
                                                                quint16 port, bool reuseAddress,
                                                                bool reusePort, std::optional<int> ttl);
    // None, "", "0.0.0.0" and any IPv4 address become the IPv4 wildcard; anything else is kept.
    static QHostAddress _normalizeDatagramBindHost(const QVariant& host);
    // The first IPv4 address of a found service, else its host; none when that is empty.
    static std::optional<QString> _serviceIp(const ServiceDiscovery::Found& service);
};
