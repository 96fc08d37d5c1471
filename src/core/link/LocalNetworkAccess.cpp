/*
 * Passes scans to MDNS_Service and topology to LocalNetworkTopologyService, and sends command
 * posts through postLocalCommand on a network owned here, which onShutdown closes.
 */
#include "link/LocalNetworkAccess.h"

#include "link/LocalCommandPost.h"
#include "link/LocalRouteTable.h"
#include "platform/MDNS_Service.h"
#include "utils/Json.h"

LocalNetworkAccess::LocalNetworkAccess() : _commands(std::make_unique<LocalCommandNetwork>()) {}

LocalNetworkAccess::~LocalNetworkAccess() = default;

void LocalNetworkAccess::onShutdown() { _commands->close(); }

QCoro::Task<std::vector<MDNSClient>> LocalNetworkAccess::scanClients(std::chrono::milliseconds window) {
    return MDNS_Service::scan_clients(window);
}

QCoro::Task<std::optional<Json>> LocalNetworkAccess::sendLocalCommand(Json packet, QString address) {
    // The raw network pointer becomes a QPointer, so a post that outlives this object finds it
    // null and fails.
    return postLocalCommand(_commands.get(), std::move(packet), std::move(address));
}

QCoro::Task<LocalNetworkTopology> LocalNetworkAccess::topology() {
    co_return LocalNetworkTopologyService::current();
}
