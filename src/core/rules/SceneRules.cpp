/*
 * Scene editor decisions kept apart from the widgets: choosing a free id for a new scene, the
 * editor title, which visible outputs can still be added, and adding or removing scene outputs so
 * they stay ordered by output id.
 */
#include "rules/SceneRules.h"

#include <QCoreApplication>
#include <algorithm>

#include "models/ModuleVM.h"
#include "rules/ControllerRules.h"

namespace scene_rules {

SceneM newScene(const ModuleVM& module) {
    // Ids of readable scenes and ids of scenes that could not be read are both handed to
    // firstFreeId as taken.
    std::vector<std::optional<int64_t>> ids;
    if (module.scenes)
        for (const SceneM& s : *module.scenes) ids.push_back(s.id);
    for (const int64_t held : module.scenes_unreadable.ids) ids.push_back(held);
    SceneM scene;
    scene.id = ctl_rules::firstFreeId(ids);
    return scene;
}

QString editorTitle(const SceneM& scene) {
    return scene.name ? *scene.name : QCoreApplication::translate("SceneEditV", "New Scene");
}

std::vector<ModuleDOut> addableOutputs(const SceneM& scene, const ModuleVM& module) {
    std::vector<ModuleDOut> out;
    for (const ModuleDOut& o : module.visible_douts()) {
        // An output counts as used when any scene output's `i` equals its id.
        const bool used = std::any_of(scene.outputs.begin(), scene.outputs.end(),
                                      [&](const SceneOutputM& s) { return s.i == o.id; });
        if (!used) out.push_back(o);
    }
    return out;
}

void addOutput(SceneM& scene, int64_t outputIndex, int64_t value) {
    scene.outputs.push_back(SceneOutputM{.i = outputIndex, .t = std::nullopt, .v = value});
    // Outputs without an id go last.
    std::stable_sort(scene.outputs.begin(), scene.outputs.end(),
                     [](const SceneOutputM& a, const SceneOutputM& b) {
                         // If either output lacks an id, a sorts first only when a has one and b
                         // does not; two outputs without an id compare equal and keep their
                         // insertion order under stable_sort. For example, ids 3, none, 1 become
                         // 1, 3, none.
                         if (!a.i || !b.i) return a.i.has_value() && !b.i.has_value();
                         return *a.i < *b.i;
                     });
}

void removeOutput(SceneM& scene, const SceneOutputM& output) {
    // Matching uses SceneOutputM equality, so only the first equal entry is removed, and a scene
    // with no match is left unchanged.
    const auto it = std::find(scene.outputs.begin(), scene.outputs.end(), output);
    if (it != scene.outputs.end()) scene.outputs.erase(it);
}

}  // namespace scene_rules
