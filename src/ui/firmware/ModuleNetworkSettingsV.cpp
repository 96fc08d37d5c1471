/*
 * Builds and runs a page that edits a module's Wi-Fi mode, network name and password, plus the
 * static address and gateway when the module already had them. The constructor lays out the
 * controls. _rebuild then sets every control's look from a few fields (_isAp, _scan, _currentSsid,
 * _advancedExpanded, _passwordVisible), so handlers change those fields and then call it.
 * _formConfig reads the form back as the keys to write, and _start keeps that reading from the
 * last load. _userChangesOn lays the untouched keys over the module's newest values. A
 * LocalSettingsWatch drives reloads and rebases, and the save and scan coroutines check the shared
 * _alive flag after their wait.
 */
#include "firmware/ModuleNetworkSettingsV.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "api/SessionBound.h"
#include "commands/LocalSettingsCopy.h"
#include "editors/ModuleItemWatch.h"
#include "link/RestService.h"
#include "registry/Registry.h"
#include "shell/AppNotice.h"
#include "shell/ShellUtils.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "utils/NetworkValidators.h"
#include "utils/NumberReader.h"
#include "wids/AppNavigator.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"
#include "wids/LanguageFollower.h"
#include "wids/TapArea.h"

namespace NV = NetworkValidators;

