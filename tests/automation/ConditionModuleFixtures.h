#pragma once

#include <memory>
#include <vector>

#include "automation/IfBase.h"
#include "models/ModuleVM.h"
#include "testkit/TestJson.h"
#include "utils/Json.h"

// Module view models for the condition editor: only the fields it reads.
namespace conditionfixtures {

inline SensorValue sensorValue(const SensorType_t& type, double value) {
    SensorValue v;
    v.type = type;
    v.value = value;
    return v;
}

// Inputs 0, 1 and 5; outputs 0..2; sensor 3 with temperature and humidity; schedules on ("sc" 1);
// security system with firmware "4.35+119"; RF code library and IR receive; local socket proved.
inline ModuleVM fullModule() {
    ModuleVM m;
    m.mid = QStringLiteral("A1B2C3");
    m.name = QStringLiteral("Garden");
    for (const int64_t id : {0, 1, 5}) {
        ModuleDIn d;
        d.id = id;
        m.dins.push_back(d);
    }
    m.douts = std::vector<ModuleDOut>{};
    for (const int64_t id : {0, 1, 2}) {
        ModuleDOut d;
        d.id = id;
        m.douts->push_back(d);
    }
    SensorVM1 s;
    s.id = 3;
    s.name = QStringLiteral("Greenhouse");
    s.values = {sensorValue(SensorType_t::Temperature, 21.5), sensorValue(SensorType_t::Humidity, 40)};
    m.sensors_v1 = std::vector<SensorVM1>{s};
    m.sched_enabled = 1;
    m.config_flags =
        ConfigFlags(ConfigFlags::kSecuritySystem | ConfigFlags::kRfCodeLibrary | ConfigFlags::kIrReceive);
    m.v = QStringLiteral("4.35+119");
    m.local_status = WSReconnectStatus::connected;
    m.ip = QStringLiteral("127.0.0.1");
    return m;
}

// A group of conditions from a JSON list of condition maps.
inline std::vector<IfPtr> group(const char* jsonList) {
    std::vector<IfPtr> out;
    for (const Json& c : J(jsonList)) out.push_back(IfBase::fromMap(c));
    return out;
}

// The written form of a list of conditions, as one JSON list.
inline Json written(const std::vector<IfPtr>& conditions) {
    Json out = Json::array();
    for (const IfPtr& c : conditions) out.push_back(c->toMap());
    return out;
}

}  // namespace conditionfixtures
