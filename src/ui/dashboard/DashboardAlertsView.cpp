#include "dashboard/DashboardAlertsView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "cards/OneLineLabel.h"
#include "dashboard/DashboardTiles.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/AppCard.h"
#include "wids/ClampedLabel.h"
#include "wids/Glyph.h"

namespace {}  // namespace

DashboardAlertTile::DashboardAlertTile(const DashboardAlert& alert, QWidget* parent)
    : QWidget(parent), _alert(alert) {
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
    auto* message = new ClampedLabel(alert.message, 2, inner);
    message->setObjectName(QStringLiteral("alert-message"));
    for (QWidget* w : {static_cast<QWidget*>(title), static_cast<QWidget*>(message)}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::WindowText, ink);
        w->setPalette(pal);
    }
    texts->addWidget(title);
    texts->addWidget(message);
    row->addLayout(texts, 1);
    AppCard::Args args;
    args.color = fill;
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new AppCard(inner, args, this));
}

DashboardAlertsView::DashboardAlertsView(const ModuleVmList& modules, Collect collect, QWidget* parent)
    : QWidget(parent), _collect(std::move(collect)) {
    setObjectName(QStringLiteral("dashboard-alerts"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    QStringList mids;
    for (const ModuleVmPtr& m : modules)
        if (m) mids << m->mid;
    DashboardUi::followReachability(this, mids, [this] { refresh(); });
    _alerts = _collect();
    build();
}

QList<DashboardAlertTile*> DashboardAlertsView::tiles() const { return findChildren<DashboardAlertTile*>(); }

void DashboardAlertsView::refresh() {
    QList<DashboardAlert> now = _collect();
    if (now == _alerts) return;
    _alerts = std::move(now);
    build();
}

void DashboardAlertsView::build() {
    delete _body;
    _body = nullptr;
    setVisible(!_alerts.isEmpty());
    if (_alerts.isEmpty()) return;
    auto* column = new QWidget;
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    for (const DashboardAlert& alert : _alerts) col->addWidget(new DashboardAlertTile(alert, column));
    _body = new DashboardSection(QStringLiteral("alerts"), QStringLiteral("notification_important"),
                                 Dashboard::sectionLabel(QStringLiteral("alerts")), column, nullptr, this);
    layout()->addWidget(_body);
}
