/*
 * Builds module request packets as JSON objects; each starts as a bare {"method": name}, and only
 * time.set adds "params".
 */
#include "services/JRPC.h"

#include "platform/Clock.h"
#include "utils/Json.h"

namespace {
Json bare(const char* method) {
    Json packet = Json::object();
    packet["method"] = method;
    return packet;
}
}  // namespace

Json JRPC::config_get() { return bare("config.get"); }
Json JRPC::lconfig_get() { return bare("lconfig.get"); }
Json JRPC::wifi_scan_sync() { return bare("sys.wifi_scan_sync"); }
Json JRPC::auth_pbkey_get() { return bare("auth.pbkey_get"); }

Json JRPC::time_set() {
    Json packet = bare("time.set");
    // Dividing by 1000 turns the clock's milliseconds into the seconds sent as "unixtime".
    packet["params"] = {{"unixtime", Clock::nowMs() / 1000}};
    return packet;
}
