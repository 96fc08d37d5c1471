#pragma once

#include <map>
#include <string>

#include "utils/Json.h"

class FakeModule;

// The live side of a protocol-1 fake module: its state with the version counters, its configuration
// version and flags, and its collections. Installed on a FakeModule it answers "config.get" with the
// configuration at its version and every get-all request with the collection at its counter; the
// module changes an output or a collection by itself and pushes its state like a real module.
class FakeModuleState final {
public:
    // Kinds as the state counts them: "dins" "v_dins", "douts" "v_douts", "sensors" "v_sensors",
    // "scenes" "v_scenes", "groups" "v_groups", "scheds" "v_s", "ifts" "v_i", "acs" "v_acs".
    static const char* counterOf(const std::string& kind);
    static const char* methodOf(const std::string& kind);

    // Installs the handlers on `module` (config.get and the eight get-all requests). The module must
    // outlive this object's use; the handlers read this object.
    explicit FakeModuleState(FakeModule& module);

    // The state it pushes ("douts", "v_c", the collection counters, any other field).
    Json state = Json::object();
    // The collection items by kind.
    std::map<std::string, Json> items;

    // Sets the configuration version ("_c" of config.get, "v_c" of the state) and flags ("cf").
    void setConfig(int version, int flags);
    // Replaces a collection's items and bumps its counter.
    void changeCollection(const std::string& kind, Json newItems);
    // Switches an output in the state's mask.
    void setOutput(int id, bool on);
    // Pushes the state in envelope form; it carries a "uat" only when `state` holds one.
    void pushState();

private:
    FakeModule& _module;
};
