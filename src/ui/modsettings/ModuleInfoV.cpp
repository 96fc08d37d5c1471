/*
 * Shows the device-information page of one module: an identity card, an optional alerts banner,
 * and connectivity, cellular and system cards in a scroll area, under an app bar with live,
 * refresh and share actions. Each card is described by an InfoCardSpec built from the current
 * module. makeCard turns a spec into widgets, and fillCard updates an existing card in place while
 * the spec's shape still matches. showModule runs on every change of the module, the hub's status,
 * the local connectivity or the language: it rebuilds the whole page when the identity or alert
 * key changes, and otherwise refreshes or swaps single cards. Refresh sends one status request,
 * live mode repeats it on a timer, and holding the last-reset row opens a reboot confirmation.
 */
#include "modsettings/ModuleInfoV.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "api/SessionBound.h"
#include "cards/TransportGlyph.h"
#include "commands/CommunicationService.h"
#include "handlers/Handlers.h"
#include "home/ModuleListModel.h"
#include "link/JRPC.h"
#include "link/LocalLinkState.h"
#include "link/ModuleReach.h"
#include "link/WsHub.h"
#include "models/ModuleSettingsLogic.h"
#include "modsettings/FlowBox.h"
#include "modsettings/ModuleIdentityCard.h"
#include "module/ModuleKit.h"
#include "ports/Dialogs.h"
#include "registry/Registry.h"
#include "shell/AppNotice.h"
#include "shell/PackageInfo.h"
#include "utils/Async.h"
#include "utils/BidiText.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "utils/NetworkValidators.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"
#include "wids/LanguageFollower.h"
#include "wids/TapArea.h"

using namespace module_settings;

namespace {

// Background of each card of the page: a rounded surface with a faint outline. The object name set
// here stays unless makeCard's spec names the card.
class InfoCard final : public QFrame {
public:
    InfoCard() { setObjectName(QStringLiteral("info-card")); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(module_kit::withAlpha(module_kit::outlineVariant(), 0.6), 1));
        p.setBrush(module_kit::surface());
        // Insetting by half a pixel puts the 1-px pen on pixel centres, so the border stays sharp
        // and is not clipped at the widget's edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
};

// A rounded pill of a state: active in its colour, else neutral.
class Pill final : public QFrame {
public:
    // The colour is resolved once here, and the icon, the label and paintEvent all use _color. A
    // colour passed for an inactive pill therefore never shows.
    Pill(const QColor& color, const QString& glyph, const QString& text, bool active)
        : _color(active ? color : module_kit::onSurfaceVariant()), _active(active) {
        setObjectName(QStringLiteral("status-pill"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 4, 10, 4);
        row->setSpacing(5);
        row->addWidget(new Glyph(glyph, 13, _color));
        _label = module_kit::plainLabel(text, 12, active ? QFont::DemiBold : QFont::Medium, _color);
        row->addWidget(_label);
        // A fixed size keeps each pill at its natural width inside the flow box instead of
        // stretching across the row.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QString text() const { return _label->text(); }
    void setText(const QString& text) {
        // Compares first so that an unchanged text causes no relayout; fillCard calls this on
        // every update of the page.
        if (_label->text() != text) _label->setText(text);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // An active pill gets a 35 % border and a 10 % fill of its colour; an inactive one gets a
        // faint outline over a half-transparent surface.
        if (_active) {
            p.setPen(QPen(module_kit::withAlpha(_color, 0.35), 0.8));
            p.setBrush(module_kit::withAlpha(_color, 0.10));
        } else {
            p.setPen(QPen(module_kit::withAlpha(module_kit::outlineVariant(), 0.3), 0.8));
            p.setBrush(module_kit::withAlpha(module_kit::surfaceHighest(), 0.5));
        }
        p.drawRoundedRect(QRectF(rect()).adjusted(0.4, 0.4, -0.4, -0.4), 8, 8);
    }

private:
    QColor _color;
    bool _active;
    QLabel* _label;
};

// Joins a title and a state with a middle dot: "Wi-Fi" and "Not configured" give "Wi-Fi · Not
// configured". An empty subtitle leaves the title alone.
QString pillText(const QString& title, const QString& subtitle) {
    return subtitle.isEmpty() ? title : title + QStringLiteral(" · ") + subtitle;
}

// Header of each card: a 16-px icon and a bold title in the muted colour. The stretch on the title
// keeps the icon at the start edge, and the 8-px bottom margin separates the header from the first
// row.
QWidget* sectionHeader(const QString& glyph, const QString& title) {
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 8);
    row->setSpacing(6);
    row->addWidget(new Glyph(glyph, 16, module_kit::onSurfaceVariant()));
    row->addWidget(module_kit::plainLabel(title, 14, QFont::Bold, module_kit::onSurfaceVariant()), 1);
    return w;
}

// A wrapping row of pills, 6 px apart both ways.
QWidget* pillRow(const std::vector<QWidget*>& pills, int spacing = 6) {
    // Only FlowBox's first gap follows the argument, while the second stays 6. The cellular card's
    // spacing of 8 therefore makes the two gaps differ.
    auto* w = new QWidget;
    auto* flow = new FlowBox(spacing, 6, w);
    for (QWidget* p : pills) flow->addWidget(p);
    return w;
}

}  // namespace

// The parts of a card of the page.
struct InfoRowSpec {
    QString label;
    QString value;
    // Adds a copy icon to the row and makes a tap copy the row's current value.
    bool copy = false;
    // Overrides the value's colour. The system card uses it for the last-reset cause.
    std::optional<QColor> color;
};

struct InfoPillSpec {
    QColor color;
    QString glyph;
    QString text;
    // Chooses between the colour above and the neutral look (see Pill).
    bool active = false;
};

// What one card of the page shows: a titled header, an optional note, rows before the pills, the
// pills and rows after them. The last row may be the hold-to-reboot row.
struct InfoCardSpec {
    // Empty keeps InfoCard's own object name; the connectivity card leaves it empty.
    QString objectName;
    QString glyph;
    QString title;
    QMargins margins{14, 12, 14, 8};
    // When set, the card shows only its header and this note, and no rows or pills are built.
    std::optional<QString> note;
    std::vector<InfoRowSpec> leadRows;
    std::vector<InfoPillSpec> pills;
    int pillSpacing = 6;
    int pillGap = 8;  // the space after the lead rows or after the pills
    std::vector<InfoRowSpec> rows;
    // Turns the last entry of rows into the hold-to-reboot row instead of an ordinary row. It has
    // no effect when rows is empty.
    bool lastRowResets = false;

