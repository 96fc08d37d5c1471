#pragma once

#include "link/ModuleLinkFacts.h"

class WsHub;

// The hub's sockets as the module list and the support observations read them, taken from the
// hub's local and backend roads at the moment they are asked.
class HubLinkFacts final : public ModuleLinkFacts {
public:
    explicit HubLinkFacts(const WsHub& hub) : _hub(hub) {}

    std::vector<LocalClientFacts> localClients() const override;
    std::optional<WSReconnectStatus> backendStatus() const override;

private:
    const WsHub& _hub;
};
