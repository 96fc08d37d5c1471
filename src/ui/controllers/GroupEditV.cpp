/*
 * Edits one group on a copy: a name row, a wrapping grid of member tiles, an add row and error
 * lines, all rebuilt from _group whenever it changes. Each GroupTile wraps a device card with a
 * remove circle and reports remove, keyboard-move and drop requests by index. The editor applies
 * these to _group.items and rebuilds the grid, so tile indices are valid only until the next
 * rebuild. A DraftWatch above the column compares the draft with the stored group and can reload
 * it. save() checks the name and passes a copy of the group to the onDone callback through the
 * watch.
 */
#include "controllers/GroupEditV.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "cards/DeviceCard.h"
#include "controllers/CtlParts.h"
#include "dialogs/PickerDialog.h"
#include "models/SensorVM1.h"
#include "rules/ControllerRules.h"
#include "rules/GroupRules.h"
#include "schedules/DraftLookup.h"
#include "schedules/WrapLayout.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "wids/CScaffold.h"
#include "wids/UtilsUi.h"
#include "wids/WSection.h"

// ---- GroupTileRemove

GroupTileRemove::GroupTileRemove(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("removeItem"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(24, 24);
    // The button has no text, so its accessible name carries the action.
    setAccessibleName(GroupEditV::tr("Delete"));
}

void GroupTileRemove::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The ring appears only with keyboard focus; otherwise the circle is drawn without an outline.
    p.setPen(hasFocus() ? QPen(AppTheme::color(AppTheme::scheme().primary), 2) : Qt::NoPen);
    p.setBrush(QColor(0xE5, 0x39, 0x35));
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
    // The bar runs across the middle of the fixed 24 by 24 button.
    p.drawLine(QPointF(7, 12), QPointF(17, 12));
}

// ---- GroupTile

GroupTile::GroupTile(QWidget* content, int index, QWidget* parent) : QWidget(parent), _index(index) {
    setObjectName(QStringLiteral("groupTile-%1").arg(index));
    setFocusPolicy(Qt::StrongFocus);
    // The content becomes the tile's child at its origin, so the tile's size follows the content's
    // size at this moment.
    content->setParent(this);
    content->move(0, 0);
    // A member without a tile keeps room for its remove circle.
    setFixedSize(std::max(content->width(), 44), std::max(content->height(), 44));
    _remove = new GroupTileRemove(this);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The circle sits 10 pixels in from the start edge. Example: in right-to-left at width 200 it
    // is placed at x 166.
    _remove->move(rtl ? width() - 10 - 24 : 10, 10);
    _remove->raise();
    // The index is fixed at construction; a rebuild makes new tiles, so signals always carry the
    // index of the last build.
    connect(_remove, &GroupTileRemove::clicked, this, [this] { Q_EMIT removeRequested(_index); });
    // Presses on the tile's content start a drag of the whole tile.
    content->installEventFilter(this);
    // Only children that exist now are filtered; a child added to the content later would get its
    // own mouse events.
    for (QWidget* w : content->findChildren<QWidget*>()) w->installEventFilter(this);
}

// Mouse events from the content are turned into the tile's own handlers in tile coordinates, and
// returning true keeps them from the content. A double click is handled as a press, so a quick
// second press still starts a drag.
bool GroupTile::eventFilter(QObject* o, QEvent* e) {
    const QEvent::Type t = e->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease &&
        t != QEvent::MouseButtonDblClick)
        return QWidget::eventFilter(o, e);
    auto* me = static_cast<QMouseEvent*>(e);
    const QPointF local = mapFromGlobal(me->globalPosition());
    QMouseEvent mine(t == QEvent::MouseButtonDblClick ? QEvent::MouseButtonPress : t, local,
                     me->globalPosition(), me->button(), me->buttons(), me->modifiers());
    if (t == QEvent::MouseMove)
        mouseMoveEvent(&mine);
    else if (t == QEvent::MouseButtonRelease)
        mouseReleaseEvent(&mine);
    else
        mousePressEvent(&mine);
    return true;
}

void GroupTile::mousePressEvent(QMouseEvent* e) {
    // Only the left button starts a press; other buttons take the default handling.
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    _pressed = true;
    _dragging = false;
    _pressPos = e->position().toPoint();
    e->accept();
}

