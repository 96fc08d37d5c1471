/*
 * Edits a module's Modbus slave ID and baud rate. The constructor builds a two-page stack, with
 * the spinner at index 0 and the form at index 1. It then either reads the module's local settings
 * or shows a given preview. `_show` fills both fields, clears the edited flags and makes those
 * values the watch's baseline. Later, `reloadRequested` replaces everything, while `rebased`
 * refreshes only the fields the user has not typed in. Save or Enter validates the fields, then
 * passes a build/send pair to `saveLocalSettings`, which picks typed or newest values and posts
 * only the two keys. A shared alive flag, cleared in the destructor, stops coroutines that outlive
 * the widget before they touch its members.
 */
#include "editors/module/ModbusSettingsV.h"

#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "api/SessionBound.h"
#include "commands/LocalSettingsCopy.h"
#include "editors/ModuleItemWatch.h"
#include "editors/module/ModuleEditorKit.h"
#include "link/JRPC.h"
#include "models/LocalSettingsEdit.h"
#include "models/ModuleVM.h"
#include "shell/ShellUtils.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "wids/AppCard.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"
#include "wids/UtilsUi.h"

namespace LSE = LocalSettingsEdit;

namespace {

// Writes the two values; true when the module took them.
QCoro::Task<bool> sendModbus(QString mid, QString label, int64_t slaveId, int64_t baudRate) {
    QCoro::Task<QString> posting =
        ModuleEditorKit::postLocalSettings(mid, label, JRPC::lconfig_set_modbus(slaveId, baudRate));
    const QString error = co_await std::move(posting);
    if (!error.isEmpty()) LogA::e(QStringLiteral("Failed to save Modbus settings: ") + error);
    // Success is judged only by the empty error string from `postLocalSettings`; the reason itself
    // is logged above and not passed on.
    co_return error.isEmpty();
}

}  // namespace

// Live page: the read starts as soon as the widget exists. The stack switches to the form only
// when `_init` gets settings; otherwise it stays on the spinner and a toast reports the error.
ModbusSettingsV::ModbusSettingsV(std::shared_ptr<const ModuleVM> module, QWidget* parent)
    : QWidget(parent), _module(std::move(module)) {
    _build();
    spawn(_init());
}

// No read happens here, so `readFinished` never fires. Without a preview the page stays on the
// spinner, `_settings` stays empty, and `_onDone` returns at once.
ModbusSettingsV::ModbusSettingsV(std::shared_ptr<const ModuleVM> module, std::optional<LConfigM> preview,
                                 QWidget* parent)
    : QWidget(parent), _module(std::move(module)) {
    _build();
    if (preview) _show(*preview);
}

// Each coroutine holds its own copy of this shared flag and checks it after every suspension
// before using members.
ModbusSettingsV::~ModbusSettingsV() { *_alive = false; }

void ModbusSettingsV::_build() {
    setObjectName(QStringLiteral("ModbusSettingsV"));
    setLayoutDirection(Qt::LeftToRight);
    // The spinner page is added first, so the stack starts on it until `_show` selects index 1.
    _body = new QStackedWidget;
    auto* spinnerBox = new QWidget;
    auto* spinnerLay = new QVBoxLayout(spinnerBox);
    spinnerLay->addWidget(Utils::circularProgress(), 0, Qt::AlignCenter);
    _body->addWidget(spinnerBox);

    auto* form = new QWidget;
    auto* lay = new QVBoxLayout(form);
    lay->setContentsMargins(16, 16, 16, 16);
    auto* content = new QWidget;
    auto* cl = new QVBoxLayout(content);
    cl->setContentsMargins(4, 4, 4, 4);
    cl->setSpacing(6);
    cl->addWidget(ModuleEditorKit::text(tr("Modbus slave (server) settings"), 16, true, content));
    cl->addSpacing(8);
    // Builds one labelled field and its hidden error label, and wires Enter to the save and text
    // changes to the matching edited flag.
    auto field = [&](const QString& label, const QString& name, QLineEdit*& edit, QLabel*& error) {
        cl->addWidget(ModuleEditorKit::text(label, 13, true, content));
        edit = new QLineEdit(content);
        edit->setObjectName(name);
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        cl->addWidget(edit);
        error = ModuleEditorKit::fieldError(name + QStringLiteral("-error"), content);
        cl->addWidget(error);
        cl->addSpacing(8);
        connect(edit, &QLineEdit::returnPressed, this, [this] { spawn(_onDone()); });
        // `textChanged` also fires for `setText`, so filling a field in code sets its flag too;
        // `_show` and `_takeUntouched` put the flags back afterwards.
        connect(edit, &QLineEdit::textChanged, this,
                [this, edit] { (edit == _msi ? _msiEdited : _msbEdited) = true; });
    };
    field(tr("Slave ID"), QStringLiteral("msi"), _msi, _msiError);
    field(tr("Baud rate"), QStringLiteral("msb"), _msb, _msbError);
    lay->addWidget(new AppCard(content, AppCard::Args{.padding = QMargins(16, 16, 16, 16)}));
    lay->addStretch(1);
    _body->addWidget(form);

    _save = new GlyphButton(QStringLiteral("save"), tr("Save"));
    _save->setObjectName(QStringLiteral("modbus-save"));
    connect(_save, &GlyphButton::clicked, this, [this] { spawn(_onDone()); });
    // The watch compares only `msi` and `msb`, so a module change to any other local setting never
    // raises the bar here. A missing value becomes JSON null.
    _watch = new module_watch::LocalSettingsWatch(
        _module->mid, _module->name.value_or(_module->mid),
        [](const LConfigM& s) {
            return Json{{"msi", s.msi ? Json(*s.msi) : Json()}, {"msb", s.msb ? Json(*s.msb) : Json()}};
        },
        this);
    connect(_watch, &module_watch::LocalSettingsWatch::reloadRequested, this, &ModbusSettingsV::_show);
    connect(_watch, &module_watch::LocalSettingsWatch::rebased, this, &ModbusSettingsV::_takeUntouched);
    _scaffold = new CScaffold(new CAppBar2(tr("Modbus settings"), {_save}),
                              module_watch::withBar(_watch->bar(), _body), this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scaffold);
    // What the user changed: the two fields as typed.
    _scaffold->followDraft([this] { return _msi->text() + QLatin1Char('\n') + _msb->text(); });
}

