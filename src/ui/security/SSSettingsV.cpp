/*
 * Builds the security settings form of one module, loads its configuration into it and writes the
 * changed alarm values back. The constructor stacks a spinner page over the form and spawns
 * _getSettings, which takes the given configuration or reads the stored one, fills the fields
 * through _fill and only then shows the form. _fill records in _filled what it showed, and _edits
 * compares the fields against that record to find which values the user changed. save spawns
 * _onDone, which marks the page busy and awaits the static _write. _write waits for the module's
 * write turn, rereads the stored configuration and sends it whole with only the changed values
 * replaced.
 */
#include "security/SSSettingsV.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "api/SessionBound.h"
#include "commands/CommandResult.h"
#include "commands/CommunicationService.h"
#include "commands/ConfigCopy.h"
#include "commands/ModuleWriteQueue.h"
#include "daos/ConfigDao.h"
#include "daos/DataDao.h"
#include "handlers/HandlerSupport.h"
#include "handlers/Handlers.h"
#include "link/JRPC.h"
#include "link/ModuleReach.h"
#include "registry/Registry.h"
#include "shell/AppNotice.h"
#include "shell/ShellUtils.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "utils/NumberReader.h"
#include "utils/UserError.h"
#include "wids/AppCard.h"
#include "wids/AppNavigator.h"
#include "wids/CScaffold.h"
#include "wids/FormFields.h"
#include "wids/Glyph.h"
#include "wids/WSection.h"

namespace {

// Both numeric settings use this field. The validator is parented to the field, so it is deleted
// together with it.
QLineEdit* numberField(QWidget* parent) {
    auto* f = new QLineEdit(parent);
    // Fixed left to right so a number keeps its digit order in a right-to-left interface.
    f->setLayoutDirection(Qt::LeftToRight);
    f->setInputMethodHints(Qt::ImhDigitsOnly);
    // Digits only: a fraction or a sign cannot be typed.
    f->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9۰-۹٠-٩]{0,9}")), f));
    return f;
}

}  // namespace

