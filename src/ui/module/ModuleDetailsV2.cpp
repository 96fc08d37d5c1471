/*
 * Builds the detail page of one module: an app bar with its name and link status, a scrolling
 * page, and a bottom action bar shown only at phone widths. The page follows ModuleListModel's
 * model of the module: follow compares shapeOf of the new model with the shape recorded at the
 * last rebuild, then either pushes new values into the existing scene, group, sensor and output
 * cards (updateInPlace) or builds the whole page again (rebuild). rebuild lays out wide action
 * buttons, scenes, the groups chosen by _filter, the ungrouped block and the unreadable-items row.
 * resizeEvent rebuilds only when the phone layout or the scene row choice flips, and otherwise
 * recomputes the side margins. The group chooser is a coroutine menu placed at the static _tapPos
 * that group titles record.
 */
#include "module/ModuleDetailsV2.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <climits>

#include "cards/DeviceCard.h"
#include "cards/DeviceLinkStatus.h"
#include "cards/OneLineLabel.h"
#include "handlers/Handlers.h"
#include "home/ModuleListModel.h"
#include "models/GroupM.h"
#include "models/ModulePageLogic.h"
#include "models/SceneM.h"
#include "module/DeviceCard3.h"
#include "module/ModuleKit.h"
#include "module/SlotWrap.h"
#include "module/WSS_ON_OFF.h"
#include "module/WSceneCard.h"
#include "ports/ScreenRegistry.h"
#include "registry/Registry.h"
#include "theme/MaterialIcons.h"
#include "utils/Async.h"
#include "wids/Adaptive.h"
#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"
#include "wids/LanguageFollower.h"
#include "wids/TapArea.h"
#include "wids/UnreadableItemsRow.h"
#include "wids/UtilsUi.h"

// Shared by every page: the last pointer-down or keyboard position on any group title, read when
// the chooser opens.
QPoint ModuleDetailsV2::_tapPos;

namespace {

// The chooser's values for "All groups" and "Manage groups"; each group entry carries its id cast
// to int and "No group" carries kNoGroup.
constexpr int kChooseAll = INT_MIN;
constexpr int kChooseEdit = INT_MIN + 1;

// A horizontally scrolling row that the mouse wheel scrolls sideways.
class SceneRow final : public QScrollArea {
public:
    // Not widget-resizable, so the strip keeps its own width and can overflow and scroll sideways.
    SceneRow() {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(false);
        setObjectName(QStringLiteral("module-detail-scene-row"));
    }

protected:
    void wheelEvent(QWheelEvent* e) override {
        const QPoint d = e->angleDelta();
        // A horizontal delta is used when present, otherwise the vertical wheel is turned
        // sideways: a wheel notch down (y = -120) raises the value by 120.
        const int step = d.x() != 0 ? d.x() : d.y();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - step);
        e->accept();
    }
};

// A group title: a pointer-down keeps its place for the chooser, a tap (or Enter) opens it.
class GroupTitle final : public QLabel {
public:
    GroupTitle(const QString& text, std::function<void()> onTap) : _onTap(std::move(onTap)) {
        setTextFormat(Qt::PlainText);
        setText(text);
        setFont(module_kit::font(22, QFont::Normal));
        setAlignment(module_kit::startAlignment());
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setObjectName(QStringLiteral("module-detail-group-title"));
    }

protected:
    // A press only records where it happened; the tap itself fires on release.
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) ModuleDetailsV2::_tapPos = e->globalPosition().toPoint();
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The tap fires only when the release is still inside the title, so dragging off cancels
        // it.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) _onTap();
        e->accept();
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
            // With the keyboard the chooser opens below the title.
            ModuleDetailsV2::_tapPos = mapToGlobal(QPoint(isRightToLeft() ? width() : 0, height()));
            _onTap();
            e->accept();
            return;
        }
        QLabel::keyPressEvent(e);
    }

private:
    std::function<void()> _onTap;
};

// A one-pixel line in the outline colour that closes the scene section.
QWidget* divider() {
    auto* line = new QFrame;
    line->setFixedHeight(1);
    Look::setFill(line, module_kit::outlineVariant());
    line->setObjectName(QStringLiteral("module-detail-scene-divider"));
    return line;
}

