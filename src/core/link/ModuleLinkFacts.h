#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "models/WSReconnectStatus.h"

// One local socket of the hub as the module list and the support observations read it.
struct LocalClientFacts {
    QString mid;  // the module id the socket was planned for (it may carry "tavik-")
    QString address;
    WSReconnectStatus socketStatus = WSReconnectStatus::disconnected;
    bool identityVerified = false;
    // When the identity probe that still waits for its answer was sent; none when none waits.
    std::optional<QDateTime> identityProbeSentAt;
    // From the probe to the proof, once proved.
    std::optional<int64_t> identityVerificationDurationMs;
    // "config.get" or "device-push", once proved.
    std::optional<QString> identityVerificationSource;
};

// What the module list builder and the support observations read of the hub's sockets. The roads
// register one implementation in the registry under this type; without one registered the hub
// counts as having no sockets: no local clients and a disconnected backend.
class ModuleLinkFacts {
public:
    virtual ~ModuleLinkFacts() = default;

    // Every local client, in the hub's order.
    virtual std::vector<LocalClientFacts> localClients() const = 0;
    // The backend socket's status; none when there is no backend socket.
    virtual std::optional<WSReconnectStatus> backendStatus() const = 0;

    // The registered facts, or nullptr.
    static const ModuleLinkFacts* current();
    // The local status the screens see: a connected socket counts as connecting until its module
    // has proved its identity; without a client, disconnected.
    static WSReconnectStatus localStatusOf(const LocalClientFacts* client);
};
