/*
 * Builds the "Device settings" menu of one module and runs what each of its rows does. The
 * constructor lays out an identity card, a banner when the module's local status is not connected,
 * and a grid. buildSections fills that grid with one SectionCard per run of rows that share a
 * section, taken from the specs settingsRows returns, and layoutSections places the cards in the
 * columns settingsColumns gives for the width. A click on a SettingRowV spawns runRow, which
 * awaits a dedicated coroutine for rows with flows of their own, or opens a screen by name, first
 * checking for a verified local address when the row needs it. Coroutines that open a screen after
 * waiting check through a QPointer that the page is still on top.
 */
#include "modsettings/ModuleSettingsV.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "dialogs/dLocalPassword.h"
#include "handlers/Handlers.h"
#include "link/LocalAuthService.h"
#include "link/LocalLinkState.h"
#include "link/ModuleReach.h"
#include "link/RestService.h"
#include "link/WsHub.h"
#include "models/LConfigM.h"
#include "modsettings/LocalFlows.h"
#include "modsettings/ModuleIdentityCard.h"
#include "module/ModuleKit.h"
#include "ports/Dialogs.h"
#include "ports/ScreenRegistry.h"
#include "registry/Registry.h"
#include "shell/AppNotice.h"
#include "theme/AppTheme.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "utils/UserError.h"
#include "wids/AppNavigator.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"
#include "wids/LanguageFollower.h"

using namespace module_settings;

