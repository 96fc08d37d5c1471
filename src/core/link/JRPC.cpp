/*
 * Builds the JSON request packets sent to modules: each JRPC function returns an object with a
 * "method" name and, for most, a "params" object. Helpers in the anonymous namespace cover the
 * recurring shapes: no params, an item index "i", an "id", an index with "data", and optional text
 * fields. Model types supply their own maps through toMap or toMap_v0, and the _v0 builders use
 * toMap_v0 or the "id" key in place of "i". These functions only build packets; none sends
 * anything.
 */
#include "link/JRPC.h"

#include "automation/AutomaticControlM.h"
#include "automation/IFTTM.h"
#include "automation/ScheduleM.h"
#include "models/ConfigM.h"
#include "models/DinM1.h"
#include "models/DoutM1.h"
#include "models/GroupM.h"
#include "models/InputM.h"
#include "models/LConfigM.h"
#include "models/RelayM.h"
#include "models/SceneM.h"
#include "models/SensorCM1.h"
#include "models/security/SSState.h"
#include "platform/Clock.h"
#include "records/RFCodeM.h"
#include "utils/Json.h"

namespace {
// The packet carries no "params" key at all, not an empty object.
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

// "reset" is added only when the caller gave a value: false is sent explicitly, while none leaves
// the key out of the map toMap produced.
Json withReset(Json map, std::optional<bool> reset) {
    if (reset) map["reset"] = *reset;
    return map;
}

// The shape for setting one element by position: {"i": index, "data": ...}.
Json positioned(int64_t index, Json data) {
    Json params = Json::object();
    params["i"] = index;
    params["data"] = std::move(data);
    return params;
}

// byItem keys the number as "i" and byId as "id". The module reads the matching key, e.g.
// sched_run sends "i" while sched_run_v0 sends "id" under the same method name.
Json byItem(const char* method, int64_t id) { return withParams(method, Json{{"i", id}}); }
Json byId(const char* method, int64_t id) { return withParams(method, Json{{"id", id}}); }

// An absent value leaves the key out; an empty string is still written.
void putText(Json& params, const char* key, const std::optional<QString>& value) {
    if (value) params[key] = json::toStd(*value);
}

// "rid" when the code has one, else "c" when it has one.
Json rfReference(const RFCodeM& code) {
    Json params = Json::object();
    // rid takes precedence over the code. With neither, the params are an empty object.
    if (code.rid) {
        params["rid"] = *code.rid;
    } else if (code.code) {
        params["c"] = *code.code;
    }
    return params;
}
}  // namespace

Json JRPC::config_get() { return bare("config.get"); }
Json JRPC::dins_getAll() { return bare("config.din_get_all"); }
Json JRPC::douts_getAll() { return bare("config.dout_get_all"); }
Json JRPC::status_get() { return bare("status.get"); }
// The module argument is ignored; the packet equals status_get().
Json JRPC::status_get(const ModuleVM&) { return status_get(); }
Json JRPC::reboot() { return bare("reboot"); }
Json JRPC::wifi_scan_sync() { return bare("sys.wifi_scan_sync"); }
Json JRPC::lconfig_get() { return bare("lconfig.get"); }
Json JRPC::auth_pbkey_get() { return bare("auth.pbkey_get"); }
Json JRPC::sched_get_all() { return bare("sched.get_all"); }
Json JRPC::ift_get_all() { return bare("ift.get_all"); }
Json JRPC::acs_get_all() { return bare("acs.get_all"); }
Json JRPC::scenes_get_all() { return bare("scenes.get_all"); }
Json JRPC::groups_get_all() { return bare("groups.get_all"); }
Json JRPC::sensors_config_getAll() { return bare("sensors.config_get_all"); }
Json JRPC::ir_codes_get_all() { return bare("ir.codes_get_all"); }
Json JRPC::ir_learn_cancel() { return bare("ir.learn_cancel"); }
Json JRPC::rf_codes_get_all() { return bare("rf.codes_get_all"); }

Json JRPC::sched_del_by_id(int64_t id) { return byItem("sched.del_by_id", id); }
Json JRPC::sched_run(int64_t id) { return byItem("sched.run", id); }
Json JRPC::ift_del_by_id(int64_t id) { return byItem("ift.del_by_id", id); }
Json JRPC::ift_run(int64_t id) { return byItem("ift.run", id); }
Json JRPC::acs_del_by_id(int64_t id) { return byItem("acs.del_by_id", id); }
Json JRPC::scene_del_by_id(int64_t id) { return byItem("scenes.del_by_id", id); }
Json JRPC::scenes_run(int64_t id) { return byItem("scenes.run", id); }
Json JRPC::groups_del_by_id(int64_t id) { return byItem("groups.del_by_id", id); }
Json JRPC::sensors_del_by_id(int64_t id) { return byItem("sensors.del_by_id", id); }

Json JRPC::sched_del_v0(int64_t id) { return byId("sched.del", id); }
Json JRPC::sched_run_v0(int64_t id) { return byId("sched.run", id); }

