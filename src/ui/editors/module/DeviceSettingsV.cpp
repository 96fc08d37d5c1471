#include "editors/module/DeviceSettingsV.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "api/SessionBound.h"
#include "commands/ConfigCopy.h"
#include "commands/ModuleWriteQueue.h"
#include "daos/DataDao.h"
#include "editors/ModuleItemWatch.h"
#include "editors/module/ModuleEditorKit.h"
#include "handlers/HandlerSupport.h"
#include "home/ModuleListModel.h"
#include "link/JRPC.h"
#include "link/WebsocketService.h"
#include "models/ModuleVM.h"
#include "registry/Registry.h"
#include "schedules/DraftWatch.h"
#include "shell/AppNotice.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "wids/AppCard.h"
#include "wids/CScaffold.h"
#include "wids/UtilsUi.h"

namespace {

// The reply's configuration when it may be stored as this module's: a map that names no other
// module and no other kind of record; "mid" and "t" are filled in where absent.
std::optional<Json> ownConfiguration(const std::optional<Json>& reply, const QString& mid) {
    if (!reply || !reply->is_object()) return std::nullopt;
    const auto params = reply->find("params");
    if (params == reply->end() || !params->is_object()) return std::nullopt;
    Json config = *params;
    const Json own = json::toStd(mid);
    if (config.contains("mid") && config["mid"] != own) return std::nullopt;
    if (config.contains("t") && config["t"] != Json("config")) return std::nullopt;
    config["mid"] = own;
    config["t"] = "config";
    return config;
}

}  // namespace

DeviceSettingsV::DeviceSettingsV(std::shared_ptr<const ModuleVM> module, std::optional<ConfigM> config,
                                 QWidget* parent)
    : QWidget(parent), _module(std::move(module)) {
    setObjectName(QStringLiteral("DeviceSettingsV"));
    _body = new QStackedWidget;
    auto* spinnerBox = new QWidget;
    auto* spinnerLay = new QVBoxLayout(spinnerBox);
    spinnerLay->addWidget(Utils::circularProgress(), 0, Qt::AlignCenter);
    _body->addWidget(spinnerBox);

    auto* formBox = new QWidget;
    auto* formLay = new QVBoxLayout(formBox);
    formLay->setContentsMargins(16, 16, 16, 16);
    formLay->setSpacing(16);
    auto* cardContent = new QWidget;
    auto* cardLay = new QVBoxLayout(cardContent);
    cardLay->setContentsMargins(4, 4, 4, 4);
    cardLay->setSpacing(6);
    auto* label = ModuleEditorKit::text(tr("Module name"), 13, true, cardContent);
    _name = new QLineEdit(cardContent);
    _name->setObjectName(QStringLiteral("nodeName"));
    _name->setPlaceholderText(tr("Optional"));
    label->setBuddy(_name);
    cardLay->addWidget(label);
    cardLay->addWidget(_name);
    cardLay->addWidget(ModuleEditorKit::muted(tr("Used to identify this module in the app."), cardContent));
    formLay->addWidget(new AppCard(cardContent, AppCard::Args{.padding = QMargins(16, 16, 16, 16)}));
    auto* save = ModuleEditorKit::wideButton(tr("Save"), true, QStringLiteral("save"));
    save->setObjectName(QStringLiteral("device-settings-save"));
    connect(save, &QPushButton::clicked, this, [this] { spawn(_onDone()); });
    connect(_name, &QLineEdit::returnPressed, this, [this] { spawn(_onDone()); });
    formLay->addWidget(save);
    formLay->addStretch(1);
    _body->addWidget(formBox);

    _watch = new DraftWatch(*_module, [stored = _stored](const ModuleVM&) { return *stored; });
    connect(_watch, &DraftWatch::reloadRequested, this, [this] { spawn(_getSettings(std::nullopt)); });
    // The stored configuration changes with the module's record; each list that changed this module
    // is a reason to read it again.
    if (auto* list = Registry::I().tryGet<ModuleListModel>())
        list->followModule(this, _module->mid, [this](const ModuleVmPtr&) { spawn(_recheck()); });
    auto* scaffold =
        new CScaffold(new CAppBar2(tr("Module settings")), module_watch::withBar(_watch, _body), this);
    scaffold->setUnsavedEdits([this] { return hasUnsavedEdits(); });
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);
    spawn(_getSettings(std::move(config)));
}

