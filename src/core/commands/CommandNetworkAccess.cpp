#include "commands/CommandNetworkAccess.h"

#include "commands/CommunicationService.h"
#include "utils/Json.h"

QCoro::Task<std::optional<Json>> CommandNetworkAccess::sendLocalCommand(Json packet, QString address) {
    SendOptions options;
    options.prompt_local_auth = false;
    QCoro::Task<std::optional<Json>> sending =
        CommunicationService::send_v2(std::move(packet), true, false, std::move(address), std::move(options));
    std::optional<Json> reply = co_await std::move(sending);
    co_return reply;
}
