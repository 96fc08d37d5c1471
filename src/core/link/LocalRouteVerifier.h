#pragma once

#include <QString>
#include <optional>

// What the local endpoint client asks of the module-link hub: the address whose local socket has
// proved to belong to a module. The hub installs itself while it exists; without one, requests are
// not checked against a proved route.
class LocalRouteVerifier {
public:
    virtual ~LocalRouteVerifier() = default;

    // The trimmed address of the module's identity-proved local socket, or none.
    virtual std::optional<QString> verifiedLocalIpFor(const QString& mid) const = 0;

    static void set(LocalRouteVerifier* verifier);
    static LocalRouteVerifier* current();
};