void GroupTile::mouseMoveEvent(QMouseEvent* e) {
    if (!_pressed) return QWidget::mouseMoveEvent(e);
    // The drag begins only once the pointer has moved the platform's drag distance, measured as a
    // Manhattan length, so a plain click is not treated as a drag.
    if (!_dragging &&
        (e->position().toPoint() - _pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        _dragging = true;
        setCursor(Qt::ClosedHandCursor);
        update();
    }
    e->accept();
}

void GroupTile::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !_pressed) return QWidget::mouseReleaseEvent(e);
    // The flag is read before it is cleared. A release without a drag emits nothing, so clicking a
    // tile does not move it.
    const bool dragged = _dragging;
    _pressed = _dragging = false;
    unsetCursor();
    update();
    e->accept();
    if (dragged) Q_EMIT dropAt(_index, e->globalPosition().toPoint());
}

namespace {
bool movesTile(const QKeyEvent* e) {
    return e->modifiers() == Qt::AltModifier && (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right);
}
}  // namespace

bool GroupTile::event(QEvent* e) {
    // Alt and an arrow move the tile, so the page's back key leaves them to it.
    if (e->type() == QEvent::ShortcutOverride && movesTile(static_cast<QKeyEvent*>(e))) {
        e->accept();
        return true;
    }
    return QWidget::event(e);
}

