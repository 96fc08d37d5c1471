#pragma once

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <optional>
#include <vector>

#include "utils/JsonFwd.h"

struct LocalNetworkTopology;
struct MDNSClient;

// The hub's reach into the local network: discovery scans, the command post of its configuration
// probe, and the network topology. This base class is the system's own; start-up registers it
// under this type, and tests register a subclass that replaces what they script. A hub finds none
// registered only in tests that build it alone, and then uses the system's.
class LocalNetworkAccess {
public:
    virtual ~LocalNetworkAccess() = default;

    // One discovery scan (MDNS_Service::scan_clients).
    virtual QCoro::Task<std::vector<MDNSClient>> scanClients(std::chrono::milliseconds window);
    // Sends a command to a module's local endpoint, local road only, without a module id and
    // without a password prompt; none on failure (postLocalCommand).
    virtual QCoro::Task<std::optional<Json>> sendLocalCommand(Json packet, QString address);
    // The local network topology (LocalNetworkTopologyService::current).
    virtual QCoro::Task<LocalNetworkTopology> topology();
};
