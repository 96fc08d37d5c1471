/*
 * Fetches a module's learned RF and IR code lists and turns each reply into a CodeListReply that
 * holds either the codes or an error text. Both fetches follow the same path: send the request
 * with the module's id and name, await the reply, let failureOf decide whether it failed, and
 * otherwise read every object in "params" into a code that a filter may drop. extractRpcError
 * reads a reply's error text, and SecurityScreenRules reuses it. ModuleCodeSource forwards to the
 * free functions, and RuleCodeSource::module hands out one shared instance of it.
 */
#include "rules/RuleCodeLists.h"

#include <QCoreApplication>

#include "commands/CommunicationService.h"
#include "link/JRPC.h"
#include "link/ModuleReach.h"
#include "link/WebsocketAuto.h"
#include "models/WSReconnectStatus.h"
#include "utils/Json.h"

namespace {

// Strings come back without their JSON quotes; numbers, maps and other values are dumped as JSON
// text, so an error code 42 reads "42".
QString valueText(const Json& v) {
    if (v.is_string()) return json::toQString(v.get_ref<const std::string&>());
    return json::dumpText(v);
}

QString connectionError() { return QCoreApplication::translate("IFT_ifV", "Connection error"); }

// The module's name doubles as the label for local authentication.
SendOptions optionsFor(const ModuleVM& module) {
    SendOptions options;
    options.mid = module.mid;
    options.local_auth_label = module.name;
    return options;
}

// The failure of a reply, when it is one: no reply (or the local time-out answer) is a connection
// error; a module error gives its own text.
std::optional<QString> failureOf(const std::optional<Json>& reply) {
    // A missing reply and the local time-out answer are handled alike; only a real reply is
    // searched for a module error, and nullopt from that search means success.
    if (!reply || CommunicationService::isLocalTimeoutAnswer(*reply)) return connectionError();
    return RuleCodeLists::extractRpcError(*reply);
}

template <class Code, class Read, class Keep>
std::vector<Code> codesOf(const Json& reply, Read read, Keep keep) {
    std::vector<Code> out;
    const auto params = reply.find("params");
    // A reply without a "params" array gives an empty list and no error.
    if (params == reply.end() || !params->is_array()) return out;
    for (const Json& item : *params) {
        // Entries that are not objects are skipped; each object goes through `read` before `keep`
        // decides whether it stays.
        if (!item.is_object()) continue;
        Code code = read(item);
        if (keep(code)) out.push_back(std::move(code));
    }
    return out;
}

}  // namespace

namespace RuleCodeLists {

// For a map error the first of "msg", "message" and "code" that is present and not null wins, so
// {"code": 5, "message": "busy"} gives "busy"; a map with none of them gives nullopt, the same as
// no error.
std::optional<QString> extractRpcError(const Json& reply) {
    const std::optional<Json> error = WebsocketAuto::rpcError(reply);
    if (!error) return std::nullopt;
    if (!error->is_object()) return valueText(*error);
    for (const char* key : {"msg", "message", "code"}) {
        const auto it = error->find(key);
        if (it != error->end() && !it->is_null()) return valueText(*it);
    }
    return std::nullopt;
}

QCoro::Task<CodeListReply<RFCodeM>> fetchRfCodes(ModuleVmPtr module) {
    QCoro::Task<std::optional<Json>> request =
        CommunicationService::send_v2(JRPC::rf_codes_get_all(), true, false, module->ip, optionsFor(*module));
    const std::optional<Json> reply = co_await std::move(request);
    CodeListReply<RFCodeM> out;
    if (const auto failure = failureOf(reply)) {
        out.error = *failure;
        co_return out;
    }
    // Hidden RF codes are dropped after parsing.
    out.codes = codesOf<RFCodeM>(*reply, &RFCodeM::fromMap, [](const RFCodeM& c) { return !c.hidden; });
    co_return out;
}

QCoro::Task<CodeListReply<IRCodeM>> fetchIrCodes(ModuleVmPtr module) {
    const CommandRoads roads = ModuleReach::commandRoads(*module);
    QCoro::Task<std::optional<Json>> request = CommunicationService::send_v2(
        JRPC::ir_codes_get_all(), roads.local, roads.cloud, module->ip, optionsFor(*module));
    const std::optional<Json> reply = co_await std::move(request);
    CodeListReply<IRCodeM> out;
    if (const auto failure = failureOf(reply)) {
        out.error = *failure;
        co_return out;
    }
    // Every parsed IR code is kept.
    out.codes = codesOf<IRCodeM>(*reply, &IRCodeM::fromMap, [](const IRCodeM&) { return true; });
    co_return out;
}

}  // namespace RuleCodeLists

namespace {

class ModuleCodeSource final : public RuleCodeSource {
public:
    QCoro::Task<CodeListReply<RFCodeM>> fetchRfCodes(ModuleVmPtr module) override {
        return RuleCodeLists::fetchRfCodes(std::move(module));
    }
    QCoro::Task<CodeListReply<IRCodeM>> fetchIrCodes(ModuleVmPtr module) override {
        return RuleCodeLists::fetchIrCodes(std::move(module));
    }
};

}  // namespace

// A function-local static is built on the first call, and the same instance is returned
// afterwards.
RuleCodeSource& RuleCodeSource::module() {
    static ModuleCodeSource source;
    return source;
}
