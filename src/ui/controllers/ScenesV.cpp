/*
 * Shows one module's scenes as a two-column grid of SceneCell widgets, inside a stacked widget
 * that switches between an empty state and a scroll area. ScenesV::sync reads the module's scene
 * list and keys each scene with KeyedWidgets::idKeys. It reuses, creates or deletes cells by key,
 * and records each key's list index in _positions, so a cell's menu reports where its scene stands
 * when the menu opens. Each SceneCell turns clicks, Enter, right clicks, press-and-hold and the
 * menu keys into two callbacks. ScenesV routes these to coroutines that run a scene, open the
 * editor, or confirm and delete, and then re-read the module from the app-wide list.
 */
#include "controllers/ScenesV.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "controllers/CtlParts.h"
#include "handlers/Handlers.h"
#include "models/ModulePageLogic.h"
#include "module/WSceneCard.h"
#include "rules/SceneRules.h"
#include "schedules/PageRoute.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "wids/AppCard.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"
#include "wids/KeyedWidgets.h"
#include "wids/LanguageFollower.h"
#include "wids/UnreadableItemsRow.h"

// ---- SceneCell

SceneCell::SceneCell(std::function<void(const SceneM&)> onRun,
                     std::function<void(const SceneM&, QPoint globalPos)> onMenu, QWidget* parent)
    : QWidget(parent), _onRun(std::move(onRun)), _onMenu(std::move(onMenu)) {
    // Strong focus lets both Tab and a click give the cell focus; keyPressEvent and the focus ring
    // drawn in paintEvent both depend on the cell holding focus.
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    // Single-shot, so one press can open the menu at most once; a release before the interval
    // stops the timer and no menu opens.
    _hold.setSingleShot(true);
    _hold.setInterval(AppCard::kLongPressMs);
    // Setting _held before the menu opens marks the press as used, so eventFilter swallows the
    // release that follows instead of letting the card take it as a click.
    connect(&_hold, &QTimer::timeout, this, [this] {
        _held = true;
        openMenuAt(_tapPos);
    });
}

// Returns false without touching the card only when a scene was already shown and both the scene
// and its active flag equal the stored ones. The first call builds the WSceneCard and adds it to
// the layout; later calls hand the existing card the new scene.
bool SceneCell::update(const SceneM& scene, const ModuleVmPtr& module) {
    // A null module makes the scene count as inactive instead of being dereferenced.
    const bool active = module && module_page::sceneIsActive(scene, *module);
    if (_hasScene && active == _active && scene == _scene) return false;
    _scene = scene;
    _active = active;
    _hasScene = true;
    if (_card) {
        _card->setScene(scene, module);
    } else {
        // The run callback reads _scene when it is called, not the scene at creation, so a card
        // reused through update runs the newest scene.
        _card = new WSceneCard(scene, module, [this] {
            if (_onRun) _onRun(_scene);
        });
        _card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Presses anywhere on the card are watched for press-and-hold.
        _card->installEventFilter(this);
        // The card's children get the filter too, because a press is delivered to the child widget
        // under the pointer rather than to the card.
        for (QWidget* w : _card->findChildren<QWidget*>()) w->installEventFilter(this);
        layout()->addWidget(_card);
    }
    // The accessible name follows the card's title and is set again on every change.
    setAccessibleName(_card->title());
    return true;
}

