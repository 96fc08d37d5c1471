/*
 * Explains to the user how the app reaches one module, shown as a bottom sheet. ConnectivityTexts
 * has no state; it turns a module view model and the hub's LinkStripFacts into a verdict, texts
 * and row data. ConnectivitySheet holds the current view model. It rebuilds its whole content
 * widget from those helpers when the module's connectivity revision, the backend status or the
 * module's entry in the app-wide list changes. Between rebuilds a ClockTicker only rewrites the
 * "Last reported" line. present() creates the sheet over the navigation host and awaits runOverlay
 * with the sheet's result holder.
 */
#include "devices/ConnectivitySheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "cards/ClockTicker.h"
#include "devices/DeviceListing.h"
#include "dialogs/DialogKit.h"
#include "home/ModuleListModel.h"
#include "l10n/RelativeTime.h"
#include "link/LocalLinkState.h"
#include "link/ModuleReach.h"
#include "link/WsHub.h"
#include "models/ModuleVM.h"
#include "platform/Clock.h"
#include "records/UtcTime.h"
#include "registry/Registry.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/BidiText.h"
#include "utils/NetworkValidators.h"
#include "wids/AppNavigator.h"
#include "wids/Glyph.h"

namespace {

const QString kGprsFailing = QStringLiteral("4.67+153");

// Maps a signal reading to 0–4 bars: 12 and above gives 4, 8–11 gives 3, 4–7 gives 2, 1–3 gives 1,
// and 0 or below gives 0. For example, 10 gives 3.
int cellularLevel(int csq) {
    if (csq >= 12) return 4;
    if (csq >= 8) return 3;
    if (csq >= 4) return 2;
    return csq >= 1 ? 1 : 0;
}

bool dataFailing(const ModuleVM& m) {
    // The degraded-data flag counts only on firmware at or above kGprsFailing and only while a SIM
    // status was reported; on older firmware it is ignored.
    return m.firmwareAtLeast(kGprsFailing) && m.sim_status && m.sim_status->gprsDataDegraded();
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// A label's colour (opaque), pixel size and weight, set without a style sheet of its own.
void look(QLabel* l, const QColor& c, int px, bool bold = false) {
    QFont f = l->font();
    f.setPixelSize(px);
    if (bold) f.setWeight(QFont::Bold);
    l->setFont(f);
    // QColor(c.rgb()) rebuilds the colour without its alpha channel.
    Look::setTextColor(l, QColor(c.rgb()));
}

}  // namespace

// --- texts ---------------------------------------------------------------------------------------

ReachVerdict ConnectivityTexts::reachFor(const ModuleVM& m, const LinkStripFacts& facts) {
    const DeviceReachability reach = ModuleReach::of(m, facts);
    // With no road at all, the verdict is connecting while ModuleReach::awaitsFirstTry holds and
    // unreachable once it no longer does.
    if (reach == DeviceReachability::unreachable)
        return ModuleReach::awaitsFirstTry(m, facts) ? ReachVerdict::connecting : ReachVerdict::unreachable;
    if (reach == DeviceReachability::remote) return ReachVerdict::cloud;
    // Only the local road, while the module says it has cloud access and the backend reports it
    // away from the internet. A cloud road that is open counts whatever the backend reported.
    if (reach == DeviceReachability::local &&
        m.effectiveCloudPresence(facts.backendUp, facts.sessionStart) == CloudPresence::disconnected &&
        m.isCloudAccessConfigured())
        return ReachVerdict::localOnly;
    // localAndRemote also lands here, since localOnly needs the purely local road. So does a local
    // road whose module has no cloud access configured.
    return ReachVerdict::local;
}

QString ConnectivityTexts::headline(ReachVerdict verdict) {
    switch (verdict) {
        case ReachVerdict::unreachable:
            return tr("Cannot reach this device");
        case ReachVerdict::localOnly:
            return tr("Reachable on this network only");
        case ReachVerdict::local:
            return tr("Connected directly");
        case ReachVerdict::cloud:
            return tr("Connected over the internet");
        case ReachVerdict::connecting:
            return tr("Connecting…");
    }
    // Reached only for a value outside the listed cases.
    return {};
}

QString ConnectivityTexts::explanation(ReachVerdict verdict, const ModuleVM& m, const LinkStripFacts& facts) {
    switch (verdict) {
        case ReachVerdict::unreachable: {
            const auto reason = lastReportedReason(m);
            return reason ? tr("Last reported: ") + *reason : tr("It is not answering over any connection.");
        }
        case ReachVerdict::localOnly:
            return tr(
                "The device is not connected to the internet, so you will not be able to control it once "
                "you leave this Wi-Fi.");
        case ReachVerdict::local: {
            QString text =
                tr("Your phone is talking to the device over the local network, which is the fastest path.");
            // Only a module that the cloud reaches as well gets the second sentence.
            if (ModuleReach::of(m, facts) == DeviceReachability::localAndRemote)
                text += QLatin1Char(' ') + tr("It is also reachable over the internet.");
            return text;
        }
        case ReachVerdict::cloud:
            return tr(
                "Commands travel through the cloud. Joining the same Wi-Fi as the device gives a faster, "
                "direct connection.");
        case ReachVerdict::connecting:
            // Connecting has no explanation; the empty string makes applyFacts skip that label.
            break;
    }
    return {};
}

bool ConnectivityTexts::hasSim(const ModuleVM& m) {
    return m.hasSimHardware() || m.status_flags->has(StatusFlags::kSimPresent);
}

std::optional<QString> ConnectivityTexts::lastReportedReason(const ModuleVM& m) {
    if (hasSim(m) && m.sim_status) {
        const SimStatusFlags& sim = *m.sim_status;
        // Checked in chain order so the first broken link is named. For example, a module whose
        // modem answers and whose SIM is ready but not registered gets the coverage sentence, not
        // the data one.
        if (!sim.modemOk()) return tr("The cellular modem is not responding.");
        if (!sim.simReady()) return tr("No SIM card is detected.");
        if (!sim.netRegistered()) return tr("The SIM has no network coverage.");
        if (!sim.gprsConnected())
            return tr("The SIM has signal but no data connection — usually credit or APN.");
        if (dataFailing(m)) return tr("GPRS is connected, but internet data is failing.");
    }
    // Reached when there is no SIM, no reported SIM status, or every SIM check passed. A saved
    // Wi-Fi that is not joined is the last cause tried.
    const StatusFlags& s = *m.status_flags;
    if (s.has(StatusFlags::kWifiStaConfigured) && !s.has(StatusFlags::kWifiStaConnected))
        return tr("The device cannot join its saved Wi-Fi network.");
    return std::nullopt;
}

std::vector<ConnectivityTexts::Transport> ConnectivityTexts::transportRows(const ModuleVM& m,
                                                                           const LinkStripFacts& facts) {
    std::vector<Transport> out;
    const StatusFlags& s = *m.status_flags;
    const QString wifiTitle = tr("Wi‑Fi");
    // Rows come out in a fixed order (Ethernet, access point, Wi-Fi, then cellular), each only
    // when its condition holds.
    if (s.has(StatusFlags::kEthernetConnected))
        out.push_back(
            {{GlyphKind::ethernet, 0, true, GlyphFault::none, {}}, false, tr("Ethernet"), tr("connected")});
    if (s.has(StatusFlags::kAccessPoint))
        out.push_back({{GlyphKind::accessPoint, 0, true, GlyphFault::none, {}},
                       false,
                       tr("Wi-Fi access point"),
                       tr("Broadcasting its own setup network")});
    // The Wi-Fi glyph is the strip's.
    const LinkStatusView strip = DeviceLinkStatus::compute(m, facts);
    std::optional<LinkGlyph> wifi;
    // Taking the level from the strip's Wi-Fi glyph keeps the sheet's bars equal to the strip's.
    // If several glyphs match, the last one wins; with none the level is 0.
    for (const LinkGlyph& g : strip.glyphs)
        if (g.kind == GlyphKind::wifi) wifi = g;
    if (s.has(StatusFlags::kWifiStaConnected)) {
        // A missing RSSI and a reading of 0 both fall back to the plain connected text. Example:
        // -60 gives wifiPercent's value and the number kept left to right.
        const int64_t rssi = m.rssi.value_or(0);
        const QString detail = rssi != 0 ? tr("Connected · %1% (%2 dBm)")
                                               .arg(wifiPercent(rssi))
                                               .arg(BidiText::ltr(QString::number(rssi)))
                                         : tr("connected");
        out.push_back({{GlyphKind::wifi, wifi ? wifi->level : 0, true, GlyphFault::none, {}},
                       false,
                       wifiTitle,
                       detail});
    } else if (m.hasLegacyWifiStaTelemetryConflict(facts.direct)) {
        // The three Wi-Fi branches exclude each other. This one is tried only when the station
        // flag is off, and shows an inactive glyph with no fault and no warning.
        out.push_back({{GlyphKind::wifi, 0, false, GlyphFault::none, {}},
                       false,
                       wifiTitle,
                       tr("Local connection active; this older firmware may report Wi-Fi incorrectly")});
    } else if (s.has(StatusFlags::kWifiStaConfigured) && !s.has(StatusFlags::kAccessPoint)) {
        // While the module runs its own access point, a saved network it has not joined gets no
        // row.
        out.push_back({{GlyphKind::wifi, 0, false, GlyphFault::slash, {}},
                       true,
                       wifiTitle,
                       tr("Saved network not joined")});
    }
    if (hasSim(m)) {
        Transport t{
            {GlyphKind::cellular, 0, false, GlyphFault::none, {}}, false, tr("Cellular"), cellularSummary(m)};
        // Without a reported SIM status, the glyph stays at level 0, inactive and without a fault,
        // and the row is not a warning.
        if (m.sim_status) {
            const SimStatusFlags& sim = *m.sim_status;
            t.glyph.level = cellularLevel(sim.csq());
            t.glyph.active = sim.netRegistered();
            // Faults follow the same chain as lastReportedReason: alert for a silent modem, slash
            // for a missing SIM, and none while unregistered, since the glyph is already inactive.
            // Alert marks no or failing data, and roam is checked last.
            if (!sim.modemOk())
                t.glyph.fault = GlyphFault::alert;
            else if (!sim.simReady())
                t.glyph.fault = GlyphFault::slash;
            else if (!sim.netRegistered())
                t.glyph.fault = GlyphFault::none;
            else if (!sim.gprsConnected() || dataFailing(m))
                t.glyph.fault = GlyphFault::alert;
            else if (sim.roaming())
                t.glyph.fault = GlyphFault::roam;
        }
        // Only alert and slash warn; roaming and the unregistered state keep the row in the normal
        // tone.
        t.warning = t.glyph.fault == GlyphFault::alert || t.glyph.fault == GlyphFault::slash;
        out.push_back(t);
    }
    return out;
}

QString ConnectivityTexts::cellularSummary(const ModuleVM& m) {
    if (!m.sim_status) return tr("No status reported yet");
    const SimStatusFlags& sim = *m.sim_status;
    // The percentage is taken up front but only the later texts use it. Example: a registered,
    // roaming module with data gets "Data connected · p% · roaming".
    const int p = cellularPercent(sim.csq());
    if (!sim.modemOk()) return tr("Modem not responding");
    if (!sim.simReady()) return tr("No SIM card detected");
    if (!sim.netRegistered()) return tr("Searching for a network");
    if (!sim.gprsConnected()) return tr("Signal %1% · no data connection").arg(p);
    if (dataFailing(m)) return tr("GPRS is connected, but internet data is failing.");
    if (sim.roaming()) return tr("Data connected · %1% · roaming").arg(p);
    return tr("Data connected · %1%").arg(p);
}

std::vector<ConnectivityTexts::ChainStep> ConnectivityTexts::cellularChain(const ModuleVM& m) {
    // A module without a reported status is read through a default-constructed SimStatusFlags.
    const SimStatusFlags sim = m.sim_status.value_or(SimStatusFlags());
    const struct {
        QString label;
        bool ok;
        QString okText;
        QString failText;
    } steps[] = {
        {tr("Modem"), sim.modemOk(), tr("Responding"), tr("Not responding")},
        {tr("SIM card"), sim.simReady(), tr("Ready"), tr("Not detected")},
        {tr("Network"), sim.netRegistered(), sim.roaming() ? tr("Registered (roaming)") : tr("Registered"),
         tr("No coverage")},
        {tr("Mobile data"), sim.gprsConnected(), tr("connected"), tr("not connected")},
        {tr("IP Address"), sim.ipAssigned(), tr("Assigned"), tr("Not assigned")},
    };
    std::vector<ChainStep> out;
    bool failed = false;
    // After the first failing step, every later step shows a dash in the unknown state. Example: a
    // SIM that is not ready gives Modem ok and SIM card fail, then Network, Mobile data and IP
    // Address unknown.
    for (const auto& s : steps) {
        if (failed) {
            out.push_back({s.label, QStringLiteral("—"), StepState::unknown});
            continue;
        }
        out.push_back({s.label, s.ok ? s.okText : s.failText, s.ok ? StepState::ok : StepState::fail});
        failed = !s.ok;
    }
    return out;
}

ConnectivityTexts::Reach ConnectivityTexts::phoneRow(const LinkStripFacts& facts) {
    // Depends only on whether the hub has a direct link to the module.
    if (facts.direct) return {ReachRowState::on, tr("Direct, over your local network")};
    return {ReachRowState::off, tr("No direct connection right now")};
}

ConnectivityTexts::Reach ConnectivityTexts::internetRow(const ModuleVM& m, const LinkStripFacts& facts) {
    // The row tells the cloud road the headline counts: open while a command would go through the
    // relay, whatever the backend last reported of the module's own link.
    const DeviceReachability reach = ModuleReach::of(m, facts);
    const CloudPresence presence = m.effectiveCloudPresence(facts.backendUp, facts.sessionStart);
    // Any road through the cloud, or a connected presence on its own, turns the row on.
    if (reach == DeviceReachability::remote || reach == DeviceReachability::localAndRemote ||
        presence == CloudPresence::connected)
        return {ReachRowState::on, tr("Connected — reachable from anywhere")};
    // The road is closed: by the module's own setting, or the module is away from the internet.
    if (!ModuleReach::cloudAccessOn(m, facts))
        return {ReachRowState::neutral, tr("Turned off for this device")};
    // With cloud access on, a disconnected presence is off; any other presence counts as not
    // known.
    if (presence == CloudPresence::disconnected)
        return {ReachRowState::off, tr("Not connected — no access from outside this network")};
    return {ReachRowState::neutral, tr("Not known right now")};
}

std::optional<QString> ConnectivityTexts::lastReportedLine(ReachVerdict verdict, const ModuleVM& m) {
    // Only an unreachable verdict gets a line, and only when the view model carries uat.
    if (verdict != ReachVerdict::unreachable || !m.uat) return std::nullopt;
    // Measured against Clock::now() on each call, so each tick's call shows a larger age.
    return tr("Last reported ") + RelativeTime::ago(utctime::toQDateTime(*m.uat), Clock::now());
}

// --- the sheet -----------------------------------------------------------------------------------

ConnectivitySheet::ConnectivitySheet(QWidget* host, std::shared_ptr<const ModuleVM> module)
    : OverlayDialog(host, Placement::bottomSheet),
      _module(std::move(module)),
      _ticker(new ClockTicker(std::chrono::milliseconds(kRefreshMs), this)) {
    setObjectName(QStringLiteral("connectivity-sheet"));
    setPanelMaxSize(560, 100000);
    // The ticker is not started here; applyFacts starts or stops it depending on whether a
    // last-reported line exists.
    connect(_ticker, &ClockTicker::due, this, &ConnectivitySheet::refreshLastReported);
    // Without a hub nothing from it is followed. A module without a connectivity revision still
    // follows the backend status.
    if (auto* hub = Registry::I().tryGet<WsHub>()) {
        if (ConnectivityRevision* revision = hub->localConnectivityRevisionFor(_module->mid))
            connect(revision, &ConnectivityRevision::changed, this, &ConnectivitySheet::rebuild);
        connect(hub, &WsHub::backendStatusChanged, this, &ConnectivitySheet::rebuild);
    }
    // A new view model of the module (its flags, its cloud access) is read as it comes.
    if (auto* list = Registry::I().tryGet<ModuleListModel>()) {
        connect(list, &ModuleListModel::listChanged, this, [this, list](const ModuleListChange& change) {
            // Changes to other modules are ignored. If the module is no longer found, the old view
            // model is kept and nothing is rebuilt.
            if (!change.changed.contains(_module->mid)) return;
            if (ModuleVmPtr now = list->findByMid(_module->mid)) {
                _module = std::move(now);
                rebuild();
            }
        });
    }
    // Builds the first content; _content is null until this call.
    rebuild();
}

bool ConnectivitySheet::isAgeing() const { return _ticker->isActive(); }

void ConnectivitySheet::hideEvent(QHideEvent* e) {
    // Closing hides the sheet: the age stops with it.
    if (isFinished()) _ticker->stop();
    // A hide that does not come with a finished dialog leaves the ticker running, and the base
    // class still receives every hide.
    OverlayDialog::hideEvent(e);
}

void ConnectivitySheet::refreshLastReported() {
    // The label is null whenever the last build had no line. If the verdict has changed since,
    // lastReportedLine returns none and the text stays as it was.
    if (!_lastReported) return;
    if (const auto line = ConnectivityTexts::lastReportedLine(_verdict, *_module))
        _lastReported->setText(*line);
}

// Reads the facts from the hub on each call, so every trigger builds from the current link state.
void ConnectivitySheet::rebuild() { applyFacts(DeviceLinkStatus::hubFacts(_module->mid)); }

void ConnectivitySheet::applyFacts(const LinkStripFacts& facts) {
    // Signals that arrive after the sheet has finished are dropped here, so nothing is built into
    // a closing sheet.
    if (isFinished()) return;
    const M3Scheme& s = AppTheme::scheme();
    const ModuleVM& m = *_module;
    _verdict = ConnectivityTexts::reachFor(m, facts);
    const QColor normal = DeviceLinkStatus::normalColor();
    const QColor warning = DeviceLinkStatus::warningColor();
    const QColor primary = role(s.primary);
    const QColor text = role(s.onSurface);

    // Deleting the old content widget also deletes every label under it, which is why
    // _lastReported is cleared below before it can be used again.
    delete _content;
    _content = new QWidget(panel());
    panelLayout()->addWidget(_content);
    auto* v = new QVBoxLayout(_content);
    v->setContentsMargins(20, 4, 20, 20);
    v->setSpacing(10);

    const QString name = m.name.value_or(QString()).trimmed();
    // An empty or whitespace-only name falls back to the module's mid, kept left to right.
    auto* title = plainLabel(name.isEmpty() ? BidiText::ltr(m.mid) : name, _content);
    title->setObjectName(QStringLiteral("sheet-title"));
    look(title, normal, 12);
    alignToStart(title, layoutDirection());
    v->addWidget(title);
    // Cloud and local verdicts keep the primary colour. Unreachable uses the error role, localOnly
    // the warning colour and connecting the normal one.
    QColor verdictColor = primary;
    if (_verdict == ReachVerdict::unreachable) verdictColor = role(s.error);
    if (_verdict == ReachVerdict::localOnly) verdictColor = warning;
    if (_verdict == ReachVerdict::connecting) verdictColor = normal;
    auto* headline = plainLabel(ConnectivityTexts::headline(_verdict), _content);
    headline->setObjectName(QStringLiteral("sheet-headline"));
    look(headline, verdictColor, 22, true);
    v->addWidget(headline);
    const QString explained = ConnectivityTexts::explanation(_verdict, m, facts);
    if (!explained.isEmpty()) {
        auto* explanation = plainLabel(explained, _content);
        explanation->setObjectName(QStringLiteral("sheet-explanation"));
        v->addWidget(explanation);
    }
    _lastReported = nullptr;
    if (const auto line = ConnectivityTexts::lastReportedLine(_verdict, m)) {
        _lastReported = plainLabel(*line, _content);
        _lastReported->setObjectName(QStringLiteral("sheet-last-reported"));
        look(_lastReported, normal, 12);
        v->addWidget(_lastReported);
        // Starting only when idle keeps a rebuild from restarting the 30 s period.
        if (!_ticker->isActive()) _ticker->start();
    } else {
        // With no line there is nothing to age, so the ticker is stopped.
        _ticker->stop();
    }

    auto section = [&](const QString& label) {
        auto* l = new QLabel(label.toUpper(), _content);
        look(l, normal, 11, true);
        v->addSpacing(6);
        v->addWidget(l);
    };
    // Adds a stretching column with a title over a smaller detail line to the given row.
    auto twoLines = [&](QHBoxLayout* h, const QString& t, const QColor& tc, const QString& d) {
        auto* col = new QVBoxLayout;
        col->setSpacing(1);
        auto* tl = plainLabel(t, _content);
        look(tl, tc, 14, false);
        auto* dl = plainLabel(d, _content);
        dl->setObjectName(QStringLiteral("row-detail"));
        look(dl, normal, 12);
        col->addWidget(tl);
        col->addWidget(dl);
        h->addLayout(col, 1);
    };

    section(tr("Connections"));
    for (const auto& row : ConnectivityTexts::transportRows(m, facts)) {
        auto* h = new QHBoxLayout;
        h->setSpacing(12);
        GlyphSpec spec = row.glyph;
        // The row data leaves the glyph colour unset; it is filled in here from the row's warning
        // tone.
        spec.color = row.warning ? warning : normal;
        h->addWidget(new TransportGlyph(spec, 18, _content), 0, Qt::AlignTop);
        twoLines(h, row.title, row.warning ? warning : text, row.detail);
        v->addLayout(h);
    }

    section(tr("Reach"));
    auto reachRow = [&](const QString& icon, const QString& t, const ConnectivityTexts::Reach& r) {
        // On uses primary with a check mark, off uses the warning colour with an error mark, and
        // neutral uses the normal colour with a remove mark.
        const QColor c = r.state == ReachRowState::on    ? primary
                         : r.state == ReachRowState::off ? warning
                                                         : normal;
        const QString trailing = r.state == ReachRowState::on    ? QStringLiteral("check_circle")
                                 : r.state == ReachRowState::off ? QStringLiteral("error_outline")
                                                                 : QStringLiteral("remove_circle_outline");
        auto* h = new QHBoxLayout;
        h->setSpacing(12);
        h->addWidget(new Glyph(icon, 20, c, _content), 0, Qt::AlignTop);
        twoLines(h, t, text, r.detail);
        h->addWidget(new Glyph(trailing, 20, c, _content), 0, Qt::AlignVCenter);
        v->addLayout(h);
    };
    reachRow(QStringLiteral("phone_android"), tr("This phone to the device"),
             ConnectivityTexts::phoneRow(facts));
    reachRow(QStringLiteral("cloud_queue"), tr("The device to the internet"),
             ConnectivityTexts::internetRow(m, facts));

    // Needs a reported SIM status as well as a SIM, unlike the cellular transport row, which needs
    // only the SIM.
    if (ConnectivityTexts::hasSim(m) && m.sim_status) {
        section(tr("Cellular detail"));
        for (const auto& step : ConnectivityTexts::cellularChain(m)) {
            auto* h = new QHBoxLayout;
            h->setSpacing(10);
            const QString icon = step.state == StepState::ok     ? QStringLiteral("check")
                                 : step.state == StepState::fail ? QStringLiteral("close")
                                                                 : QStringLiteral("remove");
            const QColor ic = step.state == StepState::ok     ? primary
                              : step.state == StepState::fail ? warning
                                                              : normal;
            h->addWidget(new Glyph(icon, 18, ic, _content));
            auto* label = plainLabel(step.label, _content);
            look(label, step.state == StepState::unknown ? normal : text, 13);
            h->addWidget(label, 1);
            auto* value = plainLabel(step.value, _content);
            value->setObjectName(QStringLiteral("chain-value"));
            value->setWordWrap(false);
            // Failing values are bold in the warning colour; ok and unknown values stay in the
            // normal colour.
            look(value, step.state == StepState::fail ? warning : normal, 13, step.state == StepState::fail);
            h->addWidget(value);
            v->addLayout(h);
        }
    }

    // The checklist appears only when no road reaches the module, not while it is connecting.
    if (_verdict == ReachVerdict::unreachable) {
        section(tr("Things to check"));
        const std::pair<QString, QString> bullets[] = {
            {QStringLiteral("power_settings_new"), tr("Make sure the device is powered on.")},
            {QStringLiteral("wifi"), tr("Check the device’s Wi‑Fi or Ethernet connection.")},
            {QStringLiteral("smartphone"), tr("Verify your phone has an active internet connection.")},
            {QStringLiteral("router"),
             tr("For direct control, connect your phone to the same Wi‑Fi network as the device.")},
        };
        for (const auto& [icon, sentence] : bullets) {
            auto* h = new QHBoxLayout;
            h->setSpacing(10);
            h->addWidget(new Glyph(icon, 18, primary, _content), 0, Qt::AlignTop);
            auto* l = plainLabel(sentence, _content);
            l->setObjectName(QStringLiteral("sheet-bullet"));
            h->addWidget(l, 1);
            v->addLayout(h);
        }
    }

    v->addSpacing(8);
    auto* confirm = DialogKit::button(tr("Confirm"), DialogKit::ButtonKind::filled, {}, _content);
    confirm->setObjectName(QStringLiteral("sheet-confirm"));
    // Writes true into the holder that present() passes to runOverlay, then finishes the sheet.
    connect(confirm, &QPushButton::clicked, this, [this] {
        *_result = true;
        finish();
    });
    v->addWidget(confirm);
}

QCoro::Task<void> ConnectivitySheet::present(std::shared_ptr<const ModuleVM> module) {
    QWidget* host = NavContext::host();
    // Without a navigation host no sheet is created and the task completes at once.
    if (!host) co_return;
    auto* sheet = new ConnectivitySheet(host, std::move(module));
    co_await runOverlay<bool>(sheet, sheet->result());
}
