#pragma once

#include <QString>
#include <vector>

#include "models/CodeTable.h"
#include "models/SensorSM1.h"
#include "models/security/SSState.h"
#include "records/UtcTime.h"

// Condition of the built-in level sensor of a legacy module ("sensor0_flag").
class TarnoDataFlag_t final : public CodeTable<TarnoDataFlag_t> {
public:
    static const TarnoDataFlag_t Init, Board_Err0, Not_Connected, Bad_Sensor, Bad_Sensor2, OK_normal, OK_near,
        Board_Err1, Modbus_err;

    static std::optional<TarnoDataFlag_t> fromInt(std::optional<int64_t> code) { return find(code); }

private:
    friend class CodeTable<TarnoDataFlag_t>;
    constexpr explicit TarnoDataFlag_t(int row) : CodeTable(row) {}
    static const CodeEntry* entries();
    static int count();
};

// A module's live state as it pushes it and as the "states" store keeps it.
class StateM final {
public:
    std::optional<QString> mid;                     // "mid", required and not empty when read
    std::optional<QString> t;                       // "t": "state" marks a protocol-1 state
    std::optional<int64_t> rssi;                    // "rssi"
    std::optional<int64_t> simStrength;             // "simStrength"
    std::optional<int64_t> sim_status;              // "sim_status": SIM status flag word
    std::optional<int64_t> status;                  // "s": status flag word
    std::optional<int64_t> douts;                   // "douts": bit i = output i on
    std::optional<int64_t> dins;                    // "dins": bit i = input i active
    std::optional<double> sensor0;                  // "sensor0": built-in level sensor reading
    std::optional<TarnoDataFlag_t> sensor0_flag;    // "sensor0_flag"
    std::optional<int64_t> sensor0_pwr;             // "sensor0_pwr"
    std::optional<double> tmpr;                     // "tmpr"
    std::optional<double> hmdt;                     // "hmdt"
    std::optional<QString> ip;                      // "ip"
    std::optional<QString> eip;                     // "eip"
    std::optional<QString> mac;                     // "mac"
    std::optional<int64_t> time;                    // "time": the module's clock, in seconds
    std::optional<QString> name;                    // "name"
    std::optional<int64_t> v_c;                     // "v_c": configuration version counter
    std::optional<bool> timedOut;                   // "timedOut"
    std::optional<int64_t> uptime;                  // "uptime"
    std::optional<UtcTime> uat;                     // "uat": when received or patched
    std::optional<int64_t> updateCount;             // "updateCount"
    std::optional<SSState> sss;                     // "sss": arming mode
    std::optional<SSRuntimeState> ssr;              // "ssr": alarm status
    std::optional<std::vector<SensorSM1>> sensors;  // "sensors"
    std::optional<bool> offline;                    // "offline"
    std::optional<int64_t> v_s;                     // collection version counters
    std::optional<int64_t> v_i;
    std::optional<int64_t> v_douts;
    std::optional<int64_t> v_dins;
    std::optional<int64_t> v_sensors;
    std::optional<int64_t> v_scenes;
    std::optional<int64_t> v_groups;
    std::optional<int64_t> v_acs;

    // Null gives nothing. Throws JsonTypeError without a text "mid", with "invalid state " and the
    // map's text for an empty one, and for a value of the wrong kind. A "time" beyond
    // utctime::kMaxSeconds either way reads as absent.
    static std::optional<StateM> fromMap(const Json& map);
    // The state a map holds for the module `mid` (not empty), whatever "mid" the map names: as fromMap
    // reads the map with its "mid" set to `mid` (a value that is no map reads as an empty one), without
    // a copy of the map.
    static StateM fromMapFor(const Json& map, const QString& mid);
    // "t" and "mid" always (null when unset), every other key when set.
    Json toMap() const;

    bool operator==(const StateM& other) const;
    size_t hashCode() const;
};
