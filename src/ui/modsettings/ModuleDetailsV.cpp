/*
 * Builds the classic page of a protocol-0 module and keeps it current. The constructor takes the
 * list's newest view through _init, lays out an app bar over a scroll area, subscribes to the
 * module in ModuleListModel through follow, and fills the body with rebuild. follow compares the
 * shape string from shapeOf with the one stored at the last rebuild. Equal shapes update the
 * existing labels, switches and inputs in place; a changed shape rebuilds the body at the same
 * scroll offset. Tapping a settings row spawns runRow, which first demands a connected local link
 * for some rows, then opens a screen, runs a local flow or calls the settings action.
 */
#include "modsettings/ModuleDetailsV.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "cards/DeviceLinkStatus.h"
#include "cards/WLastUpdate.h"
#include "dialogs/SpecialModeDialog.h"
#include "home/ModuleListModel.h"
#include "link/ModuleReach.h"
#include "link/RestService.h"
#include "link/WsHub.h"
#include "models/LConfigM.h"
#include "models/ModuleType.h"
#include "modsettings/LocalFlows.h"
#include "modsettings/SubModuleRows.h"
#include "module/ModuleDetailsV2.h"
#include "module/ModuleKit.h"
#include "ports/Dialogs.h"
#include "ports/ScreenRegistry.h"
#include "registry/Registry.h"
#include "shell/AppNotice.h"
#include "utils/Async.h"
#include "utils/CIcon.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "utils/UserError.h"
#include "wids/AppNavigator.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"
#include "wids/IconService.h"
#include "wids/WSection.h"

using namespace module_classic;

namespace {

// Time limit given to readLocalSettings when the network settings row reads the module's
// configuration: 5000 ms.
constexpr std::chrono::milliseconds kLocalSettingsLimit{5000};

QString localRequiredText() {
    return ModuleDetailsV::tr("To change this setting, connect to the device local Wi‑Fi");
}

struct RowLook {
    const char* glyph;
    QString label;
};

// Row::deviceInfo breaks out of the switch and shares the fallback with any value not listed, so
// every row gets a glyph name and a translated label.
RowLook rowLook(Row row) {
    switch (row) {
        case Row::generalSettings:
            return {"settings", ModuleDetailsV::tr("General settings")};
        case Row::networkSettings:
            return {"wifi", ModuleDetailsV::tr("Network settings")};
        case Row::internetConnection:
            return {"cloud", ModuleDetailsV::tr("Internet connection")};
        case Row::setTime:
            return {"timer", ModuleDetailsV::tr("Set time")};
        case Row::rfSignals:
            return {"sensors", ModuleDetailsV::tr("RF Signals")};
        case Row::zones:
            return {"directions_run", ModuleDetailsV::tr("Zones & Keyfobs")};
        case Row::securitySettings:
            return {"shield", ModuleDetailsV::tr("Security settings")};
        case Row::notifications:
            return {"notifications", ModuleDetailsV::tr("Notifications")};
        case Row::sharing:
            return {"share", ModuleDetailsV::tr("Sharing")};
        case Row::modbus:
            return {"power", ModuleDetailsV::tr("Modbus server")};
        case Row::deviceInfo:
            break;
    }
    return {"info", ModuleDetailsV::tr("Device info")};
}

// Screen arguments that carry only the module id. The schedule and rule tiles pass an empty title.
ScreenArgs midArgs(const ModuleVM& m, const QString& title) {
    return ScreenArgs{title, {{QStringLiteral("mid"), m.mid}}};
}

// What the page's rows are made of; two models of the module with the same shape differ only in
// what those rows show.
QString shapeOf(const ModuleVM& m) {
    // Example: a reservoir prompt, outputs 1 and 3 with hd other than 1, input 2, a temperature,
    // no humidity, schedules on, rules off and rows whose ints are 0 and 4 give
    // "1|1,3|2|1|0|1|0|0,4".
    QStringList parts;
    parts << QString::number(reservoirPrompt(m).has_value());
    QStringList ids;
    if (m.douts)
        for (const ModuleDOut& o : *m.douts)
            if (o.hd != 1) ids << QString::number(o.id);
    parts << ids.join(QLatin1Char(','));
    ids.clear();
    for (const ModuleDIn& in : m.dins) ids << QString::number(in.id);
    parts << ids.join(QLatin1Char(','));
    parts << QString::number(m.temperature.has_value()) << QString::number(m.humidity.has_value())
          << QString::number(showsSchedules(m)) << QString::number(showsIfThen(m));
    ids.clear();
    // Rows are listed in settingsRows order, so a reordering also counts as a new shape and forces
    // a rebuild.
    for (const RowSpec& spec : settingsRows(m)) ids << QString::number(static_cast<int>(spec.row));
    parts << ids.join(QLatin1Char(','));
    return parts.join(QLatin1Char('|'));
}

QString titleOf(const ModuleVM& m) {
    // A missing or empty name shows the translated "Module".
    return m.name && !m.name->isEmpty() ? *m.name : ModuleDetailsV::tr("Module");
}

// The value label is named "row-value" so that rebuild can find it with findChild and
// updateInPlace can change its text later. It reads left to right even in right-to-left layouts.
QWidget* valueRow(int iconCode, const QString& title, const QString& value, const char* name) {
    IconArgs args;
    args.size = 36;
    args.color = QColor(0x38, 0x8E, 0x3C);
    auto* valueLabel = module_kit::plainLabel(value, 15, QFont::DemiBold, QColor(0, 0, 0, 222));
    valueLabel->setObjectName(QStringLiteral("row-value"));
    valueLabel->setLayoutDirection(Qt::LeftToRight);
    auto* row = new SubModuduleBaseV(IconService::getIcon(CIcon::fromInt(iconCode), args),
                                     module_kit::plainLabel(title, 15, QFont::Medium, QColor(0, 0, 0, 222)),
                                     nullptr, valueLabel);
    row->setObjectName(QString::fromLatin1(name));
    return row;
}

// The glyph is only stored as the dynamic "glyph" property; the button shows text. The button is
// the connection's context, so the callback goes away with the button.
QWidget* tile(const QString& glyph, const QString& text, std::function<void()> onTap) {
    auto* b = new QPushButton(text);
    b->setObjectName(QStringLiteral("classic-tile"));
    b->setMinimumHeight(48);
    b->setProperty("glyph", glyph);
    QObject::connect(b, &QPushButton::clicked, b, std::move(onTap));
    return b;
}

}  // namespace