    // Cards of the same shape differ only in their texts, which are set in place.
    QString shape() const {
        // Holds everything that decides which widgets are built (labels, copy flags, colours, pill
        // glyphs and active states), but not row values or pill texts. A Wi-Fi strength going from
        // 70 % to 65 % only changes a pill text and keeps the shape. Connected going to not
        // connected changes the pill's colour, so the shape differs and the card is rebuilt.
        QStringList parts{objectName, glyph, title, note.value_or(QString()), QString::number(lastRowResets)};
        for (const auto* list : {&leadRows, &rows})
            for (const InfoRowSpec& r : *list)
                parts << r.label + QLatin1Char(':') + QString::number(r.copy) + QLatin1Char(':') +
                             (r.color ? r.color->name(QColor::HexArgb) : QString());
        for (const InfoPillSpec& p : pills)
            parts << p.glyph + QLatin1Char(':') + p.color.name(QColor::HexArgb) + QLatin1Char(':') +
                         QString::number(p.active);
        return parts.join(QLatin1Char('|'));
    }
};

// Builds the app bar, scroll area and footer once. The cards are made by rebuild into the scroll
// area's widget and are replaced there.
ModuleInfoV::ModuleInfoV(ModuleVmPtr module, QWidget* parent) : QWidget(parent), _module(std::move(module)) {
    setObjectName(QStringLiteral("ModuleInfoV"));
    _refresh = new GlyphButton(QStringLiteral("refresh"), tr("Refresh (long-press for live)"));
    _refresh->setObjectName(QStringLiteral("info-refresh"));
    // With the custom policy, a context-menu request on the refresh button emits
    // customContextMenuRequested, which toggles live mode instead of opening a menu.
    _refresh->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(_refresh, &QAbstractButton::clicked, this, [this] { sendStatus(); });
    connect(_refresh, &QWidget::customContextMenuRequested, this, [this] { _toggleLive(); });
    auto* share = new GlyphButton(QStringLiteral("share"), tr("Share"));
    share->setObjectName(QStringLiteral("info-share"));
    connect(share, &QAbstractButton::clicked, this, [this] { _shareInfo(); });
    // Shown only while live mode runs; _toggleLive sets its visibility.
    _liveChip = new QWidget;
    _liveChip->setObjectName(QStringLiteral("live-chip"));
    auto* liveRow = new QHBoxLayout(_liveChip);
    liveRow->setContentsMargins(8, 2, 8, 2);
    liveRow->addWidget(module_kit::plainLabel(QStringLiteral("\u25CF ") + tr("LIVE"), 12, QFont::Bold,
                                              module_kit::primary()));
    _liveChip->hide();

    _scroll = new QScrollArea;
    // The body follows the viewport's width, and with the horizontal bar off the rows must fit
    // that width.
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(_scroll, 1);
    // The footer sits outside the scroll area, so the app version stays in view while the cards
    // scroll.
    auto* footer = module_kit::plainLabel(
        QStringLiteral("APP: ") + BidiText::ltr(PackageInfo::current().versionString()), 11, QFont::Normal,
        module_kit::onSurfaceVariant());
    footer->setAlignment(Qt::AlignCenter);
    col->addWidget(footer);
    auto* scaffold = new CScaffold(new CAppBar2(tr("Device info"), {_liveChip, _refresh, share}), content);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(scaffold);

    // The live mode's status replies are stored and published as a change of this module, so the
    // module's own notices carry them.
    if (auto* list = Registry::I().tryGet<ModuleListModel>())
        list->followModule(this, _module->mid, [this](const ModuleVmPtr& found) { follow(found); });
    // The hub's backend status and this module's local connectivity revision both feed LinkFacts,
    // so either change re-runs showModule. The revision object may be missing, and then only the
    // backend signal is followed.
    if (auto* hub = Registry::I().tryGet<WsHub>()) {
        connect(hub, &WsHub::backendStatusChanged, this, [this] { showModule(); });
        if (auto* rev = hub->localConnectivityRevisionFor(_module->mid))
            connect(rev, &ConnectivityRevision::changed, this, [this] { showModule(); });
    }
    // The cards' texts are made from the module: a new language makes them again.
    onLanguageChange(this, [this] { showModule(); });
    // _init swaps in the list's current copy of the module before the first build, so the page
    // starts from the list's data rather than the pointer it was given.
    _init();
    rebuild();
}

ModuleInfoV::~ModuleInfoV() = default;

// Live mode and the reboot hold each count as on only while their timer object exists and runs.
// Stopping either one resets the pointer to null.
bool ModuleInfoV::isLive() const { return _live && _live->isActive(); }
bool ModuleInfoV::holdActive() const { return _hold && _hold->isActive(); }

void ModuleInfoV::_init() {
    if (auto* list = Registry::I().tryGet<ModuleListModel>())
        if (ModuleVmPtr found = list->findByMid(_module->mid)) _module = std::move(found);
}

void ModuleInfoV::follow(const ModuleVmPtr& found) {
    // Without the module in the list the page keeps showing the one it has.
    if (!found || found == _module) return;
    _module = found;
    showModule();
}

void ModuleInfoV::sendStatus() {
    // A request still outstanding makes the next tick wait its turn, so replies neither pile up nor
    // land out of order.
    if (_statusOutstanding) return;
    // The flag is set before the coroutine starts and is cleared only after status_get has
    // finished.
    _statusOutstanding = true;
    QPointer<ModuleInfoV> self(this);
    // The page and the module are passed as arguments, not captures, so both live in the coroutine
    // frame. If the page is destroyed before the reply, the QPointer is null and the flag is left
    // alone.
    spawn([](QPointer<ModuleInfoV> self, ModuleVmPtr module) -> QCoro::Task<void> {
        QCoro::Task<bool> asking = Handlers::status_get(module);
        co_await std::move(asking);
        if (self) self->_statusOutstanding = false;
    }(self, _module));
}

void ModuleInfoV::_toggleLive() {
    // Stopping destroys the timer. Starting makes a new one whose ticks call sendStatus every
    // kLiveMs, skipped while a request is outstanding. The first request comes only after one
    // interval.
    if (isLive()) {
        _live.reset();
    } else {
        _live = std::make_unique<QTimer>();
        _live->setInterval(kLiveMs);
        connect(_live.get(), &QTimer::timeout, this, [this] { sendStatus(); });
        _live->start();
    }
    // The chip, icon, colour and tooltip are all read from isLive after the switch, so they match
    // the timer's state.
    _liveChip->setVisible(isLive());
    _refresh->setGlyph(isLive() ? QStringLiteral("sync") : QStringLiteral("refresh"));
    _refresh->setColor(isLive() ? std::optional<QColor>(module_kit::primary()) : std::nullopt);
    _refresh->setToolTip(isLive() ? tr("Stop live updates") : tr("Refresh (long-press for live)"));
}

QString ModuleInfoV::_shareText() const {
    // Only the local link is turned into a word here; cloud presence and the app version go to
    // shareText as they are.
    const LinkFacts facts = LinkFacts::of(*_module);
    const QString local = facts.directConnected ? tr("connected") : tr("disconnected");
    return shareText(*_module, local, facts.remotePresence, PackageInfo::current().versionString());
}

void ModuleInfoV::_shareInfo() {
    QApplication::clipboard()->setText(_shareText());
    AppNotice::info(tr("Device info copied"), 3000);
}

void ModuleInfoV::_copy(const QString& label, const QString& value) {
    // Used by the identity card's S/N action and by every copy row. The label only names what was
    // copied in the notice.
    QApplication::clipboard()->setText(value);
    AppNotice::info(tr("%1 copied").arg(label), 3000);
}

void ModuleInfoV::_startRebootHold() {
    // A new press replaces any running hold, since assigning the unique_ptr deletes the old timer.
    _hold = std::make_unique<QTimer>();
    _hold->setSingleShot(true);
    _hold->setInterval(kRebootHoldMs);
    connect(_hold.get(), &QTimer::timeout, this, [this] {
        // The timer fires inside its own timeout signal, so it is released and deleted later
        // instead of being destroyed here. _hold is null from then on, so holdActive is false
        // while the dialog shows, and a later release has nothing to cancel.
        _hold.release()->deleteLater();
        spawn(_confirmReboot());
    });
    _hold->start();
}

void ModuleInfoV::_cancelRebootHold() { _hold.reset(); }

QCoro::Task<void> ModuleInfoV::_confirmReboot() {
    // The module pointer is copied before the dialog waits, so the reboot goes to the module shown
    // when the hold ended, even if follow replaces _module meanwhile.
    const ModuleVmPtr module = _module;
    ConfirmArgs args;
    args.title = tr("Reboot device");
    args.icon = QStringLiteral("restart_alt");
    args.destructive = true;
    args.confirmLabel = tr("Reboot");
    args.cancelLabel = tr("Cancel");
    QCoro::Task<std::optional<bool>> asking = dConfirmation(tr("Reboot this device now?"), args);
    const std::optional<bool> answer = co_await std::move(asking);
    // A dismissed dialog (no value) and Cancel (false) both end here; only an explicit true goes
    // on to send.
    if (answer != true) co_return;
    // Made before sending, so that on failure the code can tell whether the session ended
    // meanwhile; in that case no error notice is shown.
    const SessionBound session;
    try {
        // api_version 1 goes through send_v2 along the command roads from ModuleReach, and the
        // module's IP is passed only when the local road is open. Every other version uses
        // send_old.
        if (module->api_version == 1) {
            const CommandRoads roads = ModuleReach::commandRoads(*module);
            SendOptions options;
            options.mid = module->mid;
            QCoro::Task<std::optional<Json>> sending = CommunicationService::send_v2(
                JRPC::reboot(), roads.local, roads.cloud, roads.local ? module->ip : std::nullopt, options);
            co_await std::move(sending);
        } else {
            CommunicationService service(module);
            QCoro::Task<void> sending = service.send_old(JRPC::reboot());
            co_await std::move(sending);
        }
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[ModuleInfoV] reboot failed: %1").arg(QString::fromUtf8(e.what())));
        if (!session.ended("reboot failure")) AppNotice::error(tr("Error sending data"), 3000);
    }
}

// Watches only the reset row. A press starts the hold, and a release or the pointer leaving the
// row cancels it, so the dialog comes only after kRebootHoldMs of unbroken press. The event is
// always passed on to the base class and never consumed.
bool ModuleInfoV::eventFilter(QObject* watched, QEvent* e) {
    if (watched == _resetRow) {
        if (e->type() == QEvent::MouseButtonPress)
            _startRebootHold();
        else if (e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::Leave)
            _cancelRebootHold();
    }
    return QWidget::eventFilter(watched, e);
}

void ModuleInfoV::rebuild() {
    // The reset row belongs to the old body, so the pointer and any running hold are dropped
    // before that body is deleted. Otherwise _resetRow would point into a deleted widget.
    _resetRow = nullptr;
    _cancelRebootHold();
    // takeWidget hands the old body back, and deleteLater lets any event still running inside it
    // finish first.
    if (QWidget* old = _scroll->takeWidget()) old->deleteLater();
    _body = new QWidget;
    _body->setObjectName(QStringLiteral("info-body"));
    auto* col = new QVBoxLayout(_body);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(10);
    // The key is stored together with the body built from it, so showModule can tell whether this
    // body still fits the module.
    _headKey = headKey();
    col->addWidget(buildIdentity());
    if (QWidget* a = buildAlerts()) col->addWidget(a);
    _connectivity = makeCard(connectivitySpec());
    col->addWidget(_connectivity);
    // Without SIM hardware there is no cellular card, and _cellular stays null, which showModule
    // checks.
    _cellular = _module->hasSimHardware() ? makeCard(cellularSpec()) : nullptr;
    if (_cellular) col->addWidget(_cellular);
    _system = makeCard(systemSpec());
    col->addWidget(_system);
    // The stretch keeps the cards at the top when they are shorter than the viewport.
    col->addStretch(1);
    _scroll->setWidget(_body);
}

QString ModuleInfoV::headKey() const {
    // The identity card's chip follows in place (showModule).
    QStringList parts{modsettings_ui::moduleTypeGlyph(*_module), identityTitle(*_module),
                      identitySubtitle(*_module), QString::number(_module->hasSimHardware())};
    for (Alert a : alerts(*_module)) parts << QString::number(static_cast<int>(a));
    return parts.join(QLatin1Char('|'));
}

void ModuleInfoV::showModule() {
    // The identity, the alerts or the cellular card come or change: the page is built again.
    if (!_body || headKey() != _headKey) {
        rebuild();
        return;
    }
    // Each card of the same shape shows its new texts in place; another shape takes its place.
    auto follow = [this](QPointer<QWidget>& card, const InfoCardSpec& spec, bool holdsReset) {
        if (!card || fillCard(card, spec)) return;
        // Replacing the card that holds the reset row drops the hold and the pointer first.
        // makeCard then sets _resetRow again if the new spec still ends in a reset row.
        if (holdsReset) {
            _cancelRebootHold();
            _resetRow = nullptr;
        }
        QWidget* fresh = makeCard(spec);
        // replaceWidget returns the layout item that held the old card, and that item is deleted.
        // The old card is hidden at once and deleted later, so it vanishes but can finish its
        // events.
        delete _body->layout()->replaceWidget(card, fresh);
        card->hide();
        card->deleteLater();
        card = fresh;
    };
    // The chip is not part of headKey, so the identity card is told the link state on every update
    // and changes the chip in place.
    if (_identity) _identity->showLink(LinkFacts::of(*_module));
    follow(_connectivity, connectivitySpec(), false);
    if (_cellular) follow(_cellular, cellularSpec(), false);
    follow(_system, systemSpec(), true);
}

QWidget* ModuleInfoV::buildIdentity() {
    const QString mid = _module->mid;
    // mid is copied into the action, so the S/N copied is that of the module this card was built
    // for.
    _identity = new ModuleIdentityCard(*_module, LinkFacts::of(*_module),
                                       [this, mid] { _copy(QStringLiteral("S/N"), mid); });
    return _identity;
}

QWidget* ModuleInfoV::buildAlerts() {
    const std::vector<Alert> raised = alerts(*_module);
    // With no alerts there is no banner, and rebuild adds nothing in its place.
    if (raised.empty()) return nullptr;
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("alerts-banner"));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(14, 10, 14, 10);
    col->setSpacing(6);
    for (Alert a : raised) {
        // Every alert uses the error colour except low memory, which switches to the tertiary
        // colour below.
        QColor color = module_kit::error();
        QString glyph, text;
        switch (a) {
            case Alert::fatalError:
                glyph = QStringLiteral("error_outline");
                text = tr("Fatal error reported");
                break;
            case Alert::storageError:
                glyph = QStringLiteral("sd_card_alert");
                text = tr("Storage error");
                break;
            case Alert::firmwareUpdateError:
                glyph = QStringLiteral("system_update");
                text = tr("Firmware update error");
                break;
            case Alert::lowMemory:
                glyph = QStringLiteral("memory");
                text = tr("Low memory");
                color = modsettings_ui::tertiary();
                break;
        }
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(new Glyph(glyph, 18, color));
        auto* label = module_kit::plainLabel(text, 13, QFont::DemiBold, color);
        label->setObjectName(QStringLiteral("alert-text"));
        row->addWidget(label, 1);
        col->addLayout(row);
    }
    return card;
}