void ModbusSettingsV::_show(const LConfigM& settings) {
    _settings = settings;
    _msi->setText(settings.msi ? QString::number(*settings.msi) : QString());
    _msb->setText(settings.msb ? QString::number(*settings.msb) : QString());
    // The two `setText` calls above have just set both flags through `textChanged`; clearing them
    // marks the fields as read, not typed.
    _msiEdited = _msbEdited = false;
    // Later reads of the module are compared against these values.
    _watch->startFrom(settings);
    _body->setCurrentIndex(1);
    // Resets the draft baseline to the texts just shown, so nothing counts as a pending change.
    if (_scaffold) _scaffold->restartDraft();
}

void ModbusSettingsV::_takeUntouched(const LConfigM& settings) {
    // The flags are saved before `setText` and restored after, so only the user's typing counts.
    // Example: after typing in the slave ID only, the baud rate field takes the new value while
    // the slave ID keeps the typed text, and both flags end as they were.
    const bool msiEdited = _msiEdited;
    const bool msbEdited = _msbEdited;
    if (!msiEdited) _msi->setText(settings.msi ? QString::number(*settings.msi) : QString());
    if (!msbEdited) _msb->setText(settings.msb ? QString::number(*settings.msb) : QString());
    _msiEdited = msiEdited;
    _msbEdited = msbEdited;
    _settings = settings;
    // The draft restarts only when neither field holds typing; otherwise the user's text stays a
    // pending draft.
    if (!msiEdited && !msbEdited && _scaffold) _scaffold->restartDraft();
}

QCoro::Task<void> ModbusSettingsV::_init() {
    // Copied before the first suspension, because the member cannot be reached once the widget is
    // gone.
    const std::shared_ptr<bool> alive = _alive;
    std::optional<LConfigM> read;
    try {
        QCoro::Task<LConfigM> reading = ModuleEditorKit::readLocalSettings(
            _module->mid, _module->name.value_or(_module->mid), std::nullopt);
        read = co_await std::move(reading);
    } catch (const std::exception& e) {
        LogA::i(QStringLiteral("Modbus settings were not read"), QString::fromUtf8(e.what()));
    }
    // The widget may have been destroyed during the read.
    if (!*alive) co_return;
    // The values a save sends for the fields the user leaves: the last own write's, while the module
    // still answers the settings from before it.
    if (read)
        _show(localcopy::toEdit(_module->mid, *read));
    else
        Utils::toast(tr("Connection error"));
    // Emitted whether or not the read succeeded.
    Q_EMIT readFinished();
}

DraftWatch* ModbusSettingsV::draftWatch() const { return _watch->bar(); }

QString ModbusSettingsV::errorOf(const QString& field) const {
    const QLabel* l = field == QLatin1String("msi")   ? _msiError
                      : field == QLatin1String("msb") ? _msbError
                                                      : nullptr;
    // An unknown field name, or a hidden label that still holds old text, gives an empty string.
    return l && !l->isHidden() ? l->text() : QString();
}

