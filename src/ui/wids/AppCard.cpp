/*
 * Small themed building blocks: a tappable rounded card, a circular icon avatar, a labelled info
 * row, left-to-right value text, the elevated action button, fixed spacers and a right-to-left
 * test. AppCard turns mouse input into tap, tap-down and long-press callbacks. A single-shot timer
 * handles press-and-hold, and a flag keeps a held press from also counting as a tap. Colours come
 * from the theme scheme at paint time unless a card is given its own.
 */
#include "wids/AppCard.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/Glyph.h"
#include "wids/LanguageFollower.h"

AppCard::AppCard(QWidget* child, Args args, QWidget* parent)
    : QWidget(parent), _child(child), _args(std::move(args)) {
    auto* lay = new QVBoxLayout(this);
    // The margin lies outside the painted card and the padding inside it, so the child is inset by
    // both.
    lay->setContentsMargins(_args.margin + _args.padding);
    child->setParent(this);
    lay->addWidget(child);
    // The pointer cursor appears only when there is an action to react to.
    if (_args.onTap || _args.onLongPress) setCursor(Qt::PointingHandCursor);
    _hold.setSingleShot(true);
    _hold.setInterval(kLongPressMs);
    // The flag is set before the callback, so the release that follows a hold does not also tap.
    connect(&_hold, &QTimer::timeout, this, [this] {
        _longPressed = true;
        if (_args.onLongPress) _args.onLongPress();
    });
}

void AppCard::setColors(std::optional<QColor> color, std::optional<QColor> borderColor) {
    // Two absent optionals compare equal, so clearing the colours twice repaints once.
    if (color == _args.color && borderColor == _args.borderColor) return;
    _args.color = color;
    _args.borderColor = borderColor;
    update();
}

void AppCard::setOnTap(std::function<void()> onTap) {
    _args.onTap = std::move(onTap);
    if (_args.onTap || _args.onLongPress)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void AppCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The margin stays unpainted, and the half-pixel inset keeps a border stroke drawn on the edge
    // from being clipped.
    const QRectF r = QRectF(rect()).marginsRemoved(QMarginsF(_args.margin)).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(_args.borderColor ? QPen(*_args.borderColor, _args.borderWidth) : Qt::NoPen);
    // Without its own colour the card uses the scheme's surface, read on each paint.
    p.setBrush(_args.color.value_or(AppTheme::color(AppTheme::scheme().surface)));
    p.drawRoundedRect(r, 16, 16);
}

void AppCard::mousePressEvent(QMouseEvent* e) {
    // A right click is a long press at once, with no timer and no tap.
    if (e->button() == Qt::RightButton) {
        if (_args.onLongPress) _args.onLongPress();
        e->accept();
        return;
    }
    // Other buttons go to the base class, so they can reach the parent.
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    _longPressed = false;
    if (_args.onTapDown) _args.onTapDown(e->position().toPoint());
    // The hold timer runs only when there is a long-press action.
    if (_args.onLongPress) _hold.start();
    e->accept();
}

void AppCard::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    _hold.stop();
    // A tap needs a release inside the card and no long press during the hold; a release outside
    // the card cancels it.
    if (!_longPressed && rect().contains(e->position().toPoint()) && _args.onTap) _args.onTap();
    _longPressed = false;
    e->accept();
}

AppIconAvatar::AppIconAvatar(QWidget* icon, SchemeTone tone, bool active, bool statusDot, QWidget* parent)
    : QWidget(parent), _tone(tone), _active(active), _dot(statusDot) {
    setFixedSize(40, 40);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    icon->setParent(this);
    lay->addWidget(icon, 0, Qt::AlignCenter);
}

void AppIconAvatar::setActive(bool active) {
    if (_active == active) return;
    _active = active;
    update();
}

void AppIconAvatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const M3Scheme& s = AppTheme::scheme();
    const QColor toneColor = AppTheme::color(_tone == SchemeTone::primary ? s.primary : s.secondary);
    const QColor container =
        AppTheme::color(_tone == SchemeTone::primary ? s.primaryContainer : s.secondaryContainer);
    // The 1 px inset keeps the outline ring inside the 40 px square.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (_active) {
        p.setPen(Qt::NoPen);
        p.setBrush(container);
    } else {
        p.setPen(QPen(AppTheme::color(s.outlineVariant), 1));
        p.setBrush(AppTheme::color(s.surfaceContainerHigh));
    }
    p.drawEllipse(r);
    if (_dot) {
        const double d = 9.6;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The 9.6 px dot sits 1 px from the bottom and from the end side; left to right, its
        // centre is at (34.2, 34.2).
        const QPointF c(rtl ? d / 2 + 1 : width() - d / 2 - 1, height() - d / 2 - 1);
        // A surface-coloured ring sets the dot apart from the circle.
        p.setPen(QPen(AppTheme::color(s.surface), 1.5));
        p.setBrush(_active ? toneColor : AppTheme::color(s.outline));
        p.drawEllipse(c, d / 2, d / 2);
    }
}

InfoRow::InfoRow(const QString& glyph, const QString& label, const QString& value, QWidget* parent)
    : QWidget(parent) {
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 2, 0, 2);
    lay->setSpacing(8);
    lay->addWidget(new Glyph(glyph, 16, AppTheme::color(AppTheme::scheme().onSurfaceVariant), this));
    auto* l = new QLabel(this);
    // The callback adds ": " to each text it is given.
    followTranslatedText(l, label, [l](const QString& text) { l->setText(text + QStringLiteral(": ")); });
    Look::setWeight(l, QFont::DemiBold);
    lay->addWidget(l);
    _value = new QLabel(value, this);
    _value->setWordWrap(true);
    // The value can be selected with the mouse but not edited.
    _value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lay->addWidget(_value, 1);
}

ValueText::ValueText(const QString& text, std::optional<QFont> font, QWidget* parent) : QWidget(parent) {
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    _label = new QLabel(text, this);
    _label->setLayoutDirection(Qt::LeftToRight);
    _label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (font) _label->setFont(*font);
    lay->addWidget(_label);
}

CEButton::CEButton(const QString& label, std::function<void()> onPressed, QWidget* parent)
    : QPushButton(label, parent) {
    setFixedHeight(44);  // kept under the application style sheet by its rule for the variant
    setCursor(Qt::PointingHandCursor);
    setProperty("variant", QStringLiteral("ce"));  // the application style sheet draws it
    // Elevated: a soft shadow below it, the same in both themes.
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(6);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 77));
    setGraphicsEffect(shadow);
    // The callback moves into the lambda; a null callback leaves clicks unconnected.
    if (onPressed) connect(this, &QPushButton::clicked, this, [cb = std::move(onPressed)] { cb(); });
}

namespace AW {
WSpacer* Spacer16() { return new WSpacer(16); }
WSpacer* Spacer32() { return new WSpacer(32); }
}  // namespace AW

// A null widget counts as left to right.
bool isRTL(const QWidget* w) { return w && w->layoutDirection() == Qt::RightToLeft; }
