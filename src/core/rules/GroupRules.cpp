/*
 * Supplies the logic of the group editor: a new group with a free id, the outputs, inputs and
 * sensor values not yet in a group, reordering of a group's items, and two texts. Membership is
 * read from the group's items. Each item has a kind t, an id i, and a second index i2 that sensor
 * values are also matched on.
 */
#include "rules/GroupRules.h"

#include <QCoreApplication>
#include <algorithm>

#include "models/ModuleVM.h"
#include "models/SensorVM1.h"
#include "rules/ControllerRules.h"

namespace group_rules {

namespace {

// An item matches only when both its kind and its id match.
bool holds(const GroupM& group, int64_t kind, int64_t id) {
    return std::any_of(group.items.begin(), group.items.end(),
                       [&](const GroupItemM& it) { return it.t == kind && it.i == id; });
}

}  // namespace

GroupM newGroup(const ModuleVM& module) {
    std::vector<std::optional<int64_t>> ids;
    if (module.groups)
        for (const GroupM& g : *module.groups) ids.push_back(g.id);
    // Ids of groups that could not be read are reserved as well, so a new group never reuses them.
    for (const int64_t held : module.groups_unreadable.ids) ids.push_back(held);
    GroupM group;
    group.id = ctl_rules::firstFreeId(ids);
    return group;
}

std::vector<ModuleDOut> outputCandidates(const GroupM& group, const ModuleVM& module) {
    std::vector<ModuleDOut> out;
    // Only visible outputs are offered, so a hidden output never becomes a candidate.
    for (const ModuleDOut& o : module.visible_douts())
        if (!holds(group, output, o.id)) out.push_back(o);
    return out;
}

std::vector<ModuleDIn> inputCandidates(const GroupM& group, const ModuleVM& module) {
    std::vector<ModuleDIn> out;
    // Every input is offered; there is no visibility filter here.
    for (const ModuleDIn& d : module.dins)
        if (!holds(group, input, d.id)) out.push_back(d);
    return out;
}

std::vector<SensorValueVM> sensorCandidates(const GroupM& group, const ModuleVM& module) {
    std::vector<SensorValueVM> out;
    for (const SensorValueVM& v : module.sensors_value_vms()) {
        // Any kind of item with the value's sensor id and value index counts as holding it.
        const bool held = std::any_of(group.items.begin(), group.items.end(), [&](const GroupItemM& it) {
            return it.i == v.sensorId && it.i2 == static_cast<int64_t>(v.valueIndex);
        });
        if (!held) out.push_back(v);
    }
    return out;
}

bool moveItem(GroupM& group, int from, int to) {
    const int n = static_cast<int>(group.items.size());
    // Both indices refer to the list before the move, and an index out of range leaves the group
    // unchanged.
    if (from < 0 || from >= n || to < 0 || to >= n) return false;
    GroupItemM item = group.items[static_cast<std::size_t>(from)];
    group.items.erase(group.items.begin() + from);
    // Inserting after the erase puts the item at `to` in the final list: moving A, B, C from 0 to
    // 2 gives B, C, A.
    group.items.insert(group.items.begin() + to, std::move(item));
    return true;
}

QString deleteQuestion(const QString& name) {
    return QCoreApplication::translate("GroupsV", "Are you sure you want to delete group %1?").arg(name);
}

QString inputName(const ModuleDIn& input) {
    if (input.name && !input.name->isEmpty()) return *input.name;
    // Input ids count from 0, so an unnamed input with id 0 shows "Input 1".
    return QCoreApplication::translate("GroupEditV", "Input ") + QString::number(input.id + 1);
}

}  // namespace group_rules
