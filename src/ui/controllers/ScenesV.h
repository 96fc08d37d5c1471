#pragma once

#include <QCoroTask>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "models/ModuleVM.h"
#include "models/SceneM.h"

class QGridLayout;

class QPushButton;
class QScrollArea;
class QStackedWidget;
class WSceneCard;

// One cell of the scenes grid: the scene's card, run by a click or Enter, with its menu on a right
// click, a press-and-hold (at the pointer), the Menu key or Shift+F10 (at the card). Updating it with
// the same scene and the same activity does nothing; a change updates the card in place.
class SceneCell final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SceneCell)

public:
    SceneCell(std::function<void(const SceneM&)> onRun,
              std::function<void(const SceneM&, QPoint globalPos)> onMenu, QWidget* parent = nullptr);

    // Shows the scene as the module stands; true when anything changed.
    bool update(const SceneM& scene, const ModuleVmPtr& module);
    WSceneCard* card() const { return _card; }
    const SceneM& scene() const { return _scene; }
    bool active() const { return _active; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void openMenuAt(QPoint globalPos);

    std::function<void(const SceneM&)> _onRun;
    std::function<void(const SceneM&, QPoint)> _onMenu;
    SceneM _scene;
    bool _active = false;
    bool _hasScene = false;
    WSceneCard* _card = nullptr;
    QTimer _hold;
    QPoint _tapPos;  // where the last press on the card was, on the screen
    bool _held = false;
};

// The scenes of one module as a grid of two columns: a click runs a scene, its menu edits or deletes
// it, the title bar (or the empty state's button) creates one in the scene editor. Runs, saves and
// deletes go through the action handlers; the grid follows the change notices of its own module in
// place: a cell is created only for a scene that comes and destroyed only for one that goes, and a
// packet for another module does not reach the screen.
class ScenesV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScenesV)

public:
    explicit ScenesV(ModuleVmPtr module, QWidget* parent = nullptr);
    ~ScenesV() override;

    const ModuleVmPtr& module() const { return _module; }
    int64_t _firstAvailableSceneId() const;
    std::vector<SceneCell*> cells() const { return _cells; }
    QWidget* emptyState() const { return _empty; }
    QPushButton* createFirstButton() const { return _createFirst; }
    QWidget* addAction() const { return _add; }
    QMenu* openMenu() const { return _menu; }
    // Where the last menu was asked to open, on the screen.
    QPoint menuAnchor() const { return _menuAnchor; }

    // Re-reads the module from the app-wide list and updates the grid in place.
    void refresh();
    // Shows this view of the module, updating the grid in place (none: the module left the list, and
    // the grid stays).
    void showModule(const ModuleVmPtr& module);

    QCoro::Task<void> _onNewScene();
    QCoro::Task<void> _onRun(SceneM scene);
    // `position`: the scene's place in the module's list, which tells apart scenes with one id.
    QCoro::Task<void> _onEdit(SceneM scene, std::optional<int> position = std::nullopt);
    QCoro::Task<void> _onDelete(SceneM scene, std::optional<int> position = std::nullopt);
    void _showSceneMenu(const SceneM& scene, QPoint globalPos, std::optional<int> position = std::nullopt);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void sync();
    SceneCell* makeCell(const QString& key);
    void sizeCell(SceneCell* cell) const;
    QCoro::Task<void> openEditor(SceneM scene, std::optional<int> position = std::nullopt);

    ModuleVmPtr _module;
    QStackedWidget* _stack = nullptr;
    QWidget* _empty = nullptr;
    QPushButton* _createFirst = nullptr;
    QWidget* _add = nullptr;
    QGridLayout* _grid = nullptr;
    std::vector<SceneCell*> _cells;          // in list order
    QHash<QString, SceneCell*> _cellsByKey;  // by cell key (KeyedWidgets::idKeys)
    QHash<QString, int> _positions;          // where each cell's scene stands in the list
    QPointer<QMenu> _menu;
    QPoint _menuAnchor;
};
