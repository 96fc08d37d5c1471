#pragma once

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <memory>

#include "models/ModuleVM.h"
#include "models/SceneM.h"
#include "utils/JsonFwd.h"

class CircularProgress;
class DraftWatch;
class QLabel;
class QVBoxLayout;

// The editor of one scene: its name and the outputs it sets on or off. It works on its own draft and
// hands it to `onDone` on Save (which saves it and closes the editor on success; a failed save keeps
// the editor and the draft); it sends nothing itself and keeps the scene's enabled value as it came.
// Changes on the module never touch the draft: a quiet bar says when the scene changed or vanished
// there (DraftWatch).
class SceneEditV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SceneEditV)

public:
    using OnDone = std::function<QCoro::Task<void>(SceneM, std::shared_ptr<const Json> opened)>;

    SceneEditV(SceneM scene, ModuleVmPtr module, OnDone onDone, QWidget* parent = nullptr);

    const SceneM& scene() const { return _scene; }
    bool saving() const { return _saving; }
    QLabel* titleLabel() const { return _title; }
    QWidget* saveAction() const { return _save; }
    QWidget* body() const { return _body; }
    DraftWatch* draftWatch() const { return _watch; }

    QCoro::Task<void> _onSave();
    QCoro::Task<void> _onSceneNameChange();
    QCoro::Task<void> _onAddOutput();

private:
    void rebuild();
    void reload(const ModuleVmPtr& module);
    QWidget* _buildOutputTile(const SceneOutputM& output);

    SceneM _scene;
    ModuleVmPtr _module;
    OnDone _onDone;
    bool _saving = false;
    DraftWatch* _watch = nullptr;
    QLabel* _title = nullptr;
    QWidget* _save = nullptr;
    CircularProgress* _progress = nullptr;
    QWidget* _body = nullptr;
    QVBoxLayout* _column = nullptr;
};