namespace {

// The 1-px line between two rows.
class RowDivider final : public QWidget {
public:
    RowDivider() {
        setObjectName(QStringLiteral("info-row-line"));
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), module_kit::withAlpha(module_kit::outlineVariant(), 0.3));
    }
};

// A row with onTap is a TapArea that runs it. The label and value are also kept as properties,
// which copy taps and setRowValue read later instead of the label widgets.
QWidget* infoRow(const InfoRowSpec& spec, bool last, std::function<void()> onTap) {
    QWidget* w = onTap ? new TapArea(std::move(onTap)) : new QWidget;
    w->setObjectName(QStringLiteral("info-row"));
    w->setProperty("label", spec.label);
    w->setProperty("value", spec.value);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 8, 0, 8);
    // Label and value split the row's width in a ratio of 2 to 3.
    row->addWidget(module_kit::plainLabel(spec.label, 13, QFont::Normal, module_kit::onSurfaceVariant()), 2);
    auto* value =
        module_kit::plainLabel(spec.value, 13, QFont::DemiBold, spec.color.value_or(module_kit::onSurface()));
    value->setObjectName(QStringLiteral("info-value"));
    value->setLayoutDirection(Qt::LeftToRight);
    // At the end side whatever the text's own direction: a translated value (the uptime, the reset
    // cause) lines up with the numbers.
    value->setAlignment((module_kit::appIsRtl() ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignAbsolute |
                        Qt::AlignVCenter);
    // The Ignored horizontal policy keeps a long value from widening the row, so its width comes
    // from the layout share and not from the text.
    value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(value, 3);
    if (spec.copy) {
        row->addSpacing(6);
        row->addWidget(new Glyph(QStringLiteral("content_copy"), 14, module_kit::onSurfaceVariant()));
    }
    col->addLayout(row);
    // Every row but the last of its list gets a 1-px divider below it.
    if (!last) col->addWidget(new RowDivider);
    if (spec.copy) w->setCursor(Qt::PointingHandCursor);
    return w;
}

