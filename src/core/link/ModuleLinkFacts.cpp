/*
 * Looks up the registered link facts and turns one local client's socket status into the status
 * the screens see, holding a connected but unproved socket at connecting.
 */
#include "link/ModuleLinkFacts.h"

#include "registry/Registry.h"

const ModuleLinkFacts* ModuleLinkFacts::current() { return Registry::I().tryGet<ModuleLinkFacts>(); }

WSReconnectStatus ModuleLinkFacts::localStatusOf(const LocalClientFacts* client) {
    if (!client) return WSReconnectStatus::disconnected;
    if (client->socketStatus == WSReconnectStatus::connected && !client->identityVerified)
        return WSReconnectStatus::connecting;
    return client->socketStatus;
}