// Every screen opened from the page gets its title and the module's mid under the key "mid".
ScreenArgs argsFor(const QString& title, const QString& mid) {
    return ScreenArgs{title, {{QStringLiteral("mid"), mid}}};
}

// Whether a group member has a card: a blank slot stands for a missing or hidden member.
bool memberShown(const GroupItemM& item, const ModuleVM& module) {
    if (!item.i) return false;
    // Type 1 is an output, blank when hd is 1; type 2 an input; types 3 and 4 a sensor found by i
    // and i2 (i2 defaulting to 0); any other type is blank.
    switch (item.t) {
        case 1: {
            const ModuleDOut* out = module.getSwichById(*item.i);
            return out && out->hd != 1;
        }
        case 2:
            return module.getDinById(*item.i) != nullptr;
        case 3:
        case 4:
            return module.getSensorById(*item.i, static_cast<int>(item.i2.value_or(0))).has_value();
        default:
            return false;
    }
}

// What one group member's card shows, or none for a blank slot.
std::optional<DeviceCardSpec> memberSpec(const GroupItemM& item, const ModuleVmPtr& module) {
    // memberShown has already checked the lookups below, so dereferencing their results is valid.
    if (!memberShown(item, *module)) return std::nullopt;
    switch (item.t) {
        case 1: {
            const ModuleDOut* out = module->getSwichById(*item.i);
            return DeviceCard::outputSpec(module, *out, out->id, true);
        }
        case 2:
            return DeviceCard::inputSpec(module, *module->getDinById(*item.i), true);
        default:
            // Only types 3 and 4 reach this branch, because memberShown rejects every other type.
            return DeviceCard::sensorSpec(
                *module->getSensorById(*item.i, static_cast<int>(item.i2.value_or(0))));
    }
}

// One group member's slot content, or nullptr for a blank slot.
QWidget* memberCard(const GroupItemM& item, const ModuleVmPtr& module) {
    std::optional<DeviceCardSpec> spec = memberSpec(item, module);
    // A null widget becomes a blank slot in the SlotWrap.
    return spec ? new DeviceCard(std::move(*spec)) : nullptr;
}

// What the page's widgets are made of: two models of a module with the same shape differ only in
// what those widgets show (texts, states, icons, readings), which the page sets in place.
QString shapeOf(const ModuleVM& m) {
    // Example: no capabilities, scenes 5 and 7, no groups, ungrouped outputs 1 and 2, no ungrouped
    // sensors and no protocol-1 sensors give "0|0|5,7|1,2|1|". An output becoming hidden changes
    // its group item's shown flag and so forces a rebuild.
    QStringList parts;
    parts << QString::number(m.hasSchedCapability()) << QString::number(m.hasSecuritySystemCapability());
    QStringList ids;
    if (m.scenes)
        for (const SceneM& scene : *m.scenes) ids << QString::number(scene.id.value_or(0));
    parts << ids.join(QLatin1Char(','));
    if (m.groups)
        for (const GroupM& group : *m.groups) {
            QStringList items;
            for (const GroupItemM& item : group.items)
                items << QStringLiteral("%1:%2:%3:%4")
                             .arg(item.t)
                             .arg(item.i.value_or(-1))
                             .arg(item.i2.value_or(-1))
                             .arg(memberShown(item, m));
            parts << QString::number(group.id.value_or(0)) + QLatin1Char('=') + group.name
                  << items.join(QLatin1Char(','));
        }
    ids.clear();
    for (const ModuleDOut& out : m.douts_ungrouped()) ids << QString::number(out.id);
    // Only whether ungrouped sensors exist is recorded, since that alone helps decide whether the
    // ungrouped block is built.
    parts << ids.join(QLatin1Char(',')) << QString::number(m.sensors_ungrouped().empty());
    ids.clear();
    if (m.sensors_v1)
        for (const SensorVM1& sensor : *m.sensors_v1) ids << QString::number(sensor.id);
    parts << ids.join(QLatin1Char(','));
    return parts.join(QLatin1Char('|'));
}

}  // namespace

