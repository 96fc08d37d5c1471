#include "modsettings/MQTTEV.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "api/SessionBound.h"
#include "commands/LocalSettingsCopy.h"
#include "editors/ModuleItemWatch.h"
#include "models/LConfigM.h"
#include "registry/Registry.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "wids/AppCard.h"
#include "wids/AppNavigator.h"
#include "wids/CScaffold.h"
#include "wids/FormFields.h"
#include "wids/LanguageFollower.h"
#include "wids/UtilsUi.h"
#include "wids/WSection.h"

namespace {

// `newest` with each MQTT value of `edited` that is not the one the editor started from.
LConfigM withEdits(LConfigM newest, const LConfigM& start, const LConfigM& edited) {
    const auto take = [&](auto key) {
        if (edited.*key != start.*key) newest.*key = edited.*key;
    };
    take(&LConfigM::mqe);
    take(&LConfigM::mqs);
    take(&LConfigM::mqu);
    take(&LConfigM::mqp);
    return newest;
}

void closeIfOnTop(MQTTEV* page) {
    if (AppNavigator* nav = AppNavigator::of(page); nav && nav->top() == page) nav->pop();
}

}  // namespace

MQTTEV::MQTTEV(const LConfigM& config, Save save, const QString& mid, const QString& label, QWidget* parent)
    : QWidget(parent),
      // What a save sends for each value the user leaves: the last own write's, while the module still
      // answers the settings from before it.
      _lconfig(
          std::make_unique<LConfigM>(mid.isEmpty() ? config.copyWith() : localcopy::toEdit(mid, config))),
      _start(std::make_unique<LConfigM>(_lconfig->copyWith())),
      _save(std::move(save)),
      _mid(mid),
      _label(label.isEmpty() ? mid : label) {
    setObjectName(QStringLiteral("MQTTEV"));
    auto* form = new QWidget;
    form->setLayoutDirection(Qt::LeftToRight);
    auto* col = new QVBoxLayout(form);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(0);

    WToggle::Args enabled;
    enabled.initialValue = _lconfig->mqe == 1;
    enabled.title = tr("Enabled");
    enabled.onChanged = [this](bool on) { _lconfig->mqe = on ? 1 : 0; };
    _enabled = new WToggle(QStringLiteral("mqe"), enabled);

    // Fields store what is typed, untrimmed; a field never edited keeps the value as read.
    auto field = [](const char* name, const QString& label, const std::optional<QString>& initial,
                    bool obscure, std::function<void(const QString&)> onChanged) {
        WCustomTextFormField::Args a;
        a.initialValue = initial.value_or(QString());
        a.labelText = label + QLatin1Char(':');
        a.textDirection = Qt::LeftToRight;
        a.obscureText = obscure;
        a.onChanged = std::move(onChanged);
        return new WCustomTextFormField(QString::fromLatin1(name), a);
    };
    _server =
        field("mqs", tr("Server"), _lconfig->mqs, false, [this](const QString& t) { _lconfig->mqs = t; });
    _user = field("mqu", tr("User"), _lconfig->mqu, false, [this](const QString& t) { _lconfig->mqu = t; });
    _password =
        field("mqp", tr("Password"), _lconfig->mqp, true, [this](const QString& t) { _lconfig->mqp = t; });
    // The captions end in a colon: a new language makes them again.
    onLanguageChange(this, [this] {
        const std::pair<WCustomTextFormField*, QString> captions[] = {
            {_server, tr("Server")}, {_user, tr("User")}, {_password, tr("Password")}};
        for (const auto& [f, caption] : captions)
            if (QLabel* l = f->labelWidget()) l->setText(caption + QLatin1Char(':'));
    });
    col->addWidget(new WSection(QString(), {_enabled, _server, _user, _password}, Qt::LeftToRight));
    col->addSpacing(32);
    _saveButton = new CEButton(tr("Save"), [this] { spawn(_on_submit()); });
    col->addWidget(_saveButton);
    _progress = Utils::circularProgress();
    _progress->setFixedSize(32, 32);
    _progress->hide();
    col->addWidget(_progress, 0, Qt::AlignHCenter);
    col->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(form);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    QWidget* body = scroll;
    if (!mid.isEmpty()) {
        // The whole configuration goes back on a save: a change of any of it on the module counts.
        _watch = new module_watch::LocalSettingsWatch(
            mid, _label, [](const LConfigM& c) { return c.toMap(); }, this);
        _watch->startFrom(*_start);
        connect(_watch, &module_watch::LocalSettingsWatch::reloadRequested, this, &MQTTEV::showConfig);
        connect(_watch, &module_watch::LocalSettingsWatch::rebased, this, &MQTTEV::takeUntouched);
        body = module_watch::withBar(_watch->bar(), scroll);
    }
    _scaffold = new CScaffold(new CAppBar2(tr("MQTT settings")), body);
    lay->addWidget(_scaffold);
    // What the user changed: the configuration the fields write into.
    _scaffold->followDraft([this] { return json::dumpText(_lconfig->toMap()); });
}