ModuleDetailsV::ModuleDetailsV(ModuleVmPtr module, std::function<void()> settingsAction, QWidget* parent)
    : QWidget(parent), _module(std::move(module)), _settingsAction(std::move(settingsAction)) {
    setObjectName(QStringLiteral("ModuleDetailsV"));
    // _init runs first, so the app bar title and the first rebuild use the list's newest
    // protocol-0 view rather than the one passed in.
    _init();
    _scroll = new QScrollArea;
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The backend connection badge, then a 24-px gap, on the action side.
    auto* gap = new QWidget;
    gap->setFixedWidth(24);
    auto* bar = new CAppBar2(titleOf(*_module), {new BackendConnectionBadge, gap});
    // The module's name is shown as written.
    _title = qobject_cast<QLabel*>(bar->titleWidget());
    if (_title) _title->setTextFormat(Qt::PlainText);
    auto* scaffold = new CScaffold(bar, _scroll);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(scaffold);
    // The page is the subscription's context. follow receives what the list publishes for this mid
    // and treats a null or non-protocol-0 result as the module gone.
    if (auto* list = Registry::I().tryGet<ModuleListModel>())
        list->followModule(this, _module->mid, [this](const ModuleVmPtr& found) { follow(found); });
    // Comes after the scroll area exists, because rebuild reads its scroll bar and swaps its
    // widget.
    rebuild();
}

void ModuleDetailsV::_init() {
    // A list entry of another protocol, or none at all, leaves the module that was passed in.
    if (auto* list = Registry::I().tryGet<ModuleListModel>())
        if (ModuleVmPtr found = list->findByMid(_module->mid); found && found->api_version == 0)
            _module = std::move(found);
}