// Sets a row's value in place.
void setRowValue(QWidget* row, const QString& value) {
    // The value property is the reference: an equal value changes nothing, and otherwise the
    // property is updated and the value label, if found, gets the same text.
    if (row->property("value").toString() == value) return;
    row->setProperty("value", value);
    if (auto* label = row->findChild<QLabel*>(QStringLiteral("info-value"))) label->setText(value);
}

}  // namespace

QWidget* ModuleInfoV::makeCard(const InfoCardSpec& spec) {
    auto* card = new InfoCard;
    if (!spec.objectName.isEmpty()) card->setObjectName(spec.objectName);
    // Stored on the widget so fillCard can compare it with a later spec.
    card->setProperty("shape", spec.shape());
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(spec.margins);
    col->setSpacing(0);
    col->addWidget(sectionHeader(spec.glyph, spec.title));
    if (spec.note) {
        col->addWidget(module_kit::plainLabel(*spec.note, 13, QFont::Normal, module_kit::onSurfaceVariant()));
        // A note card ends after the note, with no rows or pills, whatever else the spec holds.
        return card;
    }
    for (size_t i = 0; i < spec.leadRows.size(); ++i)
        col->addWidget(infoRow(spec.leadRows[i], i + 1 == spec.leadRows.size(), {}));
    // pillGap follows the lead rows when there are any, and follows the pills only when rows come
    // after them. The cellular card, with one lead row and then pills, gets 12 px before the pills
    // and nothing after them.
    if (!spec.leadRows.empty()) col->addSpacing(spec.pillGap);
    if (!spec.pills.empty()) {
        std::vector<QWidget*> pills;
        for (const InfoPillSpec& p : spec.pills)
            pills.push_back(new Pill(p.color, p.glyph, p.text, p.active));
        col->addWidget(pillRow(pills, spec.pillSpacing));
        if (!spec.rows.empty()) col->addSpacing(spec.pillGap);
    }
    for (size_t i = 0; i < spec.rows.size(); ++i) {
        const InfoRowSpec& row = spec.rows[i];
        const bool last = i + 1 == spec.rows.size();
        // The reset row gets no tap action; the event filter on it drives the press-and-hold
        // reboot instead.
        if (last && spec.lastRowResets) {
            _resetRow = infoRow(row, true, {});
            _resetRow->setObjectName(QStringLiteral("last-reset-row"));
            _resetRow->installEventFilter(this);
            col->addWidget(_resetRow);
            continue;
        }
        std::function<void()> onTap;
        // A copy row reads its value when tapped: the value is set in place by later updates.
        if (row.copy) {
            const QString label = row.label;
            // Matches by label alone across every card of the body, and copies the value the
            // property holds at tap time.
            onTap = [this, label] {
                for (QWidget* w : _body->findChildren<QWidget*>(QStringLiteral("info-row")))
                    if (w->property("label").toString() == label)
                        _copy(label, w->property("value").toString());
            };
        }
        col->addWidget(infoRow(row, last, std::move(onTap)));
    }
    return card;
}

