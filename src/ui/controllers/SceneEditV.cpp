/*
 * Edits a draft of one scene; each change alters `_scene` and calls rebuild, which clears the page
 * column and builds it again from the draft. A DraftWatch is given the module, a lookup of the
 * scene by its id, and the draft's JSON text at open. Its reloadRequested signal leads to reload,
 * which swaps in the stored scene and rebases the watch. Save hands a copy of the draft to
 * `onDone` through `DraftWatch::saveItem`; while it runs, `_saving` hides the Save action and
 * shows a progress circle. The name and new outputs come from awaited dialogs, each followed by a
 * QPointer check.
 */
#include "controllers/SceneEditV.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "controllers/CtlParts.h"
#include "dialogs/PickerDialog.h"
#include "rules/ControllerRules.h"
#include "rules/SceneRules.h"
#include "schedules/DraftLookup.h"
#include "shell/AppNotice.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"
#include "wids/UtilsUi.h"
#include "wids/WSection.h"

namespace {

// Each call reads the colour from the current theme scheme, so a rebuild uses the scheme in force
// at that moment.
QColor primaryColor() { return AppTheme::color(AppTheme::scheme().primary); }
QColor errorColor() { return AppTheme::color(AppTheme::scheme().error); }

}  // namespace

SceneEditV::SceneEditV(SceneM scene, ModuleVmPtr module, OnDone onDone, QWidget* parent)
    : QWidget(parent),
      _scene(scene.copyWith()),
      _module(module ? std::move(module) : std::make_shared<const ModuleVM>()),
      _onDone(std::move(onDone)) {
    setObjectName(QStringLiteral("SceneEditV"));
    _title = ctl_ui::plain(QString(), 18, 600);
    _title->setObjectName(QStringLiteral("title"));
    auto* actions = new QWidget;
    auto* al = new QHBoxLayout(actions);
    al->setContentsMargins(0, 0, 0, 0);
    _save = ctl_ui::saveAction([this] { spawn(_onSave()); });
    _progress = new CircularProgress(20);
    _progress->setObjectName(QStringLiteral("savingProgress"));
    al->addWidget(_save);
    al->addWidget(_progress);

    // The watch gets the draft's JSON text as it is when the editor opens, next to a lookup that
    // finds this scene by id among the module's scenes.
    _watch = new DraftWatch(*_module, draft_lookup::by(&ModuleVM::scenes, &SceneM::id, _scene.id),
                            json::dumpText(_scene.toMap()));
    connect(_watch, &DraftWatch::reloadRequested, this, &SceneEditV::reload);
    _column = ctl_ui::pageColumn(this, new CAppBar2(_title, {actions}), QMargins(12, 12, 12, 12), _watch);
    // `_body` is the widget that holds the column rebuilt on each change.
    _body = _column->parentWidget();
    rebuild();
    // The scaffold gets a function that serializes the current draft each time it is called, so it
    // always sees the latest edits.
    findChild<CScaffold*>()->followDraft([this] { return json::dumpText(_scene.toMap()); });
}

void SceneEditV::reload(const ModuleVmPtr& module) {
    const SceneM* stored =
        draft_lookup::reloadItem(this, module, &ModuleVM::scenes, &SceneM::id, _scene.id, *_watch);
    // When `reloadItem` gives no stored scene, the draft and the watch stay as they are.
    if (!stored) return;
    _scene = stored->copyWith();
    _module = module;
    // The watch is rebased only after `_scene` and `_module` are replaced; then the page is
    // rebuilt and the scaffold's draft tracking restarts from the new draft.
    _watch->rebase();
    rebuild();
    findChild<CScaffold*>()->restartDraft();
}

void SceneEditV::rebuild() {
    _title->setText(scene_rules::editorTitle(_scene));
    // Exactly one of Save and the progress circle is visible, following `_saving`.
    _save->setVisible(!_saving);
    _progress->setVisible(_saving);

    // Everything in the column goes; the name section, the outputs card and the trailing stretch
    // are added again below.
    Utils::clearLayout(_column);
    // A scene without a name shows "Unnamed"; the draft's name stays empty.
    const QString name = _scene.name ? *_scene.name : tr("Unnamed");
    auto* nameRow =
        new CtlRow({.title = tr("Scene Name"), .value = name, .trailingGlyph = QStringLiteral("edit")},
                   [this] { spawn(_onSceneNameChange()); });
    nameRow->setObjectName(QStringLiteral("nameRow"));
    _column->addWidget(new WSection(QString(), {nameRow}));

    std::vector<QWidget*> rows;
    auto* heading = ctl_ui::plain(tr("Scene Outputs"), 16, 700);
    heading->setContentsMargins(16, 12, 16, 4);
    rows.push_back(heading);
    if (_scene.outputs.empty()) {
        auto* none = ctl_ui::plain(tr("No outputs added yet"), 14);
        none->setObjectName(QStringLiteral("noOutputs"));
        none->setProperty("role", QStringLiteral("muted"));
        none->setContentsMargins(16, 8, 16, 8);
        rows.push_back(none);
    }
    for (const SceneOutputM& o : _scene.outputs)
        if (QWidget* tile = _buildOutputTile(o)) rows.push_back(tile);
    auto* add = new CtlRow({.title = tr("Add Output"), .leadingGlyph = QStringLiteral("add_circle")},
                           [this] { spawn(_onAddOutput()); });
    add->setObjectName(QStringLiteral("addOutputRow"));
    rows.push_back(add);
    auto* outputs = new WSection(QString(), rows);
    outputs->setObjectName(QStringLiteral("outputsCard"));
    _column->addWidget(outputs);
    _column->addStretch(1);
}

