#pragma once

#include "models/CodeTable.h"

// The module models. The configuration carries the code under "type"; screens show the name when
// the module has no part number.
class ModuleType final : public CodeTable<ModuleType> {
public:
    static const ModuleType SIM, K7W, TARNO, PL5X, END, QNTRA, ZT9, HM9;

    // The first model with this code; a code outside the table throws JsonTypeError.
    static ModuleType fromInt(int64_t code);

private:
    friend class CodeTable<ModuleType>;
    constexpr explicit ModuleType(int row) : CodeTable(row) {}
    static const CodeEntry* entries();
    static int count();
};

// Tank shape of the legacy built-in level sensor (configuration "tarno_type").
class TarnoType final : public CodeTable<TarnoType> {
public:
    static const TarnoType NA, CUBIC, CYL_VER, CYL_HOR;

    // The first shape with this code, or nothing when the code is absent or not in the table.
    static std::optional<TarnoType> fromInt(std::optional<int64_t> code) { return find(code); }

private:
    friend class CodeTable<TarnoType>;
    constexpr explicit TarnoType(int row) : CodeTable(row) {}
    static const CodeEntry* entries();
    static int count();
};

// The module's remote-connection setting in its local network settings ("rc").
class RemoteConnection final : public CodeTable<RemoteConnection> {
public:
    static const RemoteConnection undefined, disabled, enabled;

    // 1 gives disabled, 2 enabled, any other number or nothing undefined.
    static RemoteConnection fromWire(std::optional<int64_t> code);

private:
    friend class CodeTable<RemoteConnection>;
    constexpr explicit RemoteConnection(int row) : CodeTable(row) {}
    static const CodeEntry* entries();
    static int count();
};

// The kinds of events that a module records; the code is the position in the list.
class MQTTEventType final : public CodeTable<MQTTEventType> {
public:
    static const MQTTEventType NA, DOUT_CHANGE, OBJECT_CHANGE, DIN_CHANGE, ESP_BOOT, ESP_REBOOT, ESP_ONLINE,
        ESP_OFFLINE, SCHED_RUN, SCHED_RECOVERY, IFTT_RUN, IFTT_CLOUD_SMS_FAILED, SCENE_RUN, SS_ARM, SS_DISARM,
        SS_TRG, SS_SON, SS_SOF, DEBUG;

    // Matches the name exactly; anything else reads as NA.
    static MQTTEventType fromName(const QString& type);
    // "MQTTEventType." followed by the name.
    QString toString() const;

private:
    friend class CodeTable<MQTTEventType>;
    constexpr explicit MQTTEventType(int row) : CodeTable(row) {}
    static const CodeEntry* entries();
    static int count();
};
