#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "utils/JsonFwd.h"

class AutomaticControlM;
class ConfigM;
class DinM1;
class DoutM1;
class GroupM;
class IFTTM;
class InputM;
class LConfigM;
class ModuleVM;
class RelayM;
class RFCodeM;
class SceneM;
class ScheduleM;
class SensorCM1;
class SSState;

// Builders of module requests: {"method": name} with "params" only when the request has any. They
// only build; nothing is sent and nothing fails. Optional parameters are written only when given
// (never as null); records go into "params" as their map.
class JRPC final {
public:
    // --- without parameters ---
    static Json config_get();
    static Json dins_getAll();
    static Json douts_getAll();
    static Json status_get();
    static Json status_get(const ModuleVM& module);  // the module is not used
    static Json reboot();
    static Json wifi_scan_sync();
    static Json lconfig_get();
    static Json auth_pbkey_get();
    static Json sched_get_all();
    static Json ift_get_all();
    static Json acs_get_all();
    static Json scenes_get_all();
    static Json groups_get_all();
    static Json sensors_config_getAll();
    static Json ir_codes_get_all();
    static Json ir_learn_cancel();
    static Json rf_codes_get_all();

    // --- one protocol-1 collection item by its "i" ---
    static Json sched_del_by_id(int64_t id);
    static Json sched_run(int64_t id);
    static Json ift_del_by_id(int64_t id);
    static Json ift_run(int64_t id);
    static Json acs_del_by_id(int64_t id);
    static Json scene_del_by_id(int64_t id);
    static Json scenes_run(int64_t id);
    static Json groups_del_by_id(int64_t id);
    static Json sensors_del_by_id(int64_t id);

    // --- protocol-0 schedules by "id" ---
    static Json sched_del_v0(int64_t id);
    static Json sched_run_v0(int64_t id);

    // --- a record's map as "params" ---
    static Json sched_upsert(const ScheduleM& schedule);
    static Json sched_upsert_v0(const ScheduleM& schedule);
    static Json ift_upsert(const IFTTM& rule);
    static Json acs_upsert(const AutomaticControlM& controller);
    static Json scenes_upsert(const SceneM& scene);
    static Json groups_upsert(const GroupM& group);
    static Json sensors_upsert(const SensorCM1& sensor);
    static Json din_upsert(const DinM1& input);
    static Json dout_upsert(const DoutM1& output);
    static Json sensors_test_set(Json params);

    // --- parameters of their own ---
    // "time.set" with "unixtime": the whole seconds since 1970-01-01 UTC when it is built.
    static Json time_set();
    // The record's map, plus "reset" when a reset flag is given (false included).
    static Json config_set(const ConfigM& config, std::optional<bool> reset = std::nullopt);
    static Json lconfig_set(const LConfigM& config, std::optional<bool> reset = std::nullopt);
    static Json lconfig_set_modbus(int64_t slaveId, int64_t baudRate);
    // Protocol-0 input and output settings by their position in the configuration's lists.
    static Json din_set(int64_t index, const InputM& input);
    static Json dout_set(int64_t index, const RelayM& output);
    // "dur" in whole seconds (truncated) only when a duration is given.
    static Json sw_set(int64_t id, bool on, std::optional<double> durationSeconds = std::nullopt);
    // "state": the mode's wire value, "reset": false.
    static Json ss_state_set(const SSState& state);
    // Every rule of a protocol-0 module in its legacy form, under "iftts".
    static Json iftt_set_v0(const std::vector<IFTTM>& rules);

    static Json ir_code_get(int64_t id);
    static Json ir_code_send(int64_t id);
    static Json ir_code_delete(int64_t id);
    static Json ir_code_rename(int64_t id, std::optional<QString> name, std::optional<QString> device);
    static Json ir_code_save_last(std::optional<QString> name, std::optional<QString> device);
    static Json ir_last_get();
    static Json ir_last_send();
    static Json ir_learn_start(std::optional<QString> name, std::optional<QString> device);

    static Json rf_code_upsert(int64_t code, const QString& name, const QString& device);
    // Names the code by "rid" when it has one, else by its raw "c" when it has one.
    static Json rf_code_rename(const RFCodeM& code, const QString& name, const QString& device);
    static Json rf_code_delete(const RFCodeM& code);
};