ModuleDetailsV2::ModuleDetailsV2(ModuleVmPtr module, QWidget* parent)
    : QWidget(parent), _module(std::move(module)) {
    setObjectName(QStringLiteral("ModuleDetailsV2"));
    // The page shows the list's current model of the module.
    if (auto* list = Registry::I().tryGet<ModuleListModel>())
        if (ModuleVmPtr found = list->findByMid(_module->mid)) _module = std::move(found);

    _title = new OneLineLabel(_module->name.value_or(QString()));
    _link = new DeviceLinkStatus(_module);
    auto* gap = new QWidget;
    gap->setFixedWidth(8);
    auto* appBar = new CAppBar2(_title, {_link, gap});

    _scroll = new QScrollArea;
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport is not filled, so the scaffold's gradient shows through behind the page.
    _scroll->viewport()->setAutoFillBackground(false);
    _scaffold = new CScaffold(appBar, _scroll);
    _scaffold->setGradientBackground(true);

    _bottomBar = new QFrame;
    // Drawn by the application style sheet.
    _bottomBar->setObjectName(QStringLiteral("module-detail-bottom-actions"));
    _scaffold->setBottomBar(_bottomBar);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(_scaffold);

    if (auto* list = Registry::I().tryGet<ModuleListModel>())
        list->followModule(this, _module->mid, [this](const ModuleVmPtr& found) { follow(found); });
    // The cards' texts are made from the module: a new language makes them again.
    onLanguageChange(this, [this] { updateInPlace(); });
    // The bottom bar is built before the page; rebuild then decides whether it is visible.
    rebuildActions();
    rebuild();
}

ModuleDetailsV2::~ModuleDetailsV2() = default;

void ModuleDetailsV2::returnToFirstRoute(QWidget* from) {
    // The widget's own navigator is tried first, then the current screen's; with neither, nothing
    // is popped.
    AppNavigator* nav = from ? AppNavigator::of(from) : nullptr;
    if (!nav)
        if (auto* screens = dynamic_cast<AppScreens*>(ScreenRegistry::current())) nav = screens->navigator();
    if (!nav) return;
    while (nav->canPop()) nav->pop();
}

void ModuleDetailsV2::follow(const ModuleVmPtr& found) {
    if (!found) {
        // A null model means the list no longer has the module, so the page unwinds to the first
        // route.
        returnToFirstRoute(this);
        return;
    }
    // The same model object: nothing has changed.
    if (found == _module) return;
    // Compared before _module is replaced; only the scheduling capability changes the list of
    // actions.
    const bool actionsChanged = found->hasSchedCapability() != _module->hasSchedCapability();
    _module = std::move(found);
    _title->setFullText(_module->name.value_or(QString()));
    _link->setModule(_module);
    if (actionsChanged) rebuildActions();
    // The same shape: the widgets the page has show the new values; another shape is built afresh.
    if (shapeOf(*_module) == _shape)
        updateInPlace();
    else
        rebuild();
}

void ModuleDetailsV2::updateInPlace() {
    const SharedList<SceneM>& scenes = _module->scenes;
    // Scene cards are paired with scenes by position, up to the smaller count; cards already
    // deleted are skipped.
    for (size_t i = 0; i < _sceneCards.size() && scenes && i < scenes->size(); ++i)
        if (_sceneCards[i]) _sceneCards[i]->setScene((*scenes)[i], _module);

    // The group wraps stand in the order of the groups the filter shows, one slot per member.
    size_t wrapIndex = 0;
    // The wraps were built in the same order and under the same filter by rebuild, so the nth
    // shown group maps to the nth wrap.
    if (_module->groups && _filter != kNoGroup)
        for (const GroupM& group : *_module->groups) {
            if (_filter && group.id != _filter) continue;
            if (wrapIndex >= _groupWraps.size()) break;
            SlotWrap* wrap = _groupWraps[wrapIndex++];
            // Blank slots hold no DeviceCard and are skipped; a card whose member no longer yields
            // a spec keeps its old content.
            for (int j = 0; j < wrap->slotCount() && j < static_cast<int>(group.items.size()); ++j)
                if (auto* card = qobject_cast<DeviceCard*>(wrap->slotAt(j)))
                    if (std::optional<DeviceCardSpec> spec =
                            memberSpec(group.items[static_cast<size_t>(j)], _module))
                        card->setSpec(std::move(*spec));
        }

    if (_security) _security->setModule(_module);
    // Each sensor card compares the reading itself and redraws only when it differs.
    if (_sensorWrap && _module->sensors_v1)
        for (int i = 0; i < _sensorWrap->slotCount() && i < static_cast<int>(_module->sensors_v1->size());
             ++i)
            if (auto* card = qobject_cast<DeviceCard3*>(_sensorWrap->slotAt(i)))
                card->setSensor(_module, (*_module->sensors_v1)[static_cast<size_t>(i)]);
    if (_outputGrid) {
        // Outputs are paired with grid slots by position, as rebuild added them.
        const std::vector<ModuleDOut> outputs = _module->douts_ungrouped();
        for (int i = 0; i < _outputGrid->slotCount() && i < static_cast<int>(outputs.size()); ++i)
            if (auto* card = qobject_cast<DeviceCard*>(_outputGrid->slotAt(i))) {
                const ModuleDOut& out = outputs[static_cast<size_t>(i)];
                card->setSpec(DeviceCard::outputSpec(_module, out, out.id, true));
            }
    }
}

