#include "packets/PacketRouter.h"

#include <memory>

#include "link/LocalActorAccessPolicy.h"
#include "link/PacketLogger.h"
#include "link/WsHub.h"
#include "models/WSData.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

const Json kNull;

// A part of the packet, sharing the packet's ownership (no copy); null when absent or null.
std::shared_ptr<const Json> part(const std::shared_ptr<const Json>& packet, const char* key) {
    const auto it = packet->find(key);
    if (it == packet->end() || it->is_null()) return nullptr;
    return std::shared_ptr<const Json>(packet, &*it);
}

// A member of a map, or null.
const Json& member(const Json& map, const char* key) {
    const auto it = map.find(key);
    return it == map.end() ? kNull : *it;
}

// The method and parameters of a packet, in its plain form or inside an envelope's payload.
std::pair<QString, const Json*> methodAndParams(const Json& packet) {
    const Json* body = &packet;
    if (!packet.contains("method")) {
        if (const auto p = packet.find("payload"); p != packet.end() && p->is_object()) body = &*p;
    }
    const Json& method = member(*body, "method");
    return {method.is_string() ? json::toQString(method.get_ref<const std::string&>()) : QString(),
            &member(*body, "params")};
}

}  // namespace

QCoro::Task<void> PacketRouter::handle(PeerFrame frame, bool fromLocal, QString source) {
    // The callback in place when the text arrived runs at its end.
    const WsHub::PacketCallback packetCallback = _hub.packetCallback();
    if (frame.text == QLatin1String("__ping__")) co_return;
    if (!frame.text.startsWith(QLatin1Char('{'))) {
        if (LogA::shouldLog(LogLevel::Debug))
            LogA::d(QStringLiteral("esp_log ") + source + QStringLiteral("= ") +
                    json::cutPeerText(frame.text));
        co_return;
    }
    // A frame that reaches the router undecoded is decoded here, once, like the socket does.
    if (!frame.json && frame.decodeError.isEmpty()) frame = PeerFrame::fromText(frame.text);
    if (!frame.json) {
        LogA::e(QStringLiteral("jsonDecode error= ") + json::cutPeerText(frame.decodeError));
        co_return;
    }
    const std::shared_ptr<const Json> packet = frame.json;
    if (!packet->is_object()) co_return;
    PacketLogger::add(packet, fromLocal ? QStringLiteral("local") : QStringLiteral("remote"), frame.bytes);

    {
        WSData data;
        data.params = part(packet, "params");
        const Json& method = member(*packet, "method");
        if (method.is_string()) data.method = json::toQString(method.get_ref<const std::string&>());
        data.srcIp = source;
        data.header = part(packet, "header");
        data.payload = part(packet, "payload");
        _hub.publishPacket(data);
    }

    const auto [method, params] = methodAndParams(*packet);
    if (!fromLocal && method == QLatin1String("DeviceListChanged")) {
        if (const auto change = parseAccountDeviceListChange(*params)) {
            QCoro::Task<void> applying = _hub.handleAccountDeviceListChanged(*change);
            co_await std::move(applying);
        } else {
            LogA::w(QStringLiteral("[PacketRouter] invalid DeviceListChanged payload"));
        }
    }
    if (packetCallback) {
        QCoro::Task<void> callback = packetCallback();
        co_await std::move(callback);
    }
}
