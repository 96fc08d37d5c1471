/*
 * Builds and runs the input editor page: name, switch type, bound output, inverted flag, inching
 * time and icon, where the choices, the toggle and the icon write straight into the _input draft.
 * The name and inching fields only mark that they were edited and are read at submit. _onSubmit
 * validates, assembles a copy of _input with the typed fields and hands it to
 * module_watch::saveWatched with the save action; the shared _alive flag tells the coroutine
 * whether the page still exists afterwards. With a module, a DraftWatch built on
 * module_watch::input follows the stored input, and reload replaces the draft and every field from
 * it. The scaffold's draft text, made from _input and the two text fields, is what marks user
 * changes.
 */
#include "editors/ModuleDinsEV.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "editors/EditorKit.h"
#include "editors/EditorPages.h"
#include "editors/ModuleItemWatch.h"
#include "utils/Async.h"
#include "utils/CIcon.h"
#include "utils/Json.h"
#include "wids/AppCard.h"
#include "wids/CScaffold.h"
#include "wids/FormFields.h"
#include "wids/LanguageFollower.h"
#include "wids/WSection.h"

namespace {

// The row that stands in for the output drop-down of a module without outputs.
QWidget* noOutputsRow(QWidget* parent) {
    // Built when the module has no outputs; the greyed sub label takes the place of any selection,
    // so nothing about an output is saved from it.
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("input-no-outputs"));
    auto* col = new QVBoxLayout(row);
    col->setContentsMargins(16, 8, 16, 8);
    col->setSpacing(2);
    col->addWidget(new QLabel(ModuleDinsEV::tr("Output"), row));
    auto* sub = new QLabel(ModuleDinsEV::tr("No outputs added yet"), row);
    sub->setEnabled(false);
    col->addWidget(sub);
    return row;
}

// An output as the drop-down shows it: its name, or the program's text for an unnamed one.
QString outputText(const ModuleDOut& out) {
    // The display is one-based: an unnamed output with id 0 shows as "Output 1". An empty name
    // counts as no name.
    return out.name && !out.name->isEmpty() ? *out.name : ModuleDinsEV::tr("Output %1").arg(out.id + 1);
}

}  // namespace