int ModuleDetailsV2::windowWidth() const { return width(); }

// Three fixed actions, plus Schedules when the module can schedule; labels are translated on every
// call.
std::vector<ModuleDetailsV2::Action> ModuleDetailsV2::_actions() const {
    std::vector<Action> out{
        {tr("Settings"), QStringLiteral("settings"), QStringLiteral("ModuleSettingsV")},
        {tr("History"), QStringLiteral("history"), QStringLiteral("EventsV")},
        {tr("If-Then"), QStringLiteral("play_circle_outline"), QStringLiteral("IFTTHomeV")}};
    if (_module->hasSchedCapability())
        out.push_back({tr("Schedules"), QStringLiteral("calendar_month"), QStringLiteral("SchedHomeV")});
    return out;
}

std::vector<QString> ModuleDetailsV2::actionLabels() const {
    std::vector<QString> out;
    for (const Action& a : _actions()) out.push_back(a.label);
    return out;
}

void ModuleDetailsV2::openByName(const QString& screen, const QString& title) {
    openScreen(screen, argsFor(title, _module->mid));
}

// Matches on the label in the current language; every action with that label is opened.
void ModuleDetailsV2::runAction(const QString& label) {
    for (const Action& a : _actions())
        if (a.label == label) openByName(a.screen, a.label);
}

void ModuleDetailsV2::rebuildActions() {
    // The bottom bar: one item per action, evenly spaced, at most 700 px wide and centred.
    if (QLayout* old = _bottomBar->layout()) {
        while (QLayoutItem* item = old->takeAt(0)) {
            if (QWidget* w = item->widget()) w->deleteLater();
            delete item;
        }
        delete old;
    }
    auto* outer = new QHBoxLayout(_bottomBar);
    outer->setContentsMargins(8, 6, 8, 6);
    auto* inner = new QWidget;
    inner->setMaximumWidth(700);
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const Action& a : _actions()) {
        auto* label = new OneLineLabel(a.label);
        // The page opens under the label as it reads now, after a change of language too.
        auto* item = new TapArea([this, a, label] { openByName(a.screen, label->fullText()); });
        item->setObjectName(QStringLiteral("module-detail-action"));
        item->setCursor(Qt::PointingHandCursor);
        item->setFocusPolicy(Qt::StrongFocus);
        item->setAccessibleName(a.label);
        auto* col = new QVBoxLayout(item);
        col->setContentsMargins(4, 4, 4, 4);
        col->setSpacing(2);
        col->addWidget(new Glyph(a.glyph, 26, module_kit::onSurfaceVariant()), 0, Qt::AlignHCenter);
        label->setAlignment(Qt::AlignHCenter);
        label->setFont(module_kit::font(12, QFont::Medium));
        col->addWidget(label, 0, Qt::AlignHCenter);
        row->addWidget(item, 1);
    }
    outer->addStretch(1);
    // Stretch factors 1, 1000 and 1 let the inner row take nearly all free room up to its 700 px
    // cap; beyond that the two side stretches share the rest and centre it.
    outer->addWidget(inner, 1000);
    outer->addStretch(1);
}

QWidget* ModuleDetailsV2::_sectionTitle(const QString& text, std::function<void()> onTap) {
    // The section title is a GroupTitle too, so a tap on it also records _tapPos, but it carries
    // its own object name.
    auto* title = new GroupTitle(text, std::move(onTap));
    title->setObjectName(QStringLiteral("module-detail-section-title"));
    return title;
}

