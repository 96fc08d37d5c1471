/*
 * Builds a module's link-status strip from two inputs: its view model and the hub's reach facts.
 * compute turns them into a plain LinkStatusView, which is a row of transport glyphs plus at most
 * one trailing chip, and applyView turns that view into child widgets. The constructor, setModule
 * and the hub signals wired by observeHub all go through compute, and only a view that differs
 * from the stored _view is laid out again, so an equal rebuild keeps the existing widgets. An
 * empty view hides the strip and drops its focus and tap target. A non-empty one opens the
 * connectivity sheet on a left click inside it or on Space, Return or Enter.
 */
#include "cards/DeviceLinkStatus.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "cards/WLastUpdate.h"
#include "home/ReachTexts.h"
#include "link/LocalLinkState.h"
#include "link/WsHub.h"
#include "models/ModuleVM.h"
#include "models/WSReconnectStatus.h"
#include "ports/ScreenRegistry.h"
#include "registry/Registry.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/Glyph.h"

namespace {

// Maps a Wi-Fi RSSI in dBm to 0..3 bars, and a missing value or exactly 0 counts as no signal. For
// example, -60 fails the -55 test and passes -67, giving 2 bars, while -80 falls below -78 and
// gives 0.
int wifiBars(std::optional<int64_t> rssi) {
    if (!rssi || *rssi == 0) return 0;
    if (*rssi >= -55) return 3;
    if (*rssi >= -67) return 2;
    if (*rssi >= -78) return 1;
    return 0;
}

// Maps the modem's csq value to 0..4 bars with thresholds 1, 4, 8 and 12. A value of 10 gives 3
// bars, and 0 or a negative value gives none.
int cellularBars(int csq) {
    if (csq >= 12) return 4;
    if (csq >= 8) return 3;
    if (csq >= 4) return 2;
    if (csq >= 1) return 1;
    return 0;
}

// Adds at most one Wi-Fi glyph, tested in this order: a connected station shows its bars as
// active; a legacy telemetry conflict for this link kind shows an inactive glyph with no fault; a
// configured but unconnected station on a module that is not an access point shows a slashed
// warning glyph. In any other case no Wi-Fi glyph is added.
void wifiSlot(const ModuleVM& m, bool direct, std::vector<LinkGlyph>& out) {
    const StatusFlags& s = *m.status_flags;
    if (s.has(StatusFlags::kWifiStaConnected)) {
        out.push_back({GlyphKind::wifi, wifiBars(m.rssi), true, GlyphFault::none, LinkTone::normal});
    } else if (m.hasLegacyWifiStaTelemetryConflict(direct)) {
        out.push_back({GlyphKind::wifi, 0, false, GlyphFault::none, LinkTone::normal});
    } else if (s.has(StatusFlags::kWifiStaConfigured) && !s.has(StatusFlags::kAccessPoint)) {
        out.push_back({GlyphKind::wifi, 0, false, GlyphFault::slash, LinkTone::warning});
    }
}

// Adds at most one cellular glyph, and none for a module with neither SIM hardware nor the
// SIM-present flag. Missing or all-zero SIM status gives an inactive neutral glyph, and the later
// tests run in a fixed order: modem failing (alert), SIM not ready (slash), not registered
// (inactive neutral). Bars appear only once all three pass.
void cellularSlot(const ModuleVM& m, std::vector<LinkGlyph>& out) {
    if (!m.hasSimHardware() && !m.status_flags->has(StatusFlags::kSimPresent)) return;
    if (!m.sim_status || !m.sim_status->bits) {
        out.push_back({GlyphKind::cellular, 0, false, GlyphFault::none, LinkTone::normal});
        return;
    }
    const SimStatusFlags& sim = *m.sim_status;
    if (!sim.modemOk()) {
        out.push_back({GlyphKind::cellular, 0, false, GlyphFault::alert, LinkTone::warning});
    } else if (!sim.simReady()) {
        out.push_back({GlyphKind::cellular, 0, false, GlyphFault::slash, LinkTone::warning});
    } else if (!sim.netRegistered()) {
        out.push_back({GlyphKind::cellular, 0, false, GlyphFault::none, LinkTone::normal});
    } else {
        const int bars = cellularBars(sim.csq());
        // The data-health bit counts only on modules that report support for it, so a module
        // without that support is never marked failing from this bit.
        const bool dataFailing = m.supportsGprsDataHealth() && sim.gprsDataDegraded();
        // An open data session that is not failing shows the bars in normal tone, with the roaming
        // mark while roaming. No session, or a degraded one, keeps the bars but adds the alert
        // fault in warning tone.
        if (sim.gprsConnected() && !dataFailing)
            out.push_back({GlyphKind::cellular, bars, true,
                           sim.roaming() ? GlyphFault::roam : GlyphFault::none, LinkTone::normal});
        else
            out.push_back({GlyphKind::cellular, bars, true, GlyphFault::alert, LinkTone::warning});
    }
}

// No cloud glyph at all unless cloud access is configured. The given presence then picks the
// glyph: disconnected is slashed in warning tone, connected is active and normal, and unknown is
// inactive.
void cloudSlot(const ModuleVM& m, CloudPresence presence, std::vector<LinkGlyph>& out) {
    if (!m.isCloudAccessConfigured()) return;
    switch (presence) {
        case CloudPresence::disconnected:
            out.push_back({GlyphKind::cloud, 0, true, GlyphFault::slash, LinkTone::warning});
            return;
        case CloudPresence::connected:
            out.push_back({GlyphKind::cloud, 0, true, GlyphFault::none, LinkTone::normal});
            return;
        case CloudPresence::unknown:
            out.push_back({GlyphKind::cloud, 0, false, GlyphFault::none, LinkTone::normal});
            return;
    }
}

// A pill of the strip: a glyph and a short bold text in one colour on a faint fill of it, fully
// rounded ("Unreachable" in the error colour, "Last known" in the warning colour).
class LinkPill final : public QWidget {
public:
    LinkPill(const QString& icon, const QString& text, QColor color, QWidget* parent)
        : QWidget(parent), _color(color) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 2, 10, 2);
        row->setSpacing(4);
        row->addWidget(new Glyph(icon, 14, color, this));
        auto* label = new QLabel(text, this);
        QFont f = label->font();
        f.setPixelSize(12);
        f.setBold(true);
        label->setFont(f);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, color);
        label->setPalette(pal);
        row->addWidget(label);
        setAccessibleName(text);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(AppTheme::withAlpha(_color, 0.32), 1));
        p.setBrush(AppTheme::withAlpha(_color, 0.10));
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    }