ModuleDinsEV::ModuleDinsEV(DinM1 input, bool typeKnown, std::vector<ModuleDOut> outputs, SaveAction onSave,
                           ModuleVmPtr module, QWidget* parent)
    : QWidget(parent), _input(std::move(input)), _outputs(std::move(outputs)), _onSave(std::move(onSave)) {
    setObjectName(QStringLiteral("ModuleDinsEV"));
    // A missing id falls back to 0; the index names the widgets, picks the watched input and, plus
    // one, numbers the type label.
    const int64_t index = _input.id.value_or(0);

    WCustomTextFormField::Args nameArgs;
    nameArgs.initialValue = _input.name.value_or(QString());
    nameArgs.decoration = InputDecoration{tr("Input name"), tr("Optional")};
    // Only notes that the user typed; the name itself is read from the field at submit, not kept
    // in _input.
    nameArgs.onChanged = [this](const QString&) { _nameEdited = true; };
    _name = new WCustomTextFormField(QStringLiteral("n"), std::move(nameArgs));

    _type = new ChoiceField(QStringLiteral("input:type%1").arg(index), QString());
    // The label is rebuilt on every language change so it keeps its number; index 2 shows "Input 3
    // type".
    followLanguage(_type->label(),
                   [label = _type->label(), index] { label->setText(tr("Input %1 type").arg(index + 1)); });
    _type->add(tr("Detached"), 0);
    _type->add(tr("Edge"), 1);
    _type->add(tr("Momentary"), 2);
    _type->add(tr("Toggle"), 3);
    // With an unknown type nothing is selected even though _input.type holds a value, so submit
    // fails validation until the user picks one.
    _type->select(typeKnown ? std::optional<int>(_input.type.code()) : std::nullopt);
    connect(_type->box(), &QComboBox::currentIndexChanged, this, [this] {
        // Only a chosen entry is written; the values 0 to 3 added above go through
        // ISwitchType::fromInt.
        if (const auto v = _type->value()) _input.type = ISwitchType::fromInt(*v);
    });

    std::vector<QWidget*> rows{_name, _type};
    if (_outputs.empty()) {
        rows.push_back(noOutputsRow(this));
    } else {
        _output = new ChoiceField(QStringLiteral("input:output%1").arg(index), tr("Output"));
        // Entries are keyed by output id narrowed to int, and boundOutputId is later set from
        // these same values.
        for (const ModuleDOut& out : _outputs) _output->add(outputText(out), static_cast<int>(out.id));
        // An unnamed output's text is the program's own: a new language makes it again.
        onLanguageChange(_output, [box = _output->box(), outputs = _outputs] {
            // Texts are reset by position, which matches because entries were added in _outputs
            // order from a copy of that same list; the loop stops at whichever is shorter.
            for (int i = 0; i < box->count() && i < static_cast<int>(outputs.size()); ++i)
                box->setItemText(i, outputText(outputs[static_cast<std::size_t>(i)]));
        });
        // An input bound to a missing output, or to none with no output of its own index, shows
        // the first output, so the drop-down always has a selection here.
        const auto shown = _normalizedOutputId(_input, _outputs);
        _output->select(shown ? std::optional<int>(static_cast<int>(*shown)) : std::nullopt);
        connect(_output->box(), &QComboBox::currentIndexChanged, this, [this] {
            if (const auto v = _output->value()) _input.boundOutputId = *v;
        });
        rows.push_back(_output);
    }

    WToggle::Args invArgs;
    // Only the value 1 shows as on; _input.inverted keeps any other stored value until the toggle
    // is changed.
    invArgs.initialValue = _input.inverted == 1;
    invArgs.title = tr("Inverted input logic");
    invArgs.onChanged = [this](bool on) { _input.inverted = on ? 1 : 0; };
    _inverted = new WToggle(QStringLiteral("input:inverted%1").arg(index), std::move(invArgs));
    rows.push_back(_inverted);

    WCustomTextFormField::Args itArgs;
    // An empty field stands for no inching time.
    itArgs.initialValue = _input.inching_time_s ? QString::number(*_input.inching_time_s) : QString();
    itArgs.keyboardType = KeyboardType::number;
    itArgs.decoration = InputDecoration{tr("Inching time (seconds)"), QString()};
    itArgs.onChanged = [this](const QString&) { _inchingEdited = true; };
    _inching = new WCustomTextFormField(QStringLiteral("input:inching%1").arg(index), std::move(itArgs));
    auto* inchingBox = new QWidget;
    auto* inchingCol = new QVBoxLayout(inchingBox);
    inchingCol->setContentsMargins(0, 0, 0, 0);
    inchingCol->setSpacing(4);
    inchingCol->addWidget(_inching);
    auto* help = new QLabel(tr("Leave empty to disable timed input behavior."), inchingBox);
    help->setWordWrap(true);
    help->setEnabled(false);
    inchingCol->addWidget(help);
    rows.push_back(inchingBox);

    // The input icon is shown while no icon is set; CIcon::dins() are the choices offered.
    _icon = new IconPickRow(tr("Icon"), _input.icon, CIcon::input(), CIcon::dins());
    connect(_icon, &IconPickRow::iconChanged, this,
            [this](std::optional<int64_t> icon) { _input.icon = icon; });

    // The button only spawns the coroutine; the _busy check inside it stops a second run while one
    // is in progress.
    _save = new CEButton(tr("Save"), [this] { spawn(_onSubmit()); });
    _save->setObjectName(QStringLiteral("editor-save"));
    auto* first = new WSection(QString(), rows);
    auto* second = new WSection(QString(), {_icon});
    // The watch exists only when a module was given; its Reload request calls reload with the
    // module it passes.
    if (module) {
        _watch = new DraftWatch(*module, module_watch::input(index));
        connect(_watch, &DraftWatch::reloadRequested, this, &ModuleDinsEV::reload);
    }
    // _watch may be null, and then the frame has nothing between the title bar and the sections.
    _scaffold = buildEditorFrame(this, tr("Input Settings"), {first, second}, _save, _watch);
    // What the user changed: the input's settings and the two fields as typed.
    _scaffold->followDraft([this] {
        return json::dumpText(_input.toMap()) + QLatin1Char('\n') + _name->lineEdit()->text() +
               QLatin1Char('\n') + _inching->lineEdit()->text();
    });
}

