#pragma once

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "models/ConfigM.h"
#include "models/ModuleFlags.h"
#include "models/SensorVM1.h"
#include "models/StateM.h"
#include "models/UnreadableItems.h"
#include "models/WSReconnectStatus.h"

class AutomaticControlM;
class BStatM;
class DinM1;
class DoutM1;
class GroupM;
class IFTTM;
class SceneM;
class ScheduleM;
class SensorCM1;
template <class T>
class Collection;

// A list the view model shares with the collection it came from; null when the module has none.
template <class T>
using SharedList = std::shared_ptr<const std::vector<T>>;

// One output of a module as the screens show it.
class ModuleDOut final {
public:
    int64_t id = 0;
    std::optional<QString> name;
    std::optional<int64_t> icon;  // icon catalogue code, as stored (CIcon::fromInt gives the entry)
    int state = 0;                // 0 or 1
    std::optional<int64_t> inverted;
    std::optional<int64_t> ss;            // protocol 1: power-on state
    std::optional<int64_t> hd;            // protocol 1: 1 = hidden
    std::optional<int64_t> ul;            // protocol 1: 1 = locked by the security system
    std::shared_ptr<const GroupM> group;  // the first group that lists it as an output

    // The name, or the number counted from 1 when the name is absent or empty.
    QString to_string_for_ui() const;

    // The group compares as the same object.
    bool operator==(const ModuleDOut& other) const;
};

// One input of a module as the screens show it.
class ModuleDIn final {
public:
    int64_t id = 0;
    std::optional<QString> name;
    int state = 0;                // 0 or 1
    std::optional<int64_t> icon;  // icon catalogue code; the catalogue's input entry when it has none
    std::optional<ISwitchType> type;
    std::optional<int64_t> boundOutputId;
    std::optional<int64_t> inverted;
    std::optional<int64_t> inching_time_s;

    bool operator==(const ModuleDIn& other) const = default;
};

// The built-in level sensor of a legacy module.
class ModuleSensorV0 final {
public:
    int64_t id = 1;
    std::optional<QString> name;
    double value = 0;
    std::optional<double> min;
    std::optional<double> max;
    std::optional<TarnoType> type;
    std::optional<TarnoDataFlag_t> flag;

    bool operator==(const ModuleSensorV0& other) const = default;
};

// What resolving a presence record gives: the presence, its observation time and when the client
// received the record from the backend.
struct ResolvedCloudPresence {
    CloudPresence presence = CloudPresence::unknown;
    std::optional<UtcTime> observedAt;
    std::optional<UtcTime> receivedAt;
};

