/*
 * Builders for the card tests. out and in each fill one output or input record from a few
 * arguments, and fixtureModule wraps them in a shared protocol-1 module with one fixed sensor, so
 * a test states only the fields it checks. RecordedHaptics stands in for the haptics port and
 * keeps each request.
 */
#pragma once

#include <memory>
#include <optional>

#include "models/GroupM.h"
#include "models/ModuleVM.h"
#include "models/SensorCM1.h"
#include "models/SensorVM1.h"
#include "ports/Haptics.h"

namespace cards_test {

// hd and ul stay unset unless they are passed. The tests pass hd 1 for a hidden output and ul 1
// for a locked one; hd 0 does not hide.
inline ModuleDOut out(int64_t id, int state = 0, std::optional<QString> name = std::nullopt,
                      std::optional<int64_t> hd = std::nullopt, std::optional<int64_t> ul = std::nullopt) {
    ModuleDOut o;
    o.id = id;
    o.state = state;
    o.name = std::move(name);
    o.hd = hd;
    o.ul = ul;
    return o;
}

inline ModuleDIn in(int64_t id, int state = 0, std::optional<QString> name = std::nullopt,
                    std::optional<int64_t> bound = std::nullopt) {
    ModuleDIn i;
    i.id = id;
    i.state = state;
    i.name = std::move(name);
    i.boundOutputId = bound;
    i.icon = 2;
    return i;
}

// A protocol-1 module "M1" with the given outputs and inputs and one temperature sensor (id 7) whose
// second value has no reading.
inline std::shared_ptr<ModuleVM> fixtureModule(std::vector<ModuleDOut> outs,
                                               std::vector<ModuleDIn> ins = {}) {
    auto m = std::make_shared<ModuleVM>();
    m->mid = QStringLiteral("M1");
    m->name = QStringLiteral("Garden");
    m->api_version = 1;
    m->douts = std::move(outs);
    m->dins = std::move(ins);
    // Sensor 7 holds two values: index 0 is the 21.5 temperature, and index 1 is a humidity value
    // left without a reading.
    SensorVM1 s;
    s.id = 7;
    s.name = QStringLiteral("Greenhouse");
    SensorValue t;
    t.type = SensorType_t::Temperature;
    t.value = 21.5;
    SensorValue h;
    h.type = SensorType_t::Humidity;
    s.values = {t, h};
    m->sensors_v1 = std::vector<SensorVM1>{s};
    return m;
}

// Every haptic signal asked for.
struct RecordedHaptics final : Haptics {
    // Kept in call order with duplicates, so a test can check both the count and the sequence.
    std::vector<Signal> asked;
    void signal(Signal kind) override { asked.push_back(kind); }
};

}  // namespace cards_test