void GroupTile::keyPressEvent(QKeyEvent* e) {
    if (movesTile(e)) {
        // One place forward or back in reading order.
        const int forward = layoutDirection() == Qt::RightToLeft ? Qt::Key_Left : Qt::Key_Right;
        const int step = e->key() == forward ? 1 : -1;
        Q_EMIT moveRequested(_index, _index + step);
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void GroupTile::paintEvent(QPaintEvent* e) {
    QWidget::paintEvent(e);
    // The rounded outline is drawn only when the tile has focus or is being dragged, and it is
    // dashed during a drag.
    if (!hasFocus() && !_dragging) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AppTheme::color(AppTheme::scheme().primary), 2, _dragging ? Qt::DashLine : Qt::SolidLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
}

// ---- GroupEditV

GroupEditV::GroupEditV(GroupM group, ModuleVmPtr module, OnDone onDone, QWidget* parent)
    : QWidget(parent),
      _group(group.copyWith()),
      _module(module ? std::move(module) : std::make_shared<const ModuleVM>()),
      _onDone(std::move(onDone)) {
    // The watch is given the group's id lookup and the opened group's JSON text, so it can compare
    // the stored item with what this editor started from.
    setObjectName(QStringLiteral("GroupEditV"));
    _title = ctl_ui::plain(QString(), 18, 600);
    _title->setObjectName(QStringLiteral("title"));
    _save = ctl_ui::saveAction([this] { spawn(save()); });

    _watch = new DraftWatch(*_module, draft_lookup::by(&ModuleVM::groups, &GroupM::id, _group.id),
                            json::dumpText(_group.toMap()));
    connect(_watch, &DraftWatch::reloadRequested, this, &GroupEditV::reload);
    // The watch is passed as `top`, so it stays above the scrolling column.
    _column = ctl_ui::pageColumn(this, new CAppBar2(_title, {_save}), QMargins(8, 12, 8, 12), _watch);
    rebuild();
    // The scaffold reads the draft as JSON text on demand, so it always sees the current _group.
    findChild<CScaffold*>()->followDraft([this] { return json::dumpText(_group.toMap()); });
}

std::vector<GroupTile*> GroupEditV::tiles() const {
    std::vector<GroupTile*> out;
    // Before the first rebuild there is no grid, and the list is empty.
    if (!_wrapBox) return out;
    for (int i = 0; i < _wrapBox->layout()->count(); ++i)
        if (auto* t = qobject_cast<GroupTile*>(_wrapBox->layout()->itemAt(i)->widget())) out.push_back(t);
    return out;
}

void GroupEditV::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Tiles are made for a given window width, so any width change rebuilds them.
    if (DeviceCard::groupColumns(width()) != DeviceCard::groupColumns(_builtWidth) || width() != _builtWidth)
        rebuild();
}

void GroupEditV::reload(const ModuleVmPtr& module) {
    const GroupM* stored =
        draft_lookup::reloadItem(this, module, &ModuleVM::groups, &GroupM::id, _group.id, *_watch);
    // Null leaves the draft as it is; otherwise the stored group replaces the draft and old errors
    // are dropped.
    if (!stored) return;
    _group = stored->copyWith();
    _module = module;
    _errors.clear();
    // The watch is rebased before the rebuild and the scaffold's draft restarts after it, so the
    // reloaded group counts as the new starting point.
    _watch->rebase();
    rebuild();
    findChild<CScaffold*>()->restartDraft();
}

void GroupEditV::rebuild() {
    // A rebuild destroys every tile, so the focused tile's index is noted first and focus goes
    // back to the new tile at that index.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    int focusedTile = -1;
    if (auto* t = qobject_cast<GroupTile*>(focused.data()); t && isAncestorOf(t)) focusedTile = t->index();

    _title->setText(_group.name);
    Utils::clearLayout(_column);
    auto* nameRow =
        new CtlRow({.title = tr("Name"), .value = _group.name}, [this] { spawn(_on_group_name_change()); });
    nameRow->setObjectName(QStringLiteral("nameRow"));
    _column->addWidget(new WSection(QString(), {nameRow}));

    _builtWidth = width();
    // Before the page has a width, 480 stands in for it when sizing the device cards; _builtWidth
    // keeps the real 0 so the first resize rebuilds.
    const int windowWidth = width() > 0 ? width() : 480;
    _wrapBox = new QWidget;
    _wrapBox->setObjectName(QStringLiteral("itemsWrap"));
    auto* wrap = new WrapLayout(_wrapBox, 8);
    wrap->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < static_cast<int>(_group.items.size()); ++i) {
        QWidget* content =
            DeviceCard::from_groupitem(_group.items[static_cast<std::size_t>(i)], _module, windowWidth);
        auto* tile = new GroupTile(content, i);
        connect(tile, &GroupTile::removeRequested, this, &GroupEditV::removeItem);
        connect(tile, &GroupTile::moveRequested, this, &GroupEditV::_onReorder);
        connect(tile, &GroupTile::dropAt, this, &GroupEditV::dropTile);
        wrap->addWidget(tile);
        if (i == focusedTile) tile->setFocus();
    }
    _column->addWidget(_wrapBox);

    auto* add =
        new CtlRow({.title = tr("Add"), .leadingGlyph = QStringLiteral("add")}, [this] { spawn(_on_add()); });
    add->setObjectName(QStringLiteral("addRow"));
    _column->addWidget(new WSection(QString(), {add}));

    auto* errors = new QWidget;
    auto* el = new QVBoxLayout(errors);
    el->setContentsMargins(8, 0, 8, 0);
    ctl_ui::fillErrors(el, _errors, true);
    // The error box is always added, empty when there are no errors, so the stretch stays last.
    _column->addWidget(errors);
    _column->addStretch(1);
}

void GroupEditV::_onReorder(int from, int to) {
    // moveItem decides whether the move is valid; a refused move, such as one past either end,
    // leaves the grid untouched.
    if (!group_rules::moveItem(_group, from, to)) return;
    rebuild();
    // The moved tile keeps the focus.
    for (GroupTile* t : tiles())
        if (t->index() == to) t->setFocus();
}

void GroupEditV::dropTile(int from, QPoint globalPos) {
    for (GroupTile* t : tiles()) {
        // The drop point is tested against each other tile's own rectangle. A drop on the source
        // tile, in a gap or outside the grid changes nothing.
        if (t->index() != from && t->rect().contains(t->mapFromGlobal(globalPos))) {
            _onReorder(from, t->index());
            return;
        }
    }
}

void GroupEditV::removeItem(int index) {
    // Out-of-range indices are ignored rather than erased.
    if (index < 0 || index >= static_cast<int>(_group.items.size())) return;
    _group.items.erase(_group.items.begin() + index);
    rebuild();
}

QCoro::Task<void> GroupEditV::_on_group_name_change() {
    QPointer<GroupEditV> self(this);
    QCoro::Task<std::optional<QString>> asking = CtlNameDialog::ask(tr("Group name"), _group.name);
    const std::optional<QString> name = co_await std::move(asking);
    // Cancel returns none and keeps the old name. An empty text is accepted here, and save()
    // rejects it later.
    if (!self || !name) co_return;
    _group.name = *name;
    rebuild();
}