DraftWatch* MQTTEV::draftWatch() const { return _watch ? _watch->bar() : nullptr; }

void MQTTEV::showConfig(const LConfigM& config) {
    _enabled->switchButton()->setChecked(config.mqe == 1);
    _server->lineEdit()->setText(config.mqs.value_or(QString()));
    _user->lineEdit()->setText(config.mqu.value_or(QString()));
    _password->lineEdit()->setText(config.mqp.value_or(QString()));
    // The fields wrote into the copy while they were set: the module's configuration wins.
    *_lconfig = config.copyWith();
    *_start = config.copyWith();
    if (_watch) _watch->startFrom(config);
    if (_scaffold) _scaffold->restartDraft();
}

void MQTTEV::takeUntouched(const LConfigM& settings) {
    const bool edited = _lconfig->toMap() != _start->toMap();
    // What the save sends: the new settings with the values the user changed.
    const LConfigM sends = withEdits(settings.copyWith(), *_start, *_lconfig);
    if (_lconfig->mqe == _start->mqe) _enabled->switchButton()->setChecked(sends.mqe == 1);
    const std::pair<std::optional<QString> LConfigM::*, WCustomTextFormField*> texts[] = {
        {&LConfigM::mqs, _server}, {&LConfigM::mqu, _user}, {&LConfigM::mqp, _password}};
    for (const auto& [key, field] : texts)
        if ((*_lconfig).*key == (*_start).*key) field->lineEdit()->setText((sends.*key).value_or(QString()));
    // The fields wrote into the copy while they were set.
    *_lconfig = sends.copyWith();
    *_start = settings.copyWith();
    if (!edited && _scaffold) _scaffold->restartDraft();
}

MQTTEV::~MQTTEV() = default;

void MQTTEV::setBusy(bool busy) {
    _busy = busy;
    _saveButton->setVisible(!busy);
    _progress->setVisible(busy);
}

QCoro::Task<void> MQTTEV::_on_submit() {
    if (_busy || !_save) co_return;
    setBusy(true);
    QPointer<MQTTEV> self(this);
    if (_mid.isEmpty()) {
        QCoro::Task<bool> saving = _save(*_lconfig);
        const bool saved = co_await std::move(saving);
        if (!self) co_return;
        self->setBusy(false);
        if (saved) closeIfOnTop(self);
        co_return;
    }
    // The save goes out in the module's write turn, after the writes asked for before, even when the
    // page closes meanwhile. Settings changed on the module since they were read stop it once, with
    // the bar, while the page is open; settings that cannot be read again stop it with a notice. The
    // whole configuration goes back: the module's newest, with the values the user changed, so what
    // the module changed meanwhile stays. The save action tells the outcome.
    module_watch::LocalSettingsSave save;
    save.mid = _mid;
    save.label = _label;
    save.watch = _watch;
    save.build = [start = *_start, edited = *_lconfig](const std::optional<LConfigM>& newest) {
        return std::optional<LConfigM>(newest ? withEdits(*newest, start, edited) : edited);
    };
    save.send = _save;
    QCoro::Task<module_watch::LocalSettingsSaved> saving =
        module_watch::saveLocalSettings(std::move(save), SessionBound());
    const module_watch::LocalSettingsSaved saved = co_await std::move(saving);
    if (!self) co_return;
    self->setBusy(false);
    if (saved.end == module_watch::LocalSettingsSaved::End::saved) closeIfOnTop(self);
}