// The stack holds two pages. Index 0 is the spinner and index 1 is the scrolling form.
// _getSettings switches to index 1 only after a successful fill, so a failed load leaves the
// spinner in place.
SSSettingsV::SSSettingsV(ModuleVmPtr module, std::optional<ConfigM> config, QWidget* parent)
    : QWidget(parent), _module(std::move(module)), _given(std::move(config)) {
    setObjectName(QStringLiteral("SSSettingsV"));
    auto* body = new QWidget;
    _stack = new QStackedLayout(body);
    // Added first, so it is index 0 and is what the stack shows while the load runs.
    auto* waiting = new QWidget(body);
    auto* wl = new QVBoxLayout(waiting);
    wl->addStretch(1);
    wl->addWidget(new CircularProgress(32, std::nullopt, waiting), 0, Qt::AlignCenter);
    wl->addStretch(1);
    _stack->addWidget(waiting);

    auto* scroll = new QScrollArea(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* form = new QWidget(scroll);
    auto* lay = new QVBoxLayout(form);
    lay->setContentsMargins(16, 16, 16, 16);
    lay->setSpacing(12);
    auto* section = new QFrame(form);
    section->setProperty("card", true);
    auto* sl = new QVBoxLayout(section);
    sl->setContentsMargins(16, 12, 16, 12);
    sl->setSpacing(10);
    auto* title = new QLabel(tr("Alarm Settings"), section);
    QFont f = title->font();
    f.setWeight(QFont::Bold);
    title->setFont(f);
    sl->addWidget(title);
    _ad = numberField(section);
    _ad->setObjectName(QStringLiteral("ss-ad"));
    // The label names _ad as the alarm duration. _tc below is the same-sensor timeout and _ae the
    // alarm switch; all three are read back by formSettings.
    sl->addWidget(new AppLabeledField(_ad, tr("Alarm Duration (Seconds)"), section));
    _tc = numberField(section);
    _tc->setObjectName(QStringLiteral("ss-tc"));
    sl->addWidget(new AppLabeledField(_tc, tr("Same sensor notification timeout (Seconds)"), section));
    // _fill checks it only when the stored value is exactly 1, and formSettings writes it back as
    // 1 or 0.
    _ae = new SwitchButton;
    _ae->setObjectName(QStringLiteral("ss-ae"));
    _ae->setCheckable(true);
    sl->addWidget(new Wtile(tr("Alarm Status"), _ae, QMargins(0, 0, 0, 0), section));
    lay->addWidget(section);
    _save = new CEButton(
        tr("Save"), [this] { save(); }, form);
    _save->setObjectName(QStringLiteral("ss-save"));
    // The full height against the theme's own button padding.
    _save->setStyleSheet(_save->styleSheet() +
                         QStringLiteral("QPushButton { min-height: 44px; padding: 0 16px; }"));
    lay->addWidget(_save);
    lay->addStretch(1);
    scroll->setWidget(form);
    // Added second, so it is index 1, the page _getSettings switches to.
    _stack->addWidget(scroll);

    _scaffold = new CScaffold(new CAppBar2(tr("Security settings")), body, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scaffold);
    // The load runs as a detached task, so the constructor returns with the spinner showing.
    spawn(_getSettings());
}

// Takes the first record of the DataDao query. Only when that query returns nothing does it fall
// back to ConfigDao by module id, which may also give nothing. It is static so _write can call it
// after the page is gone.
QCoro::Task<std::optional<ConfigM>> SSSettingsV::_readStored(QString mid) {
    QCoro::Task<std::vector<ConfigM>> reading = Registry::I().get<DataDao>().queryConfigs(mid);
    std::vector<ConfigM> stored = co_await std::move(reading);
    if (!stored.empty()) co_return std::move(stored.front());
    QCoro::Task<std::optional<ConfigM>> legacy = Registry::I().get<ConfigDao>().getByMid(mid);
    co_return co_await std::move(legacy);
}

QCoro::Task<void> SSSettingsV::_getSettings() {
    // The page can be deleted while the read is pending. The QPointer turns null in that case, so
    // every step after an await checks it before touching a member.
    QPointer<SSSettingsV> self(this);
    try {
        std::optional<ConfigM> config = _given;
        if (!config && _module) {
            QCoro::Task<std::optional<ConfigM>> reading = _readStored(_module->mid);
            config = co_await std::move(reading);
            if (!self) co_return;
        }
        // The thrown error lands in the catch below, which shows the error notice and leaves the
        // spinner page in place.
        if (!config)
            throw UserError("Errors", QT_TRANSLATE_NOOP("Errors", "No stored configuration for this module"));
        LogA::i(QStringLiteral("Security system settings loaded"));
        // The form starts from the module's copy as this program's last write left it.
        _fill(_module ? configcopy::newest(_module->mid, *config) : *config, false);
        // The form is shown only after _fill has set _copy, so isLoaded() is already true when
        // loaded() is emitted.
        _stack->setCurrentIndex(1);
        Q_EMIT loaded();
    } catch (...) {
        // A page that was deleted meanwhile shows no notice.
        if (!self) co_return;
        AppNotice::error(tr("Error getting information"));
        LogA::e(QStringLiteral("error: ") + describeError(std::current_exception()));
    }
}

void SSSettingsV::_fill(const ConfigM& config, bool keepEdits) {
    const SecuritySystemConfig typed = formSettings();
    _given = config;
    // _copy being set is what isLoaded() reports and what save() requires.
    _copy = config.copyWith();
    const std::shared_ptr<SecuritySystemConfig> ssc = _copy->ssc;
    if (!keepEdits || typed.ad == _filled.ad) {
        _ad->setText(ssc ? QString::number(ssc->ad) : QString());
        // _filled takes the value parsed back from the field rather than ssc->ad, so _edits
        // compares like with like.
        _filled.ad = formSettings().ad;
    }
    if (!keepEdits || typed.tc == _filled.tc) {
        // Without a stored "ssc", the timeout field starts at 120 while the duration field starts
        // blank.
        _tc->setText(ssc ? QString::number(ssc->tc) : QStringLiteral("120"));
        _filled.tc = formSettings().tc;
    }
    if (!keepEdits || typed.ae == _filled.ae) {
        _ae->setChecked(ssc && ssc->ae == 1);
        _filled.ae = formSettings().ae;
    }
}

// Builds a JSON map with the two field texts, passed through NumberReader::asciiDigits, and the
// switch as 1 or 0. It then lets SecuritySystemConfig::fromMap parse the map, so fromMap decides
// how blank text is read.
SecuritySystemConfig SSSettingsV::formSettings() const {
    Json values = Json::object();
    values["ad"] = json::toStd(NumberReader::asciiDigits(_ad->text()));
    values["tc"] = json::toStd(NumberReader::asciiDigits(_tc->text()));
    values["ae"] = _ae->isChecked() ? 1 : 0;
    return SecuritySystemConfig::fromMap(values);
}

// A value goes into the optional fields only where the form differs from _filled; typed keeps the
// whole form. Example: filled {ad 30, tc 120, ae 1} and form {30, 90, 1} give only tc=90.
SSSettingsV::Edits SSSettingsV::_edits() const {
    Edits edits;
    edits.typed = formSettings();
    if (edits.typed.ad != _filled.ad) edits.ad = edits.typed.ad;
    if (edits.typed.tc != _filled.tc) edits.tc = edits.typed.tc;
    if (edits.typed.ae != _filled.ae) edits.ae = edits.typed.ae;
    return edits;
}

// When the module has no "ssc", the whole typed form is used. Otherwise the result is a copy of
// the module's settings with only the edited fields replaced. Example: module {60, 120, 0} with
// tc=90 gives {60, 90, 0}.
SecuritySystemConfig SSSettingsV::Edits::over(const std::shared_ptr<SecuritySystemConfig>& module) const {
    if (!module) return typed;
    SecuritySystemConfig ssc = module->copyWith();
    if (ad) ssc.ad = *ad;
    if (tc) ssc.tc = *tc;
    if (ae) ssc.ae = *ae;
    return ssc;
}

void SSSettingsV::save() {
    // _saving blocks a second save while one is pending. An empty _copy means nothing has loaded
    // yet, so there is nothing to save.
    if (_saving || !_copy) return;
    spawn(_onDone());
}

QCoro::Task<void> SSSettingsV::_onDone() {
    QPointer<SSSettingsV> self(this);
    _saving = true;
    _scaffold->setLoading(true);
    // The edits and the configuration the form was filled from are taken now, at the press. _write
    // works from these values even if the form changes or closes.
    QCoro::Task<bool> writing = _write(self, _module, _edits(), _given->copyWith());
    const bool closed = co_await std::move(writing);
    // A page closed during the save returns without touching its members.
    if (!self) co_return;
    _saving = false;
    _scaffold->setLoading(false);
    Q_EMIT saveFinished(closed);
    if (closed) {
        // Pops only when this page is still on top, so a page pushed meanwhile is not closed in
        // its place.
        if (AppNavigator* nav = AppNavigator::of(this); nav && nav->top() == this) nav->pop();
    }
}

// Static, and it holds the page only through a QPointer, so the save carries on after the form
// closes. After each await it checks session.ended and whether the turn was forgotten, and stops
// without sending on either.
QCoro::Task<bool> SSSettingsV::_write(QPointer<SSSettingsV> page, ModuleVmPtr module, Edits edits,
                                      ConfigM given) {
    // session.ended stops the save after each await. session.current decides whether the catch
    // below still shows a notice.
    const SessionBound session;
    try {
        // The configuration goes back whole, so it is built in the module's write turn from the newest
        // copy: as the writes before this one left it.
        const ModuleWriteQueue::Turn turn = co_await Registry::I().get<ModuleWriteQueue>().turn(module->mid);
        if (session.ended("alarm settings save")) co_return false;
        // Forgotten meanwhile: nothing goes out.
        const auto forgotten = [&turn] {
            if (!turn.forgotten()) return false;
            ModuleWriteQueue::tellForgotten();
            return true;
        };
        if (forgotten()) co_return false;
        // Read again inside the turn, so the base includes whatever earlier writes in the queue
        // left behind.
        QCoro::Task<std::optional<ConfigM>> reading = _readStored(module->mid);
        const std::optional<ConfigM> stored = co_await std::move(reading);
        if (session.ended("alarm settings save") || forgotten()) co_return false;
        if (!stored)
            throw UserError("Errors", QT_TRANSLATE_NOOP("Errors", "No stored configuration for this module"));
        const ConfigM newest = configcopy::newest(module->mid, *stored);
        // onlyOwnWrites compares the configuration the form was filled from with the newest copy.
        // When it fails, _fill with keepEdits keeps the user's changed values, and nothing is
        // sent.
        if (page && !configcopy::onlyOwnWrites(module->mid, given, newest)) {
            // Changed on the module since the form was filled: this save sends nothing; the form now
            // shows the module's values where the user changed none, and the next save starts from
            // them. (A closed form has nobody to show it to: its save goes out over the newest copy.)
            LogA::i(QStringLiteral("Security system settings changed on the module; nothing sent"));
            page->_fill(newest, true);
            handlers::toastLong(handlers::text(QT_TRANSLATE_NOOP("Handlers", "Changed on the module")));
            co_return false;
        }
        // Only this program's own writes since, if any: the form takes the newest copy as its start.
        if (page) page->_fill(newest, true);
        ConfigM changes;
        // Only the "ssc" part is built here: the edits laid over the newest copy's own settings.
        // copyWithM then merges it into the whole newest configuration.
        changes.ssc = std::make_shared<SecuritySystemConfig>(edits.over(newest.ssc));
        const ConfigM updated = newest.copyWithM(changes);
        LogA::i(QStringLiteral("Updating security system settings"));
        SendOptions options;
        options.mid = module->mid;
        // Picks the local and cloud routes for this module. When there is no cloud route, cloud
        // access is also turned off in the send options.
        const CommandRoads roads = ModuleReach::commandRoads(*module);
        options.cloud_access_off = !roads.cloud;
        QCoro::Task<CommandResult> sending = CommunicationService::sendReported(
            JRPC::config_set(updated, false), roads.local, roads.cloud, module->ip, options);
        const CommandResult sent = co_await std::move(sending);
        if (session.ended("alarm settings save reply") || forgotten()) co_return false;
        // A reply that is not a successful RPC result counts as a failed save and returns false,
        // so _onDone keeps the form open.
        if (!Handlers::_rpc_result_ok(sent.reply)) {
            // One notice for the failure: the cause the command path named, or this form's own.
            if (const auto shown = sent.report.noticeText(tr("Error setting module")))
                AppNotice::error(*shown);
            co_return false;
        }
        // Records that this program wrote updated over newest. Later calls to configcopy::newest
        // and onlyOwnWrites for this module then see it as the program's own write.
        configcopy::wrote(module->mid, newest, updated, session);
        Utils::toast(tr("Saved"));
        co_return true;
    } catch (...) {
        LogA::e(QStringLiteral("error ") + describeError(std::current_exception()));
        // The failure is logged in every case, but the notice appears only while the session is
        // still current.
        if (session.current()) AppNotice::error(tr("Error setting module"));
    }
    co_return false;
}