QWidget* SceneEditV::_buildOutputTile(const SceneOutputM& output) {
    // A scene output whose output is gone is kept in the scene but not listed.
    const ModuleDOut* found = output.i ? _module->getSwichById(*output.i) : nullptr;
    if (!found) return nullptr;
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("sceneOutput-%1").arg(found->id));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(16, 6, 8, 6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = ctl_ui::plain(ctl_rules::outputName(*found), 15, 500);
    title->setObjectName(QStringLiteral("outputName"));
    texts->addWidget(title);
    // Only a value of 0 reads as Off; any other value, such as 1, shows On in the primary colour.
    const bool off = output.v == 0;
    auto* state = ctl_ui::plain(off ? tr("Off") : tr("On"), 13, 600);
    state->setObjectName(QStringLiteral("outputState"));
    Look::setTextColor(state, (off ? errorColor() : primaryColor()));
    texts->addWidget(state);
    h->addLayout(texts, 1);
    auto* remove = new GlyphButton(QStringLiteral("delete"), tr("Delete"), 40, 22);
    remove->setObjectName(QStringLiteral("removeOutput"));
    remove->setColor(errorColor());
    // The output is captured by value, so removal uses the entry this tile was built from; the
    // rebuild then redraws the list.
    connect(remove, &GlyphButton::clicked, this, [this, output] {
        scene_rules::removeOutput(_scene, output);
        rebuild();
    });
    h->addWidget(remove);
    return row;
}

QCoro::Task<void> SceneEditV::_onSave() {
    if (_saving) co_return;  // one save at a time
    QPointer<SceneEditV> self(this);
    // Setting `_saving` before the rebuild swaps Save for the progress circle before the await
    // starts.
    _saving = true;
    rebuild();
    // Without `onDone` nothing is handed on, and the code goes straight to resetting `_saving`.
    if (_onDone) {
        QCoro::Task<bool> handing = _watch->saveItem(
            [onDone = _onDone, scene = _scene](DraftWatch::Target opened) -> QCoro::Task<bool> {
                QCoro::Task<void> saving = onDone(scene, std::move(opened));
                co_await std::move(saving);
                co_return true;
            });
        co_await std::move(handing);
    }
    // When the editor has been destroyed during the save, nothing else is touched; otherwise Save
    // comes back.
    if (!self) co_return;
    _saving = false;
    rebuild();
}

QCoro::Task<void> SceneEditV::_onSceneNameChange() {
    QPointer<SceneEditV> self(this);
    QCoro::Task<std::optional<QString>> asking =
        CtlNameDialog::ask(tr("Scene Name"), _scene.name.value_or(QString()), tr("Enter scene name"));
    const std::optional<QString> name = co_await std::move(asking);
    // The editor never clears a name.
    if (!self || !name || name->isEmpty()) co_return;
    _scene.name = *name;
    rebuild();
}

QCoro::Task<void> SceneEditV::_onAddOutput() {
    QPointer<SceneEditV> self(this);
    // When every output is already in the scene or none exists, a notice appears and no picker
    // opens.
    const std::vector<ModuleDOut> candidates = scene_rules::addableOutputs(_scene, *_module);
    if (candidates.empty()) {
        AppNotice::info(tr("No more outputs available"));
        co_return;
    }
    std::vector<PickerOption<int64_t>> outputs;
    for (const ModuleDOut& o : candidates)
        outputs.push_back({.value = o.id, .label = ctl_rules::outputName(o)});
    QCoro::Task<std::optional<int64_t>> picking = dPicker(std::move(outputs), tr("Select output"));
    // `index` holds the chosen output's id, because each option's value is `o.id`.
    const std::optional<int64_t> index = co_await std::move(picking);
    if (!self || !index) co_return;
    // On is 1 and Off is 0, which matches the `v == 0` test used to label the tiles.
    std::vector<PickerOption<int64_t>> states{
        {.value = 1,
         .label = tr("On"),
         .icon = QStringLiteral("power_settings_new"),
         .color = primaryColor()},
        {.value = 0, .label = tr("Off"), .icon = QStringLiteral("power_off"), .color = errorColor()}};
    QCoro::Task<std::optional<int64_t>> choosing = dPicker(std::move(states), tr("Select State"));
    const std::optional<int64_t> value = co_await std::move(choosing);
    // Cancelling either picker, or closing the editor while one is open, leaves the draft
    // unchanged.
    if (!self || !value) co_return;
    scene_rules::addOutput(_scene, *index, *value);
    rebuild();
}
