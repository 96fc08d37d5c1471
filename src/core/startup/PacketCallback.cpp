/*
 * Starts the hub's module link once, with a packet callback that rebuilds and refreshes the
 * registered module list; the callback does nothing when no list is registered.
 */
#include "startup/PacketCallback.h"

#include "home/ModuleListModel.h"
#include "link/WsHub.h"
#include "registry/Registry.h"

std::function<QCoro::Task<void>()> moduleListPacketCallback() {
    return []() -> QCoro::Task<void> {
        auto* list = Registry::I().tryGet<ModuleListModel>();
        if (!list) co_return;
        QCoro::Task<bool> rebuilding = list->rebuildAndRefresh();
        co_await std::move(rebuilding);
    };
}

QCoro::Task<void> startModuleLink() {
    static bool starting = false;  // the hub marks itself started only at the end of its start
    auto* hub = Registry::I().tryGet<WsHub>();
    if (!hub || hub->isInitialized() || starting) co_return;
    // The flag stops a second start while init() is still running; a failure clears it and
    // rethrows, so a later call may try again.
    starting = true;
    try {
        QCoro::Task<WsHub*> init = hub->init(moduleListPacketCallback());
        co_await std::move(init);
    } catch (...) {
        starting = false;
        throw;
    }
    starting = false;
}
