#include "models/ModuleType.h"

#include <iterator>
#include <string>

#include "utils/Json.h"

namespace {
constexpr CodeEntry kModuleTypes[] = {{1, "SIM"},   {2, "K7W"},    {5, "TARNO"}, {6, "PL5X"},
                                      {255, "END"}, {51, "QNTRA"}, {7, "ZT9"},   {20, "HM9"}};
constexpr CodeEntry kTarnoTypes[] = {{0, "NA"}, {1, "CUBIC"}, {2, "CYL_VER"}, {3, "CYL_HOR"}};
constexpr CodeEntry kRemoteConnections[] = {{0, "undefined"}, {1, "disabled"}, {2, "enabled"}};
constexpr CodeEntry kEventTypes[] = {
    {0, "NA"},         {1, "DOUT_CHANGE"},    {2, "OBJECT_CHANGE"}, {3, "DIN_CHANGE"},
    {4, "ESP_BOOT"},   {5, "ESP_REBOOT"},     {6, "ESP_ONLINE"},    {7, "ESP_OFFLINE"},
    {8, "SCHED_RUN"},  {9, "SCHED_RECOVERY"}, {10, "IFTT_RUN"},     {11, "IFTT_CLOUD_SMS_FAILED"},
    {12, "SCENE_RUN"}, {13, "SS_ARM"},        {14, "SS_DISARM"},    {15, "SS_TRG"},
    {16, "SS_SON"},    {17, "SS_SOF"},        {18, "DEBUG"}};
}  // namespace

const ModuleType ModuleType::SIM{0}, ModuleType::K7W{1}, ModuleType::TARNO{2}, ModuleType::PL5X{3},
    ModuleType::END{4}, ModuleType::QNTRA{5}, ModuleType::ZT9{6}, ModuleType::HM9{7};
const CodeEntry* ModuleType::entries() { return kModuleTypes; }
int ModuleType::count() { return static_cast<int>(std::size(kModuleTypes)); }

ModuleType ModuleType::fromInt(int64_t code) {
    if (auto t = find(code)) return *t;
    throw JsonTypeError("Unknown module type code " + std::to_string(code));
}

const TarnoType TarnoType::NA{0}, TarnoType::CUBIC{1}, TarnoType::CYL_VER{2}, TarnoType::CYL_HOR{3};
const CodeEntry* TarnoType::entries() { return kTarnoTypes; }
int TarnoType::count() { return static_cast<int>(std::size(kTarnoTypes)); }

const RemoteConnection RemoteConnection::undefined{0}, RemoteConnection::disabled{1},
    RemoteConnection::enabled{2};
const CodeEntry* RemoteConnection::entries() { return kRemoteConnections; }
int RemoteConnection::count() { return static_cast<int>(std::size(kRemoteConnections)); }

RemoteConnection RemoteConnection::fromWire(std::optional<int64_t> code) {
    if (code == 1) return disabled;
    if (code == 2) return enabled;
    return undefined;
}

const MQTTEventType MQTTEventType::NA{0}, MQTTEventType::DOUT_CHANGE{1}, MQTTEventType::OBJECT_CHANGE{2},
    MQTTEventType::DIN_CHANGE{3}, MQTTEventType::ESP_BOOT{4}, MQTTEventType::ESP_REBOOT{5},
    MQTTEventType::ESP_ONLINE{6}, MQTTEventType::ESP_OFFLINE{7}, MQTTEventType::SCHED_RUN{8},
    MQTTEventType::SCHED_RECOVERY{9}, MQTTEventType::IFTT_RUN{10}, MQTTEventType::IFTT_CLOUD_SMS_FAILED{11},
    MQTTEventType::SCENE_RUN{12}, MQTTEventType::SS_ARM{13}, MQTTEventType::SS_DISARM{14},
    MQTTEventType::SS_TRG{15}, MQTTEventType::SS_SON{16}, MQTTEventType::SS_SOF{17}, MQTTEventType::DEBUG{18};
const CodeEntry* MQTTEventType::entries() { return kEventTypes; }
int MQTTEventType::count() { return static_cast<int>(std::size(kEventTypes)); }

MQTTEventType MQTTEventType::fromName(const QString& type) {
    for (const auto& v : values())
        if (v.name() == type) return v;
    return NA;
}

QString MQTTEventType::toString() const { return QStringLiteral("MQTTEventType.") + name(); }