Json JRPC::sched_upsert(const ScheduleM& schedule) { return withParams("sched.upsert", schedule.toMap()); }
Json JRPC::sched_upsert_v0(const ScheduleM& schedule) {
    return withParams("sched.upsert", schedule.toMap_v0());
}
Json JRPC::ift_upsert(const IFTTM& rule) { return withParams("ift.upsert", rule.toMap()); }
Json JRPC::acs_upsert(const AutomaticControlM& controller) {
    return withParams("acs.upsert", controller.toMap());
}
Json JRPC::scenes_upsert(const SceneM& scene) { return withParams("scenes.upsert", scene.toMap()); }
Json JRPC::groups_upsert(const GroupM& group) { return withParams("groups.upsert", group.toMap()); }
Json JRPC::sensors_upsert(const SensorCM1& sensor) { return withParams("sensors.upsert", sensor.toMap()); }
Json JRPC::din_upsert(const DinM1& input) { return withParams("config.din_upsert", input.toMap()); }
Json JRPC::dout_upsert(const DoutM1& output) { return withParams("config.dout_upsert", output.toMap()); }
Json JRPC::sensors_test_set(Json params) { return withParams("sensors.test_set", std::move(params)); }

// Seconds from Clock::nowMs by integer division, so 12345 ms gives 12.
Json JRPC::time_set() { return withParams("time.set", {{"unixtime", Clock::nowMs() / 1000}}); }

Json JRPC::config_set(const ConfigM& config, std::optional<bool> reset) {
    return withParams("config.set", withReset(config.toMap(), reset));
}

Json JRPC::lconfig_set(const LConfigM& config, std::optional<bool> reset) {
    return withParams("lconfig.set", withReset(config.toMap(), reset));
}

// Sends only the slave id and baud rate under "msi" and "msb" through lconfig.set, with no "reset"
// key, where lconfig_set sends the whole map.
Json JRPC::lconfig_set_modbus(int64_t slaveId, int64_t baudRate) {
    return withParams("lconfig.set", Json{{"msi", slaveId}, {"msb", baudRate}});
}

Json JRPC::din_set(int64_t index, const InputM& input) {
    return withParams("config.din_set", positioned(index, input.toMap()));
}

Json JRPC::dout_set(int64_t index, const RelayM& output) {
    return withParams("config.dout_set", positioned(index, output.toMap()));
}

// The state goes as 1 or 0. The duration is truncated to whole seconds, so 2.9 becomes 2, and
// without a duration "dur" is left out.
Json JRPC::sw_set(int64_t id, bool on, std::optional<double> durationSeconds) {
    Json params = Json::object();
    params["id"] = id;
    params["state"] = on ? 1 : 0;
    if (durationSeconds) params["dur"] = static_cast<int64_t>(*durationSeconds);
    return withParams("sw.set", std::move(params));
}

Json JRPC::ss_state_set(const SSState& state) {
    // "reset" is always false here.
    return withParams("sss.set", Json{{"state", state.code()}, {"reset", false}});
}

// All rules go in one packet as the "iftts" array, each through toMap_v0; an empty vector sends an
// empty array.
Json JRPC::iftt_set_v0(const std::vector<IFTTM>& rules) {
    Json list = Json::array();
    for (const IFTTM& rule : rules) list.push_back(rule.toMap_v0());
    return withParams("iftt.set", Json{{"iftts", std::move(list)}});
}

Json JRPC::ir_code_get(int64_t id) { return byId("ir.code_get", id); }
Json JRPC::ir_code_send(int64_t id) { return withParams("ir.code_send", Json{{"id", id}, {"rep", 1}}); }
Json JRPC::ir_code_delete(int64_t id) { return byId("ir.code_delete", id); }

// Only the given fields are sent; with neither name nor device the params hold just the id.
Json JRPC::ir_code_rename(int64_t id, std::optional<QString> name, std::optional<QString> device) {
    Json params = Json::object();
    params["id"] = id;
    putText(params, "n", name);
    putText(params, "dev", device);
    return withParams("ir.code_rename", std::move(params));
}

Json JRPC::ir_code_save_last(std::optional<QString> name, std::optional<QString> device) {
    Json params = Json::object();
    putText(params, "n", name);
    putText(params, "dev", device);
    return withParams("ir.code_save_last", std::move(params));
}

Json JRPC::ir_last_get() { return withParams("ir.last_get", Json{{"raw", 0}}); }
Json JRPC::ir_last_send() { return withParams("ir.last_send", Json{{"rep", 1}}); }

Json JRPC::ir_learn_start(std::optional<QString> name, std::optional<QString> device) {
    Json params = Json::object();
    putText(params, "n", name);
    putText(params, "dev", device);
    // "auto" is always 1 here, alongside whichever of name and device were given.
    params["auto"] = 1;
    return withParams("ir.learn_start", std::move(params));
}

// Creation sends the raw code as "c" and always writes name and device, even when they are empty.
Json JRPC::rf_code_upsert(int64_t code, const QString& name, const QString& device) {
    Json params = Json::object();
    params["c"] = code;
    params["n"] = json::toStd(name);
    params["dev"] = json::toStd(device);
    return withParams("rf.code_upsert", std::move(params));
}

// The code is referenced through rfReference, so "rid" is used when present and "c" otherwise;
// name and device are then added.
Json JRPC::rf_code_rename(const RFCodeM& code, const QString& name, const QString& device) {
    Json params = rfReference(code);
    params["n"] = json::toStd(name);
    params["dev"] = json::toStd(device);
    return withParams("rf.code_rename", std::move(params));
}

// Same reference rule as rename: a code with neither rid nor code sends empty params.
Json JRPC::rf_code_delete(const RFCodeM& code) { return withParams("rf.code_delete", rfReference(code)); }