namespace {

std::optional<QString> trimmedOrNone(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    const QString t = text->trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

}  // namespace

// One of the two ways the module joins a network: tinted with its accent while selected.
class ModuleNetworkSettingsV::ModeCard final : public TapArea {
public:
    // The check mark and the title tint are only set through setSelected, which runs last so that
    // both widgets exist before it touches them; a new card starts unselected until _rebuild picks
    // one.
    ModeCard(const QString& objectName, const QString& icon, const QString& title, const QString& subtitle,
             QColor accent, std::function<void()> onTap, QWidget* parent)
        : TapArea(std::move(onTap), parent), _accent(accent) {
        setObjectName(objectName);
        setCursor(Qt::PointingHandCursor);
        auto* lay = new QHBoxLayout(this);
        lay->setContentsMargins(16, 14, 16, 14);
        lay->setSpacing(14);
        _icon = new Glyph(icon, 28, accent, this);
        lay->addWidget(_icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        _title = new QLabel(title, this);
        QFont f = _title->font();
        f.setWeight(QFont::DemiBold);
        f.setPixelSize(16);
        _title->setFont(f);
        auto* sub = new QLabel(subtitle, this);
        sub->setWordWrap(true);
        Look::setTextColor(sub, role(&M3Scheme::onSurfaceVariant));
        texts->addWidget(_title);
        texts->addWidget(sub);
        lay->addLayout(texts, 1);
        _check = new Glyph(QStringLiteral("check_circle"), 22, accent, this);
        lay->addWidget(_check);
        setSelected(false);
    }
    // Keeps _selected, the check mark, the title colour and the accessible description in step;
    // update() is needed because paintEvent reads _selected for the fill and the border.
    void setSelected(bool on) {
        _selected = on;
        _check->setVisible(on);
        _title->setStyleSheet(on ? QStringLiteral("color: %1;").arg(_accent.name(QColor::HexArgb))
                                 : QString());
        setAccessibleDescription(on ? QStringLiteral("selected") : QString());
        update();
    }
    bool isSelected() const { return _selected; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal width = _selected ? 2.0 : 1.0;
        // The rect is inset by half the pen width so the whole stroke lands inside the widget: a
        // selected card with its 2-pixel pen is inset by 1 pixel on each side, an unselected one
        // by 0.5.
        const QRectF r = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
        QPainterPath path;
        path.addRoundedRect(r, 16, 16);
        // A selected card fills with its accent at 0.10 alpha and draws its border in the accent;
        // an unselected card uses the theme's surface and outline roles.
        p.fillPath(path,
                   _selected ? AppTheme::withAlpha(_accent, 0.10) : role(&M3Scheme::surfaceContainerLow));
        p.setPen(QPen(_selected ? _accent : role(&M3Scheme::outlineVariant), width));
        p.drawPath(path);
    }

private:
    QColor _accent;
    Glyph* _icon;
    QLabel* _title;
    Glyph* _check;
    bool _selected = false;
};

// Member initialisers run in declaration order. _settings is declared before _mid, so its
// initialiser still reads the parameter mid before _mid moves it away. _isAp, _advancedExpanded
// and _currentSsid then read the already-built _settings.
ModuleNetworkSettingsV::ModuleNetworkSettingsV(QString localAddress, LConfigM settings, bool scanSupported,
                                               QString mid, QString moduleName, QWidget* parent)
    : QWidget(parent),
      _address(std::move(localAddress)),
      // What a save sends for each field the user leaves: the last own write's, while the module
      // still answers the settings from before it.
      _settings(mid.isEmpty() ? std::move(settings) : localcopy::toEdit(mid, settings)),
      _scanSupported(scanSupported),
      _mid(std::move(mid)),
      _moduleName(std::move(moduleName)),
      _isAp(_settings.isAp == 1),
      _advancedExpanded(_hasInitialAdvancedNetwork()),
      _currentSsid(_settings.ssid) {
    setObjectName(QStringLiteral("ModuleNetworkSettingsV"));
    const std::optional<QString> staticIp = _initialStaticIp();
    // A static address stored without a gateway gets a derived gateway, and _autoGateway marks it
    // as derived so that _onStaticIpChanged may replace it; with an explicit ipg nothing is marked
    // derived.
    if (!trimmedOrNone(_settings.ipg) && staticIp && NV::parseIpv4Host(*staticIp))
        _autoGateway = NV::defaultGatewayFor(*staticIp);

    auto* content = new QWidget;
    auto* lay = new QVBoxLayout(content);
    lay->setContentsMargins(16, 16, 16, 16);
    lay->setSpacing(12);

    auto* heading = new QLabel(tr("How would you communicate with the device?"), content);
    QFont hf = heading->font();
    hf.setWeight(QFont::Bold);
    hf.setPixelSize(18);
    heading->setFont(hf);
    heading->setWordWrap(true);
    lay->addWidget(heading);
    auto* subheading = new QLabel(tr("Choose one of the options below"), content);
    Look::setTextColor(subheading, role(&M3Scheme::onSurfaceVariant));
    lay->addWidget(subheading);

    const QColor tertiary = role(&M3Scheme::tertiary);
    _stationCard = new ModeCard(
        QStringLiteral("network-mode-station"), QStringLiteral("wifi"), tr("Connect to WiFi"),
        tr("Device will connect to your home or office WiFi"), role(&M3Scheme::primary),
        [this] { _setApMode(false); }, content);
    // The hotspot card uses the theme's tertiary colour when it is valid and falls back to
    // secondary otherwise, while the station card uses primary.
    _hotspotCard = new ModeCard(
        QStringLiteral("network-mode-hotspot"), QStringLiteral("wifi_tethering"), tr("Create Hotspot"),
        tr("Device creates its own network"), tertiary.isValid() ? tertiary : role(&M3Scheme::secondary),
        [this] { _setApMode(true); }, content);
    lay->addWidget(_stationCard);
    lay->addWidget(_hotspotCard);
    auto* line = new QFrame(content);
    line->setFixedHeight(1);
    line->setStyleSheet(
        QStringLiteral("background: %1;").arg(role(&M3Scheme::outlineVariant).name(QColor::HexArgb)));
    lay->addWidget(line);

    // The scan button spawns _scanForNetworks detached, and a tapped result goes to
    // _selectNetwork, which also fills the name field.
    _scanPanel = new WifiScanPanel([this] { spawn(_scanForNetworks()); },
                                   [this](const WifiNetworkM& n) { _selectNetwork(n); }, content);
    lay->addWidget(_scanPanel);

    _ssid = _makeField(QStringLiteral("network-ssid-field"), NV::sanitizeWifiText(_settings.ssid), content);
    // The handler runs on programmatic setText as well (reload, scan pick), so _currentSsid and
    // the scan selection follow those changes too.
    connect(_ssid.edit, &QLineEdit::textChanged, this, [this](const QString& t) { _onSsidChanged(t); });
    lay->addWidget(_ssid.box);

    _password = _makeField(QStringLiteral("network-password-field"), NV::sanitizeWifiText(_settings.password),
                           content);
    _password.label->setText(tr("Password"));
    _password.edit->setLayoutDirection(Qt::LeftToRight);
    _password.edit->setAlignment(Qt::AlignLeft);
    _eye = new QAction(_password.edit);
    _eye->setObjectName(QStringLiteral("wifi-password-visibility"));
    // The eye action only flips _passwordVisible; _rebuild applies the echo mode and swaps the
    // icon and the tooltip.
    connect(_eye, &QAction::triggered, this, [this] {
        _passwordVisible = !_passwordVisible;
        _rebuild();
    });
    _password.edit->addAction(_eye, QLineEdit::TrailingPosition);
    lay->addWidget(_password.box);

    _infoBox = new QWidget(content);
    _infoBox->setObjectName(QStringLiteral("network-info-box"));
    _infoBox->setAttribute(Qt::WA_StyledBackground);
    auto* infoLay = new QHBoxLayout(_infoBox);
    infoLay->setContentsMargins(12, 12, 12, 12);
    infoLay->setSpacing(10);
    infoLay->addWidget(new Glyph(QStringLiteral("info"), 20, std::nullopt, _infoBox), 0, Qt::AlignTop);
    _info = new QLabel(_infoBox);
    _info->setObjectName(QStringLiteral("network-info-text"));
    _info->setTextFormat(Qt::PlainText);
    _info->setWordWrap(true);
    infoLay->addWidget(_info, 1);
    lay->addWidget(_infoBox);

    _advancedButton = new QPushButton(tr("Advanced Settings"), content);
    _advancedButton->setObjectName(QStringLiteral("network-advanced-button"));
    _advancedButton->setProperty("variant", QStringLiteral("text"));
    connect(_advancedButton, &QPushButton::clicked, this, [this] {
        _advancedExpanded = !_advancedExpanded;
        _rebuild();
    });
    lay->addWidget(_advancedButton, 0, Qt::AlignLeading);
    _advancedBox = new QWidget(content);
    _advancedBox->setObjectName(QStringLiteral("network-advanced-box"));
    _advancedBox->setAttribute(Qt::WA_StyledBackground);
    _advancedBox->setStyleSheet(
        QStringLiteral("QWidget#network-advanced-box { background: %1; border-radius: 12px; }")
            .arg(role(&M3Scheme::surfaceContainerHigh).name(QColor::HexArgb)));
    auto* advLay = new QVBoxLayout(_advancedBox);
    advLay->setContentsMargins(12, 12, 12, 12);
    advLay->setSpacing(12);
    // The static address starts from the trimmed ips key, and the gateway from ipg or else the
    // default derived from a parseable static address; both stay empty when the module has
    // neither.
    _staticIp =
        _makeField(QStringLiteral("network-static-ip-field"), staticIp.value_or(QString()), _advancedBox);
    _staticIp.label->setText(tr("Static IP"));
    _staticIp.edit->setLayoutDirection(Qt::LeftToRight);
    connect(_staticIp.edit, &QLineEdit::textChanged, this,
            [this](const QString& t) { _onStaticIpChanged(t); });
    _gateway = _makeField(QStringLiteral("network-gateway-field"), _initialGatewayIp().value_or(QString()),
                          _advancedBox);
    _gateway.label->setText(tr("Gateway IP"));
    _gateway.edit->setLayoutDirection(Qt::LeftToRight);
    connect(_gateway.edit, &QLineEdit::textChanged, this, [this](const QString& t) { _onGatewayChanged(t); });
    advLay->addWidget(_staticIp.box);
    advLay->addWidget(_gateway.box);
    lay->addWidget(_advancedBox);
    lay->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);

