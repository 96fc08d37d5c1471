/*
 * Registers the four command-path services, all permanent; CommandNetworkAccess goes in under the
 * LocalNetworkAccess type, so this runs after registerLink.
 */
#include "commands/CommandNetworkAccess.h"
#include "commands/LocalSettingsFollow.h"
#include "commands/ModuleWriteQueue.h"
#include "link/LocalActorAccessPolicy.h"
#include "registry/Registry.h"
#include "startup/Registration.h"

void registerCommands(Registry& r) {
    r.add(std::make_unique<RemoteAccountAccessDialogGate>(), {}, true);
    r.add<LocalNetworkAccess>(std::make_unique<CommandNetworkAccess>(), {}, true);
    r.add(std::make_unique<ModuleWriteQueue>(), {}, true);
    r.add(std::make_unique<LocalSettingsFollow>(), {}, true);
}