bool ModuleInfoV::fillCard(QWidget* card, const InfoCardSpec& spec) {
    // A null card or another shape returns false, which tells showModule to build a new card.
    if (!card || card->property("shape").toString() != spec.shape()) return false;
    std::vector<QWidget*> rows;
    // Rows are matched to the spec by position, in the order findChildren returns them. The reset
    // row is found by its own object name.
    for (QWidget* w : card->findChildren<QWidget*>())
        if (w->objectName() == QStringLiteral("info-row") ||
            w->objectName() == QStringLiteral("last-reset-row"))
            rows.push_back(w);
    QList<Pill*> pills;
    for (QWidget* w : card->findChildren<QWidget*>(QStringLiteral("status-pill")))
        if (auto* pill = dynamic_cast<Pill*>(w)) pills << pill;
    // A count that differs from the spec is treated like another shape.
    if (rows.size() != spec.leadRows.size() + spec.rows.size() ||
        pills.size() != static_cast<qsizetype>(spec.pills.size()))
        return false;
    size_t next = 0;
    for (const auto* list : {&spec.leadRows, &spec.rows})
        for (const InfoRowSpec& r : *list) setRowValue(rows[next++], r.value);
    for (qsizetype i = 0; i < pills.size(); ++i) pills[i]->setText(spec.pills[static_cast<size_t>(i)].text);
    return true;
}