private:
    QColor _color;
};

}  // namespace

DeviceLinkStatus::DeviceLinkStatus(std::shared_ptr<const ModuleVM> module, QWidget* parent)
    : QWidget(parent), _module(std::move(module)) {
    setObjectName(QStringLiteral("link-status-") + _module->mid);
    _row = new QHBoxLayout(this);
    _row->setContentsMargins(6, 3, 6, 3);
    _row->setSpacing(4);
    observeHub();
    rebuild();
}

// Static and free of widgets, so it can run on any model and facts. The unreachable case returns
// early with the chip and its cause but no glyphs, so the strip shows the pill alone.
LinkStatusView DeviceLinkStatus::compute(const ModuleVM& m, const LinkStripFacts& facts) {
    LinkStatusView view;
    const DeviceReachability reach = ModuleReach::of(m, facts);
    // Before the link has tried, a module no road reaches yet shows as stored, its values last known.
    const bool asStored = ModuleReach::awaitsFirstTry(m, facts);
    // An unreachable module that still awaits its first try skips this branch. It is drawn from
    // its stored flags and gets the Last known chip below.
    if (reach == DeviceReachability::unreachable && !asStored) {
        view.chip = LinkChip::unreachable;
        // The same words a command to the module would fail with.
        view.cause = ReachTexts::causeText(ModuleReach::causeOf(m, facts));
        return view;
    }
    const StatusFlags& s = *m.status_flags;
    // Glyph order in the row is fixed: Ethernet, access point, Wi-Fi, cellular, cloud.
    if (s.has(StatusFlags::kEthernetConnected))
        view.glyphs.push_back({GlyphKind::ethernet, 0, true, GlyphFault::none, LinkTone::normal});
    if (s.has(StatusFlags::kAccessPoint))
        view.glyphs.push_back({GlyphKind::accessPoint, 0, true, GlyphFault::none, LinkTone::normal});
    wifiSlot(m, facts.direct, view.glyphs);
    cellularSlot(m, view.glyphs);
    // Cloud presence is derived with the backend status and session start from the facts, not
    // taken from the module alone.
    cloudSlot(m, m.effectiveCloudPresence(facts.backendUp, facts.sessionStart), view.glyphs);
    if (reach == DeviceReachability::local || reach == DeviceReachability::localAndRemote)
        view.chip = LinkChip::localPeers;
    // Runs after the local-peers test, so it overrides it: a local module whose state is not
    // current, or that awaits its first try, shows Last known instead.
    if (!facts.stateCurrent || asStored) view.chip = LinkChip::lastKnown;
    return view;
}