// A left press anywhere on the card records the screen position and starts the hold timer; the
// matching release stops it. A press is never swallowed, so the card still sees it. Only a release
// that ends a completed hold is consumed.
bool SceneCell::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::LeftButton) {
            _tapPos = me->globalPosition().toPoint();
            _held = false;
            _hold.start();
            // Taking focus on a press makes a tapped cell show its focus ring and receive Enter
            // and the menu keys next.
            setFocus(Qt::MouseFocusReason);
        }
    } else if (e->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::LeftButton) {
            _hold.stop();
            if (_held) {
                // The hold opened the menu: this release is no click.
                _held = false;
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

// Stopping the hold first keeps a still-running hold from opening a second menu. Mouse-triggered
// menus open at the pointer; keyboard-triggered ones open at the card's centre.
void SceneCell::contextMenuEvent(QContextMenuEvent* e) {
    _hold.stop();
    if (e->reason() == QContextMenuEvent::Mouse) {
        // _tapPos is kept equal to the latest menu anchor.
        _tapPos = e->globalPos();
        openMenuAt(_tapPos);
    } else {
        openMenuAt(mapToGlobal(rect().center()));
    }
    e->accept();
}

// Enter runs the scene only once update has set one; every other key goes on to QWidget so focus
// navigation keeps working.
void SceneCell::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (_onRun && _hasScene) _onRun(_scene);
        e->accept();
        return;
    }
    // Shift+F10 needs Shift alone; with another modifier held as well, the key falls through to
    // QWidget.
    if ((e->key() == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier) || e->key() == Qt::Key_Menu) {
        openMenuAt(mapToGlobal(rect().center()));
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

// The base paint runs first, so the ring lies on top inside the cell's 2-pixel layout margin.
// Insetting the rectangle by one pixel keeps the 2-pixel focus pen inside the widget.
void SceneCell::paintEvent(QPaintEvent* e) {
    QWidget::paintEvent(e);
    // A thin ring around the card; the focus ring in the primary colour.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const M3Scheme& s = AppTheme::scheme();
    p.setPen(hasFocus() ? QPen(AppTheme::color(s.primary), 2) : QPen(AppTheme::color(s.outlineVariant), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 17, 17);
}

// Without a scene, a hold, the menu keys and a right click all do nothing.
void SceneCell::openMenuAt(QPoint globalPos) {
    if (_onMenu && _hasScene) _onMenu(_scene, globalPos);
}

// ---- ScenesV

ScenesV::ScenesV(ModuleVmPtr module, QWidget* parent)
    : QWidget(parent), _module(module ? std::move(module) : std::make_shared<const ModuleVM>()) {
    setObjectName(QStringLiteral("ScenesV"));
    // The passed module was already replaced by a default ModuleVM when null, so _module is never
    // null. If the app-wide list holds a module with this mid, that object is used instead.
    if (ModuleVmPtr found = ctl_ui::findModule(_module->mid)) _module = std::move(found);

    auto* addButton = new GlyphButton(QStringLiteral("add"), tr("Create First Scene"));
    addButton->setObjectName(QStringLiteral("addScene"));
    // The title-bar button and the empty state's button both open the editor on a new scene from
    // scene_rules::newScene, with no position.
    connect(addButton, &GlyphButton::clicked, this, [this] { spawn(_onNewScene()); });
    _add = addButton;

    // Page 0 is the empty state and page 1 the scroll area; sync picks the page by index, so the
    // order of the two addWidget calls matters.
    _stack = new QStackedWidget;
    // The empty state: centred icon, text and button.
    _empty = new QWidget;
    _empty->setObjectName(QStringLiteral("emptyState"));
    auto* el = new QVBoxLayout(_empty);
    el->setSpacing(16);
    el->addStretch(1);
    QColor faded = AppTheme::color(AppTheme::scheme().onSurfaceVariant);
    // The icon is drawn in the on-surface-variant colour at half opacity.
    faded.setAlphaF(0.5);
    auto* masks = new Glyph(QStringLiteral("theater_comedy"), 64, faded);
    masks->setObjectName(QStringLiteral("masks"));
    el->addWidget(masks, 0, Qt::AlignHCenter);
    auto* none = ctl_ui::plain(tr("No scenes available"), 16, 500);
    none->setAlignment(Qt::AlignCenter);
    el->addWidget(none, 0, Qt::AlignHCenter);
    _createFirst = new QPushButton(
        MaterialIcons::icon(QStringLiteral("add"), AppTheme::color(AppTheme::scheme().onPrimary), 20),
        tr("Create First Scene"));
    _createFirst->setObjectName(QStringLiteral("createFirstScene"));
    _createFirst->setProperty("variant", QStringLiteral("filled"));
    _createFirst->setCursor(Qt::PointingHandCursor);
    _createFirst->setMinimumHeight(44);
    connect(_createFirst, &QPushButton::clicked, this, [this] { spawn(_onNewScene()); });
    el->addWidget(_createFirst, 0, Qt::AlignHCenter);
    el->addStretch(1);
    _stack->addWidget(_empty);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("scenesScroll"));
    // A resizable scroll widget makes the page follow the viewport's width, which the two equal
    // stretch columns then split evenly.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    auto* pl = new QVBoxLayout(page);
    pl->setContentsMargins(12, 12, 12, 8);
    _grid = new QGridLayout;
    _grid->setSpacing(12);
    _grid->setColumnStretch(0, 1);
    _grid->setColumnStretch(1, 1);
    pl->addLayout(_grid);
    // The stretch below the grid holds the cells at the top when they fill less than the viewport.
    pl->addStretch(1);
    scroll->setWidget(page);
    _stack->addWidget(scroll);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new CScaffold(new CAppBar2(tr("Scenes"), {addButton}), _stack));
    // The row under the scaffold reports the module's scenes that could not be read, from
    // ModuleVM::scenes_unreadable.
    lay->addWidget(new UnreadableItemsRow(_module, &ModuleVM::scenes_unreadable, this));

    // Every notice for this mid reaches showModule, which syncs only when ctl_ui::takeNewer
    // accepts the object.
    ctl_ui::followModule(this, _module->mid, [this](const ModuleVmPtr& found) { showModule(found); });
    // The cards' texts are made from the items: a new language makes them again.
    onLanguageChange(this, [this] { sync(); });
    sync();
}

ScenesV::~ScenesV() = default;

// Dereferences the id that scene_rules::newScene sets on the scene it builds for this module.
int64_t ScenesV::_firstAvailableSceneId() const { return *scene_rules::newScene(*_module).id; }

// If the module has left the list, findModule's result goes on to showModule as it is, and
// takeNewer decides whether anything changes.
void ScenesV::refresh() { showModule(ctl_ui::findModule(_module->mid)); }

void ScenesV::showModule(const ModuleVmPtr& module) {
    if (ctl_ui::takeNewer(_module, module)) sync();
}

// Three passes: map each key to its list index, drop the cells whose key is gone, then walk the
// scenes in order, making missing cells, updating each cell and placing it at row i/2, column i%2.
// Example: with scenes A, B and C, C sits at row 1, column 0; after A goes, B moves to (0,0) and C
// to (0,1), and both widgets are kept.
void ScenesV::sync() {
    // A module with no scenes list takes the same path as an empty list.
    static const std::vector<SceneM> none;
    const std::vector<SceneM>& scenes = _module->scenes ? *_module->scenes : none;
    _stack->setCurrentIndex(scenes.empty() ? 0 : 1);
    // Cells are kept by scene and updated in place; only scenes that come or go create or destroy one,
    // so the scroll place and the focus stay. Scenes with one id still get a cell each.
    const std::vector<QString> keys = KeyedWidgets::idKeys(scenes, &SceneM::id);
    _positions.clear();
    // _positions is rebuilt on every sync, so a menu opened later finds its key's current index.
    for (std::size_t i = 0; i < keys.size(); ++i) _positions.insert(keys[i], static_cast<int>(i));
    for (auto it = _cellsByKey.begin(); it != _cellsByKey.end();) {
        if (_positions.contains(it.key())) {
            ++it;
            continue;
        }
        SceneCell* gone = it.value();
        _grid->removeWidget(gone);
        // The cell disappears at once, and the event loop destroys it after control returns there.
        gone->hide();
        gone->deleteLater();
        it = _cellsByKey.erase(it);
    }
    // _cells is rebuilt in list order on every sync.
    _cells.clear();
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        // Indexing the hash by reference inserts a null entry for a new key, which makeCell then
        // fills in place.
        SceneCell*& cell = _cellsByKey[keys[i]];
        const bool made = !cell;
        if (made) cell = makeCell(keys[i]);
        // Every scene is handed to its cell on every sync; the cell itself returns early when
        // nothing changed.
        cell->update(scenes[i], _module);
        _cells.push_back(cell);
        // A kept cell moves only when a scene before it came or went.
        const int row = static_cast<int>(i / 2), column = static_cast<int>(i % 2);
        int atRow = -1, atColumn = -1, rowSpan = 0, columnSpan = 0;
        // Only an existing cell has a grid position to read; a new cell keeps -1, so the test
        // below never matches it and it is always added.
        if (!made) _grid->getItemPosition(_grid->indexOf(cell), &atRow, &atColumn, &rowSpan, &columnSpan);
        // A cell already at its slot is left in the layout untouched.
        if (atRow == row && atColumn == column) continue;
        if (!made) _grid->removeWidget(cell);
        _grid->addWidget(cell, row, column);
        if (made) {
            // A new cell gets its height here before it shows; resizeEvent sizes every cell again
            // afterwards.
            sizeCell(cell);
            cell->show();
        }
    }
}