DeviceSettingsV::~DeviceSettingsV() { *_alive = false; }

bool DeviceSettingsV::hasUnsavedEdits() const {
    return _configNow && _name->text() != _configNow->nodeName.value_or(QString());
}

QString DeviceSettingsV::watchedForm(const ConfigM& config) { return configcopy::form(config); }

QCoro::Task<std::optional<ConfigM>> DeviceSettingsV::_readStored() {
    QCoro::Task<std::optional<ConfigM>> reading = configcopy::readStored(_module->mid, _module->api_version);
    co_return co_await std::move(reading);
}

QCoro::Task<void> DeviceSettingsV::_getSettings(std::optional<ConfigM> given) {
    const std::shared_ptr<bool> alive = _alive;
    std::optional<ConfigM> config = std::move(given);
    QString error;
    if (!config) {
        try {
            QCoro::Task<std::optional<ConfigM>> reading = _readStored();
            config = co_await std::move(reading);
            if (!config) error = QStringLiteral("no stored configuration");
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
    }
    if (!*alive) co_return;
    if (!config) {
        Snackbars::error(tr("Error fetching data"));
        LogA::i(QStringLiteral("error: ") + error);
        co_return;
    }
    // The draft starts from the module's copy as this program's last write left it.
    _configNow = configcopy::newest(_module->mid, *config);
    LogA::i(QStringLiteral("Device settings loaded"));
    _name->setText(_configNow->nodeName.value_or(QString()));
    ++_reads;  // a read that started before this one says nothing newer
    _takeStored(*_configNow);
    _watch->rebase();
    _body->setCurrentIndex(1);
    Q_EMIT loaded();
}

void DeviceSettingsV::_takeStored(const ConfigM& config) {
    const ConfigM newest = configcopy::newest(_module->mid, config);
    *_stored = watchedForm(newest);
    // Only this program's own writes changed it since the draft started: no change made on the
    // module; the draft starts from it now and the typed name stays.
    if (_configNow && _watch->base() != *_stored &&
        configcopy::onlyOwnWrites(_module->mid, *_configNow, newest)) {
        _configNow = newest.copyWith();
        _watch->rebaseOn(*_stored);
    }
    _latest = newest;
}

QCoro::Task<void> DeviceSettingsV::_recheck() {
    if (!_configNow) co_return;
    const std::shared_ptr<bool> alive = _alive;
    const uint64_t read = ++_reads;
    std::optional<ConfigM> config;
    try {
        QCoro::Task<std::optional<ConfigM>> reading = _readStored();
        config = co_await std::move(reading);
    } catch (const std::exception& e) {
        LogA::i(QStringLiteral("the stored configuration was not read again"), QString::fromUtf8(e.what()));
    }
    // Gone or unreadable: the page keeps what it knows; only a newer read speaks after this one.
    if (!*alive || !config || read != _reads) co_return;
    compareWithStored(*config);
}

void DeviceSettingsV::compareWithStored(const ConfigM& config) {
    _takeStored(config);
    _watch->compareWith(nullptr);
}

namespace {

// A save that failed: logged, and told with "Failed to save settings" unless the command path has
// already told it.
void tellFailure(const QString& error, bool tell) {
    if (tell) Snackbars::error(DeviceSettingsV::tr("Failed to save settings"));
    LogA::i(QStringLiteral("error ") + error);
}

}  // namespace

QCoro::Task<void> DeviceSettingsV::_onDone() {
    if (!_configNow) co_return;
    // The save is what the user pressed: the typed name, for this module, in this account session.
    // It goes out in the module's write turn even when the page closes meanwhile; the page is touched
    // only while it is open.
    const std::shared_ptr<bool> alive = _alive;
    const SessionBound session;
    const std::shared_ptr<const ModuleVM> module = _module;
    const QString mid = module->mid;
    const QString name = _name->text();
    const ConfigM opened = _configNow->copyWith();
    const bool told = _watch->state() == DraftWatch::State::changed;
    const auto failed = [this, alive](const QString& error, bool tell = true) {
        tellFailure(error, tell);
        if (*alive) Q_EMIT saveFailed();
    };
    const ModuleWriteQueue::Turn turn = co_await Registry::I().get<ModuleWriteQueue>().turn(mid);
    if (session.ended("module name save")) co_return;
    // Forgotten meanwhile: nothing goes out, nothing of it is stored again.
    const auto forgotten = [&turn, this, alive] {
        if (!turn.forgotten()) return false;
        ModuleWriteQueue::tellForgotten();
        if (*alive) Q_EMIT saveFailed();
        return true;
    };
    if (forgotten()) co_return;
    // The configuration is read again in the turn and the name goes on the newest copy: what the
    // writes before this one left, so no part the user did not edit goes back older. Without a
    // stored one it goes on the configuration the page was opened with.
    std::optional<ConfigM> stored;
    try {
        QCoro::Task<std::optional<ConfigM>> reading = configcopy::readStored(mid, module->api_version);
        stored = co_await std::move(reading);
    } catch (const std::exception& e) {
        LogA::i(QStringLiteral("the stored configuration was not read again"), QString::fromUtf8(e.what()));
    }
    if (session.ended("module name save") || forgotten()) co_return;
    const ConfigM held = stored ? *stored : opened;
    const ConfigM from = configcopy::newest(mid, held);
    if (*alive) {
        // A change made on the module since the draft started stops this save once, with the bar
        // saying so; once told, the save goes on. A page closed meanwhile has no bar to tell it.
        ++_reads;
        compareWithStored(held);
        if (!told && _watch->state() == DraftWatch::State::changed) {
            Q_EMIT saveFailed();
            co_return;
        }
    }
    ConfigM changes;
    changes.nodeName = name;
    const ConfigM next = from.copyWith(changes);
    LogA::i(QStringLiteral("Updating device settings"));

    if (module->api_version != 0) {
        QCoro::Task<CommandResult> sending = ModuleEditorKit::send(*module, JRPC::config_set(next), false);
        const CommandResult sent = co_await std::move(sending);
        if (session.ended("module name save reply") || forgotten()) co_return;
        const std::optional<Json>& reply = sent.reply;
        if (!reply) co_return;  // the command path has told the user; the typed name stays
        std::optional<Json> config = ownConfiguration(reply, mid);
        if (!config) {
            // The offline answer follows the command path's own notice: that one tells it.
            failed(QStringLiteral("the reply holds no configuration of this module"), !sent.report.told);
            co_return;
        }
        // The module took it and answered the configuration it holds now: the next write builds from
        // that.
        configcopy::wrote(mid, from, next, session);
        if (const std::optional<ConfigM> answered = ConfigM::fromMap2(*config))
            configcopy::shown(mid, *answered);
        QString error;
        try {
            QCoro::Task<QString> storing =
                Registry::I().get<DataDao>().set(std::move(*config), mid + QStringLiteral("-config"));
            co_await std::move(storing);
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        if (session.ended("module name save reply")) co_return;
        if (!error.isEmpty()) {
            failed(error);
            co_return;
        }
        // Published through the list, so every page that follows this module shows the new name.
        QCoro::Task<void> publishing = handlers::rebuild();
        co_await std::move(publishing);
        if (session.ended("module name save reply")) co_return;
    } else {
        if (module->local_status != WSReconnectStatus::connected) {
            failed(QStringLiteral("local socket not connected"));
            co_return;
        }
        QString error;
        try {
            QCoro::Task<void> sending = WebsocketService::local_config_set(mid, next);
            co_await std::move(sending);
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        if (session.ended("module name save") || forgotten()) co_return;
        if (!error.isEmpty()) {
            failed(error);
            co_return;
        }
        configcopy::wrote(mid, from, next, session);
    }
    handlers::toastShort(handlers::text(QT_TRANSLATE_NOOP("Handlers", "Saved")));
    if (!*alive) co_return;
    Q_EMIT done();
    ModuleEditorKit::closePage(this);
}