bool ModbusSettingsV::_validate() {
    const auto message = [](std::optional<LSE::FieldProblem> p, const QString& empty, const QString& numeric,
                            const QString& small, const QString& large) -> std::optional<QString> {
        if (!p) return std::nullopt;
        switch (*p) {
            case LSE::FieldProblem::empty:
                return empty;
            case LSE::FieldProblem::notNumeric:
                return numeric;
            case LSE::FieldProblem::tooSmall:
                return small;
            case LSE::FieldProblem::tooLarge:
                return large;
        }
        // Reached only for a value outside the four listed problems.
        return std::nullopt;
    };
    // A value the user left as the module reported it goes back as it is, in or out of the range.
    const bool msiAsRead = !_msiEdited && _settings && _settings->msi;
    const bool msbAsRead = !_msbEdited && _settings && _settings->msb;
    const auto msi = msiAsRead ? std::nullopt
                               : message(LSE::checkInteger(_msi->text(), LSE::kMinSlaveId, LSE::kMaxSlaveId),
                                         tr("Enter slave ID"), tr("Slave ID must be numeric"),
                                         tr("Slave ID must be between 1 and 247"),
                                         tr("Slave ID must be between 1 and 247"));
    // The baud rate is checked against a minimum only.
    const auto msb = msbAsRead ? std::nullopt
                               : message(LSE::checkInteger(_msb->text(), LSE::kMinBaudRate),
                                         tr("Enter baud rate"), tr("Baud rate must be numeric"),
                                         tr("Baud rate must be at least 9600"), QString());
    ModuleEditorKit::setFieldError(_msiError, _msi, msi);
    ModuleEditorKit::setFieldError(_msbError, _msb, msb);
    // Saving goes ahead only when neither field has a message.
    return !msi && !msb;
}

QCoro::Task<void> ModbusSettingsV::_onDone() {
    // A second press during a save, or a page that has no settings, does nothing.
    if (_saving || !_settings) co_return;
    if (!_validate()) co_return;
    // The user's change, taken when Save is pressed: the values typed; a value left as read goes out
    // as the module holds it when the save's turn comes.
    const std::optional<int64_t> typedId =
        _msiEdited || !_settings->msi ? LSE::parseInteger(_msi->text()) : std::nullopt;
    const std::optional<int64_t> typedRate =
        _msbEdited || !_settings->msb ? LSE::parseInteger(_msb->text()) : std::nullopt;
    const std::shared_ptr<bool> alive = _alive;
    // These three are undone below only while the widget is alive.
    _saving = true;
    _save->setEnabled(false);
    _scaffold->setLoading(true);
    // In the module's write turn, even when the page closes meanwhile: a whole write of the local
    // settings built before this one went out would put the old values back. Values changed on the
    // module since they were read stop this save once, with the bar, while the page is open. Only the
    // two values go out, so settings that cannot be read again let the save try.
    module_watch::LocalSettingsSave save;
    save.mid = _module->mid;
    save.label = _module->name.value_or(_module->mid);
    save.watch = _watch;
    save.unread = module_watch::LocalSettingsWatch::Unread::save;
    // `read` is a copy, so `build` does not depend on the widget. For each key the typed value
    // wins, then the newest read value when present, then the value first read. Example: `msi`
    // untouched, read 5, module now 7: the save writes 7.
    save.build = [typedId, typedRate, read = *_settings](const std::optional<LConfigM>& newest) {
        const auto value = [&](const std::optional<int64_t>& typed, auto key) {
            if (typed) return typed;
            return newest && (*newest).*key ? (*newest).*key : read.*key;
        };
        LConfigM written;
        written.msi = value(typedId, &LConfigM::msi);
        written.msb = value(typedRate, &LConfigM::msb);
        return std::optional<LConfigM>(written);
    };
    // Captures the id and label by value so the send can run after the page closes.
    save.send = [mid = save.mid, label = save.label](LConfigM written) {
        return sendModbus(mid, label, *written.msi, *written.msb);
    };
    QCoro::Task<module_watch::LocalSettingsSaved> saving =
        module_watch::saveLocalSettings(std::move(save), SessionBound());
    const module_watch::LocalSettingsSaved saved = co_await std::move(saving);
    using End = module_watch::LocalSettingsSaved::End;
    // The outcome is told whether or not the page is still open.
    if (saved.end == End::saved) Utils::toast(tr("Success"));
    if (saved.end == End::failed) Utils::toast(tr("Connection error"));
    // The toasts above have already told the user the outcome, so a destroyed page has nothing
    // left to do.
    if (!*alive) co_return;
    _saving = false;
    _save->setEnabled(true);
    _scaffold->setLoading(false);
    // An ended save re-enables the form but emits neither `saveFailed` nor `done`.
    if (saved.end == End::ended) co_return;
    // A stopped or failed save keeps the page open with the user's text.
    if (saved.end != End::saved) {
        Q_EMIT saveFailed();
        co_return;
    }
    Q_EMIT done();
    // The page is popped only when it is on top of its navigator.
    ModuleEditorKit::closePage(this);
}
