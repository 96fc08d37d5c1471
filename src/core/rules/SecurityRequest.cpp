/*
 * Sends one request for the IR or RF code screens and folds the command path's result into a
 * SecurityRequestResult: `told` is copied through, and the outcome is a connection error, a module
 * error, or success carrying the reply's "params".
 */
#include "rules/SecurityRequest.h"

#include "commands/CommandResult.h"
#include "commands/CommunicationService.h"
#include "rules/SecurityScreenRules.h"

QCoro::Task<SecurityRequestResult> sendSecurityRequest(ModuleVmPtr module, Json packet, bool remoteOk,
                                                       QString connectionError, bool silent) {
    SendOptions options;
    options.mid = module->mid;
    // Silent mode turns off both the connection-error and the device-error prompts.
    if (silent) {
        options.prompt_connection_errors = false;
        options.prompt_device_errors = false;
    }
    // The local road is allowed only while the view model reports its link connected, whatever
    // remoteOk says.
    const bool localOk = module->local_status == WSReconnectStatus::connected;
    QCoro::Task<CommandResult> sending =
        CommunicationService::sendReported(std::move(packet), localOk, remoteOk, module->ip, options);
    const CommandResult sent = co_await std::move(sending);
    const std::optional<Json>& reply = sent.reply;
    SecurityRequestResult out;
    // `told` is copied before any failure check, so it holds for all three outcomes.
    out.told = sent.report.told;
    if (!reply) {
        out.error = connectionError;
        co_return out;
    }
    if (std::optional<QString> error = SecurityScreenRules::moduleError(*reply)) {
        // 11 is the length of "Exception: ", so "Exception: bad code" becomes "bad code".
        if (error->startsWith(QLatin1String("Exception: "))) error->remove(0, 11);
        out.error = *error;
        co_return out;
    }
    out.ok = true;
    out.params = reply->value("params", Json());
    co_return out;
}
