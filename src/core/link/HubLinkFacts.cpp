#include "link/HubLinkFacts.h"

#include "link/WebsocketAuto.h"
#include "link/WsBackendRoad.h"
#include "link/WsHub.h"
#include "link/WsLocalRoad.h"

std::vector<LocalClientFacts> HubLinkFacts::localClients() const {
    std::vector<LocalClientFacts> out;
    const WsLocalRoad* road = _hub.localRoad();
    if (!road) return out;
    for (const auto& c : road->localClients()) {
        LocalClientFacts f;
        f.mid = c->id;
        f.address = c->ip;
        f.socketStatus = c->socket ? c->socket->status() : WSReconnectStatus::disposed;
        f.identityVerified = c->identityVerified;
        // A probe waits while its request is out and no proof has come.
        if (c->probeId && !c->identityVerified && c->probeStartMs)
            f.identityProbeSentAt = QDateTime::fromMSecsSinceEpoch(*c->probeStartMs, Qt::UTC);
        f.identityVerificationDurationMs = c->identityVerificationDurationMs;
        f.identityVerificationSource = c->identityVerificationSource;
        out.push_back(std::move(f));
    }
    return out;
}

std::optional<WSReconnectStatus> HubLinkFacts::backendStatus() const {
    const WsBackendRoad* road = _hub.backendRoad();
    if (!road || !road->socket()) return std::nullopt;
    return road->status();
}
