#pragma once

#include <QCoroTask>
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
// the credentials), the local network access the hub scans and posts through, and the hub's part of
// leaving an account (its reset, an account sign-out step that the account service also runs at
// start when an earlier sign-out was cut short).
void registerLink(Registry& r);
// The packet router (with its incoming state guard and collection sync), registered under its own
// type and as the hub's receiver of every packet.
void registerPackets(Registry& r);
// Support observations, registered as what the hub's sign-out reset clears the cached module
// data with.
void registerSupport(Registry& r);
// The shared HTTP client with its interceptor, aimed at the configured backend.
void registerApi(Registry& r);
// Demo mode, the account service, the backend REST and JSON-RPC clients, the update policy, the
// location preferences and their sync.
void registerAccount(Registry& r);
// The enrollment queue (permanent, retried whenever a registered hub's backend socket turns
// connected) and its account sign-out step; register the link and the account first.
void registerEnroll(Registry& r);
// The module clock sync of the schedule screens (needs the hub and the packet router).
void registerSchedules(Registry& r);
// The command path: the app-wide permission dialog gate, the hub's local command post carried by
// the command path (replaces the link's own; register the link first), and the queue that runs the
// whole writes to one module one at a time.
void registerCommands(Registry& r);
// The notification inbox service.
void registerInbox(Registry& r);
// The desktop notification service (its start-up steps: startNotifications).
void registerNotifications(Registry& r);
// Registers with the desktop's notifications and, when that worked, follows sign-ins for taps held
// while signed out; a failure is logged and told, and the start-up goes on.
QCoro::Task<void> startNotifications(Registry& r);
// The app-wide module list.
void registerHome(Registry& r);
// How the action handlers publish their changes: through the app-wide module list.
void registerHandlers(Registry& r);
