/*
 * Builds the dashboard's alert section. DashboardAlertTile is a card for one alert.
 * DashboardAlertsView collects alerts from a module list given by a callback, caching in _read, by
 * list position, the module object each entry was read from and that module's alerts. collect
 * fills the cache, refresh compares the result with what is shown, and showAlerts reuses the tiles
 * whose alert compares equal, makes the others and deletes the rest. refreshAt re-reads only given
 * positions; a reachability change clears the cache through relink.
 */
#include "dashboard/DashboardAlertsView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "cards/OneLineLabel.h"
#include "dashboard/DashboardTiles.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/AppCard.h"
#include "wids/ClampedLabel.h"
#include "wids/Glyph.h"

DashboardAlertTile::DashboardAlertTile(const DashboardAlert& alert, QWidget* parent)
    : QWidget(parent), _alert(alert) {
    // Severity alone chooses the object name and the fill and ink roles; anything not critical
    // takes the tertiary colours.
    const bool critical = alert.severity == DashboardAlertSeverity::critical;
    setObjectName(critical ? QStringLiteral("alert-critical") : QStringLiteral("alert-warning"));
    const QColor fill = critical ? role(&M3Scheme::errorContainer) : role(&M3Scheme::tertiaryContainer);
    const QColor ink = critical ? role(&M3Scheme::onErrorContainer) : role(&M3Scheme::onTertiaryContainer);
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new Glyph(DashboardUi::glyphName(alert.icon), 24, ink, inner));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = DashboardUi::oneLine(alert.title, 14, true, inner);
    title->setObjectName(QStringLiteral("alert-title"));
    // The message is a ClampedLabel limited to two lines.
    auto* message = new ClampedLabel(alert.message, 2, inner);
    message->setObjectName(QStringLiteral("alert-message"));
    // Title and message take the ink through their palettes; the glyph got it when it was made.
    for (QWidget* w : {static_cast<QWidget*>(title), static_cast<QWidget*>(message)}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::WindowText, ink);
        w->setPalette(pal);
    }
    texts->addWidget(title);
    texts->addWidget(message);
    row->addLayout(texts, 1);
    // The card's fill is the severity colour, on a layout without margins so the card fills the
    // tile.
    AppCard::Args args;
    args.color = fill;
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new AppCard(inner, args, this));
}