QCoro::Task<void> GroupEditV::_on_add() {
    QPointer<GroupEditV> self(this);
    const ModuleVmPtr module = _module;
    enum Kind : int { output = 1, input = 2, sensor = 3 };
    std::vector<PickerOption<int>> kinds;
    // Only kinds the module has are offered; with none, the picker gets an empty list.
    if (!module->visible_douts().empty()) kinds.push_back({.value = output, .label = tr("Output")});
    if (!module->dins.empty()) kinds.push_back({.value = input, .label = tr("Input")});
    if (!module->sensors_value_vms().empty()) kinds.push_back({.value = sensor, .label = tr("Sensor")});
    QCoro::Task<std::optional<int>> choosing = dPicker(std::move(kinds), tr("Select item"));
    const std::optional<int> kind = co_await std::move(choosing);
    if (!self || !kind) co_return;
    GroupItemM item;
    if (*kind == output) {
        std::vector<PickerOption<int64_t>> options;
        for (const ModuleDOut& o : group_rules::outputCandidates(_group, *module))
            options.push_back({.value = o.id, .label = ctl_rules::outputName(o)});
        QCoro::Task<std::optional<int64_t>> picking = dPicker(std::move(options), tr("Select output"));
        const std::optional<int64_t> id = co_await std::move(picking);
        if (!self || !id) co_return;
        item.i = *id;
        item.t = group_rules::output;
    } else if (*kind == input) {
        std::vector<PickerOption<int64_t>> options;
        for (const ModuleDIn& d : group_rules::inputCandidates(_group, *module))
            options.push_back({.value = d.id, .label = group_rules::inputName(d)});
        QCoro::Task<std::optional<int64_t>> picking = dPicker(std::move(options), tr("Select input"));
        const std::optional<int64_t> id = co_await std::move(picking);
        if (!self || !id) co_return;
        item.i = *id;
        item.t = group_rules::input;
    } else {
        // Candidates come from group_rules::sensorCandidates for this group and module. A sensor
        // value is identified by two numbers, so the picker's value is its index in `values`.
        const std::vector<SensorValueVM> values = group_rules::sensorCandidates(_group, *module);
        std::vector<PickerOption<int>> options;
        for (int i = 0; i < static_cast<int>(values.size()); ++i) {
            const SensorValueVM& v = values[static_cast<std::size_t>(i)];
            options.push_back({.value = i,
                               .label = v.type ? v.type->toStringFa() : QString(),
                               .subtitle = ctl_rules::sensorName(v)});
        }
        QCoro::Task<std::optional<int>> picking = dPicker(std::move(options), tr("Select sensor"));
        const std::optional<int> at = co_await std::move(picking);
        if (!self || !at) co_return;
        // Example: picking option 2 stores values[2]'s sensorId as i and its valueIndex as i2.
        item.i = values[static_cast<std::size_t>(*at)].sensorId;
        item.t = group_rules::sensorValue;
        item.i2 = values[static_cast<std::size_t>(*at)].valueIndex;
    }
    _group.items.push_back(item);
    rebuild();
}

QCoro::Task<void> GroupEditV::save() {
    // A save while one is running is ignored.
    if (_saving) co_return;
    _errors.clear();
    if (_group.name.isEmpty()) {
        _errors << tr("Group name cannot be empty");
        // The rebuild shows the new error line; nothing is handed on.
        rebuild();
        co_return;
    }
    // This rebuild clears any error lines left from an earlier attempt before the handler runs.
    rebuild();
    QPointer<GroupEditV> self(this);
    _saving = true;
    if (_onDone) {
        QCoro::Task<bool> handing = _watch->saveItem(
            [onDone = _onDone, group = _group](DraftWatch::Target opened) -> QCoro::Task<bool> {
                QCoro::Task<void> saving = onDone(group, std::move(opened));
                co_await std::move(saving);
                co_return true;
            });
        co_await std::move(handing);
    }
    // The flag is reset only when the page still exists; without an onDone it resets at once.
    if (self) _saving = false;
}
