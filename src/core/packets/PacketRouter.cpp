#include "packets/PacketRouter.h"

#include <memory>

#include "link/LocalActorAccessPolicy.h"
#include "link/PacketLogger.h"
#include "link/WsHub.h"
#include "models/WSData.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

std::shared_ptr<const Json> part(const Json& packet, const char* key) {
    const auto it = packet.find(key);
    if (it == packet.end() || it->is_null()) return nullptr;
    return std::make_shared<const Json>(*it);
}

// The method and parameters of a packet, in its plain form or inside an envelope's payload.
std::pair<QString, Json> methodAndParams(const Json& packet) {
    const Json* body = &packet;
    if (!packet.contains("method")) {
        if (const auto p = packet.find("payload"); p != packet.end() && p->is_object()) body = &*p;
    }
    const Json method = body->value("method", Json());
    return {method.is_string() ? json::toQString(method.get<std::string>()) : QString(),
            body->value("params", Json())};
}

}  // namespace

QCoro::Task<void> PacketRouter::handle(QString message, bool fromLocal, QString source) {
    // The callback in place when the text arrived runs at its end.
    const WsHub::PacketCallback packetCallback = _hub.packetCallback();
    if (message == QLatin1String("__ping__")) co_return;
    if (!message.startsWith(QLatin1Char('{'))) {
        LogA::d(QStringLiteral("esp_log ") + source + QStringLiteral("= ") + message);
        co_return;
    }
    Json packet;
    try {
        packet = Json::parse(message.toStdString());
    } catch (const std::exception& e) {
        LogA::e(QStringLiteral("jsonDecode error= ") + QString::fromUtf8(e.what()));
        co_return;
    }
    if (!packet.is_object()) co_return;
    PacketLogger::add(packet, fromLocal ? QStringLiteral("local") : QStringLiteral("remote"));

    {
        WSData data;
        data.params = part(packet, "params");
        const Json method = packet.value("method", Json());
        if (method.is_string()) data.method = json::toQString(method.get<std::string>());
        data.srcIp = source;
        data.header = part(packet, "header");
        data.payload = part(packet, "payload");
        _hub.publishPacket(data);
    }

    const auto [method, params] = methodAndParams(packet);
    if (!fromLocal && method == QLatin1String("DeviceListChanged")) {
        if (const auto change = parseAccountDeviceListChange(params)) {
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