QWidget* ModuleDetailsV2::_groupTitle(const QString& text) {
    // The guard lets the tap do nothing if the page has been destroyed by then.
    QPointer<ModuleDetailsV2> self(this);
    return new GroupTitle(text, [self] {
        if (self) spawn(self->_onTapGroupsDropDown());
    });
}

QWidget* ModuleDetailsV2::_sceneSection(double x) {
    const SharedList<SceneM>& scenes = _module->scenes;
    // No scenes, or an empty list, gives no section at all.
    if (!scenes || scenes->empty()) return nullptr;
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    _scenesTitle =
        _sectionTitle(tr("Scenes"), [this] { openByName(QStringLiteral("ScenesV"), tr("Scenes")); });
    col->addWidget(_scenesTitle);
    // Narrow pages show the scenes in one sideways-scrolling row; wider ones stack them in the
    // column.
    _scenesInRow = x < kSceneWrapFrom;
    std::vector<WSceneCard*> cards;
    for (const SceneM& scene : *scenes) {
        const int64_t id = scene.id.value_or(0);
        // A tap runs the scene on the module as the page shows it then.
        auto* card = new WSceneCard(scene, _module, [this, id] { spawn(Handlers::scene_run(_module, id)); });
        cards.push_back(card);
        _sceneCards.emplace_back(card);
    }
    if (_scenesInRow) {
        auto* row = new SceneRow;
        auto* strip = new QWidget;
        auto* lay = new QHBoxLayout(strip);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(10);
        for (WSceneCard* c : cards) {
            c->sizeForRow(windowWidth());
            lay->addWidget(c);
        }
        lay->addStretch(1);
        strip->adjustSize();
        row->setWidget(strip);
        // The height adds the scrollbar's own height, so a visible scrollbar does not cover the
        // cards.
        row->setFixedHeight(strip->sizeHint().height() + row->horizontalScrollBar()->sizeHint().height());
        _sceneRow = row;
        col->addWidget(row);
    } else {
        for (WSceneCard* c : cards) col->addWidget(c);
    }
    col->addWidget(divider());
    return box;
}