// The merged view of one module that every screen reads: its configuration, state, presence and
// collections together with its local link status, as one snapshot. It is built only by the two
// builders and never changes afterwards, except that the status flags it points to can have their
// remote-access bit switched in place after a command (until the next list replaces the model).
class ModuleVM final {
public:
    QString mid;
    std::optional<QString> name;
    ModuleType type = ModuleType::SIM;
    std::optional<QString> part_number;
    std::shared_ptr<StatusFlags> status_flags = std::make_shared<StatusFlags>();
    ConfigFlags config_flags;
    std::optional<SimStatusFlags> sim_status;
    std::optional<std::vector<ModuleDOut>> douts;
    std::vector<ModuleDIn> dins;
    std::optional<std::vector<ModuleSensorV0>> sensors_v0;
    std::optional<std::vector<SensorVM1>> sensors_v1;
    SharedList<SensorCM1>
        sensor_configs;  // protocol 1: the stored sensor definitions, as the editors start from
    SharedList<SceneM> scenes;
    SharedList<GroupM> groups;
    SharedList<AutomaticControlM> acs;
    std::optional<int64_t> rssi;
    std::optional<double> temperature;
    std::optional<double> humidity;
    std::optional<UtcTime> uat;
    std::optional<bool> timedOut;
    std::optional<QString> ip;       // the effective local address
    std::optional<QString> wifi_ip;  // state "ip" when usable
    std::optional<QString> eip;      // state "eip" when usable
    std::optional<QString> mac;
    std::optional<int64_t> uptime;
    std::optional<bool> offline;
    CloudPresence cloud_presence = CloudPresence::unknown;
    std::optional<UtcTime> cloud_presence_at;
    std::optional<UtcTime> backend_received_at;
    WSReconnectStatus local_status = WSReconnectStatus::disconnected;
    std::optional<QString> v;  // firmware version, "4.41+124"
    std::optional<int64_t> hv;
    std::optional<NetworkConnection_t> network;
    SharedList<ScheduleM> scheds;
    SharedList<IFTTM> ifts;
    // The items of the collections above that this app cannot read: counted on their list screens,
    // their ids never given to a new item.
    UnreadableItems scheds_unreadable;
    UnreadableItems ifts_unreadable;
    UnreadableItems scenes_unreadable;
    UnreadableItems groups_unreadable;
    UnreadableItems acs_unreadable;
    // The outputs, inputs and sensors of a protocol-1 module that this app cannot read and so cannot
    // show (an output or input that still names its number shows by it and is not counted here).
    UnreadableItems douts_unreadable;
    UnreadableItems dins_unreadable;
    UnreadableItems sensors_unreadable;
    std::optional<int64_t> sched_enabled;
    std::optional<int64_t> modbus_slave_enabled;
    std::optional<int64_t> security_system_enabled;
    std::optional<int64_t> mqtt_enabled;
    std::optional<int64_t> remote_transport;
    std::optional<int64_t> dashboard_purpose;
    std::optional<int64_t> timezoneOffsetSeconds;
    std::optional<std::vector<std::shared_ptr<SSSensor>>> sssensors;
    std::optional<std::vector<RFCodeM>> rfcodes;
    std::shared_ptr<const SecuritySystemConfig> ssc;
    std::optional<SSState> security_state;
    std::optional<SSRuntimeState> security_runtime_state;
    std::optional<int64_t> device_time;  // the module clock, seconds since the epoch
    int api_version = 0;

    // --- builders ---
    // Throw std::invalid_argument for a configuration without MID or type.
    static ModuleVM from_config_state_v0(const ConfigM& config, const StateM& state,
                                         WSReconnectStatus localStatus, const BStatM* bstat = nullptr,
                                         std::shared_ptr<const Collection<IFTTM>> ifts = nullptr,
                                         std::shared_ptr<const Collection<ScheduleM>> scheds = nullptr);

    // The collections a protocol-1 module is joined with; each may be missing.
    struct Collections {
        std::shared_ptr<const Collection<AutomaticControlM>> acs;
        std::shared_ptr<const Collection<DinM1>> dins;
        std::shared_ptr<const Collection<DoutM1>> douts;
        std::shared_ptr<const Collection<GroupM>> groups;
        std::shared_ptr<const Collection<IFTTM>> ifts;
        std::shared_ptr<const Collection<SceneM>> scenes;
        std::shared_ptr<const Collection<ScheduleM>> scheds;
        std::shared_ptr<const Collection<SensorCM1>> sensors;
    };
    static ModuleVM from_config_state_v1(const ConfigM& config, const StateM& state,
                                         WSReconnectStatus localStatus, const BStatM* bstat,
                                         const Collections& collections);

    // The protocol-1 view model of a new state of a module: `built`, which from_config_state_v1 made
    // from the same configuration, local status, presence and collections, with every field it takes
    // from the state made again from `state`. Equal to what from_config_state_v1 builds from them,
    // without reading the configuration and collections again.
    static ModuleVM with_state_v1(const ModuleVM& built, const ConfigM& config, const StateM& state,
                                  const Collections& collections);

    // The protocol-0 outputs; nothing when the configuration counts none.
    static std::optional<std::vector<ModuleDOut>> get_douts(const ConfigM& config, const StateM& state);