InfoCardSpec ModuleInfoV::connectivitySpec() const {
    const LinkFacts facts = LinkFacts::of(*_module);
    InfoCardSpec spec;
    spec.glyph = QStringLiteral("lan");
    spec.title = tr("Connectivity");
    std::vector<InfoPillSpec>& pills = spec.pills;
    const QString wifi = tr("Wi-Fi");
    // wifiPill decides the case from the module and the direct link. The four cases differ in
    // colour or active flag, so moving between them changes the card's shape.
    switch (wifiPill(*_module, facts.directConnected)) {
        case WifiPill::legacyConflict:
            pills.push_back({module_kit::onSurfaceVariant(), QStringLiteral("wifi"),
                             pillText(wifi, tr("Local connection active; this older firmware may report "
                                               "Wi-Fi incorrectly")),
                             false});
            break;
        case WifiPill::connected:
            pills.push_back(
                {module_kit::primary(), QStringLiteral("wifi"),
                 pillText(wifi, tr("Connected · %1%").arg(wifiPercent(_module->rssi.value_or(0)))), true});
            break;
        case WifiPill::notConnected:
            pills.push_back({modsettings_ui::tertiary(), QStringLiteral("wifi"),
                             pillText(wifi, tr("Not connected")), true});
            break;
        case WifiPill::notConfigured:
            pills.push_back({module_kit::onSurfaceVariant(), QStringLiteral("wifi"),
                             pillText(wifi, tr("Not configured")), false});
            break;
    }
    // Unknown presence gets its own text and an inactive pill.
    const QString internetSub = facts.remotePresence == CloudPresence::connected ? tr("connected")
                                : facts.remotePresence == CloudPresence::disconnected
                                    ? tr("disconnected")
                                    : tr("Not known right now");
    pills.push_back({module_kit::primary(), QStringLiteral("cloud"), pillText(tr("Internet"), internetSub),
                     facts.remotePresence == CloudPresence::connected});
    pills.push_back(
        {module_kit::primary(), QStringLiteral("router"),
         pillText(tr("Local connection"), facts.directConnected ? tr("connected") : tr("disconnected")),
         facts.directConnected});
    const bool ethUp = _module->status_flags->has(StatusFlags::kEthernetConnected);
    // The Ethernet pill appears when the module has the capability, or when its status flags
    // report Ethernet up even without it.
    if (_module->hasEthernetCapability() || ethUp)
        pills.push_back({module_kit::primary(), QStringLiteral("settings_ethernet"),
                         pillText(QStringLiteral("Ethernet"), ethUp ? tr("connected") : tr("disconnected")),
                         ethUp});
    std::vector<InfoRowSpec>& rows = spec.rows;
    if (_module->hasLocalIp()) rows.push_back({tr("Local IP"), *_module->ip, true});
    // A Wi-Fi or Ethernet IP gets a row only when present, non-empty and different from the local
    // IP, so an address already shown once is not repeated.
    auto differs = [this](const std::optional<QString>& v) { return v && !v->isEmpty() && v != _module->ip; };
    if (differs(_module->wifi_ip)) rows.push_back({tr("Wi-Fi IP"), *_module->wifi_ip, true});
    if (differs(_module->eip)) rows.push_back({tr("Ethernet IP"), *_module->eip, true});
    if (_module->mac && !_module->mac->isEmpty())
        rows.push_back({QStringLiteral("MAC"), *_module->mac, true});
    return spec;
}

