/*
 * Builders for the dashboard tests. Each fills only the fields given and leaves the others at
 * their defaults, so a test states just what it checks. module() makes the shared ModuleVM that
 * tests edit through the pointer and then wrap with modules() into a ModuleVmList. The other
 * builders make the scenes, schedules, sensors, siren config and legacy readings that are attached
 * to a module.
 */
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "automation/ScheduleM.h"
#include "models/ModuleVM.h"
#include "models/SceneM.h"
#include "models/security/SSState.h"
#include "ui/cards/CardsTestData.h"

// Small modules for the dashboard's tests, built field by field (outputs and inputs as the card
// tests build them).
namespace dashboard_test {

using cards_test::in;
using cards_test::out;

inline SceneM scene(std::optional<int64_t> id, std::optional<QString> name = std::nullopt) {
    SceneM s;
    s.id = id;
    s.name = std::move(name);
    return s;
}

inline ScheduleM schedule(std::optional<int64_t> id, std::optional<QString> name, bool enabled) {
    ScheduleM s;
    s.id = id;
    s.name = std::move(name);
    s.enabled = enabled;
    return s;
}

inline SensorVM1 sensor(int64_t id, std::optional<QString> name, std::vector<std::pair<int, double>> values,
                        std::optional<int64_t> stateWord = std::nullopt) {
    SensorVM1 s;
    s.id = id;
    s.name = std::move(name);
    for (const auto& [type, value] : values) {
        SensorValue v;
        v.type = SensorType_t::fromInt(type);
        v.value = value;
        s.values.push_back(v);
    }
    // The state is set only when a status word is given, so a sensor built without one has no
    // state at all.
    if (stateWord) s.state = SensorState2::fromInt(stateWord);
    return s;
}

// A protocol-1 module of the type given (2 = a plain relay board).
inline std::shared_ptr<ModuleVM> module(const QString& mid, std::optional<QString> name = std::nullopt,
                                        int type = 2) {
    auto m = std::make_shared<ModuleVM>();
    m->mid = mid;
    m->name = std::move(name);
    m->type = ModuleType::fromInt(type);
    // Protocol 1 by default; the legacy-module tests set api_version to 0 afterwards.
    m->api_version = 1;
    // Outputs start as a present but empty list, so tests can assign or index them without first
    // checking for absence.
    m->douts = std::vector<ModuleDOut>{};
    return m;
}

// The siren at output `pin`.
inline void withSiren(ModuleVM& m, int64_t pin) {
    auto ssc = std::make_shared<SecuritySystemConfig>();
    // Only the alarm pin index is set; the rest of the security config keeps its defaults.
    ssc->alarm_pin_ind = pin;
    m.ssc = ssc;
}

inline ModuleSensorV0 level(double value, std::optional<int64_t> flag) {
    ModuleSensorV0 s;
    s.value = value;
    // A missing flag is passed through to fromInt as well, rather than being replaced by a default
    // here.
    s.flag = TarnoDataFlag_t::fromInt(flag);
    return s;
}

template <class T>
SharedList<T> list(std::vector<T> items) {
    // Wraps the items in a shared const vector, the form the module's scene and schedule lists
    // take.
    return std::make_shared<const std::vector<T>>(std::move(items));
}

inline ModuleVmList modules(std::initializer_list<std::shared_ptr<ModuleVM>> ms) {
    ModuleVmList out;
    // Keeps the given order, so module order in the tests is the order of this list.
    for (const auto& m : ms) out.push_back(m);
    return out;
}

}  // namespace dashboard_test
