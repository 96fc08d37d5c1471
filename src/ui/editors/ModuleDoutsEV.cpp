/*
 * Builds and runs the output editor page: name, startup state, inverted flag and icon, where the
 * choice, the toggle and the icon write into the _output draft and the name is read from its field
 * at submit. _onSubmit copies the draft, adds the typed name and the current controls, and passes
 * it through module_watch::saveWatched with the save action; the shared _alive flag tells the
 * coroutine whether the page outlived the save. With a module, a DraftWatch built on
 * module_watch::output follows the stored output, and reload replaces the draft and, through
 * showOutput, every field.
 */
#include "editors/ModuleDoutsEV.h"

#include <QComboBox>
#include <QLineEdit>

#include "editors/EditorKit.h"
#include "editors/EditorPages.h"
#include "editors/ModuleItemWatch.h"
#include "utils/Async.h"
#include "utils/CIcon.h"
#include "utils/Json.h"
#include "wids/AppCard.h"
#include "wids/CScaffold.h"
#include "wids/FormFields.h"
#include "wids/WSection.h"

ModuleDoutsEV::ModuleDoutsEV(DoutM1 output, SaveAction onSave, ModuleVmPtr module, QWidget* parent)
    : QWidget(parent), _output(std::move(output)), _onSave(std::move(onSave)) {
    setObjectName(QStringLiteral("ModuleDoutsEV"));
    WCustomTextFormField::Args nameArgs;
    nameArgs.initialValue = _output.name.value_or(QString());
    nameArgs.decoration = InputDecoration{tr("Output name"), tr("Optional")};
    nameArgs.onChanged = [this](const QString&) { _nameEdited = true; };
    _name = new WCustomTextFormField(QStringLiteral("nodeName"), std::move(nameArgs));

    _startup = new ChoiceField(QStringLiteral("startupState"), tr("Startup state"));
    _startup->add(tr("No action"), 0);
    _startup->add(tr("Turn Off"), 1);
    _startup->add(tr("Turn On"), 2);
    _startup->add(tr("Keep last state"), 3);
    // The normalized value is written into the draft as well, so a stored 7 is both shown and
    // saved as 1 ("Turn Off").
    _startup->select(_normalizedStartupState(_output.ss));
    _output.ss = _normalizedStartupState(_output.ss);
    connect(_startup->box(), &QComboBox::currentIndexChanged, this, [this] {
        if (const auto v = _startup->value()) _output.ss = *v;
    });

    WToggle::Args invArgs;
    invArgs.initialValue = _output.inverted == 1;
    invArgs.title = tr("Inverted");
    invArgs.onChanged = [this](bool on) { _output.inverted = on ? 1 : 0; };
    _inverted = new WToggle(QStringLiteral("inverted"), std::move(invArgs));

    // CIcon::douts() are the choices offered; the icon from CIcon::byCode is shown while no icon
    // is set.
    _icon = new IconPickRow(tr("Icon"), _output.icon, *CIcon::byCode(30), CIcon::douts());
    connect(_icon, &IconPickRow::iconChanged, this,
            [this](std::optional<int64_t> icon) { _output.icon = icon; });

    _save = new CEButton(tr("Save"), [this] { spawn(_onSubmit()); });
    _save->setObjectName(QStringLiteral("editor-save"));
    auto* section = new WSection(QString(), {_name, _startup, _inverted, _icon});
    if (module) {
        // The output is watched by the draft's id, 0 when it has none.
        _watch = new DraftWatch(*module, module_watch::output(_output.id.value_or(0)));
        connect(_watch, &DraftWatch::reloadRequested, this, &ModuleDoutsEV::reload);
    }
    _scaffold = buildEditorFrame(this, tr("Output Settings"), {section}, _save, _watch);
    // What the user changed: the output's settings and its name as typed.
    _scaffold->followDraft(
        [this] { return json::dumpText(_output.toMap()) + QLatin1Char('\n') + _name->lineEdit()->text(); });
}

void ModuleDoutsEV::reload(const ModuleVmPtr& module) {
    // An output gone from the module leaves the draft and the form as they were.
    const ModuleDOut* stored = module ? module->getSwichById(_output.id.value_or(0)) : nullptr;
    if (!stored) return;
    _output = EditorPages::doutRecord(*stored);
    showOutput();
    if (_watch) _watch->rebase();
    _scaffold->restartDraft();
}

void ModuleDoutsEV::showOutput() {
    _name->lineEdit()->setText(_output.name.value_or(QString()));
    // Cleared after setText, because setting the text can run the field's change handler, which
    // marks the name as edited.
    _nameEdited = false;
    _output.ss = _normalizedStartupState(_output.ss);
    // ss always has a value here, since the line above stores 0 to 3.
    _startup->select(static_cast<int>(*_output.ss));
    const std::optional<int64_t> inverted = _output.inverted;
    _inverted->switchButton()->setChecked(inverted == 1);
    _output.inverted = inverted;  // the switch shows it; an absent one stays absent until toggled
    _icon->setIcon(_output.icon);
}

ModuleDoutsEV::~ModuleDoutsEV() { *_alive = false; }

// A missing or out-of-range state maps to 1: -1 or 4 become 1, while 3 stays 3.
int ModuleDoutsEV::_normalizedStartupState(std::optional<int64_t> ss) {
    if (ss && *ss >= 0 && *ss <= 3) return static_cast<int>(*ss);
    return 1;
}

void ModuleDoutsEV::setBusy(bool busy) {
    _busy = busy;
    _scaffold->setLoading(busy);
    _save->setEnabled(!busy);
}

QCoro::Task<void> ModuleDoutsEV::_onSubmit() {
    if (_busy) co_return;
    // There is nothing to validate, so the page goes busy straight away.
    setBusy(true);
    DoutM1 edited = _output;
    // An output without a name keeps none unless its field was edited; a cleared field names it "".
    const QString typed = _name->lineEdit()->text();
    if (_output.name || _nameEdited) edited.name = typed;
    // The drop-down holds a selection after normalization; without one, the draft's ss is kept.
    if (const auto ss = _startup->value()) edited.ss = *ss;
    // The toggle's state is saved as 0 or 1, so an absent stored value becomes one of them here.
    edited.inverted = _inverted->checked() ? 1 : 0;
    edited.icon = _icon->icon();
    // Kept on the coroutine frame because a good save destroys the page and its members.
    const std::shared_ptr<bool> alive = _alive;
    SaveAction save = _onSave;
    QCoro::Task<void> saving = module_watch::saveWatched(_watch, save, std::move(edited));
    co_await std::move(saving);
    // A good save closes the page; then nothing of it is left to touch.
    if (!*alive) co_return;
    setBusy(false);
}
