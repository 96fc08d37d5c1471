#include "link/JRPC.h"

#include "models/ConfigM.h"
#include "models/InputM.h"
#include "models/LConfigM.h"
#include "models/RelayM.h"
#include "platform/Clock.h"
#include "utils/Json.h"

namespace {
Json bare(const char* method) {
    Json packet = Json::object();
    packet["method"] = method;
    return packet;
}

Json withParams(const char* method, Json params) {
    Json packet = bare(method);
    packet["params"] = std::move(params);
    return packet;
}

Json withReset(Json map, std::optional<bool> reset) {
    if (reset) map["reset"] = *reset;
    return map;
}

Json positioned(int64_t index, Json data) {
    Json params = Json::object();
    params["i"] = index;
    params["data"] = std::move(data);
    return params;
}
}  // namespace

Json JRPC::config_get() { return bare("config.get"); }
Json JRPC::lconfig_get() { return bare("lconfig.get"); }
Json JRPC::wifi_scan_sync() { return bare("sys.wifi_scan_sync"); }
Json JRPC::auth_pbkey_get() { return bare("auth.pbkey_get"); }

Json JRPC::time_set() { return withParams("time.set", {{"unixtime", Clock::nowMs() / 1000}}); }

Json JRPC::config_set(const ConfigM& config, std::optional<bool> reset) {
    return withParams("config.set", withReset(config.toMap(), reset));
}

Json JRPC::lconfig_set(const LConfigM& config, std::optional<bool> reset) {
    return withParams("lconfig.set", withReset(config.toMap(), reset));
}

Json JRPC::din_set(int64_t index, const InputM& input) {
    return withParams("config.din_set", positioned(index, input.toMap()));
}

Json JRPC::dout_set(int64_t index, const RelayM& output) {
    return withParams("config.dout_set", positioned(index, output.toMap()));
}