LinkStripFacts DeviceLinkStatus::hubFacts(const QString& mid) { return ModuleReach::now(mid); }

QColor DeviceLinkStatus::warningColor() {
    return AppTheme::isDark() ? QColor::fromRgba(0xFFE3A544) : QColor::fromRgba(0xFF915C04);
}

QColor DeviceLinkStatus::normalColor() { return AppTheme::color(AppTheme::scheme().onSurfaceVariant); }

// Re-subscribes to the hub only when the module id changes, because the revision object belongs to
// one id. For the same id an equal view returns early. For a new id the view is laid out again
// even when it is equal.
void DeviceLinkStatus::setModule(std::shared_ptr<const ModuleVM> module) {
    const bool sameModule = module->mid == _module->mid;
    _module = std::move(module);
    if (!sameModule) observeHub();
    // A newer model of the module that shows the same keeps the glyphs it has.
    LinkStatusView view = compute(*_module, hubFacts(_module->mid));
    if (sameModule && view == _view) return;
    applyView(std::move(view));
}

// With no WsHub registered nothing is connected, and the strip shows only what compute derives
// from the model. The old revision's connections to this strip are cut first, so a strip moved to
// another module stops rebuilding on the old module's changes. If the hub has no revision for the
// new id, _revision keeps the old, already disconnected object.
void DeviceLinkStatus::observeHub() {
    auto* hub = Registry::I().tryGet<WsHub>();
    if (!hub) return;
    if (_revision) disconnect(_revision, nullptr, this, nullptr);
    if (ConnectivityRevision* revision = hub->localConnectivityRevisionFor(_module->mid)) {
        _revision = revision;
        // Every revision change re-runs compute; rebuild then drops the result when the view is
        // unchanged.
        connect(revision, &ConnectivityRevision::changed, this, [this] { rebuild(); });
    }
    // Connected once; a call for another module only renews the revision.
    if (!_observesBackend) {
        _observesBackend = true;
        connect(hub, &WsHub::backendStatusChanged, this, [this] { rebuild(); });
    }
}

void DeviceLinkStatus::rebuild() {
    // A hub signal that leaves the strip's view as it is keeps its glyphs.
    LinkStatusView view = compute(*_module, hubFacts(_module->mid));
    if (view != _view) applyView(std::move(view));
}