void ModuleDetailsV::follow(const ModuleVmPtr& found) {
    if (!found || found->api_version != 0) {
        ModuleDetailsV2::returnToFirstRoute(this);
        return;
    }
    // Same shared pointer as the one shown: nothing new, so the page does no work.
    if (found == _module) return;
    _module = found;
    if (_title) _title->setText(titleOf(*_module));
    // The same rows: they show the new values; other rows are built afresh.
    if (shapeOf(*_module) == _shape)
        updateInPlace();
    else
        rebuild();
}

QCoro::Task<bool> ModuleDetailsV::_has_local_connection() {
    // Only a connected local link passes. Any other status shows the info dialog and returns false
    // once the dialog's task completes.
    if (_module->local_status == WSReconnectStatus::connected) co_return true;
    QCoro::Task<void> shown = dInfo(localRequiredText());
    co_await std::move(shown);
    co_return false;
}

QPushButton* ModuleDetailsV::settingsRow(Row row) const {
    // Linear scan over the few row buttons kept in build order; gives nullptr for a row the module
    // lacks.
    for (const auto& [id, button] : _rows)
        if (id == row) return button;
    return nullptr;
}

// Relies on the shape being unchanged. The k-th switch gets the k-th output whose hd isn't 1, and
// inputs pair by index; the size checks only keep the loops inside the rows that were built.
void ModuleDetailsV::updateInPlace() {
    _link->setModule(_module);
    _lastUpdate->setModule(_module);
    if (_reservoir)
        if (const std::optional<QString> distance = reservoirPrompt(*_module)) _reservoir->setText(*distance);
    size_t next = 0;
    if (_module->douts)
        for (const ModuleDOut& o : *_module->douts)
            if (o.hd != 1 && next < _switches.size()) _switches[next++]->setOutput(_module, o);
    for (size_t i = 0; i < _inputs.size() && i < _module->dins.size(); ++i)
        _inputs[i]->setInput(_module, _module->dins[i]);
    if (_temperature && _module->temperature) _temperature->setText(temperatureText(*_module->temperature));
    if (_humidity && _module->humidity) _humidity->setText(humidityText(*_module->humidity));
    // Link state isn't part of the shape, so button enabling is redone on every update instead of
    // forcing a rebuild.
    const bool linked = _module->local_status == WSReconnectStatus::connected;
    for (const RowSpec& spec : settingsRows(*_module))
        if (QPushButton* b = settingsRow(spec.row)) b->setEnabled(!spec.needsLink || linked);
}

