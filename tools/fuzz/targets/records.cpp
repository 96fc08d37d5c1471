// Record readers over a JSON text, as a module, the backend or the local store hands them over. The
// one parsed value is read as every record kind (the kinds mostly use keys of their own, so one map
// can carry a configuration, a state and a collection at once), and what was read is then used the
// way the program uses it: the module view model is built from it, with its clock and sensor views,
// and the rule, schedule and controller texts, times and sums are produced. A reader may refuse a
// map by throwing, as the stores expect; it must not crash, overflow or run away.
#include <QDateTime>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

#include "FuzzSupport.h"
#include "automation/AutomaticControlM.h"
#include "automation/IFTTM.h"
#include "automation/SchedInterval.h"
#include "automation/ScheduleM.h"
#include "models/BStatM.h"
#include "models/Collection.h"
#include "models/ConfigM.h"
#include "models/DinM1.h"
#include "models/DoutM1.h"
#include "models/GroupM.h"
#include "models/LConfigM.h"
#include "models/ModuleVM.h"
#include "models/ModuleVMAutomationView.h"
#include "models/SceneM.h"
#include "models/SensorCM1.h"
#include "models/StateM.h"
#include "models/UserModel.h"
#include "models/WifiNetworkM.h"
#include "models/security/SSSensor.h"
#include "utils/Json.h"

namespace {

// Runs one reader or use; a thrown error is the refusal the callers handle.
template <class F>
auto attempt(F&& f) -> std::optional<decltype(f())> {
    try {
        return f();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

template <class T>
std::shared_ptr<const Collection<T>> collection(const Json& map) {
    auto read = attempt([&] {
        return std::make_shared<const Collection<T>>(
            Collection<T>::fromMap(map, [](const Json& item) { return T::fromMap(item); }));
    });
    if (!read) return nullptr;
    attempt([&] { return (*read)->toMap(); });
    attempt([&] { return (*read)->toString(); });
    return *read;
}

void useSchedules(const Collection<ScheduleM>& scheds) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const ScheduleM& s : scheds.items) {
        attempt([&] { return s.name_for_ui() + s.getStartTimes() + s.getSelectedWeekDaysNames(); });
        attempt([&] { return s.totalWateringLength(); });
        attempt([&] { return s.first_epoch_dateTime(); });
        attempt([&] {
            ScheduleInstances runs = s.getInstances(now);
            runs.next();
            return runs.next();
        });
        attempt([&] { return calcIntervalDiffs(s); });
        attempt([&] { return s.toMap_v0(); });
        attempt([&] { return s.toString(); });
        for (const ZoneM& z : s.zones.value_or(std::vector<ZoneM>{}))
            attempt([&] { return z.getDuration() + z.getDurationDelay(); });
    }
}

void useRules(const Collection<IFTTM>& ifts, const AutomationModuleView& view) {
    for (const IFTTM& rule : ifts.items) {
        attempt([&] { return rule.toMap_v0(); });
        for (const auto& group : rule.ifs)
            for (const auto& cond : group) attempt([&] { return cond->tostring_for_ui(view); });
        for (const auto& then : rule.thens) attempt([&] { return then->to_string_for_ui(view); });
    }
}

void useModule(const ModuleVM& vm, const ModuleVM::Collections& c) {
    attempt([&] { return vm.moduleTime(); });
    attempt([&] { return vm.sensors_value_vms().size(); });
    attempt([&] { return vm.douts_ungrouped().size() + vm.sensors_ungrouped().size(); });
    attempt([&] { return vm.securitySirenOutput() != nullptr; });
    attempt([&] { return vm.needs_update(); });
    attempt([&] { return vm.effectiveCloudPresence(true, utctime::now()); });
    attempt([&] { return vm.hashCode() + (vm == vm ? 1 : 0); });
    const ModuleVMAutomationView view(vm);
    if (c.ifts) useRules(*c.ifts, view);
    if (c.scheds) useSchedules(*c.scheds);
    if (c.acs)
        for (const AutomaticControlM& ac : c.acs->items)
            attempt([&] { return ac.toString() + QString::number(ac.lowerThreshold().value_or(0)); });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    startFuzzTarget(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Json map =
        json::parsePeerJson(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).value;
    if (map.is_discarded()) return 0;

    const auto config = attempt([&] { return ConfigM::fromMap2(map); }).value_or(std::nullopt);
    const auto state = attempt([&] { return StateM::fromMap(map); }).value_or(std::nullopt);
    const auto presence = attempt([&] { return BStatM::fromMap(map); });
    if (config) attempt([&] { return config->toMap(); });
    if (state) attempt([&] { return state->toMap(); });
    if (presence) attempt([&] { return presence->toMap(); });
    attempt([&] { return LConfigM::fromMap(map).toMap(); });
    attempt([&] { return UserModel::fromMap(map).has_value(); });
    attempt([&] { return SSSensor::fromMap(map).toMap(); });
    attempt([&] { return WifiNetworkM::fromRpcResponse(map).size(); });

    ModuleVM::Collections c;
    c.acs = collection<AutomaticControlM>(map);
    c.dins = collection<DinM1>(map);
    c.douts = collection<DoutM1>(map);
    c.groups = collection<GroupM>(map);
    c.ifts = collection<IFTTM>(map);
    c.scenes = collection<SceneM>(map);
    c.scheds = collection<ScheduleM>(map);
    c.sensors = collection<SensorCM1>(map);

    if (config && state) {
        const BStatM* bstat = presence ? &*presence : nullptr;
        if (auto vm = attempt([&] {
                return ModuleVM::from_config_state_v1(*config, *state, WSReconnectStatus::connected, bstat,
                                                      c);
            }))
            useModule(*vm, c);
        if (auto vm = attempt([&] {
                return ModuleVM::from_config_state_v0(*config, *state, WSReconnectStatus::disconnected, bstat,
                                                      c.ifts, c.scheds);
            }))
            useModule(*vm, c);
    } else {
        if (c.scheds) useSchedules(*c.scheds);
    }
    return 0;
}