void ModuleDetailsV2::rebuild() {
    _shape = shapeOf(*_module);
    // A width of at least 1 keeps the breakpoint maths defined before the page has been laid out.
    const double w = std::max(1, windowWidth());
    _phone = w < kPhoneBelow;
    _builtWidth = windowWidth();
    const double maxWidth = AdaptiveBreakpoints::pageMaxWidthForWidth(w, 1120, 1280, 960);
    // Without a finite maximum page width, the window width is used instead.
    const double x = std::isfinite(maxWidth) ? maxWidth : w;

    // The arm/disarm panel lives on across rebuilds: a request it has under way stays pending.
    QPointer<WSS_ON_OFF> panel = _security;
    // Detached from the old page, which is deleted below, so the panel survives it.
    if (panel) panel->setParent(nullptr);
    // Every pointer below points into the old page; they are cleared before it goes.
    _sceneCards.clear();
    _sceneRow = nullptr;
    _scenesTitle = nullptr;
    _security = nullptr;
    _ungrouped = nullptr;
    _outputGrid = nullptr;
    _sensorWrap = nullptr;
    _wideBar = nullptr;
    _groupTitles.clear();
    _groupWraps.clear();
    _unreadable = nullptr;

    // The scroll position is kept across the rebuild and restored once the new page is set.
    const int scroll = _scroll->verticalScrollBar()->value();
    if (QWidget* old = _scroll->takeWidget()) old->deleteLater();
    _page = new QWidget;
    _page->setAutoFillBackground(false);
    auto* col = new QVBoxLayout(_page);
    col->setSpacing(12);
    col->setAlignment(Qt::AlignTop);

    // Wide layouts carry the actions as buttons at the top of the page; phones use the bottom bar
    // instead.
    if (!_phone) {
        auto* bar = new QFrame;
        bar->setObjectName(QStringLiteral("module-detail-wide-actions"));
        auto* wrap = new QHBoxLayout(bar);
        wrap->setContentsMargins(10, 10, 10, 10);
        wrap->setSpacing(8);
        for (const Action& a : _actions()) {
            auto* b = new QPushButton(MaterialIcons::icon(a.glyph, module_kit::primary(), 18), a.label);
            b->setObjectName(QStringLiteral("module-detail-action"));
            b->setCursor(Qt::PointingHandCursor);
            // The button's text is read at click time, so the opened screen gets the current
            // language's title.
            connect(b, &QPushButton::clicked, this, [this, a, b] { openByName(a.screen, b->text()); });
            wrap->addWidget(b);
        }
        wrap->addStretch(1);
        _wideBar = bar;
        col->addWidget(bar);
    }

    if (QWidget* scenes = _sceneSection(x)) col->addWidget(scenes);

    const bool hasGroups = _module->groups && !_module->groups->empty();
    // No filter shows every group; a group id shows only that group; kNoGroup shows no group, only
    // the ungrouped block.
    if (hasGroups && _filter != kNoGroup) {
        for (const GroupM& group : *_module->groups) {
            if (_filter && group.id != _filter) continue;
            QWidget* title = _groupTitle(group.name);
            _groupTitles.push_back(title);
            col->addWidget(title);
            auto* wrap = new SlotWrap([](int gw) { return module_page::gridColumns(gw, 210); },
                                      [](int) { return kSlotHeight; }, 8, 8);
            wrap->setObjectName(QStringLiteral("module-detail-group-items"));
            for (const GroupItemM& item : group.items) wrap->addSlot(memberCard(item, _module));
            _groupWraps.push_back(wrap);
            col->addWidget(wrap);
        }
    }

    // With groups present, the ungrouped block appears only under the "No group" filter; with no
    // groups, it appears under no filter, titled "All".
    const bool filterShowsUngrouped = _filter == kNoGroup || (!_filter && !hasGroups);
    const std::vector<ModuleDOut> outputs = _module->douts_ungrouped();
    if (filterShowsUngrouped && (!_module->sensors_ungrouped().empty() || !outputs.empty())) {
        _ungrouped = new QWidget;
        _ungrouped->setObjectName(QStringLiteral("module-detail-ungrouped"));
        auto* block = new QVBoxLayout(_ungrouped);
        block->setContentsMargins(0, 0, 0, 0);
        block->setSpacing(12);
        QWidget* title = _groupTitle(hasGroups ? tr("No group") : tr("All"));
        _groupTitles.push_back(title);
        block->addWidget(title);
        if (_module->hasSecuritySystemCapability()) {
            // The kept panel is reused and the local pointer cleared so the deleteLater below
            // spares it.
            if (panel) {
                panel->setModule(_module);
                _security = panel;
                panel = nullptr;
            } else {
                _security = new WSS_ON_OFF(_module);
            }
            block->addWidget(_security);
            _security->show();
        }
        if (_module->sensors_v1 && !_module->sensors_v1->empty()) {
            // Sensor cards go in two columns when the block is at least kSceneWrapFrom wide,
            // otherwise one.
            _sensorWrap = new SlotWrap([](int bw) { return bw >= kSceneWrapFrom ? 2 : 1; },
                                       [](int) { return -1; }, 12, 12);
            _sensorWrap->setObjectName(QStringLiteral("module-detail-sensors"));
            for (const SensorVM1& sensor : *_module->sensors_v1)
                _sensorWrap->addSlot(new DeviceCard3(_module, sensor));
            block->addWidget(_sensorWrap);
        }
        if (!outputs.empty()) {
            _outputGrid =
                new SlotWrap([](int gw) { return module_page::gridColumns(gw, gw >= 1200 ? 220 : 210); },
                             [](int) { return kSlotHeight; }, 8, 8);
            _outputGrid->setObjectName(QStringLiteral("module-detail-outputs"));
            for (const ModuleDOut& out : outputs)
                _outputGrid->addSlot(DeviceCard::output(_module, out, out.id, true));
            block->addWidget(_outputGrid);
            // Extra space below the outputs at the end of the block.
            block->addSpacing(64);
        }
        col->addWidget(_ungrouped);
    }
    // Follows the module by itself: hidden while nothing is unreadable.
    _unreadable = new UnreadableItemsRow(
        _module, {&ModuleVM::douts_unreadable, &ModuleVM::dins_unreadable, &ModuleVM::sensors_unreadable},
        _page);
    col->addWidget(_unreadable);
    col->addStretch(1);
    // A kept panel that was not reused, because the module lost the capability or the ungrouped
    // block was not built, is deleted now.
    if (panel) panel->deleteLater();

    _scroll->setWidget(_page);
    applyWidth();
    _scroll->verticalScrollBar()->setValue(scroll);
    // Only phone layouts show the bottom action bar.
    _bottomBar->setVisible(_phone);
}

