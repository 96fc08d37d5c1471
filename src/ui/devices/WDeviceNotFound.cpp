/*
 * Lays out the panel shown while discovery has found nothing: a progress ring inside a round
 * badge, a bold heading, a lead line and two dotted hints, all inside one bordered card. The
 * helper instructionRow builds each hint as a coloured dot beside a wrapping label. The
 * constructor passes it colours read from the theme scheme when the widget is made.
 */
#include "devices/WDeviceNotFound.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/AppCard.h"
#include "wids/Glyph.h"

namespace {

// One hint: a dot in the primary colour at the start, the text wrapping beside it.
QWidget* instructionRow(const QString& text, const QColor& textColor, const QColor& dotColor,
                        QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("not-found-hint"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    // The dot is a bare 8×8 widget painted only by its style sheet; a 4px radius on 8px makes it a
    // circle.
    auto* dot = new QWidget(row);
    dot->setObjectName(QStringLiteral("not-found-dot"));
    dot->setFixedSize(8, 8);
    dot->setStyleSheet(QStringLiteral("background:%1;border-radius:4px;").arg(dotColor.name()));
    h->addWidget(dot, 0, Qt::AlignTop);
    h->setAlignment(dot, Qt::AlignTop);
    auto* label = new QLabel(text, row);
    label->setObjectName(QStringLiteral("not-found-hint-text"));
    label->setWordWrap(true);
    Look::setTextColor(label, textColor);
    h->addWidget(label, 1);
    // The dot sits beside the first line.
    h->setContentsMargins(0, 0, 0, 0);
    dot->setContentsMargins(0, 6, 0, 0);
    return row;
}

}  // namespace

WDeviceNotFound::WDeviceNotFound(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("WDeviceNotFound"));
    const M3Scheme& s = AppTheme::scheme();
    const QColor primary = AppTheme::color(s.primary);
    const QColor text = AppTheme::color(s.onSurface);
    // Hint and lead text use the on-surface colour at 70% alpha, softer than the heading, which
    // keeps the label's default colour.
    const QColor soft = AppTheme::withAlpha(text, 0.7);
    // inner is made without a parent and handed to the AppCard at the end, which wraps the whole
    // column in the card's padding and border.
    auto* inner = new QWidget;
    auto* v = new QVBoxLayout(inner);
    v->setContentsMargins(8, 8, 8, 8);
    v->setSpacing(12);
    v->addWidget(new CircleBadge(72, new CircularProgress(32, primary), primary), 0, Qt::AlignHCenter);
    auto* heading = new QLabel(tr("No new devices found yet."), inner);
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    QFont hf = heading->font();
    hf.setPixelSize(18);
    hf.setWeight(QFont::DemiBold);
    heading->setFont(hf);
    v->addWidget(heading);
    auto* lead = new QLabel(tr("For faster connection, please check the following:"), inner);
    lead->setWordWrap(true);
    Look::setTextColor(lead, soft);
    v->addWidget(lead);
    v->addWidget(instructionRow(tr("Phone and device are connected to the same Wi-Fi network."), soft,
                                primary, inner));
    v->addWidget(instructionRow(tr("Turn off VPN temporarily."), soft, primary, inner));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    AppCardArgs args;
    // Card padding is 20 left and right and 24 top and bottom, with the outline-variant colour as
    // its border.
    args.padding = QMargins(20, 24, 20, 24);
    args.borderColor = AppTheme::color(s.outlineVariant);
    lay->addWidget(new AppCard(inner, args, this));
}
