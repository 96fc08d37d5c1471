#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "models/SceneM.h"

class ModuleDOut;
class ModuleVM;

// What the scenes screen and the scene editor decide, apart from the widgets.
namespace scene_rules {

// A new scene of the module: the next free id, no name, no enabled value, no outputs.
SceneM newScene(const ModuleVM& module);
// The editor's title: the name when the scene has one (an empty name gives an empty title), else
// "New Scene".
QString editorTitle(const SceneM& scene);
// The visible outputs no scene output refers to, in the module's order.
std::vector<ModuleDOut> addableOutputs(const SceneM& scene, const ModuleVM& module);
// Appends the output with its target value and keeps the outputs sorted by id (stable).
void addOutput(SceneM& scene, int64_t outputIndex, int64_t value);
// Removes the first scene output equal to the given one.
void removeOutput(SceneM& scene, const SceneOutputM& output);

}  // namespace scene_rules