// The menu callback captures the key, not an index, and looks it up in _positions when the menu
// opens. It gives nullopt if the key has left the list since.
SceneCell* ScenesV::makeCell(const QString& key) {
    // The menu takes the scene with its place in the list as it stands when the menu opens.
    auto* cell = new SceneCell(
        [this](const SceneM& s) { spawn(_onRun(s)); },
        [this, key](const SceneM& s, QPoint at) {
            const auto it = _positions.constFind(key);
            _showSceneMenu(s, at, it == _positions.cend() ? std::nullopt : std::optional<int>(*it));
        });
    // The object name carries the cell's key, so each cell can be found by its scene key.
    cell->setObjectName(QStringLiteral("sceneCell-") + key);
    return cell;
}

void ScenesV::sizeCell(SceneCell* cell) const {
    // Every cell twice as wide as high.
    const int w = width() > 0 ? (width() - 24 - 12) / 2 : 160;
    cell->setFixedHeight(std::max(56, w / 2));
}

void ScenesV::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Heights depend on the view's width, so every cell is sized again.
    for (SceneCell* c : _cells) sizeCell(c);
}

// Only one menu exists at a time: an open one is closed first. WA_DeleteOnClose frees it on close,
// and _menu, a QPointer, then reads null.
void ScenesV::_showSceneMenu(const SceneM& scene, QPoint globalPos, std::optional<int> position) {
    if (_menu) _menu->close();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("sceneMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: 48px; padding: 0 24px; }"));
    QAction* settings = menu->addAction(tr("Settings"));
    settings->setObjectName(QStringLiteral("settings"));
    QAction* del = menu->addAction(tr("Delete"));
    del->setObjectName(QStringLiteral("delete"));
    // The actions capture the scene and position by value, so they act on what the menu was opened
    // for even if a sync changes the list meanwhile.
    connect(settings, &QAction::triggered, this,
            [this, scene, position] { spawn(_onEdit(scene, position)); });
    connect(del, &QAction::triggered, this, [this, scene, position] { spawn(_onDelete(scene, position)); });
    _menu = menu;
    _menuAnchor = globalPos;
    // popup returns at once; the actions' coroutines start only when one is triggered.
    menu->popup(globalPos);
}