void ModuleDetailsV::rebuild() {
    // Stored before building, so the next follow compares against the module these rows are made
    // for.
    _shape = shapeOf(*_module);
    // The offset is read before the old body goes and is set again once the new body is in place,
    // so a rebuild keeps the user's place.
    const int scrolled = _scroll->verticalScrollBar()->value();
    // takeWidget hands the old body back. deleteLater frees it only once control returns to the
    // event loop.
    if (QWidget* old = _scroll->takeWidget()) old->deleteLater();
    // Every pointer into the old body is cleared, so updateInPlace never touches a freed widget.
    // Each pointer is set again only if its section is built below.
    _rows.clear();
    _switches.clear();
    _inputs.clear();
    _reservoir = nullptr;
    _temperature = nullptr;
    _humidity = nullptr;
    _body = new QWidget;
    _body->setObjectName(QStringLiteral("classic-body"));
    auto* col = new QVBoxLayout(_body);
    col->setContentsMargins(16, 8, 16, 16);
    col->setSpacing(8);

    auto* status = new QWidget;
    status->setLayoutDirection(Qt::LeftToRight);
    auto* statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(0, 0, 0, 0);
    _link = new DeviceLinkStatus(_module);
    statusRow->addWidget(_link);
    statusRow->addStretch(1);
    QFont caption = module_kit::font(14);
    _lastUpdate = new WLastUpdate(_module, caption);
    statusRow->addWidget(_lastUpdate);
    col->addWidget(status);

    if (const std::optional<QString> distance = reservoirPrompt(*_module)) {
        auto* d = module_kit::plainLabel(*distance, 32, QFont::Normal, module_kit::onSurface());
        d->setObjectName(QStringLiteral("reservoir-distance"));
        d->setLayoutDirection(Qt::LeftToRight);
        d->setAlignment(Qt::AlignCenter);
        _reservoir = d;
        col->addWidget(d);
        auto* hint = module_kit::plainLabel(tr("Please enter reservoir specifications"), 14, QFont::Normal,
                                            module_kit::onSurfaceVariant());
        hint->setAlignment(Qt::AlignCenter);
        col->addWidget(hint);
    }
    // Outputs with hd equal to 1 get no switch, matching shapeOf and updateInPlace.
    if (_module->douts)
        for (const ModuleDOut& o : *_module->douts)
            if (o.hd != 1) {
                _switches.push_back(new SubModuleSwitchV(_module, o));
                col->addWidget(_switches.back());
            }
    for (const ModuleDIn& in : _module->dins) {
        _inputs.push_back(new SubModuleInputV(_module, in));
        col->addWidget(_inputs.back());
    }
    if (_module->temperature) {
        QWidget* row =
            valueRow(80, tr("Temperature"), temperatureText(*_module->temperature), "temperature-row");
        // The value label is kept so that updateInPlace can change the temperature text without a
        // rebuild.
        _temperature = row->findChild<QLabel*>(QStringLiteral("row-value"));
        col->addWidget(row);
    }
    if (_module->humidity) {
        QWidget* row = valueRow(81, tr("Humidity"), humidityText(*_module->humidity), "humidity-row");
        _humidity = row->findChild<QLabel*>(QStringLiteral("row-value"));
        col->addWidget(row);
    }

    // The tiles capture the page, not the module, so a tap opens the screen for whatever module
    // the page shows at that moment.
    if (showsSchedules(*_module))
        col->addWidget(tile(QStringLiteral("date_range"), tr("Schedules"), [this] {
            openScreen(QStringLiteral("SchedHomeV"), midArgs(*_module, QString()));
        }));
    if (showsIfThen(*_module))
        col->addWidget(tile(QStringLiteral("account_tree"), tr("If-Then"), [this] {
            openScreen(QStringLiteral("IFTTHomeV"), midArgs(*_module, QString()));
        }));
    col->addWidget(buildSettings());
    col->addStretch(1);
    _scroll->setWidget(_body);
    _scroll->verticalScrollBar()->setValue(scrolled);
}

QWidget* ModuleDetailsV::buildSettings() {
    std::vector<QWidget*> children;
    // Rows that need the link start disabled when it is down; updateInPlace sets this again on
    // later updates.
    const bool linked = _module->local_status == WSReconnectStatus::connected;
    for (const RowSpec& spec : settingsRows(*_module)) {
        const RowLook look = rowLook(spec.row);
        // A button reads "&" as a shortcut mark; the label is shown as written.
        auto* b = new QPushButton(QString(look.label).replace(QLatin1Char('&'), QStringLiteral("&&")));
        b->setObjectName(QStringLiteral("classic-setting"));
        b->setFlat(true);
        // Buttons mirror "left" in right-to-left layouts, so this is the start side.
        b->setStyleSheet(QStringLiteral("text-align:left;padding:10px 16px"));
        b->setEnabled(!spec.needsLink || linked);
        const Row id = spec.row;
        // Each tap starts its own detached task, and runRow guards its steps after any await
        // itself.
        connect(b, &QPushButton::clicked, this, [this, id] { spawn(runRow(id)); });
        // Kept in build order, so settingsRow and updateInPlace can find each button by its row.
        _rows.emplace_back(id, b);
        children.push_back(b);
    }
    return new WSection(tr("Settings"), children);
}

