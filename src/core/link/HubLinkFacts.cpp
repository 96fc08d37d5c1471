/*
 * Answers module link queries by asking the hub for its current local and backend road on each
 * call; with no road set it reports no local clients and no backend status.
 */
#include "link/HubLinkFacts.h"

#include "link/HubRoads.h"
#include "link/WsHub.h"

std::vector<LocalClientFacts> HubLinkFacts::localClients() const {
    const LocalRoad* road = _hub.localRoad();
    return road ? road->localClientFacts() : std::vector<LocalClientFacts>{};
}

std::optional<WSReconnectStatus> HubLinkFacts::backendStatus() const {
    const BackendRoad* road = _hub.backendRoad();
    return road ? road->socketStatus() : std::nullopt;
}
