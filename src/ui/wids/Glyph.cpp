/*
 * Paints Material-font glyphs, a glyph or content inside a tinted disc, a spinning progress arc
 * and a round glyph button. Each widget keeps its look in fields, and its setters call update() so
 * that only paintEvent draws. Glyph, CircularProgress and GlyphButton fall back to the palette or
 * theme colour when no colour was given. The progress arc runs only while the widget is shown.
 */
#include "wids/Glyph.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimerEvent>

#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"

Glyph::Glyph(const QString& name, int pixelSize, std::optional<QColor> color, QWidget* parent)
    : QWidget(parent), _name(name), _pixelSize(pixelSize), _color(std::move(color)) {
    // The box stays square at the glyph's pixel size.
    setFixedSize(pixelSize, pixelSize);
    setAccessibleName(name);
    // Clicks pass through the glyph to the widget below it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Glyph::setName(const QString& name) {
    _name = name;
    setAccessibleName(name);
    update();
}

void Glyph::setColor(std::optional<QColor> color) {
    _color = std::move(color);
    update();
}

// The fallback is read at paint time, so a glyph without a colour follows palette changes.
QColor Glyph::effectiveColor() const { return _color.value_or(palette().color(QPalette::WindowText)); }

QSize Glyph::sizeHint() const { return {_pixelSize, _pixelSize}; }

void Glyph::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    MaterialIcons::paint(p, rect(), _name, _pixelSize, effectiveColor());
}

CircleBadge::CircleBadge(int diameter, const QString& glyph, int glyphSize, QColor accent, bool ring,
                         QWidget* parent)
    : QWidget(parent), _diameter(diameter), _accent(accent), _ring(ring) {
    setFixedSize(diameter, diameter);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    // The glyph is drawn in the accent colour at full strength, over the disc's 12 % tint.
    _glyph = new Glyph(glyph, glyphSize, accent, this);
    lay->addWidget(_glyph, 0, Qt::AlignCenter);
}

// This constructor leaves _ring false, so a content badge is drawn without a ring.
CircleBadge::CircleBadge(int diameter, QWidget* content, QColor accent, QWidget* parent)
    : QWidget(parent), _diameter(diameter), _accent(accent), _content(content) {
    setFixedSize(diameter, diameter);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    // The badge takes ownership of the content through reparenting.
    content->setParent(this);
    lay->addWidget(content, 0, Qt::AlignCenter);
}

void CircleBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(_ring ? QPen(AppTheme::withAlpha(_accent, 0.25), 1.5) : Qt::NoPen);
    p.setBrush(AppTheme::withAlpha(_accent, 0.12));
    // Half of the 1.5 px ring stroke lies outside the ellipse path, so a 0.75 px inset keeps it
    // inside the widget.
    const qreal inset = _ring ? 0.75 : 0.0;
    p.drawEllipse(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}

CircularProgress::CircularProgress(int size, std::optional<QColor> color, QWidget* parent)
    : QWidget(parent), _color(std::move(color)) {
    setFixedSize(size, size);
    setAccessibleName(QStringLiteral("progress"));
}

void CircularProgress::showEvent(QShowEvent*) {
    // The guard stops a second show from starting a second timer.
    if (!_timer) _timer = startTimer(16);
}

// The timer runs only while the widget is shown, so a hidden spinner causes no repaints.
void CircularProgress::hideEvent(QHideEvent*) {
    if (_timer) killTimer(_timer);
    _timer = 0;
}

void CircularProgress::timerEvent(QTimerEvent*) {
    // Six degrees every 16 ms is 60 ticks per turn, about one turn per second.
    _angle = (_angle + 6) % 360;
    update();
}

void CircularProgress::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The stroke is a tenth of the width, but at least 2 px; a size of 32 gives 3.2 px.
    const qreal w = std::max(2.0, width() / 10.0);
    QPen pen(_color.value_or(AppTheme::color(AppTheme::scheme().primary)), w);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // The rectangle is inset by the full stroke width so the round caps stay inside the widget.
    const QRectF r = QRectF(rect()).adjusted(w, w, -w, -w);
    // Qt angles are in sixteenths of a degree. The negated start turns the arc clockwise, and its
    // fixed 270° sweep leaves a gap of a quarter.
    p.drawArc(r, -_angle * 16, 270 * 16);
}

GlyphButton::GlyphButton(const QString& glyph, const QString& tooltip, int box, int glyphSize,
                         QWidget* parent)
    : QAbstractButton(parent), _glyph(glyph), _box(box), _glyphSize(glyphSize) {
    setFixedSize(box, box);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    // Only Tab gives focus, so a click does not leave a focus circle behind.
    setFocusPolicy(Qt::TabFocus);
}

void GlyphButton::setGlyph(const QString& glyph) {
    _glyph = glyph;
    update();
}

void GlyphButton::setColor(std::optional<QColor> color) {
    _color = std::move(color);
    update();
}

void GlyphButton::enterEvent(QEnterEvent* e) {
    _hover = true;
    update();
    QAbstractButton::enterEvent(e);
}

void GlyphButton::leaveEvent(QEvent* e) {
    _hover = false;
    update();
    QAbstractButton::leaveEvent(e);
}

void GlyphButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A disabled button ignores _color and uses the palette's disabled text colour.
    const QColor fg = isEnabled() ? _color.value_or(palette().color(QPalette::WindowText))
                                  : palette().color(QPalette::Disabled, QPalette::WindowText);
    if (isDown() || _hover || hasFocus()) {
        p.setPen(Qt::NoPen);
        // The state disc uses 12 % of the foreground colour while pressed and 8 % for hover or
        // focus.
        p.setBrush(AppTheme::withAlpha(fg, isDown() ? 0.12 : 0.08));
        p.drawEllipse(rect());
    }
    MaterialIcons::paint(p, rect(), _glyph, _glyphSize, fg);
}