    auto* save = _saveButton = new QPushButton(tr("Save"));
    save->setObjectName(QStringLiteral("network-save-button"));
    save->setProperty("variant", QStringLiteral("text"));
    save->setIcon(MaterialIcons::icon(QStringLiteral("check"), role(&M3Scheme::primary)));
    // A second press while a save is in flight returns at once through the _saving check in
    // _onDone.
    connect(save, &QPushButton::clicked, this, [this] { spawn(_onDone()); });
    // The watch gets a function that picks out the five keys this page writes, with each absent
    // key as an empty Json value.
    _watch = new module_watch::LocalSettingsWatch(
        _mid, _moduleName,
        [](const LConfigM& s) {
            const auto text = [](const std::optional<QString>& v) {
                return v ? Json(json::toStd(*v)) : Json();
            };
            return Json{{"ssid", text(s.ssid)},
                        {"password", text(s.password)},
                        {"isAp", s.isAp ? Json(*s.isAp) : Json()},
                        {"ips", text(s.ips)},
                        {"ipg", text(s.ipg)}};
        },
        this);
    // The watch starts from the same settings the form was filled from. reloadRequested replaces
    // the whole form through _reload, and rebased updates only the untouched fields through
    // _takeUntouched.
    _watch->startFrom(_settings);
    connect(_watch, &module_watch::LocalSettingsWatch::reloadRequested, this,
            &ModuleNetworkSettingsV::_reload);
    connect(_watch, &module_watch::LocalSettingsWatch::rebased, this,
            &ModuleNetworkSettingsV::_takeUntouched);
    auto* scaffold = new CScaffold(new CAppBar2(tr("Network Setup"), {save}),
                                   module_watch::withBar(_watch->bar(), scroll), this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);
    _rebuild();
    // _start is taken once every field holds its initial text, so an untouched form compares equal
    // to it in _takeUntouched.
    _start = _formConfig();
    // The hints and the sentence under the mode are made from the settings: a new language makes them
    // again; the fields keep what was typed.
    onLanguageChange(this, [this] { _rebuild(); });
    // What the user changed: the mode and the four fields as typed.
    scaffold->followDraft([this] {
        // The key changes with any typed change, whitespace included, because the raw texts are
        // joined unsanitised.
        return QStringList{QString::number(_isAp), _ssid.edit->text(), _password.edit->text(),
                           _staticIp.edit->text(), _gateway.edit->text()}
            .join(QLatin1Char('\n'));
    });
}

// Coroutines copy _alive before they wait; clearing it here tells them the page is gone, so they
// return without touching its members.
ModuleNetworkSettingsV::~ModuleNetworkSettingsV() { *_alive = false; }

DraftWatch* ModuleNetworkSettingsV::draftWatch() const { return _watch->bar(); }

// Puts the page back to how the constructor would open it with these settings: mode, expansion,
// fields, derived gateway, watch baseline, _start and the scaffold's draft.
void ModuleNetworkSettingsV::_reload(const LConfigM& settings) {
    _settings = settings;
    _isAp = _settings.isAp == 1;
    _advancedExpanded = _hasInitialAdvancedNetwork();
    _autoGateway.reset();
    // The setText calls here can reach _onSsidChanged, _onStaticIpChanged and _onGatewayChanged
    // through textChanged.
    _ssid.edit->setText(NV::sanitizeWifiText(_settings.ssid));
    _password.edit->setText(NV::sanitizeWifiText(_settings.password));
    const std::optional<QString> staticIp = _initialStaticIp();
    _staticIp.edit->setText(staticIp.value_or(QString()));
    _gateway.edit->setText(_initialGatewayIp().value_or(QString()));
    // _autoGateway is cleared again because the textChanged handlers may have changed it during
    // the setText calls above; it is then derived exactly as in the constructor.
    _autoGateway.reset();
    if (!trimmedOrNone(_settings.ipg) && staticIp && NV::parseIpv4Host(*staticIp))
        _autoGateway = NV::defaultGatewayFor(*staticIp);
    _watch->startFrom(_settings);
    _rebuild();
    // _start is retaken after the watch restarts and _rebuild runs, with every field already
    // filled, and only then does the scaffold found among the children restart its draft.
    _start = _formConfig();
    if (auto* scaffold = findChild<CScaffold*>()) scaffold->restartDraft();
}

// Only fields the user has not changed since _start follow the new settings; when the whole form
// is untouched, the page reloads instead.
void ModuleNetworkSettingsV::_takeUntouched(const LConfigM& settings) {
    const LConfigM form = _formConfig();
    // Nothing typed yet: the page shows the settings as it would open with them.
    if (form.toMap() == _start.toMap()) {
        _reload(settings);
        return;
    }
    // What the user typed stays; the rest shows what the save sends.
    const LConfigM sends = _userChangesOn(form, _start, settings);
    // Updates go into a copy of _start, stored at the end, so every take compares against the
    // baseline as it was when the rebase began.
    LConfigM start = _start;
    const auto take = [&](auto key, const std::function<void(const LConfigM&)>& show) {
        // A key is skipped when the user changed it or when the value to send already equals the
        // form. Otherwise the control shows the sent value and the baseline takes it, so the key
        // still counts as untouched. E.g. with only the password edited, form and _start holding
        // ssid "A" and the module now holding "B", the name field shows "B" and start.ssid becomes
        // "B"; the password stays as typed.
        if (form.*key != _start.*key || sends.*key == form.*key) return;
        show(sends);
        // The baseline is read back from the form rather than from sends, so it matches what
        // _formConfig produces for that control after sanitising and address normalising.
        start.*key = _formConfig().*key;
    };
    take(&LConfigM::isAp, [this](const LConfigM& c) { _setApMode(c.isAp == 1); });
    take(&LConfigM::ssid, [this](const LConfigM& c) { _ssid.edit->setText(c.ssid.value_or(QString())); });
    take(&LConfigM::password,
         [this](const LConfigM& c) { _password.edit->setText(c.password.value_or(QString())); });
    take(&LConfigM::ips, [this](const LConfigM& c) { _staticIp.edit->setText(c.ips.value_or(QString())); });
    take(&LConfigM::ipg, [this](const LConfigM& c) { _gateway.edit->setText(c.ipg.value_or(QString())); });
    _start = start;
}

// Stacks a label, an edit and a hidden error label in one box. The label text is left to the
// caller, and the error label's object name is the edit's with "-error" appended.
ModuleNetworkSettingsV::Field ModuleNetworkSettingsV::_makeField(const QString& objectName,
                                                                 const QString& initial, QWidget* parent) {
    Field f;
    f.box = new QWidget(parent);
    auto* lay = new QVBoxLayout(f.box);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(6);
    f.label = new QLabel(f.box);
    QFont lf = f.label->font();
    lf.setWeight(QFont::DemiBold);
    lf.setPixelSize(13);
    f.label->setFont(lf);
    Look::setTextColor(f.label, role(&M3Scheme::onSurfaceVariant));
    f.edit = new QLineEdit(initial, f.box);
    f.edit->setObjectName(objectName);
    f.error = new QLabel(f.box);
    f.error->setObjectName(objectName + QStringLiteral("-error"));
    f.error->setTextFormat(Qt::PlainText);
    Look::setTextColor(f.error, role(&M3Scheme::error));
    f.error->hide();
    lay->addWidget(f.label);
    lay->addWidget(f.edit);
    lay->addWidget(f.error);
    return f;
}

std::optional<QString> ModuleNetworkSettingsV::_initialStaticIp() const {
    return trimmedOrNone(_settings.ips);
}

// An explicit gateway wins; otherwise a parseable static address yields its default gateway;
// otherwise there is none.
std::optional<QString> ModuleNetworkSettingsV::_initialGatewayIp() const {
    if (const auto g = trimmedOrNone(_settings.ipg)) return g;
    const auto s = _initialStaticIp();
    if (s && NV::parseIpv4Host(*s)) return NV::defaultGatewayFor(*s);
    return std::nullopt;
}

bool ModuleNetworkSettingsV::_hasInitialAdvancedNetwork() const {
    return trimmedOrNone(_settings.ips).has_value() || trimmedOrNone(_settings.ipg).has_value();
}

// Open means station mode, a scan selection with encryption 0, and that selection's SSID equal to
// the sanitised current name; editing the name away from the scanned one makes it false.
bool ModuleNetworkSettingsV::_selectedNetworkIsOpen() const {
    return !_isAp && _scan.selected && _scan.selected->encryption == 0 &&
           NV::sanitizeWifiText(_currentSsid) == _scan.selected->ssid;
}

// Unknown field names map to nullptr and give an empty result, as does a field whose error label
// is hidden.
QString ModuleNetworkSettingsV::errorOf(const QString& field) const {
    const Field* f = field == QLatin1String("ssid")       ? &_ssid
                     : field == QLatin1String("password") ? &_password
                     : field == QLatin1String("ips")      ? &_staticIp
                     : field == QLatin1String("ipg")      ? &_gateway
                                                          : nullptr;
    return f && !f->error->isHidden() ? f->error->text() : QString();
}

// Sets every control from the page's fields alone, so handlers change state first and then call
// it; it emits rebuilt on each call.
void ModuleNetworkSettingsV::_rebuild() {
    _stationCard->setSelected(!_isAp);
    _hotspotCard->setSelected(_isAp);
    // The scan panel shows only in station mode on modules that reported scan support.
    _scanPanel->setVisible(!_isAp && _scanSupported);
    _scanPanel->showState(_scan, NV::sanitizeWifiText(_currentSsid));

    _ssid.label->setText(_isAp ? tr("Network Name") : tr("WiFi Name"));
    _ssid.edit->setPlaceholderText(_isAp ? tr("Choose a name for your network") : tr("e.g. MyHomeWiFi"));
    _password.edit->setEchoMode(_passwordVisible ? QLineEdit::Normal : QLineEdit::Password);
    // The open-network hint takes precedence over both the hotspot and the station prompts.
    _password.edit->setPlaceholderText(_selectedNetworkIsOpen()
                                           ? tr("No password is required for this network")
                                       : _isAp ? tr("Choose a strong password (min 8 chars)")
                                               : tr("Enter the WiFi password"));
    _eye->setIcon(MaterialIcons::icon(
        _passwordVisible ? QStringLiteral("visibility_off") : QStringLiteral("visibility"),
        role(&M3Scheme::onSurfaceVariant)));
    _eye->setToolTip(_passwordVisible ? tr("Hide password") : tr("Show password"));

    Look::setState(_infoBox, "ap", _isAp);
    // The info sentence uses the current name when one is set, and otherwise a generic phrase
    // chosen by mode.
    const QString name = _currentSsid ? *_currentSsid : (_isAp ? tr("your device") : tr("selected network"));
    _info->setText(
        _isAp ? tr("The Device will create a Wi‑Fi network named '%1'. Connect your phone to this network "
                   "to access the device.")
                    .arg(name)
              : tr("Device will join '%1' network and be accessible through your router.").arg(name));

    // The toggle appears only in station mode for a module that held a static address or gateway
    // when loaded, and the box only while it is also expanded; the same checks decide whether
    // _formConfig and _validate consider the addresses.
    _advancedButton->setVisible(_canShowAdvancedNetwork());
    _advancedButton->setIcon(
        MaterialIcons::icon(_advancedExpanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                            role(&M3Scheme::primary)));
    _advancedBox->setVisible(_advancedNetworkActive());
    Q_EMIT rebuilt();
}

void ModuleNetworkSettingsV::previewScan(const WifiScanState& state) {
    _scan = state;
    _rebuild();
}

// Returning to station mode expands the box when the module had static addressing, so those
// addresses come back into view; switching to hotspot leaves _advancedExpanded as it was.
void ModuleNetworkSettingsV::_setApMode(bool hotspot) {
    _isAp = hotspot;
    if (!hotspot && _hasInitialAdvancedNetwork()) _advancedExpanded = true;
    _rebuild();
}

// _currentSsid takes the sanitised text, and a scan selection whose SSID no longer equals it is
// dropped, which ends the open-network case.
void ModuleNetworkSettingsV::_onSsidChanged(const QString& text) {
    _currentSsid = NV::sanitizeWifiText(text);
    if (_scan.selected && _scan.selected->ssid != *_currentSsid) _scan.selected.reset();
    _rebuild();
}

// Keeps a derived gateway following the static address while the advanced box is active. A
// non-empty gateway that differs from _autoGateway belongs to the user and is left alone. A
// parseable address refreshes the derived gateway; any other text clears a gateway that still held
// the derived value and forgets it.
void ModuleNetworkSettingsV::_onStaticIpChanged(const QString& text) {
    if (!_advancedNetworkActive()) return;
    const QString s = text.trimmed();
    const QString g = _gateway.edit->text().trimmed();
    if (!g.isEmpty() && g != _autoGateway) return;  // the user owns the gateway
    if (NV::parseIpv4Host(s)) {
        // _autoGateway is set before setText so that _onGatewayChanged, fired by it, sees text
        // equal to the derived value and keeps it.
        _autoGateway = NV::defaultGatewayFor(s);
        _gateway.edit->setText(*_autoGateway);
        return;
    }
    if (g == _autoGateway) _gateway.edit->clear();
    _autoGateway.reset();
}

// Typing a gateway other than the derived one hands it to the user; clearing the field keeps
// _autoGateway, so the next static address edit may refill it.
void ModuleNetworkSettingsV::_onGatewayChanged(const QString& text) {
    const QString g = text.trimmed();
    if (!g.isEmpty() && g != _autoGateway) _autoGateway.reset();
}

// The error property feeds the style sheet; unpolish and polish make the style apply
// property-based rules again, which a property change alone does not do.
void ModuleNetworkSettingsV::_setError(Field& f, const std::optional<QString>& message) {
    f.error->setText(message.value_or(QString()));
    f.error->setVisible(message.has_value());
    f.edit->setProperty("error", message.has_value());
    f.edit->style()->unpolish(f.edit);
    f.edit->style()->polish(f.edit);
}

// Sets or clears all four error labels on each call and returns true when none of them is shown.
bool ModuleNetworkSettingsV::_validate() {
    const QString empty = tr("Field cannot be empty");
    _setError(_ssid, NV::wifiSsid(_ssid.edit->text(), empty));
    std::optional<QString> passwordError;
    // An open scanned network with an empty password skips the password check; otherwise _isAp and
    // the 8-character message go to the password validator.
    if (!(_selectedNetworkIsOpen() && NV::sanitizeWifiText(_password.edit->text()).isEmpty()))
        passwordError = NV::wifiPassword(_password.edit->text(), _isAp,
                                         tr("Password must be at least 8 characters"), empty);
    _setError(_password, passwordError);
    const bool advanced = _advancedNetworkActive();
    // Address errors are cleared whenever the advanced box is inactive, since _formConfig then
    // leaves the addresses out; the gateway check also receives the static address text.
    _setError(_staticIp, advanced ? NV::optionalIpv4Host(_staticIp.edit->text()) : std::nullopt);
    _setError(_gateway, advanced ? NV::gatewayIpv4Host(_gateway.edit->text(), empty, _staticIp.edit->text())
                                 : std::nullopt);
    // isHidden reflects only each label's own hidden flag, whereas isVisible would also be false
    // while an ancestor, such as the collapsed advanced box, is hidden.
    return _ssid.error->isHidden() && _password.error->isHidden() && _staticIp.error->isHidden() &&
           _gateway.error->isHidden();
}

// Each call builds a new RestService for the verified local address, the module id and the name.
RestService ModuleNetworkSettingsV::_rest() const { return RestService(_address, _mid, _moduleName); }

void ModuleNetworkSettingsV::_clearFocus() {
    if (QWidget* f = focusWidget()) f->clearFocus();
}

// The name and password are sanitised, and the mode is written as 1 or 0. Addresses count only
// while the advanced box is active: a static address goes out with the typed gateway, or with its
// derived default when the gateway is empty; an empty static address writes both keys as empty
// strings; otherwise neither key is assigned.
LConfigM ModuleNetworkSettingsV::_formConfig() const {
    LConfigM config;
    config.ssid = NV::sanitizeWifiText(_ssid.edit->text());
    config.password = NV::sanitizeWifiText(_password.edit->text());
    config.isAp = _isAp ? 1 : 0;
    // Addresses go out as the check read them: ASCII decimal whatever digits they were typed in, without
    // leading zeros (a module could read "010" as octal 8).
    const auto address = [](const QLineEdit* edit) {
        const QString t = edit->text().trimmed();
        return NV::normalizedIpv4(t).value_or(NumberReader::asciiDigits(t));
    };
    const QString s = address(_staticIp.edit);
    const QString g = address(_gateway.edit);
    if (_advancedNetworkActive() && !s.isEmpty()) {
        config.ips = s;
        config.ipg = g.isEmpty() ? NV::defaultGatewayFor(s) : g;
    } else if (_advancedNetworkActive()) {
        config.ips = QString();
        config.ipg = QString();
    }
    return config;
}

// Each key present in config and equal to its start value is replaced by newest's value, when
// newest has one, shaped as the form would show it. Keys the user changed, and keys config leaves
// out, stay as they are. E.g. start.isAp 0, config.isAp 0 and newest.isAp 2 give 0, while
// newest.isAp 1 gives 1.
LConfigM ModuleNetworkSettingsV::_userChangesOn(LConfigM config, const LConfigM& start,
                                                const LConfigM& newest) {
    const auto keep = [&](auto key, auto asShown) {
        // The comparison is between optionals, so a key absent from start never matches one
        // present in config.
        if (config.*key && config.*key == start.*key && newest.*key) config.*key = asShown(*(newest.*key));
    };
    const auto wifiText = [](const QString& text) { return NV::sanitizeWifiText(text); };
    const auto same = [](const auto& value) { return value; };
    keep(&LConfigM::ssid, wifiText);
    keep(&LConfigM::password, wifiText);
    keep(&LConfigM::isAp, [](int64_t mode) -> int64_t { return mode == 1 ? 1 : 0; });
    keep(&LConfigM::ips, same);
    keep(&LConfigM::ipg, same);
    return config;
}

namespace {

// Writes the network keys with a restart; true when the module took them.
QCoro::Task<bool> sendNetwork(RestService rest, LConfigM config) {
    // The logged copy drops the password key; only std::exception failures are turned into false.
    Json logged = config.toMap();
    logged.erase("password");
    LogA::d(QStringLiteral("lconfig = ") + json::toLogText(logged));
    try {
        QCoro::Task<void> sending = rest.jrpc_lconfig_set(std::move(config), true);
        co_await std::move(sending);
    } catch (const std::exception& e) {
        LogA::i(QStringLiteral("Network settings were not saved"), QString::fromUtf8(e.what()));
        co_return false;
    }
    co_return true;
}

}  // namespace

// Returns at once while a save is in flight; a form that fails validation is redrawn with its
// errors and nothing is sent.
QCoro::Task<void> ModuleNetworkSettingsV::_onDone() {
    if (_saving) co_return;
    if (!_validate()) {
        _rebuild();
        co_return;
    }
    _clearFocus();
    // alive is copied before the wait so the end can tell whether the page still exists.
    const std::shared_ptr<bool> alive = _alive;
    _saving = true;
    _saveButton->setEnabled(false);
    _saveButton->setText(tr("Saving..."));
    // The save goes out in the module's write turn, after the writes asked for before, even when the
    // page closes meanwhile. Settings changed on the module since they were read stop it once, with
    // the bar, while the page is open; settings that cannot be read again stop it with a notice. What
    // the user left as it was goes back as the module holds it now (the masked password too).
    module_watch::LocalSettingsSave save;
    save.mid = _mid;
    save.label = _moduleName;
    save.watch = _watch;
    // build captures the form and _start as they are at the press, so later typing does not change
    // what is sent; without newest settings the form goes out unchanged.
    save.build = [form = _formConfig(), start = _start](const std::optional<LConfigM>& newest) {
        return std::optional<LConfigM>(newest ? _userChangesOn(form, start, *newest) : form);
    };
    // send captures its own RestService value and does not refer to the page.
    save.send = [rest = _rest()](LConfigM config) { return sendNetwork(rest, std::move(config)); };
    QCoro::Task<module_watch::LocalSettingsSaved> saving =
        module_watch::saveLocalSettings(std::move(save), SessionBound());
    const module_watch::LocalSettingsSaved saved = co_await std::move(saving);
    using End = module_watch::LocalSettingsSaved::End;
    // A failure is told whether or not the page is still open. A good save closes the page without a
    // word; when the page was left before the save went out, a notice tells it instead.
    if (saved.end == End::failed) Snackbars::error(tr("Error configuring module"));
    // isOnTop runs only while alive is true, so a destroyed page is never passed to it.
    const bool onTop = *alive && AppNavigator::isOnTop(this);
    if (saved.end == End::saved && !onTop) Utils::toast(tr("Saved"));
    if (!*alive) co_return;
    // From here the page still exists: the button is restored, an ended save returns quietly, a
    // failure emits saveFailed, and a good save emits done and pops the page if it is still on
    // top.
    _saving = false;
    _saveButton->setEnabled(true);
    _saveButton->setText(tr("Save"));
    if (saved.end == End::ended) co_return;
    if (saved.end != End::saved) {
        Q_EMIT saveFailed();
        co_return;
    }
    Q_EMIT done();
    if (AppNavigator* nav = AppNavigator::of(this); nav && nav->top() == this) nav->pop();
}

namespace {

// One scan, raced against its limit by the caller.
struct ScanRace {
    // wake ends the caller's wait either when finish is called or when its limit passes, and
    // finished() tells which; networks and error are written only by runScan.
    TimedWake wake;
    std::vector<WifiNetworkM> networks;
    QString error;
};

// The race is shared, so runScan's writes stay valid even after the caller stopped waiting at the
// limit or the page is gone.
QCoro::Task<void> runScan(std::shared_ptr<ScanRace> race, RestService rest) {
    try {
        QCoro::Task<std::vector<WifiNetworkM>> scanning = rest.jrpc_wifi_scan_sync();
        race->networks = co_await std::move(scanning);
    } catch (const std::exception& e) {
        race->error = QString::fromUtf8(e.what());
        // An empty what() is replaced so that the error.isEmpty() check in the caller never reads
        // a failure as success.
        if (race->error.isEmpty()) race->error = QStringLiteral("unknown error");
    }
    race->wake.finish();
}

}  // namespace

// Ignored while a scan runs. The panel shows progress first, then the request runs detached while
// this coroutine waits on the wake, which ends on the answer or after kScanLimit.
QCoro::Task<void> ModuleNetworkSettingsV::_scanForNetworks() {
    if (_scan.scanning) co_return;
    _clearFocus();
    _scan.scanning = true;
    _scan.failed = false;
    _rebuild();
    const std::shared_ptr<bool> alive = _alive;
    auto race = std::make_shared<ScanRace>();
    race->wake.startLimit(kScanLimit);
    // runScan is not cancelled at the limit; a late answer lands in the shared race, where nothing
    // reads it.
    spawn(runScan(race, _rest()));
    co_await race->wake;
    // A page destroyed during the scan is left untouched, and scanFinished is not emitted.
    if (!*alive) co_return;
    const bool done = race->wake.finished();
    if (done && race->error.isEmpty()) {
        const QString current = NV::sanitizeWifiText(_currentSsid);
        _scan.selected.reset();
        // The first result whose SSID equals the sanitised current name becomes the selection, so
        // a name typed before the scan is matched to its network.
        for (const WifiNetworkM& n : race->networks)
            if (n.ssid == current) {
                _scan.selected = n;
                break;
            }
        _scan.results = race->networks;
        _scan.scanned = true;
        _scan.failed = false;
    } else {
        // A timeout logs the limit in seconds, e.g. 12000 ms gives "no answer within 12 s";
        // results from an earlier scan stay in _scan.results.
        LogA::i(
            QStringLiteral("Wi-Fi scan failed: ") +
            (done ? race->error : QStringLiteral("no answer within %1 s").arg(kScanLimit.count() / 1000.0)));
        _scan.scanned = true;
        _scan.failed = true;
    }
    _scan.scanning = false;
    _rebuild();
    Q_EMIT scanFinished();
}

// Picking a different network clears the password and hides it again, and picking an open one also
// clears it. The selection is stored before setText, so _onSsidChanged, fired by it, keeps the
// selection when the name matches after sanitising.
void ModuleNetworkSettingsV::_selectNetwork(const WifiNetworkM& network) {
    const bool changed = NV::sanitizeWifiText(_currentSsid) != network.ssid;
    const bool clearPassword = changed || network.encryption == 0;
    _currentSsid = network.ssid;
    _scan.selected = network;
    if (changed) _passwordVisible = false;
    _ssid.edit->setText(network.ssid);
    if (clearPassword) _password.edit->clear();
    _rebuild();
    if (network.requiresPassword()) {
        QPointer<QLineEdit> field = _password.edit;
        // Focus moves to the password only after control returns to the event loop; the QPointer
        // and the page as the context object stop the call if either is gone by then.
        QTimer::singleShot(0, this, [field] {
            if (field) field->setFocus(Qt::OtherFocusReason);
        });
    } else {
        _password.edit->clearFocus();
    }
}