    // --- lookups and views ---
    const ModuleDOut* getSwichById(int64_t id) const;
    const ModuleDIn* getDinById(int64_t id) const;
    // One entry per value of every protocol-1 sensor, in order.
    std::vector<SensorValueVM> sensors_value_vms() const;
    std::optional<SensorValueVM> getSensorById(int64_t sensorId, int valueIndex) const;
    std::vector<ModuleDOut> visible_douts() const;
    // The visible outputs that no group lists as an output.
    std::vector<ModuleDOut> douts_ungrouped() const;
    // The sensor values that no group lists as a sensor value.
    std::vector<SensorValueVM> sensors_ungrouped() const;
    // The output that drives the siren, when the security settings name one.
    const ModuleDOut* securitySirenOutput() const;
    // The module clock in local time, when the module reported one.
    std::optional<QDateTime> moduleTime() const;

    // --- capabilities (configuration "cf" and the module's own switches) ---
    bool hasSimHardware() const;
    bool hasSchedCapability() const;
    bool hasMqttCapability() const;
    bool hasModbusSlaveCapability() const;
    bool hasSecuritySystemCapability() const;
    bool hasIfttCapability() const;
    bool hasEthernetCapability() const;
    bool hasIrCapability() const;
    bool hasIrReceiveCapability() const;
    bool hasIrTransmitCapability() const;
    bool hasRfCodeLibraryCapability() const;
    bool supportsRemoteDirectNotifications() const;

    // --- firmware ---
    // Compares versions by their runs of decimal digits, part by part (a missing part counts 0);
    // an absent or empty version is below every other and equal to another empty one.
    static int compareFirmwareVersions(const std::optional<QString>& a, const std::optional<QString>& b);
    bool firmwareAtLeast(const QString& version) const;
    bool supportsWifiNetworkScan() const;
    bool supportsLocalEnrollment() const;
    bool supportsIfttRepeatPeriod() const;
    bool supportsIfttSecurityState() const;
    bool supportsLocalAuth() const;
    bool supportsGprsDataHealth() const;
    bool supportsSchedulePowerLossRecovery() const;
    bool supportsIfttCloudSms() const;
    bool canUseIfttCloudSms() const;
    bool supportsCustomerFirmwareUpdate() const;
    bool needs_update() const;
    bool hasLegacyWifiStaTelemetry() const;
    bool hasLegacyWifiStaTelemetryConflict(bool directLocalLink) const;

    // --- presence and reachability ---
    // Without `now` the program clock is read.
    static ResolvedCloudPresence resolveCloudPresence(const BStatM* bstat,
                                                      std::optional<UtcTime> now = std::nullopt);
    // The stored presence while its observation is fresh, else unknown.
    CloudPresence cloudPresence() const;
    bool isCloudConnected() const { return cloudPresence() == CloudPresence::connected; }
    // `backendSessionStart`: when the backend socket last turned connected (UTC), none otherwise.
    CloudPresence effectiveCloudPresence(bool backendConnected,
                                         std::optional<UtcTime> backendSessionStart) const;
    bool isCloudAccessEnabled() const;
    bool isCloudAccessConfigured() const;

    // --- addresses ---
    // The address unless it is empty or the module's "(IP unset)" placeholder.
    static std::optional<QString> _usableIp(const std::optional<QString>& ip);
    static std::optional<QString> _effectiveLocalIp(const StateM& state);
    bool hasLocalIp() const;

    // --- dashboard purposes and security summary ---
    bool dashboardPurposeHas(int64_t bit) const { return (dashboard_purpose.value_or(0) & bit) != 0; }
    bool hasDashboardSecurityPurpose() const;
    bool hasDashboardWaterPurpose() const;
    bool hasDashboardWateringPurpose() const;
    bool hasDashboardHomeControlPurpose() const;
    bool isSecurityActiveOrPending() const;
    // One word in the language in use ("Ready", "Away", "Alarm", ...).
    QString securityStatusLabel() const;

    bool operator==(const ModuleVM& other) const;
    size_t hashCode() const;

private:
    bool _reportsRemoteEnabledFlag() const;
};

using ModuleVmPtr = std::shared_ptr<const ModuleVM>;
using ModuleVmList = std::vector<ModuleVmPtr>;