QCoro::Task<void> ModuleDetailsV::runRow(Row id) {
    // The module is copied and the page is watched through QPointer before any await, so the
    // screens opened later use the module as it was at the tap.
    const ModuleVmPtr module = _module;
    QPointer<ModuleDetailsV> self(this);
    const RowLook look = rowLook(id);
    // The rows listed here require a connected local link at tap time. Every other row acts at
    // once, without an await.
    const bool needsLink = id == Row::generalSettings || id == Row::networkSettings ||
                           id == Row::internetConnection || id == Row::setTime || id == Row::rfSignals ||
                           id == Row::zones || id == Row::modbus;
    if (needsLink) {
        QCoro::Task<bool> check = _has_local_connection();
        const bool ok = co_await std::move(check);
        // Stops here after the dialog, or when the user has moved to another page while the check
        // ran, so nothing opens over a page that is gone.
        if (!ok || !AppNavigator::isOnTop(self)) co_return;
    }
    switch (id) {
        case Row::generalSettings:
            if (_settingsAction) _settingsAction();
            co_return;
        case Row::networkSettings: {
            QCoro::Task<void> t = _onNetworkSettings();
            co_await std::move(t);
            co_return;
        }
        case Row::setTime: {
            QCoro::Task<void> t = _onSetTime();
            co_await std::move(t);
            co_return;
        }
        case Row::internetConnection:
            openScreen(QStringLiteral("CloudSettingsV"), midArgs(*module, look.label));
            co_return;
        case Row::rfSignals:
            openScreen(QStringLiteral("RFSignalsV"), midArgs(*module, look.label));
            co_return;
        case Row::zones:
            openScreen(QStringLiteral("RFSensorsV"), midArgs(*module, look.label));
            co_return;
        case Row::securitySettings:
            openScreen(QStringLiteral("SSSettingsV"), midArgs(*module, look.label));
            co_return;
        case Row::notifications:
            openScreen(QStringLiteral("NotificationSettingsV"), midArgs(*module, look.label));
            co_return;
        case Row::modbus:
            openScreen(QStringLiteral("ModbusSettingsV"), midArgs(*module, look.label));
            co_return;
        case Row::deviceInfo:
            openScreen(QStringLiteral("ModuleInfoV"), midArgs(*module, look.label));
            co_return;
        case Row::sharing:
            // Sharing needs cloud access rather than the local link. Without it, an info dialog
            // points to the Internet Connection settings.
            if (ModuleReach::cloudAccessOn(*module, ModuleReach::now(module->mid))) {
                openScreen(QStringLiteral("ShareWithV"), midArgs(*module, look.label));
            } else {
                QCoro::Task<void> shown =
                    dInfo(tr("This device is not connected to the internet. First go to Internet Connection "
                             "settings."));
                co_await std::move(shown);
            }
            co_return;
    }
}

QCoro::Task<void> ModuleDetailsV::_onNetworkSettings() {
    const ModuleVmPtr module = _module;
    QPointer<ModuleDetailsV> self(this);
    bool failed = false;
    try {
        QCoro::Task<LConfigM> reading = local_flows::readLocalSettings(module, kLocalSettingsLimit);
        const LConfigM config = co_await std::move(reading);
        // The editor opens over this page only: the user may have moved on while the module answered.
        if (!AppNavigator::isOnTop(self)) co_return;
        auto* hub = Registry::I().tryGet<WsHub>();
        // A missing hub throws a UserError, which the catch below turns into the "Local connection
        // required" dialog.
        if (!hub) throw UserError("Errors", QT_TRANSLATE_NOOP("Errors", "Module connection unavailable"));
        // The network screen gets the configuration as JSON text, plus the verified local address
        // and whether the module can scan for Wi-Fi networks.
        ScreenArgs args{tr("Network settings"),
                        {{QStringLiteral("ip"), hub->requireVerifiedLocalIp(module->mid)},
                         {QStringLiteral("lconfig"), json::dumpText(config.toMap())},
                         {QStringLiteral("scanSupported"), module->supportsWifiNetworkScan()},
                         {QStringLiteral("mid"), module->mid},
                         {QStringLiteral("name"), module->name.value_or(QString())}}};
        openScreen(QStringLiteral("ModuleNetworkSettingsV"), args);
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[ModuleDetailsV] network settings read failed: %1")
                    .arg(QString::fromUtf8(e.what())));
        failed = true;
    }
    // The dialog is awaited outside the handler, because C++ doesn't allow co_await inside a catch
    // block.
    if (failed) {
        QCoro::Task<void> shown = dInfo(tr("Local connection required"));
        co_await std::move(shown);
    }
}

QCoro::Task<void> ModuleDetailsV::_onSetTime() {
    // Passes the page's current module to the shared local flow that sets the module's time.
    QCoro::Task<void> setting = local_flows::setModuleTime(_module);
    co_await std::move(setting);
}
