#pragma once

#include <QCoroTask>
#include <functional>

// The packet callback the home screen starts the module-link hub with (WsHub::init): after each
// packet the router handled, the app-wide module list is rebuilt and the refresh signal fires, so the
// module list and every open screen follow the packet. Without a registered module list it does
// nothing.
std::function<QCoro::Task<void>()> moduleListPacketCallback();

// Starts the module-link hub with that callback unless it already runs: local discovery, the module
// sockets and the backend relay begin, and every packet they bring reaches the store and the module
// list. The home screen calls it when it is shown; without a registered hub it does nothing.
QCoro::Task<void> startModuleLink();
