#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "models/InputM.h"
#include "models/ModuleType.h"
#include "models/RelayM.h"
#include "records/RFCodeM.h"

class SSSensor;

// Network mode of a module, written by its index.
class NetworkConnection_t final : public CodeTable<NetworkConnection_t> {
public:
    static const NetworkConnection_t NotSet, Local, Local_Remote;

    // An index outside 0 to 2 throws JsonTypeError.
    static NetworkConnection_t fromIndex(int64_t index);
    QString toString() const;  // "NetworkConnection_t." followed by the name

private:
    friend class CodeTable<NetworkConnection_t>;
    constexpr explicit NetworkConnection_t(int row) : CodeTable(row) {}
    static const CodeEntry* entries();
    static int count();
};

// Security-system settings of a configuration ("ssc"). Values are read leniently and never fail.
// It has no value equality: a configuration compares it as the same instance.
class SecuritySystemConfig final {
public:
    int64_t alarm_pin_ind = 0;  // "is": output that drives the siren; 255 = no alarm output
    std::optional<int64_t> ic;  // "ic": kept and written back as the module reported it
    int64_t ad = 0;             // "ad": alarm duration in seconds
    int64_t ae = 0;             // "ae": alarm enabled (1 = on)
    int64_t tc = 120;           // "tc": same-sensor notification timeout in seconds

    static SecuritySystemConfig fromMap(const Json& map);
    // "is" (when it was read or set), "ic" (when set), "ad", "ae", "tc", then the keys this client
    // does not know, as they were read, so a save never drops the module's other settings.
    Json toMap() const;
    // A copy; a given alarm pin replaces the old one.
    SecuritySystemConfig copyWith(std::optional<int64_t> alarm_pin_ind = std::nullopt) const;

private:
    bool _pinKnown = false;
    std::shared_ptr<const Json> _unknownKeys;
};

// A module's configuration as it reports it ("config.get", pushes) and as the client sends it back
// ("config.set"). Every field may be unset; writers leave unset fields out.
//
// Copies by C++ assignment share the security entries and settings (they compare as the same
// instances); copyWith makes deep copies.
class ConfigM final {
public:
    std::optional<QString> mid;                      // "mid"
    std::optional<QString> part_number;              // "pn"
    std::optional<ModuleType> type;                  // "type"
    std::optional<QString> mac;                      // "mac"
    std::optional<QString> nodeName;                 // "nodeName"
    std::optional<int64_t> tarno_min;                // "tarno_min"
    std::optional<int64_t> tarno_max;                // "tarno_max"
    std::optional<int64_t> tarno_vol;                // "tarno_vol"
    std::optional<TarnoType> tarno_type;             // "tarno_type"
    std::optional<int64_t> v_c;                      // read from "_c" (else "v_c"), written as "v_c"
    std::optional<NetworkConnection_t> network;      // "network"
    std::optional<QString> v;                        // "v": firmware version
    std::optional<int64_t> hv;                       // "hv": hardware version
    std::optional<std::vector<RelayM>> relays;       // "relays"
    std::optional<std::vector<InputM>> inputs;       // "inputs"
    std::optional<int64_t> relayCount;               // "rc"
    std::optional<int64_t> inputCount;               // "ic"
    std::optional<int64_t> config_flags;             // "cf"
    std::optional<int64_t> dashboard_purpose;        // "dp"
    std::optional<int64_t> timezoneOffsetSeconds;    // "tz_off"
    std::optional<int64_t> sched_enabled;            // "sc"
    std::optional<int64_t> mqtt_enabled;             // "mqe"
    std::optional<int64_t> remote_transport;         // "rt"
    std::optional<int64_t> modbus_slave_enabled;     // "rs"
    std::optional<int64_t> security_system_enabled;  // "ss"
    std::optional<std::vector<std::shared_ptr<SSSensor>>> sssensors;  // "sss"
    std::optional<std::vector<RFCodeM>> rfcodes;                      // "rfs"
    std::shared_ptr<SecuritySystemConfig> ssc;                        // "ssc"

    // Null gives nothing. Throws JsonTypeError for an unknown model code, a network index outside
    // 0 to 2 or a value of the wrong kind. A missing MID or type is logged, not fatal.
    static std::optional<ConfigM> fromMap2(const Json& map);
    Json toMap() const;

    // A deep copy in which every field set in `changes` replaces this record's
    // (cfg.copyWith({.nodeName = name})). No field can be unset through it.
    ConfigM copyWith(const ConfigM& changes = {}) const;
    ConfigM copyWithM(const ConfigM& other) const { return copyWith(other); }

    bool operator==(const ConfigM& other) const;
    size_t hashCode() const;
    QString toString() const;
};