// Tears down every widget in the row and builds it afresh from _view. Each glyph becomes a
// TransportGlyph coloured by its tone, a 3 px gap is added only when both glyphs and a chip exist,
// and the chip comes last. The Unreachable pill carries the cause as tooltip and accessible
// description, and the Last known pill carries the age text from WLastUpdate.
void DeviceLinkStatus::applyView(LinkStatusView view) {
    _view = std::move(view);
    // takeAt hands the item to the caller, so both the item and its widget are deleted here; the
    // loop ends when the layout is empty.
    while (QLayoutItem* item = _row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QColor normal = normalColor();
    const QColor warning = warningColor();
    for (const LinkGlyph& g : _view.glyphs) {
        auto* glyph = new TransportGlyph(
            GlyphSpec{g.kind, g.level, g.active, g.fault, g.tone == LinkTone::warning ? warning : normal},
            kGlyphSize, this);
        _row->addWidget(glyph);
    }
    if (_view.chip != LinkChip::none && !_view.glyphs.empty()) _row->addSpacing(3);
    if (_view.chip == LinkChip::localPeers) {
        auto* chip = new TransportGlyph(GlyphSpec{GlyphKind::localPeers, 0, true, GlyphFault::none, normal},
                                        kChipGlyphSize, this);
        chip->setObjectName(QStringLiteral("link-local-chip"));
        chip->setAccessibleName(tr("Local connection"));
        _row->addWidget(chip);
    } else if (_view.chip == LinkChip::unreachable) {
        auto* pill = new LinkPill(QStringLiteral("cloud_off"), tr("Unreachable"),
                                  AppTheme::color(AppTheme::scheme().error), this);
        pill->setObjectName(QStringLiteral("link-unreachable"));
        pill->setToolTip(_view.cause);
        pill->setAccessibleDescription(_view.cause);
        _row->addWidget(pill);
    } else if (_view.chip == LinkChip::lastKnown) {
        auto* pill = new LinkPill(QStringLiteral("history"), tr("Last known"), warning, this);
        pill->setObjectName(QStringLiteral("link-last-known"));
        const QString age = WLastUpdate::textFor(*_module);
        pill->setToolTip(age);
        pill->setAccessibleDescription(age);
        _row->addWidget(pill);
    }
    // Nothing to show: no room taken and no tap target.
    const bool empty = _view.isEmpty();
    if (empty)
        setVisible(false);
    else if (parentWidget())
        setVisible(true);
    else
        // Not yet placed in its page: showing it now would open it as a window of its own, which
        // takes the keyboard from the program. It shows with the page it is laid out in.
        setAttribute(Qt::WA_WState_ExplicitShowHide, false);
    // Focus and the pointing cursor follow emptiness, so Tab skips an empty strip.
    setFocusPolicy(empty ? Qt::NoFocus : Qt::TabFocus);
    setCursor(empty ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // sizeHint depends on _view, so the layout must be told it changed.
    updateGeometry();
}

// An empty strip asks for no space; otherwise the row of glyphs and chip decides.
QSize DeviceLinkStatus::sizeHint() const {
    if (_view.isEmpty()) return {0, 0};
    return QWidget::sizeHint();
}

// Draws only a focus ring: a rounded outline in the primary colour while the strip has keyboard
// focus.
void DeviceLinkStatus::paintEvent(QPaintEvent*) {
    if (!hasFocus()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AppTheme::color(AppTheme::scheme().primary), 1));
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(r, 8, 8);
}

// An empty strip opens nothing. The sheet gets the module's name, or its mid when it has none, and
// the mid under the key "mid".
void DeviceLinkStatus::openSheet() {
    if (_view.isEmpty()) return;
    openScreen(QString::fromLatin1(kSheetScreen),
               ScreenArgs{_module->name.value_or(_module->mid), {{QStringLiteral("mid"), _module->mid}}});
}

void DeviceLinkStatus::mouseReleaseEvent(QMouseEvent* e) {
    // Opens only when the release lands inside the strip, so a press dragged off does nothing.
    // Other buttons go to QWidget.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        openSheet();
        e->accept();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

void DeviceLinkStatus::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        openSheet();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}