InfoCardSpec ModuleInfoV::cellularSpec() const {
    InfoCardSpec spec;
    spec.objectName = QStringLiteral("cellular-card");
    spec.glyph = QStringLiteral("sim_card");
    spec.title = tr("Cellular");
    spec.margins = QMargins(14, 12, 14, 12);
    spec.pillSpacing = 8;
    spec.pillGap = 12;
    // Without SIM status the card holds only a note. When the status arrives the shape changes,
    // and showModule builds a new card.
    if (!_module->sim_status) {
        spec.note = tr("Status unavailable");
        return spec;
    }
    const SimStatusFlags& sim = *_module->sim_status;
    // The signal text is the only lead row, so it stands above the pills.
    spec.leadRows.push_back({tr("Signal"), sim.csqLabel()});
    std::vector<InfoPillSpec>& pills = spec.pills;
    pills.push_back({module_kit::primary(), QStringLiteral("cell_tower"),
                     pillText(tr("Network"), sim.netRegistered() ? tr("Registered") : tr("Not registered")),
                     sim.netRegistered()});
    pills.push_back({module_kit::primary(), QStringLiteral("swap_vert"),
                     pillText(tr("Mobile data"), sim.gprsConnected() ? tr("connected") : tr("disconnected")),
                     sim.gprsConnected()});
    // The GPRS data warning needs both firmware support and the degraded flag.
    if (_module->supportsGprsDataHealth() && sim.gprsDataDegraded())
        pills.push_back(
            {module_kit::error(), QStringLiteral("error_outline"),
             pillText(tr("GPRS internet"), tr("GPRS is connected, but internet data is failing.")), false});
    // Roaming, pending SMS and ringing each add their own tertiary pill, so any of them coming or
    // going changes the shape.
    if (sim.roaming())
        pills.push_back({modsettings_ui::tertiary(), QStringLiteral("public"), tr("Roaming"), true});
    if (sim.smsPending())
        pills.push_back({modsettings_ui::tertiary(), QStringLiteral("sms"), tr("SMS pending"), true});
    if (sim.callRinging())
        pills.push_back({modsettings_ui::tertiary(), QStringLiteral("call"), tr("Ringing"), true});
    return spec;
}

