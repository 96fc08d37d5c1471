#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "models/SceneM.h"

class ModuleVM;
class OneLineLabel;
class AppIconAvatar;
class Glyph;

// The card of one scene: its name and an icon lit while the scene is active (every output it names
// stands in the state it sets). The card has no action of its own; its opener passes what a tap does.
// In a wrap or grid it takes the width it is given; in a scrolling row (`rowWindowWidth` set) it
// sizes itself from the window width.
class WSceneCard final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WSceneCard)

public:
    WSceneCard(SceneM scene, std::shared_ptr<const ModuleVM> module, std::function<void()> onTap = {},
               QWidget* parent = nullptr);

    // Sizes the card for a horizontally scrolling row in a window of this width.
    void sizeForRow(int windowWidth);

    bool sceneIsActive() const { return _active; }
    // Shows another state of the scene or the module in place.
    void setScene(SceneM scene, const std::shared_ptr<const ModuleVM>& module);
    QString title() const;
    const SceneM& scene() const { return _scene; }
    void tap();

private:
    SceneM _scene;
    bool _active;
    std::function<void()> _onTap;
    OneLineLabel* _title = nullptr;
    AppIconAvatar* _avatar = nullptr;
    Glyph* _glyph = nullptr;
};
