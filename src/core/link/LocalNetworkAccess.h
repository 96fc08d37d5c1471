#pragma once

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "utils/JsonFwd.h"

class LocalCommandNetwork;
struct LocalNetworkTopology;
struct MDNSClient;

// The hub's reach into the local network: discovery scans, the command post of its configuration
// probe, and the network topology. This base class is the system's own; start-up registers it
// under this type, and tests register a subclass that replaces what they script. A hub finds none
// registered only in tests that build it alone, and then registers the system's.
//
// Its command posts go out on a network of its own, which ends with it (and with that, the thread Qt
// runs their HTTP on); at shutdown the posts in flight end first.
class LocalNetworkAccess {
public:
    LocalNetworkAccess();
    virtual ~LocalNetworkAccess();
    LocalNetworkAccess(const LocalNetworkAccess&) = delete;
    LocalNetworkAccess& operator=(const LocalNetworkAccess&) = delete;

    // One discovery scan (MDNS_Service::scan_clients).
    virtual QCoro::Task<std::vector<MDNSClient>> scanClients(std::chrono::milliseconds window);
    // Sends a command to a module's local endpoint, local road only, without a module id and
    // without a password prompt; none on failure (postLocalCommand).
    virtual QCoro::Task<std::optional<Json>> sendLocalCommand(Json packet, QString address);
    // The local network topology (LocalNetworkTopologyService::current).
    virtual QCoro::Task<LocalNetworkTopology> topology();

    // Ends the command posts in flight as failures; none goes out after it.
    void onShutdown();

private:
    std::unique_ptr<LocalCommandNetwork> _commands;
};