InfoCardSpec ModuleInfoV::systemSpec() const {
    InfoCardSpec spec;
    spec.objectName = QStringLiteral("system-card");
    spec.glyph = QStringLiteral("info");
    spec.title = tr("System");
    const QString na = tr("N/A");
    // ResetReasonLast::none leaves reset empty, so no reset row is added.
    const ResetReasonLast cause = _module->status_flags->FLAG_VIRT_RESET_REASON_LAST();
    std::optional<QString> reset;
    switch (cause) {
        case ResetReasonLast::none:
            break;
        case ResetReasonLast::software:
            reset = tr("Software reset");
            break;
        case ResetReasonLast::wdt:
            reset = tr("Watchdog");
            break;
        case ResetReasonLast::brownout:
            reset = tr("Brownout");
            break;
        case ResetReasonLast::exception:
            reset = tr("Exception");
            break;
        case ResetReasonLast::stackOverflow:
            reset = tr("Stack overflow");
            break;
        case ResetReasonLast::other:
            reset = tr("Other");
            break;
    }
    // A missing firmware version, hardware version or device time shows N/A, while the uptime is
    // always formatted.
    spec.rows.push_back({tr("Firmware version"), _module->v.value_or(na)});
    spec.rows.push_back({tr("Hardware version"), hardwareVersionText(_module->hv).value_or(na)});
    spec.rows.push_back({tr("Uptime"), formatUptime(_module->uptime)});
    spec.rows.push_back({tr("Device time"), deviceTimeText(*_module).value_or(na)});
    // The reset cause becomes the last row, in the error colour, and lastRowResets makes it the
    // hold-to-reboot row. Without a cause the system card has no reboot control.
    if (reset) {
        spec.rows.push_back({tr("Last reset"), *reset, false, module_kit::error()});
        spec.lastRowResets = true;
    }
    return spec;
}