DashboardAlertsView::DashboardAlertsView(Modules modules, DashboardReach reach, QWidget* parent)
    : QWidget(parent), _modules(std::move(modules)), _reach(std::move(reach)) {
    setObjectName(QStringLiteral("dashboard-alerts"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    QStringList mids;
    // The reachability watch covers the mids of the modules present at construction; null entries
    // are skipped.
    for (const ModuleVmPtr& m : _modules())
        if (m) mids << m->mid;
    DashboardUi::followReachability(this, mids, [this] { relink(); });
    // The first collection runs here, so the section is hidden from the start if there are no
    // alerts.
    showAlerts(collect());
}

QList<DashboardAlertTile*> DashboardAlertsView::tiles() const { return _tiles; }

void DashboardAlertsView::refresh() {
    QList<DashboardAlert> now = collect();
    // Tiles are touched only when the collected list differs from the one shown.
    if (now != _alerts) showAlerts(std::move(now));
}

void DashboardAlertsView::refreshAt(const std::vector<size_t>& places) {
    const ModuleVmList& modules = _modules();
    // What was shown was collected from every module's last read: while the new objects read as the
    // old ones did, it stays what a collection would give.
    bool same = _read.size() == modules.size();
    for (size_t i : places) {
        if (!same) break;
        // A position outside the list, or one that was never read, also forces a full refresh.
        if (i >= modules.size() || !_read[i].module) {
            same = false;
            break;
        }
        // The same module object needs no new read.
        if (_read[i].module == modules[i]) continue;
        Read now = readOf(modules[i]);
        // A new object whose alerts equal the cached ones is still stored, so the next collect
        // does not read it again.
        same = now.alerts == _read[i].alerts;
        _read[i] = std::move(now);
    }
    if (!same) refresh();
}

// A null module gives no alerts and is not critical.
DashboardAlertsView::Read DashboardAlertsView::readOf(const ModuleVmPtr& module) const {
    Read read;
    read.module = module;
    read.alerts = module ? Dashboard::moduleAlerts(*module, _reach) : QList<DashboardAlert>{};
    read.critical = std::any_of(read.alerts.begin(), read.alerts.end(), [](const DashboardAlert& a) {
        return a.severity == DashboardAlertSeverity::critical;
    });
    return read;
}

void DashboardAlertsView::relink() {
    // With the cache empty, collect reads every module again.
    _read.clear();
    refresh();
}

QList<DashboardAlert> DashboardAlertsView::collect() {
    // As Dashboard::collectAlerts orders and cuts them: every critical alert first, then as many
    // warnings as still fit, each kind in list order.
    const ModuleVmList& modules = _modules();
    // Resizing keeps the reads by position; new positions start with a null module, which the test
    // below reads.
    _read.resize(modules.size());
    QList<DashboardAlert> critical;
    QList<DashboardAlert> warnings;
    for (size_t i = 0; i < modules.size(); ++i) {
        Read& read = _read[i];
        // An entry is read again when its object differs from the list's or was never set.
        if (read.module != modules[i] || !read.module) read = readOf(modules[i]);
        // Once the warnings are full, only modules with a critical alert have something to add.
        if (!read.critical && warnings.size() >= Dashboard::kMaxAlerts) continue;
        for (const DashboardAlert& alert : read.alerts) {
            if (alert.severity == DashboardAlertSeverity::critical)
                critical << alert;
            else if (warnings.size() < Dashboard::kMaxAlerts)
                warnings << alert;
        }
    }
    critical << warnings;
    // Criticals come first, then warnings, cut to kMaxAlerts; when the criticals alone exceed the
    // limit, no warning shows.
    if (critical.size() > Dashboard::kMaxAlerts) critical.resize(Dashboard::kMaxAlerts);
    return critical;
}

void DashboardAlertsView::showAlerts(QList<DashboardAlert> alerts) {
    // An empty list hides the whole view, title included.
    setVisible(!alerts.isEmpty());
    // The section is made on the first non-empty list and kept afterwards; an empty list before
    // that returns right after hiding.
    if (!_body) {
        if (alerts.isEmpty()) return;
        _column = new QWidget;
        auto* col = new QVBoxLayout(_column);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(8);
        _body =
            new DashboardSection(QStringLiteral("alerts"), QStringLiteral("notification_important"),
                                 Dashboard::sectionLabel(QStringLiteral("alerts")), _column, nullptr, this);
        layout()->addWidget(_body);
    }
    auto* col = static_cast<QVBoxLayout*>(_column->layout());
    QList<DashboardAlertTile*> old = _tiles;
    _tiles.clear();
    for (const DashboardAlert& alert : alerts) {
        // Tiles match by alert equality. std::exchange clears the matched slot in old, so two
        // equal alerts cannot share one tile and the delete loop below skips the reused tile,
        // since deleting null does nothing.
        const auto kept = std::find_if(old.begin(), old.end(),
                                       [&](DashboardAlertTile* t) { return t && t->alert() == alert; });
        DashboardAlertTile* tile =
            kept != old.end() ? std::exchange(*kept, nullptr) : new DashboardAlertTile(alert, _column);
        // Removing and re-adding each tile leaves the column in the order of alerts.
        col->removeWidget(tile);
        col->addWidget(tile);
        _tiles << tile;
    }
    // Whatever is left in old belongs to alerts that went.
    for (DashboardAlertTile* gone : old) delete gone;
    _alerts = std::move(alerts);
}
