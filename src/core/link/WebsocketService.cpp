/*
 * Sends configuration writes for a module straight to its verified local WebSocket. Each setter
 * builds its packet with JRPC and passes it to local_send_raw. That function finds the socket
 * through the registry's hub and queues the dumped text. The task finishes once the frame is
 * queued, without waiting for any reply.
 */
#include "link/WebsocketService.h"

#include <stdexcept>

#include "link/JRPC.h"
#include "link/WebsocketAuto.h"
#include "link/WsHub.h"
#include "registry/Registry.h"
#include "utils/Json.h"

QCoro::Task<void> WebsocketService::local_send_raw(QString mid, Json packet) {
    auto* hub = Registry::I().tryGet<WsHub>();
    WebsocketAuto* socket = hub ? hub->verifiedLocalWebSocketFor(mid) : nullptr;
    // This throws to whoever awaits the task when no WsHub is registered or the hub has no
    // verified socket for mid.
    if (!socket) throw std::runtime_error(("verified local client not connected: " + mid).toStdString());
    socket->add(json::dumpText(packet));
    co_return;
}

QCoro::Task<void> WebsocketService::local_config_set(QString mid, const ConfigM& config) {
    QCoro::Task<void> sent = local_send_raw(std::move(mid), JRPC::config_set(config, false));
    co_await std::move(sent);
}

QCoro::Task<void> WebsocketService::local_config_din_set(QString mid, int64_t index, const InputM& input) {
    QCoro::Task<void> sent = local_send_raw(std::move(mid), JRPC::din_set(index, input));
    co_await std::move(sent);
}

QCoro::Task<void> WebsocketService::local_config_dout_set(QString mid, int64_t index, const RelayM& output) {
    QCoro::Task<void> sent = local_send_raw(std::move(mid), JRPC::dout_set(index, output));
    co_await std::move(sent);
}
