#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "automation/IfBase.h"
#include "automation/ThenBase.h"
#include "utils/JsonFwd.h"

// One if-then rule: when any condition group holds (all of its conditions at once), the module runs
// the actions in order, again every `rp` seconds while the conditions stay true.
class IFTTM {
public:
    using IfGroup = std::vector<IfPtr>;

    std::optional<int64_t> i;     // rule id
    std::optional<QString> name;  // "n"
    std::optional<int64_t> e;     // 1 enabled, 0 disabled
    std::optional<int64_t> rp;    // repeat period in seconds; written only above 0
    std::vector<IfGroup> ifs;     // groups joined by OR, conditions of a group by AND
    std::vector<ThenPtr> thens;

    // Reads either form; throws JsonTypeError on a missing or malformed "ifs", a kind outside its
    // table, a non-text "n", a non-integer "e", or a malformed "thens".
    static IFTTM fromMap(const Json& map);
    // The current form: "i", "ifs", "thens", then "n", "e", "rp" when set.
    Json toMap() const;
    // The legacy form of "iftt.set": the current form with "i"/"i2" renamed "id"/"id2" and every null
    // dropped, at any depth.
    Json toMap_v0() const;
    // Debug text of the current form.
    QString toString() const;

    // Rules are the same rule when their ids are equal (two rules without id included).
    bool operator==(const IFTTM& o) const { return i == o.i; }
};
