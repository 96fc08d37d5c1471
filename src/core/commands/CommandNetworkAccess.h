#pragma once

#include "link/LocalNetworkAccess.h"

// The hub's local network with its command post carried by the command path: local road only, no
// module id, no password prompt (CommunicationService::send_v2). Scans and topology stay the
// system's.
class CommandNetworkAccess final : public LocalNetworkAccess {
public:
    QCoro::Task<std::optional<Json>> sendLocalCommand(Json packet, QString address) override;
};
