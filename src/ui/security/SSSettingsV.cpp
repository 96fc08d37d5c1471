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

#include "commands/CommandResult.h"
#include "commands/CommunicationService.h"
#include "daos/ConfigDao.h"
#include "daos/DataDao.h"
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

QLineEdit* numberField(QWidget* parent) {
    auto* f = new QLineEdit(parent);
    f->setLayoutDirection(Qt::LeftToRight);
    f->setInputMethodHints(Qt::ImhDigitsOnly);
    // Digits only: a fraction or a sign cannot be typed.
    f->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9۰-۹٠-٩]{0,9}")), f));
    return f;
}

}  // namespace

SSSettingsV::SSSettingsV(ModuleVmPtr module, std::optional<ConfigM> config, QWidget* parent)
    : QWidget(parent), _module(std::move(module)), _given(std::move(config)) {
    setObjectName(QStringLiteral("SSSettingsV"));
    auto* body = new QWidget;
    _stack = new QStackedLayout(body);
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
    sl->addWidget(new AppLabeledField(_ad, tr("Alarm Duration (Seconds)"), section));
    _tc = numberField(section);
    _tc->setObjectName(QStringLiteral("ss-tc"));
    sl->addWidget(new AppLabeledField(_tc, tr("Same sensor notification timeout (Seconds)"), section));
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
    _stack->addWidget(scroll);

    _scaffold = new CScaffold(new CAppBar2(tr("Security settings")), body, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scaffold);
    spawn(_getSettings());
}

QCoro::Task<void> SSSettingsV::_getSettings() {
    QPointer<SSSettingsV> self(this);
    try {
        std::optional<ConfigM> config = _given;
        if (!config && _module) {
            QCoro::Task<std::vector<ConfigM>> reading =
                Registry::I().get<DataDao>().queryConfigs(_module->mid);
            std::vector<ConfigM> stored = co_await std::move(reading);
            if (!self) co_return;
            if (!stored.empty()) {
                config = stored.front();
            } else {
                QCoro::Task<std::optional<ConfigM>> legacy =
                    Registry::I().get<ConfigDao>().getByMid(_module->mid);
                config = co_await std::move(legacy);
                if (!self) co_return;
            }
        }
        if (!config)
            throw UserError("Errors", QT_TRANSLATE_NOOP("Errors", "No stored configuration for this module"));
        _given = config;
        _copy = config->copyWith();
        LogA::i(QStringLiteral("Security system settings loaded"));
        _fill();
    } catch (...) {
        if (!self) co_return;
        AppNotice::error(tr("Error getting information"));
        LogA::e(QStringLiteral("error: ") + describeError(std::current_exception()));
    }
}

void SSSettingsV::_fill() {
    const std::shared_ptr<SecuritySystemConfig> ssc = _copy->ssc;
    _ad->setText(ssc ? QString::number(ssc->ad) : QString());
    _tc->setText(ssc ? QString::number(ssc->tc) : QStringLiteral("120"));
    _ae->setChecked(ssc && ssc->ae == 1);
    _stack->setCurrentIndex(1);
    Q_EMIT loaded();
}

SecuritySystemConfig SSSettingsV::formSettings() const {
    Json values = Json::object();
    values["ad"] = json::toStd(NumberReader::asciiDigits(_ad->text()));
    values["tc"] = json::toStd(NumberReader::asciiDigits(_tc->text()));
    values["ae"] = _ae->isChecked() ? 1 : 0;
    return SecuritySystemConfig::fromMap(values);
}

void SSSettingsV::save() {
    if (_saving || !_copy) return;
    spawn(_onDone());
}

QCoro::Task<void> SSSettingsV::_onDone() {
    QPointer<SSSettingsV> self(this);
    _saving = true;
    _scaffold->setLoading(true);
    bool closed = false;
    try {
        ConfigM changes;
        changes.ssc = std::make_shared<SecuritySystemConfig>(formSettings());
        const ConfigM updated = _given->copyWithM(changes);
        LogA::i(QStringLiteral("Updating security system settings"));
        SendOptions options;
        options.mid = _module->mid;
        const CommandRoads roads = ModuleReach::commandRoads(*_module);
        options.cloud_access_off = !roads.cloud;
        QCoro::Task<CommandResult> sending = CommunicationService::sendReported(
            JRPC::config_set(updated, false), roads.local, roads.cloud, _module->ip, options);
        const CommandResult sent = co_await std::move(sending);
        if (!self) co_return;
        if (!Handlers::_rpc_result_ok(sent.reply)) {
            // One notice for the failure: the cause the command path named, or this form's own.
            if (const auto shown = sent.report.noticeText(tr("Error setting module")))
                AppNotice::error(*shown);
        } else {
            closed = true;
            Utils::toast(tr("Saved"));
        }
    } catch (...) {
        if (!self) co_return;
        AppNotice::error(tr("Error setting module"));
        LogA::e(QStringLiteral("error ") + describeError(std::current_exception()));
    }
    _saving = false;
    _scaffold->setLoading(false);
    Q_EMIT saveFinished(closed);
    if (closed) {
        if (AppNavigator* nav = AppNavigator::of(this); nav && nav->top() == this) nav->pop();
    }
}
