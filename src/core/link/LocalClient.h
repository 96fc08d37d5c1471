#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class ClockTimer;
class WebsocketAuto;

// One local socket of the local road: the module's only after the module proved its id on it.
struct LocalClient {
    WebsocketAuto* socket = nullptr;
    QString ip;
    QString id;  // the module id in the hub's form
    int64_t generation = 0;
    bool identityVerified = false;
    ClockTimer* identityTimer = nullptr;  // the identity answer's window, on the program's clock
    std::optional<int64_t> probeId;
    std::optional<int64_t> probeStartMs;
    std::optional<int64_t> identityVerificationDurationMs;
    std::optional<QString> identityVerificationSource;

    QString mid() const;
    QString toString() const;
};
using LocalClientPtr = std::shared_ptr<LocalClient>;
