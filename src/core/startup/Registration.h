#pragma once

#include <memory>

class DocumentDb;
class Registry;

// One function per subsystem builds its long-lived services and registers them; none of them starts
// anything. The start-up stages call them in layer order and then run the services' own start-up
// steps; tests call the same functions to get the program's wiring.

// The opened document database (as IDb) and the access objects over it and over the preference
// containers: configuration, state, data, inbox, app state and dashboard.
void registerStore(Registry& r, std::unique_ptr<DocumentDb> db);
// The theme and language controller; its registration loads and applies the stored choice.
void registerL10n(Registry& r);
// Preference service, app lock, package information.
void registerShell(Registry& r);
// Local credentials, the module-link hub with its two roads and the link facts (all permanent but
// the credentials), and the local network access the hub scans and posts through.
void registerLink(Registry& r);
// The packet router, registered as the hub's receiver of every packet.
void registerPackets(Registry& r);
// Support observations, registered as what the hub's sign-out reset clears the cached module
// data with.
void registerSupport(Registry& r);
// The shared HTTP client with its interceptor, aimed at the configured backend.
void registerApi(Registry& r);
// Demo mode, the account service, the backend REST and JSON-RPC clients, the update policy and the
// enrollment queue (permanent, retried whenever a registered hub's backend socket turns connected,
// so register the link first), the location preferences and their sync.
void registerAccount(Registry& r);
// The notification inbox service.
void registerInbox(Registry& r);
// The app-wide module list.
void registerHome(Registry& r);
