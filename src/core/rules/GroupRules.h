#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "models/GroupM.h"

class ModuleDIn;
class ModuleDOut;
class ModuleVM;
struct SensorValueVM;

// What the groups screen and the group editor decide, apart from the widgets.
namespace group_rules {

// Item kinds of a group.
enum ItemKind : int64_t { output = 1, input = 2, sensorValue = 3, sensorV1 = 4 };

// A new group of the module: the next free id, an empty name, no items.
GroupM newGroup(const ModuleVM& module);
// The visible outputs, the inputs and the sensor values the group does not hold yet.
std::vector<ModuleDOut> outputCandidates(const GroupM& group, const ModuleVM& module);
std::vector<ModuleDIn> inputCandidates(const GroupM& group, const ModuleVM& module);
std::vector<SensorValueVM> sensorCandidates(const GroupM& group, const ModuleVM& module);
// Takes the item at `from` out and puts it at `to`; false when either index is outside the list.
bool moveItem(GroupM& group, int from, int to);
// "Are you sure you want to delete group <name>?" in the current language; the name is inserted as
// it stands.
QString deleteQuestion(const QString& name);
// The input's name, or "Input " and its index counted from 1.
QString inputName(const ModuleDIn& input);

}  // namespace group_rules
