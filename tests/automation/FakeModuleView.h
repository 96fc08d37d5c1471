/*
 * A test double for AutomationModuleView in which each lookup reads one public container that a
 * test fills. A key the test did not add reads as absent. Map lookups return copies of the stored
 * values, and schedule returns a pointer into the vector.
 */
#pragma once

#include <QMap>
#include <QString>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "automation/AutomationModuleView.h"
#include "automation/ScheduleM.h"
#include "testkit/TestJson.h"
#include "utils/Json.h"

// A module for display texts: fill the maps a test needs.
class FakeModuleView final : public AutomationModuleView {
public:
    std::map<int64_t, NamedItem> inputs, outputs, scenes, securitySensors;
    // Keyed by the pair (sensor id, value index), matching the two arguments of sensorValue.
    std::map<std::pair<int64_t, int64_t>, SensorValueRef> sensorValues;
    std::map<int64_t, QString> rfById, rfByCode, modeLabels, runtimeLabels;
    std::vector<ScheduleM> schedules;

    std::optional<NamedItem> input(int64_t i) const override { return find(inputs, i); }
    std::optional<NamedItem> output(int64_t i) const override { return find(outputs, i); }
    std::optional<NamedItem> scene(int64_t i) const override { return find(scenes, i); }
    std::optional<NamedItem> securitySensorByCode(int64_t c) const override {
        return find(securitySensors, c);
    }
    std::optional<SensorValueRef> sensorValue(int64_t id, int64_t idx) const override {
        return find(sensorValues, std::make_pair(id, idx));
    }
    std::optional<QString> rfCodeNameById(int64_t rid) const override { return find(rfById, rid); }
    std::optional<QString> rfCodeNameByCode(int64_t code) const override { return find(rfByCode, code); }
    std::optional<QString> securityModeLabel(int64_t c) const override { return find(modeLabels, c); }
    std::optional<QString> securityRuntimeLabel(int64_t c) const override { return find(runtimeLabels, c); }
    // Returns the first schedule with that id, or nullptr; the pointer stays valid only while
    // schedules is not changed.
    const ScheduleM* schedule(int64_t id) const override {
        for (const auto& s : schedules)
            if (s.id == id) return &s;
        return nullptr;
    }

private:
    // Shared by every map lookup: copies the mapped value out on a hit and gives std::nullopt on a
    // miss.
    template <class M, class K>
    static std::optional<typename M::mapped_type> find(const M& m, const K& k) {
        const auto it = m.find(k);
        if (it == m.end()) return std::nullopt;
        return it->second;
    }
};
