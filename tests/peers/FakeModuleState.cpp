/*
 * Drives a FakeModule's protocol-1 answers from a state object and per-kind collections. One table
 * ties each kind to its state counter and its get-all method. The constructor installs a handler
 * per table row plus one for "config.get". These handlers read `state` and `items` each time they
 * are called, so a later change takes effect on the next request. setConfig, changeCollection and
 * setOutput change the data, and pushState sends it out.
 */
#include "peers/FakeModuleState.h"

#include "peers/FakeModule.h"

namespace {

struct Row {
    const char* kind;
    const char* counter;
    const char* method;
};

// The eight kinds, their version counters in the state and their get-all methods; counterOf,
// methodOf and the constructor all read this one table.
const Row kRows[] = {
    {"dins", "v_dins", "config.din_get_all"},
    {"douts", "v_douts", "config.dout_get_all"},
    {"sensors", "v_sensors", "sensors.config_get_all"},
    {"scenes", "v_scenes", "scenes.get_all"},
    {"groups", "v_groups", "groups.get_all"},
    {"scheds", "v_s", "sched.get_all"},
    {"ifts", "v_i", "ift.get_all"},
    {"acs", "v_acs", "acs.get_all"},
};

// Linear lookup; an unknown kind gives nullptr, and so do counterOf and methodOf.
const Row* rowOf(const std::string& kind) {
    for (const Row& r : kRows)
        if (kind == r.kind) return &r;
    return nullptr;
}

}  // namespace

const char* FakeModuleState::counterOf(const std::string& kind) {
    const Row* r = rowOf(kind);
    return r ? r->counter : nullptr;
}

const char* FakeModuleState::methodOf(const std::string& kind) {
    const Row* r = rowOf(kind);
    return r ? r->method : nullptr;
}

FakeModuleState::FakeModuleState(FakeModule& module) : _module(module) {
    for (const Row& r : kRows) {
        const std::string kind = r.kind;
        const std::string counter = r.counter;
        // Captures `this`, so this object must outlive every request the module answers. "_c" is
        // the counter's current value (0 when unset), and a kind with no items answers an empty
        // array.
        _module.script.handlers[r.method] = [this, kind, counter](const Json&) {
            Json out = Json::object();
            out["t"] = kind;
            out["mid"] = json::toStd(_module.script.mid);
            out["_c"] = state.value(counter, 0);
            const auto it = items.find(kind);
            out["items"] = it == items.end() ? Json::array() : it->second;
            return out;
        };
    }
    // Overrides the built-in "config.get", returning the module's configuration as the handler's
    // params.
    _module.script.handlers["config.get"] = [this](const Json&) { return _module.config; };
}

void FakeModuleState::setConfig(int version, int flags) {
    // The version goes into both the configuration and the state, so a pushed "v_c" matches the
    // "_c" that config.get then answers.
    _module.config["_c"] = version;
    _module.config["cf"] = flags;
    state["v_c"] = version;
}

void FakeModuleState::changeCollection(const std::string& kind, Json newItems) {
    items[kind] = std::move(newItems);
    // The first change of a kind takes its counter from 0 to 1. A kind missing from the table
    // still stores its items but bumps no counter.
    if (const char* counter = counterOf(kind)) state[counter] = state.value(counter, 0) + 1;
}

void FakeModuleState::setOutput(int id, bool on) {
    int64_t mask = state.value("douts", int64_t{0});
    // Sets or clears bit `id`; with mask 5 (binary 101), setOutput(1, true) gives 7 and
    // setOutput(0, false) then gives 6.
    mask = on ? (mask | (int64_t{1} << id)) : (mask & ~(int64_t{1} << id));
    state["douts"] = mask;
}

void FakeModuleState::pushState() {
    // Copied, so the added "mid" never becomes part of the stored state.
    Json params = state;
    params["mid"] = json::toStd(_module.script.mid);
    _module.push(_module.statePacket(params));
}