// The route gets this module's mid, the scene's id and its position. After the editor's task ends,
// the grid re-reads the module only if the view still exists, which the QPointer tells.
QCoro::Task<void> ScenesV::openEditor(SceneM scene, std::optional<int> position) {
    QPointer<ScenesV> self(this);
    const ModuleVmPtr module = _module;
    QCoro::Task<void> showing =
        PageRoute::openByName(this, QStringLiteral("SceneEditV"), module->mid, scene.id, position);
    co_await std::move(showing);
    if (self) refresh();
}

QCoro::Task<void> ScenesV::_onNewScene() {
    // A new scene has no place in the list yet, so the editor opens without a position.
    QCoro::Task<void> opening = openEditor(scene_rules::newScene(*_module));
    co_await std::move(opening);
}

QCoro::Task<void> ScenesV::_onRun(SceneM scene) {
    // A scene without an id only logs a warning; nothing is run.
    if (!scene.id) {
        LogA::w(QStringLiteral("[ScenesV] a scene without an id cannot be run"));
        co_return;
    }
    // The run goes through the action handler with the view's current module and the scene's id.
    QCoro::Task<void> running = Handlers::scene_run(_module, *scene.id);
    co_await std::move(running);
}

QCoro::Task<void> ScenesV::_onEdit(SceneM scene, std::optional<int> position) {
    QCoro::Task<void> opening = openEditor(std::move(scene), position);
    co_await std::move(opening);
}

// The position is ignored; the scene is named by its id, and its full map goes along as JSON.
QCoro::Task<void> ScenesV::_onDelete(SceneM scene, std::optional<int>) {
    if (!scene.id) {
        LogA::w(QStringLiteral("[ScenesV] a scene without an id cannot be deleted"));
        co_return;
    }
    // Taken before the question: the page may close while it is open.
    QPointer<ScenesV> self(this);
    const ModuleVmPtr module = _module;
    QCoro::Task<bool> asking = ctl_ui::confirmDelete(tr("Are you sure you want to delete this scene?"));
    const bool yes = co_await std::move(asking);
    if (!yes) co_return;
    // The scene the card showed when the dialog opened, wherever the list has moved it meanwhile.
    QCoro::Task<void> deleting =
        Handlers::scene_del(module, *scene.id, std::make_shared<const Json>(scene.toMap()));
    co_await std::move(deleting);
    // After the delete, the app-wide module list is rebuilt; only then, and only if the view still
    // exists, does it re-read its module.
    QCoro::Task<void> building = ctl_ui::rebuildModuleList();
    co_await std::move(building);
    if (self) refresh();
}
