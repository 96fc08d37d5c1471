/*
 * Paints a captioned icon button by hand. sizeHint and paintEvent share one caption font and the
 * same spacing constants, so the drawn content fits the hinted size. Hover is tracked through
 * enter and leave events. The highlight shows on hover, focus or press, and a disabled button
 * draws icon and caption at 38% opacity.
 */
#include "wids/ScheduleCardButton.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"

namespace {
constexpr int kIconPx = 22;
constexpr int kGap = 2;
constexpr int kPadH = 10;
constexpr int kPadV = 6;
}  // namespace

ScheduleCardButton::ScheduleCardButton(const QString& icon, const QString& label,
                                       std::function<void()> onPressed, QWidget* parent)
    : QAbstractButton(parent), _icon(icon) {
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The callback is moved into the lambda; a null callback leaves clicked unconnected.
    if (onPressed) connect(this, &QAbstractButton::clicked, this, [cb = std::move(onPressed)] { cb(); });
}

QFont ScheduleCardButton::captionFont() const {
    QFont f = font();
    f.setPixelSize(10);
    f.setWeight(QFont::DemiBold);
    return f;
}

QSize ScheduleCardButton::sizeHint() const {
    const QFontMetrics fm(captionFont());
    // Width is the wider of the 22-px icon and the caption, plus 10 px on each side; height is 6 +
    // 22 + 2 + the caption's line height + 6.
    const int w = std::max(kIconPx, fm.horizontalAdvance(text())) + 2 * kPadH;
    return {w, kPadV + kIconPx + kGap + fm.height() + kPadV};
}

void ScheduleCardButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const M3Scheme& s = AppTheme::scheme();
    const QColor primary = AppTheme::color(s.primary);
    const double op = isEnabled() ? 1.0 : 0.38;
    // A press tints with 8% primary, hover or focus with 5%.
    if (isDown() || _hover || hasFocus()) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 25, 25);
        p.fillPath(shape, AppTheme::withAlpha(primary, isDown() ? 0.08 : 0.05));
    }
    const QFontMetrics fm(captionFont());
    const int contentH = kIconPx + kGap + fm.height();
    // Centres icon and caption as one block: in a 60-px-high button with a 13-px caption line the
    // block is 37 px high and starts at y 11.
    const int top = (height() - contentH) / 2;
    MaterialIcons::paint(p, QRect(0, top, width(), kIconPx), _icon, kIconPx,
                         AppTheme::withAlpha(primary, op));
    p.setFont(captionFont());
    p.setPen(AppTheme::withAlpha(AppTheme::color(s.onSurfaceVariant), op));
    // The caption is elided with about 2 px to spare on each side, so a long label ends in an
    // ellipsis instead of being clipped.
    p.drawText(QRect(0, top + kIconPx + kGap, width(), fm.height()), Qt::AlignHCenter | Qt::AlignVCenter,
               fm.elidedText(text(), Qt::ElideRight, width() - 4));
}

void ScheduleCardButton::enterEvent(QEnterEvent* e) {
    _hover = true;
    update();
    QAbstractButton::enterEvent(e);
}

void ScheduleCardButton::leaveEvent(QEvent* e) {
    _hover = false;
    update();
    QAbstractButton::leaveEvent(e);
}