void ModuleDetailsV2::applyWidth() {
    if (!_page) return;
    const double w = std::max(1, windowWidth());
    const double gutter = AdaptiveBreakpoints::gutterForWidth(w);
    const double maxWidth = AdaptiveBreakpoints::pageMaxWidthForWidth(w, 1120, 1280, 960);
    // Example: width 1600, gutter 24 and maximum width 1120 give room 432 and a side margin of 24
    // + 216 = 240; an unbounded maximum gives room 0, so the margin is the gutter alone.
    const double room = std::max(0.0, w - 2 * gutter - (std::isfinite(maxWidth) ? maxWidth : w));
    const int side = static_cast<int>(gutter + room / 2);
    _page->layout()->setContentsMargins(side, 12, side, 16);
    // Scene cards are sized to the window only while they sit in the sideways row.
    for (const auto& card : _sceneCards)
        if (card && _scenesInRow) card->sizeForRow(windowWidth());
}

void ModuleDetailsV2::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const double w = std::max(1, windowWidth());
    const double maxWidth = AdaptiveBreakpoints::pageMaxWidthForWidth(w, 1120, 1280, 960);
    const double x = std::isfinite(maxWidth) ? maxWidth : w;
    const bool phone = w < kPhoneBelow;
    const bool inRow = x < kSceneWrapFrom;
    // Rebuild when the phone layout flips, when the scene row choice flips and scenes exist, or
    // when _builtWidth is negative; otherwise only the margins change.
    if (phone != _phone || (_module->scenes && !_module->scenes->empty() && inRow != _scenesInRow) ||
        _builtWidth < 0)
        rebuild();
    else
        applyWidth();
}

QCoro::Task<void> ModuleDetailsV2::_onTapGroupsDropDown() {
    std::vector<Utils::MenuItem> items;
    items.push_back({tr("All groups"), kChooseAll, std::nullopt});
    bool first = true;
    const bool hasGroups = _module->groups && !_module->groups->empty();
    if (hasGroups) {
        for (const GroupM& g : *_module->groups) {
            // A module's group name is plain text: "&" is no shortcut mark.
            QString label = g.name;
            // Example: the group name "R&D" becomes "R&&D", so the menu shows it as written.
            label.replace(QLatin1Char('&'), QStringLiteral("&&"));
            // Each group entry carries its id as an int; a group without an id carries 0.
            items.push_back({label, static_cast<int>(g.id.value_or(0)), std::nullopt, first});
            first = false;
        }
    }
    items.push_back({tr("No group"), static_cast<int>(kNoGroup), std::nullopt, true});
    items.push_back({tr("Manage groups"), kChooseEdit, QStringLiteral("settings"), true});

    QPoint at = _tapPos;
    // With a navigation host, the point is turned into the host's coordinates; otherwise the
    // global point is used.
    if (QWidget* host = NavContext::host()) at = host->mapFromGlobal(_tapPos);
    // The menu waits for the user, and the page may be destroyed meanwhile; after the wait only
    // self is used.
    QPointer<ModuleDetailsV2> self(this);
    QCoro::Task<std::optional<int>> asking = Utils::show_menu(at, std::move(items));
    const std::optional<int> choice = co_await std::move(asking);
    // A dismissed menu gives no choice and changes nothing.
    if (!self || !choice) co_return;
    if (*choice == kChooseEdit) {
        self->openByName(QStringLiteral("GroupsV"), tr("Manage groups"));
        self->rebuild();
    } else {
        // "All groups" clears the filter; any other value, a group id or kNoGroup, becomes the
        // filter, and the page is rebuilt.
        self->_setGroupFilter(*choice == kChooseAll ? std::nullopt : std::optional<int64_t>(*choice));
    }
}

void ModuleDetailsV2::_setGroupFilter(std::optional<int64_t> filter) {
    _filter = filter;
    rebuild();
}

std::vector<WSceneCard*> ModuleDetailsV2::sceneCards() const {
    // Cards already deleted are left out.
    std::vector<WSceneCard*> out;
    for (const auto& card : _sceneCards)
        if (card) out.push_back(card.data());
    return out;
}
