#include "rules/SecurityRequest.h"

#include "commands/CommunicationService.h"
#include "rules/SecurityScreenRules.h"

QCoro::Task<SecurityRequestResult> sendSecurityRequest(ModuleVmPtr module, Json packet, bool remoteOk,
                                                       QString connectionError) {
    SendOptions options;
    options.mid = module->mid;
    const bool localOk = module->local_status == WSReconnectStatus::connected;
    QCoro::Task<std::optional<Json>> sending =
        CommunicationService::send_v2(std::move(packet), localOk, remoteOk, module->ip, options);
    const std::optional<Json> reply = co_await std::move(sending);
    SecurityRequestResult out;
    if (!reply) {
        out.error = connectionError;
        co_return out;
    }
    if (std::optional<QString> error = SecurityScreenRules::moduleError(*reply)) {
        if (error->startsWith(QLatin1String("Exception: "))) error->remove(0, 11);
        out.error = *error;
        co_return out;
    }
    out.ok = true;
    out.params = reply->value("params", Json());
    co_return out;
}