namespace {

// Shared by the banner and by the info dialogs shown when a local-only row is clicked without a
// verified local address. tr runs in ModuleSettingsV's context, so both places use one
// translation.
QString localRequiredText() {
    return ModuleSettingsV::tr("To change this setting, connect to the device local Wi‑Fi");
}

// How a row looks and where it leads: the glyph name handed to Glyph, the translated label, and
// the screen to open.
struct RowLook {
    const char* glyph;
    QString label;
    const char* screen;  // opened by name with the MID, or nullptr for a flow of its own
};

// A null screen means runRow must handle the row in a case of its own; otherwise runRow opens the
// named screen with the MID. The trailing return covers a Row value outside the cases and yields
// an empty label and no screen, so runRow does nothing for it.
RowLook rowLook(Row row) {
    switch (row) {
        case Row::generalSettings:
            return {"settings", ModuleSettingsV::tr("General settings"), nullptr};
        case Row::networkSettings:
            return {"wifi", ModuleSettingsV::tr("Network settings"), nullptr};
        case Row::inputs:
            return {"input", ModuleSettingsV::tr("Inputs"), "ModuleDinsV"};
        case Row::notifications:
            return {"notifications", ModuleSettingsV::tr("Notifications"), "NotificationSettingsV2"};
        case Row::events:
            return {"history", ModuleSettingsV::tr("Events"), "EventsV"};
        case Row::internetConnection:
            return {"public", ModuleSettingsV::tr("Internet connection"), nullptr};
        case Row::mqtt:
            return {"hub", ModuleSettingsV::tr("MQTT settings"), nullptr};
        case Row::modbus:
            return {"lan", ModuleSettingsV::tr("Modbus server"), "ModbusSettingsV"};
        case Row::localPassword:
            return {"password", ModuleSettingsV::tr("Local password"), nullptr};
        case Row::sharing:
            return {"share", ModuleSettingsV::tr("Sharing"), nullptr};
        case Row::zones:
            return {"sensors", ModuleSettingsV::tr("Zones & Keyfobs"), "RFSensorsV"};
        case Row::securitySettings:
            return {"security", ModuleSettingsV::tr("Security settings"), "SSSettingsV"};
        case Row::scenes:
            return {"auto_awesome", ModuleSettingsV::tr("Scenes"), "ScenesV"};
        case Row::advancedControllers:
            return {"thermostat", ModuleSettingsV::tr("Advanced controllers"), "ACsV"};
        case Row::irRemotes:
            return {"settings_remote", ModuleSettingsV::tr("IR remotes"), "IRRemotesV"};
        case Row::rfSignals:
            return {"settings_input_antenna", ModuleSettingsV::tr("RF Signals"), "RFSignalsV"};
        case Row::simUsers:
            return {"sim_card", ModuleSettingsV::tr("SIM users"), "SimUsersV"};
        case Row::setTime:
            return {"schedule", ModuleSettingsV::tr("Set time"), nullptr};
        case Row::deviceInfo:
            return {"info", ModuleSettingsV::tr("Device info"), "ModuleInfoV"};
        case Row::update:
            return {"system_update", ModuleSettingsV::tr("Update"), "ModuleUpdateV"};
    }
    return {"settings", QString(), nullptr};
}

// Rows opened by name that need the local network first.
bool needsLocalCheck(Row row) {
    // Only rows that reach the by-name path are checked. For these, runRow goes through
    // _openLocal, which shows the local-required dialog instead of the screen when no verified
    // local address exists.
    return row == Row::modbus || row == Row::zones || row == Row::irRemotes || row == Row::rfSignals ||
           row == Row::simUsers || row == Row::update;
}

// Header of a section card: glyph, title, and the accent color passed to every row in that
// section.
struct SectionLook {
    const char* glyph;
    QString title;
    QColor accent;
};

// Section::device breaks out to the common return, which also serves any value outside the enum,
// so an unknown section looks like the device section.
SectionLook sectionLook(Section s) {
    switch (s) {
        case Section::general:
            return {"tune", ModuleSettingsV::tr("General"), module_kit::primary()};
        case Section::connectivity:
            return {"lan", ModuleSettingsV::tr("Connectivity"), module_kit::primary()};
        case Section::security:
            return {"shield", ModuleSettingsV::tr("Security"), modsettings_ui::tertiary()};
        case Section::automation:
            return {"auto_awesome", ModuleSettingsV::tr("Automation"), modsettings_ui::secondary()};
        case Section::device:
            break;
    }
    return {"memory", ModuleSettingsV::tr("Device"), modsettings_ui::secondary()};
}

// Paints its own rounded, outlined surface. The half-pixel inset keeps the 1-px antialiased border
// on whole pixels instead of spreading it over two.
class SectionCard final : public QFrame {
public:
    explicit SectionCard(QWidget* parent = nullptr) : QFrame(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(module_kit::withAlpha(module_kit::outlineVariant(), 0.6), 1));
        p.setBrush(module_kit::surface());
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
};

class Banner final : public QFrame {
public:
    // Added only by the constructor, and only when the module was not locally connected at that
    // moment. Nothing adds or removes it later.
    explicit Banner(QWidget* parent = nullptr) : QFrame(parent) {
        setObjectName(QStringLiteral("local-required-banner"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(10);
        row->addWidget(
            module_kit::glyphTile(QStringLiteral("lock"), 18, 32, modsettings_ui::tertiary(), 0.18));
        auto* text = module_kit::plainLabel(localRequiredText(), 13, QFont::Medium, module_kit::onSurface());
        text->setWordWrap(true);
        row->addWidget(text, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(module_kit::withAlpha(modsettings_ui::tertiary(), 0.10));
        p.drawRoundedRect(QRectF(rect()), 14, 14);
    }
};

// Arguments every by-name screen gets: the title, and the module's MID under the key "mid".
ScreenArgs midArgs(const ModuleVM& m, const QString& title) {
    return ScreenArgs{title, {{QStringLiteral("mid"), m.mid}}};
}

}  // namespace

// --- row ------------------------------------------------------------------------------------------

SettingRowV::SettingRowV(const QString& glyph, const QString& label, const QColor& accent, bool locked,
                         std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _locked(locked), _onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("SettingRowV"));
    setCursor(Qt::PointingHandCursor);
    // StrongFocus lets the row take focus by Tab or by click, so keyPressEvent can activate it.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(label);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 12, 10);
    row->setSpacing(12);
    row->addWidget(new Glyph(glyph, 22, locked ? module_kit::onSurfaceVariant() : accent));
    _label = module_kit::plainLabel(
        label, 14, QFont::Medium,
        locked ? module_kit::withAlpha(module_kit::onSurface(), 0.55) : module_kit::onSurface());
    _label->setWordWrap(true);
    // Caps the wrapped label at two lines so a long label cannot make the row grow. The extra 2 px
    // keep the second line from being clipped.
    _label->setMaximumHeight(_label->fontMetrics().lineSpacing() * 2 + 2);
    row->addWidget(_label, 1);
    if (locked) {
        auto* lock = new Glyph(QStringLiteral("lock"), 16, module_kit::onSurfaceVariant());
        lock->setObjectName(QStringLiteral("lock-badge"));
        row->addWidget(lock);
    }
    // The chevron points in the reading direction, to the left in right-to-left layouts.
    row->addWidget(
        new Glyph(module_kit::appIsRtl() ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"),
                  20, module_kit::onSurfaceVariant()));
}

QString SettingRowV::label() const { return _label->text(); }

// Shared by mouse and keyboard activation. A row built with an empty callback does nothing.
void SettingRowV::tap() {
    if (_onTap) _onTap();
}

void SettingRowV::mouseReleaseEvent(QMouseEvent* e) {
    // Acts on release, and only inside the row, so a press dragged out of the row cancels the tap.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) tap();
}

void SettingRowV::keyPressEvent(QKeyEvent* e) {
    // Return, Enter and Space activate the row. Other keys go to QWidget so focus navigation keeps
    // working.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)
        tap();
    else
        QWidget::keyPressEvent(e);
}

// --- page -----------------------------------------------------------------------------------------

ModuleSettingsV::ModuleSettingsV(ModuleVmPtr module, QWidget* parent)
    : QWidget(parent), _module(std::move(module)) {
    setObjectName(QStringLiteral("ModuleSettingsV"));
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area becomes the scaffold's body under the app bar. The page content is set into
    // it only after the column below is complete.
    auto* scaffold = new CScaffold(new CAppBar2(tr("Device settings")), scroll);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(scaffold);

    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(0);
    // The card starts from the module as passed. Later, only its link chip is refreshed, through
    // the connections made at the end of the constructor.
    _identity = new ModuleIdentityCard(*_module, LinkFacts::of(*_module));
    col->addWidget(_identity);
    // Decided from the local status at construction only. The banner is not shown or hidden
    // afterwards.
    if (_module->local_status != WSReconnectStatus::connected) {
        col->addSpacing(10);
        _banner = new Banner;
        col->addWidget(_banner);
    }
    col->addSpacing(14);
    _grid = new QGridLayout;
    _grid->setHorizontalSpacing(14);
    _grid->setVerticalSpacing(14);
    col->addLayout(_grid);
    // The stretch keeps the section cards at the top when they are shorter than the view.
    col->addStretch(1);
    scroll->setWidget(page);
    // Sections must exist before the first layout. _columns starts at 0, so this first call always
    // places the cards; resizeEvent lays them out again once the real width is known.
    buildSections();
    layoutSections(width());
    // The chip follows the module's roads as every other screen shows them.
    if (auto* hub = Registry::I().tryGet<WsHub>()) {
        // The lambda reads _module when it fires. Passing this as the context object makes Qt drop
        // both connections when the page is destroyed.
        const auto showLink = [this] { _identity->showLink(LinkFacts::of(*_module)); };
        connect(hub, &WsHub::backendStatusChanged, this, showLink);
        // Without a revision object for this MID, only backend status changes refresh the chip.
        if (ConnectivityRevision* rev = hub->localConnectivityRevisionFor(_module->mid))
            connect(rev, &ConnectivityRevision::changed, this, showLink);
    }
}

// Groups consecutive specs that share a section into one card, in the order settingsRows returns
// them; a section that comes back after another one starts a new card. A 1-px divider goes between
// rows of one card, never before the first. _rows and _rowIds are pushed together, so index i
// matches in both, which row() relies on.
void ModuleSettingsV::buildSections() {
    // localConnected is passed to settingsRows once. Rows are not rebuilt when the local status
    // changes later.
    const bool localConnected = _module->local_status == WSReconnectStatus::connected;
    const std::vector<RowSpec> specs = settingsRows(*_module, localConnected);
    QVBoxLayout* body = nullptr;
    std::optional<Section> current;
    for (const RowSpec& spec : specs) {
        const SectionLook section = sectionLook(spec.section);
        if (current != spec.section) {
            current = spec.section;
            auto* card = new SectionCard;
            card->setObjectName(QStringLiteral("settings-section"));
            body = new QVBoxLayout(card);
            body->setContentsMargins(0, 12, 0, 6);
            body->setSpacing(0);
            auto* head = new QHBoxLayout;
            head->setContentsMargins(16, 0, 16, 6);
            head->setSpacing(6);
            head->addWidget(
                new Glyph(QString::fromLatin1(section.glyph), 15, module_kit::onSurfaceVariant()));
            auto* title = module_kit::plainLabel(QString(), 12, QFont::Bold, module_kit::onSurfaceVariant());
            // followLanguage keeps the upper-cased title in step with the app language. The
            // section is captured by value, so each language change looks the title up again.
            followLanguage(title,
                           [title, s = spec.section] { title->setText(sectionLook(s).title.toUpper()); });
            head->addWidget(title, 1);
            body->addLayout(head);
            _sections.push_back(card);
        } else {
            auto* line = new QFrame;
            line->setFixedHeight(1);
            Look::setFill(line, module_kit::withAlpha(module_kit::outlineVariant(), 0.5));
            body->addWidget(line);
        }
        const RowLook look = rowLook(spec.row);
        const Row id = spec.row;
        auto* row = new SettingRowV(QString::fromLatin1(look.glyph), look.label, section.accent, spec.locked,
                                    [this, id] { spawn(runRow(id)); });
        body->addWidget(row);
        _rows.push_back(row);
        _rowIds.push_back(id);
    }
}

// Linear search over _rowIds. Returns nullptr when settingsRows produced no row with that ID.
SettingRowV* ModuleSettingsV::row(Row id) const {
    for (size_t i = 0; i < _rowIds.size(); ++i)
        if (_rowIds[i] == id) return _rows[i];
    return nullptr;
}

void ModuleSettingsV::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutSections(width());
}

// Subtracts 32 px for the page's 16-px left and right margins before asking settingsColumns. Work
// is done only when the column count changes: each card is taken out of the grid, stretch is given
// to the first columns of at most two, and the cards go back in reading order. For example, five
// cards at two columns land at (0,0), (0,1), (1,0), (1,1) and (2,0).
void ModuleSettingsV::layoutSections(int width) {
    const int columns = settingsColumns(width - 32);
    if (columns == _columns) return;
    _columns = columns;
    for (QWidget* s : _sections) _grid->removeWidget(s);
    for (int i = 0; i < 2; ++i) _grid->setColumnStretch(i, i < columns ? 1 : 0);
    _grid->setVerticalSpacing(columns == 1 ? 12 : 14);
    for (size_t i = 0; i < _sections.size(); ++i)
        _grid->addWidget(_sections[i], static_cast<int>(i) / columns, static_cast<int>(i) % columns,
                         Qt::AlignTop);
}

void ModuleSettingsV::openByName(const QString& screen, const QString& title) {
    openScreen(screen, midArgs(*_module, title));
}

// Resolves true at once when the hub knows a verified local IP for the module. Otherwise it shows
// the local-required dialog, waits until the dialog closes, and resolves false. This includes the
// case where no WsHub is registered.
QCoro::Task<bool> ModuleSettingsV::_ensureLocalConnection() {
    auto* hub = Registry::I().tryGet<WsHub>();
    if (hub && hub->verifiedLocalIpFor(_module->mid)) co_return true;
    QCoro::Task<void> shown = dInfo(localRequiredText());
    co_await std::move(shown);
    co_return false;
}

// The module pointer is copied and this is guarded by a QPointer before the wait, because the page
// may be destroyed or covered when the check finishes. The screen's title is the module's name, or
// its MID when it has none, not the row label.
QCoro::Task<void> ModuleSettingsV::_openLocal(QString screen) {
    const ModuleVmPtr module = _module;
    QPointer<ModuleSettingsV> self(this);
    QCoro::Task<bool> check = _ensureLocalConnection();
    const bool ok = co_await std::move(check);
    if (!ok || !AppNavigator::isOnTop(self)) co_return;
    openScreen(screen, midArgs(*module, module->name.value_or(module->mid)));
}

// Rows with a flow of their own are awaited inside the switch and return from it. The others fall
// through to look.screen, which opens through _openLocal when needsLocalCheck asks for it, and
// otherwise directly with the row label as the title.
QCoro::Task<void> ModuleSettingsV::runRow(Row id) {
    const ModuleVmPtr module = _module;
    const RowLook look = rowLook(id);
    switch (id) {
        case Row::generalSettings: {
            QCoro::Task<void> t = Handlers::onModuleSettingsTap(module);
            co_await std::move(t);
            co_return;
        }
        case Row::networkSettings: {
            QCoro::Task<void> t = _onTapNetworkSettings();
            co_await std::move(t);
            co_return;
        }
        case Row::internetConnection: {
            QCoro::Task<void> t = _onTapNetworkConnection();
            co_await std::move(t);
            co_return;
        }
        case Row::mqtt: {
            QCoro::Task<void> t = _onTapMqtt();
            co_await std::move(t);
            co_return;
        }
        case Row::localPassword: {
            QCoro::Task<void> t = _onTapLocalPassword();
            co_await std::move(t);
            co_return;
        }
        case Row::sharing: {
            QCoro::Task<void> t = _onTapSharing();
            co_await std::move(t);
            co_return;
        }
        case Row::setTime: {
            QCoro::Task<void> t = _onTapSetTime();
            co_await std::move(t);
            co_return;
        }
        case Row::update:
            // The capability is read again at the click.
            if (!module->supportsCustomerFirmwareUpdate()) co_return;
            break;
        default:
            break;
    }
    // A row with no screen and no case above ends here silently.
    if (!look.screen) co_return;
    const QString screen = QString::fromLatin1(look.screen);
    if (needsLocalCheck(id)) {
        QCoro::Task<void> t = _openLocal(screen);
        co_await std::move(t);
        co_return;
    }
    openByName(screen, look.label);
}

// Needs a verified local address and a registered hub. It then reads the module's local
// configuration with a 5-second limit and opens the network editor with the address, the
// configuration as JSON text, and whether the firmware is at least the given version for scanning.
QCoro::Task<void> ModuleSettingsV::_onTapNetworkSettings() {
    const ModuleVmPtr module = _module;
    QPointer<ModuleSettingsV> self(this);
    QCoro::Task<bool> check = _ensureLocalConnection();
    const bool ok = co_await std::move(check);
    if (!ok) co_return;
    auto* hub = Registry::I().tryGet<WsHub>();
    if (!hub) co_return;
    try {
        QCoro::Task<LConfigM> reading =
            local_flows::readLocalSettings(module, std::chrono::milliseconds(5000));
        const LConfigM config = co_await std::move(reading);
        // The editor opens over this page only: the user may have moved on while the module answered.
        if (!AppNavigator::isOnTop(self)) co_return;
        // The verified address is read again after the wait instead of being reused from the
        // check.
        ScreenArgs args{
            tr("Network settings"),
            {{QStringLiteral("ip"), hub->requireVerifiedLocalIp(module->mid)},
             {QStringLiteral("lconfig"), json::dumpText(config.toMap())},
             {QStringLiteral("scanSupported"), module->firmwareAtLeast(QStringLiteral("4.00+63"))},
             {QStringLiteral("mid"), module->mid},
             {QStringLiteral("name"), module->name.value_or(QString())}}};
        openScreen(QStringLiteral("ModuleNetworkSettingsV"), args);
    } catch (const std::exception& e) {
        // The flow ends without a message; the log keeps why.
        LogA::w(QStringLiteral("[ModuleSettingsV] network settings read failed: %1")
                    .arg(QString::fromUtf8(e.what())));
    }
}

// Same checks as the network flow except the hub lookup. It passes no timeout to the configuration
// read and gives the editor the configuration as JSON text.
QCoro::Task<void> ModuleSettingsV::_onTapMqtt() {
    const ModuleVmPtr module = _module;
    QPointer<ModuleSettingsV> self(this);
    QCoro::Task<bool> check = _ensureLocalConnection();
    const bool ok = co_await std::move(check);
    if (!ok) co_return;
    try {
        QCoro::Task<LConfigM> reading = local_flows::readLocalSettings(module, std::nullopt);
        const LConfigM config = co_await std::move(reading);
        // The editor opens over this page only: the user may have moved on while the module answered.
        if (!AppNavigator::isOnTop(self)) co_return;
        openScreen(QStringLiteral("MQTTEV"),
                   ScreenArgs{tr("MQTT settings"),
                              {{QStringLiteral("mid"), module->mid},
                               {QStringLiteral("name"), module->name.value_or(QString())},
                               {QStringLiteral("lconfig"), json::dumpText(config.toMap())}}});
    } catch (const std::exception& e) {
        // Nothing opens and no message is shown; the log keeps why.
        LogA::w(QStringLiteral("[ModuleSettingsV] MQTT settings read failed: %1")
                    .arg(QString::fromUtf8(e.what())));
    }
}

// Skips _ensureLocalConnection and reads the verified address directly, because the request needs
// that address. A nullopt answer from ask ends the flow. After a successful set, a short notice is
// shown and the hub reloads the module's configuration. An exception from the service lookup, the
// request or the reload ends in one error notice.
QCoro::Task<void> ModuleSettingsV::_onTapLocalPassword() {
    const ModuleVmPtr module = _module;
    auto* hub = Registry::I().tryGet<WsHub>();
    const std::optional<QString> address = hub ? hub->verifiedLocalIpFor(module->mid) : std::nullopt;
    if (!address) {
        QCoro::Task<void> shown = dInfo(localRequiredText());
        co_await std::move(shown);
        co_return;
    }
    const QString label = localPasswordTargetLabel(*module);
    const QString details =
        QStringLiteral("ID: ") + module->mid + QStringLiteral(" | IP: ") + module->ip.value_or(QString());
    QCoro::Task<std::optional<QString>> asking = dSetLocalPassword::ask(label, details);
    const std::optional<QString> password = co_await std::move(asking);
    if (!password) co_return;
    // An empty password means removal, so it needs a confirmation first.
    if (password->isEmpty()) {
        // Enter submits the field, so an empty save is confirmed before the password is removed.
        QCoro::Task<std::optional<bool>> confirming =
            dConfirmation(tr("Remove the local password of %1?").arg(label));
        const std::optional<bool> answer = co_await std::move(confirming);
        // Only an explicit yes continues. A nullopt or a no leaves the password as it is.
        if (answer != true) co_return;
    }
    bool failed = false;
    try {
        auto* auth = Registry::I().tryGet<LocalAuthService>();
        // A missing service becomes a UserError, so it follows the same error path as a failed
        // request.
        if (!auth) throw UserError("Errors", QT_TRANSLATE_NOOP("Errors", "Local sign-in unavailable"));
        QCoro::Task<void> setting =
            auth->setPassword(*address, *password, module->mid, module->name.value_or(QString()));
        co_await std::move(setting);
        AppNotice::info(password->isEmpty() ? tr("Local password cleared") : tr("Local password saved"),
                        2000);
        // hub is non-null here, because address could only be set through it.
        QCoro::Task<bool> refreshing = hub->refreshConfigFor(module->mid);
        co_await std::move(refreshing);
    } catch (const std::exception& e) {
        // The error names the request, never the password.
        LogA::e(QStringLiteral("local password update failed: ") + QString::fromUtf8(e.what()));
        failed = true;
    }
    // failed carries the outcome out of the catch, so the error notice is raised once, after it.
    if (failed) AppNotice::error(tr("Error configuring module"), 2000);
}

// After the local check, the page must still be on top. When the verified address equals the fixed
// address below and the module has no SIM hardware, only a hint to connect the device to a router
// is shown. Otherwise the internet connection screen opens.
QCoro::Task<void> ModuleSettingsV::_onTapNetworkConnection() {
    const ModuleVmPtr module = _module;
    QPointer<ModuleSettingsV> self(this);
    QCoro::Task<bool> check = _ensureLocalConnection();
    const bool ok = co_await std::move(check);
    if (!ok || !AppNavigator::isOnTop(self)) co_return;
    auto* hub = Registry::I().tryGet<WsHub>();
    const std::optional<QString> ip = hub ? hub->verifiedLocalIpFor(module->mid) : std::nullopt;
    if (ip == QStringLiteral("192.168.4.1") && !module->hasSimHardware()) {
        QCoro::Task<void> shown = dInfo(tr("First connect the device to a router/modem"));
        co_await std::move(shown);
        co_return;
    }
    openScreen(QStringLiteral("CloudSettingsV"), midArgs(*module, tr("Internet connection")));
}

// Decided synchronously from the module's current reach, with no local check. Sharing opens only
// while cloud access is on; otherwise a dialog points to the Internet connection settings.
QCoro::Task<void> ModuleSettingsV::_onTapSharing() {
    if (ModuleReach::cloudAccessOn(*_module, ModuleReach::now(_module->mid))) {
        openScreen(QStringLiteral("ShareWithV"), midArgs(*_module, tr("Sharing")));
        co_return;
    }
    QCoro::Task<void> shown =
        dInfo(tr("This device is not connected to the internet. First go to Internet Connection settings."));
    co_await std::move(shown);
}

// Needs only the local check. Setting the time is left to local_flows and opens no screen, so no
// on-top check is made.
QCoro::Task<void> ModuleSettingsV::_onTapSetTime() {
    const ModuleVmPtr module = _module;
    QCoro::Task<bool> check = _ensureLocalConnection();
    const bool ok = co_await std::move(check);
    if (!ok) co_return;
    QCoro::Task<void> setting = local_flows::setModuleTime(module);
    co_await std::move(setting);
}