void ModuleDinsEV::reload(const ModuleVmPtr& module) {
    // The input is found again by the draft's id; if the module no longer has it, the draft and
    // the form stay as they were.
    const ModuleDIn* stored = module ? module->getDinById(_input.id.value_or(0)) : nullptr;
    if (!stored) return;
    DinM1 next = EditorPages::dinRecord(*stored);
    _name->lineEdit()->setText(next.name.value_or(QString()));
    // The selection follows whether the module reported a type, not next.type, which holds a
    // default when it did not.
    _type->select(stored->type ? std::optional<int>(next.type.code()) : std::nullopt);
    if (_output) {
        // _outputs is the list from opening, so the output drop-down keeps its entries; only the
        // selection follows the reloaded input.
        const auto shown = _normalizedOutputId(next, _outputs);
        _output->select(shown ? std::optional<int>(static_cast<int>(*shown)) : std::nullopt);
    }
    _inverted->switchButton()->setChecked(next.inverted == 1);
    _inching->lineEdit()->setText(next.inching_time_s ? QString::number(*next.inching_time_s) : QString());
    _icon->setIcon(next.icon);
    // The fields' change handlers wrote into the draft while they were set: the module's copy wins.
    _input = std::move(next);
    _nameEdited = _inchingEdited = false;
    // Rebasing the watch and restarting the draft after all fields are set makes the reloaded
    // state the new baseline with nothing changed.
    if (_watch) _watch->rebase();
    _scaffold->restartDraft();
}

// Submits still running read this flag through their own copy of the pointer after their await,
// since a good save destroys the page.
ModuleDinsEV::~ModuleDinsEV() { *_alive = false; }

// With outputs of ids 0, 1 and 2: an input with id 1 and no "o" shows output 1; an input bound to
// 5 shows output 0, the first.
std::optional<int64_t> ModuleDinsEV::_normalizedOutputId(const DinM1& input,
                                                         const std::vector<ModuleDOut>& outputs) {
    if (outputs.empty()) return std::nullopt;
    const int64_t wanted = input.boundOutputId.value_or(input.id.value_or(0));
    for (const ModuleDOut& out : outputs)
        if (out.id == wanted) return wanted;
    return outputs.front().id;
}

void ModuleDinsEV::setBusy(bool busy) {
    _busy = busy;
    // The loading veil also covers the fields, so nothing can be changed while a save runs.
    _scaffold->setLoading(busy);
    _save->setEnabled(!busy);
}

QCoro::Task<void> ModuleDinsEV::_onSubmit() {
    // A press while saving returns at once.
    if (_busy) co_return;
    // All three checks run before any return, so each failing field shows its message together.
    const bool typeChosen = _type->validate(tr("Please select input type"));
    const bool outputChosen = !_output || _output->validate(tr("Select output"));
    // An empty field means no inching time; anything else must read as a whole number of seconds. A
    // field never edited keeps the stored time.
    const auto inching = _inchingEdited ? _inching->readInteger(tr("Enter the inching time in whole seconds"))
                                        : std::optional<std::optional<int64_t>>(_input.inching_time_s);
    // inching is empty only when the typed text was refused; an empty field gives a present but
    // empty inner value, which clears the time.
    if (!typeChosen || !outputChosen || !inching) co_return;
    setBusy(true);
    // Starting from _input keeps whatever the draft holds for the fields set below.
    DinM1 edited = _input;
    // An input without a name keeps none unless its field was edited; a cleared field names it "".
    if (_input.name || _nameEdited) edited.name = _name->lineEdit()->text();
    // Has a value, because validate returned true above.
    edited.type = ISwitchType::fromInt(*_type->value());
    edited.inching_time_s = *inching;
    // The output the drop-down shows is the one saved, picked or not.
    if (_output && _output->value())
        edited.boundOutputId = *_output->value();
    else
        edited.boundOutputId.reset();
    edited.icon = _icon->icon();
    // The flag and the action are copied onto the coroutine frame because the page and its members
    // may be gone when the save returns.
    const std::shared_ptr<bool> alive = _alive;
    SaveAction save = _onSave;
    QCoro::Task<void> saving = module_watch::saveWatched(_watch, save, std::move(edited));
    co_await std::move(saving);
    // Only a page that still exists is made usable again, as after a failed save.
    if (!*alive) co_return;
    setBusy(false);
}
