#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// The Wi-Fi station as the status word tells it (bits 256 and 512).
enum class WifiVirtualState { notConfigured, configuredNotConnected, configuredConnected };

// The cause of the module's last reset (status bits 28 to 30).
enum class ResetReasonLast { none, software, wdt, brownout, exception, stackOverflow, other };

// The module's presence at the backend.
enum class CloudPresence { connected, disconnected, unknown };
QString cloudPresenceName(CloudPresence presence);  // "connected", "disconnected", "unknown"

// By which roads the client can reach the module now.
enum class DeviceReachability { localAndRemote, local, remote, unreachable };
QString deviceReachabilityName(DeviceReachability reachability);

// One flag word of a module. `bits` may be absent; an absent word has no bit set.
class FlagWord {
public:
    std::optional<int64_t> bits;

    FlagWord() = default;
    explicit FlagWord(std::optional<int64_t> word) : bits(word) {}

    bool has(int64_t mask) const { return (bits.value_or(0) & mask) != 0; }
    size_t hashCode() const;
};

// The capability word of a configuration ("cf").
class ConfigFlags final : public FlagWord {
public:
    using FlagWord::FlagWord;

    static constexpr int64_t kSimHardware = 1;
    static constexpr int64_t kSchedules = 4;
    static constexpr int64_t kMqtt = 8;
    static constexpr int64_t kModbusSlave = 16;
    static constexpr int64_t kSecuritySystem = 32;
    static constexpr int64_t kIftt = 128;
    static constexpr int64_t kEthernet = 512;
    static constexpr int64_t kIr = 1024;
    static constexpr int64_t kIrReceive = 2048;
    static constexpr int64_t kIrTransmit = 4096;
    static constexpr int64_t kRfCodeLibrary = 0x4000;
    static constexpr int64_t kRemoteDirectNotifications = 0x10000;

    bool operator==(const ConfigFlags& other) const { return bits == other.bits; }
};

// The status word of a state ("s"). The view model holds it by pointer so that the optimistic
// switch of cloud access (set / clear) reaches the wrapper of the current view model.
class StatusFlags final : public FlagWord {
public:
    using FlagWord::FlagWord;

    static constexpr int64_t kWifiStaConfigured = 256;
    static constexpr int64_t kWifiStaConnected = 512;
    static constexpr int64_t kAccessPoint = 1024;
    static constexpr int64_t kEthernetConnected = 2048;
    static constexpr int64_t kSimPresent = 1048576;
    static constexpr int64_t kRemoteEnabled = 4194304;
    static constexpr int64_t kLowMemory = 16777216;
    static constexpr int64_t kStorageError = 33554432;
    static constexpr int64_t kFirmwareUpdateError = 67108864;
    static constexpr int64_t kFatalError = 2147483648;

    // Sets / clears the remote-access bit in place (an absent word counts as 0).
    void set();
    void clear();

    WifiVirtualState FLAG_VIRT_WIFI_STATE() const;
    ResetReasonLast FLAG_VIRT_RESET_REASON_LAST() const;
    bool FLAG_VIRT_HAD_LAST_PANIC() const { return FLAG_VIRT_RESET_REASON_LAST() != ResetReasonLast::none; }

    bool operator==(const StatusFlags& other) const { return bits == other.bits; }
};

// The SIM status word of a state ("sim_status"): signal quality in bits 0 to 3 and modem flags.
class SimStatusFlags final : public FlagWord {
public:
    using FlagWord::FlagWord;

    // The signal quality 0 to 15; 0 without a word.
    int csq() const { return static_cast<int>(bits.value_or(0) & 15); }
    // "N/A" without a word, "0/15 (Unknown)" for no signal, else "9/15 (60%)".
    QString csqLabel() const;

    bool modemOk() const { return has(16); }
    bool simReady() const { return has(32); }
    bool netRegistered() const { return has(64); }
    bool gprsConnected() const { return has(128); }
    bool smsPending() const { return has(256); }
    bool callRinging() const { return has(512); }
    bool roaming() const { return has(2048); }
    bool ipAssigned() const { return has(4096); }
    // Meaningful only on firmware that reports GPRS data health.
    bool gprsDataDegraded() const { return has(0x4000); }

    bool operator==(const SimStatusFlags& other) const { return bits == other.bits; }
};
