/*
 * Provides the module page's building blocks. ModulePanel is a painted rounded panel that turns
 * mouse, context-menu and key events into tap and long-press callbacks. module_kit is a set of
 * free helpers for fonts, plain labels, tinted glyph tiles, theme colours and the start side of
 * the layout. When a long press is set, a left press starts a single-shot hold timer. Its timeout
 * marks the press as used, so the release that follows does not also tap.
 */
#include "module/ModuleKit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/Glyph.h"

ModulePanel::ModulePanel(Look look, QWidget* parent) : QWidget(parent), _look(look) {
    // These margins reserve kShadowRoom on every side for the shadow, so child layouts sit inside
    // the painted box.
    setContentsMargins(kShadowRoom, kShadowRoom, kShadowRoom, kShadowRoom);
    _hold.setSingleShot(true);
    _hold.setInterval(kHoldMs);
    connect(&_hold, &QTimer::timeout, this, [this] {
        _longPressed = true;
        longPress();
    });
}

void ModulePanel::setLook(Look look) {
    _look = look;
    update();
}

void ModulePanel::setOnTap(std::function<void()> onTap) {
    _onTap = std::move(onTap);
    // Either handler makes the panel focusable so that keys can reach it. The pointing cursor is
    // set only for a tap, and clearing the tap does not reset it.
    setFocusPolicy(_onTap || _onLongPress ? Qt::StrongFocus : Qt::NoFocus);
    if (_onTap) setCursor(Qt::PointingHandCursor);
}

void ModulePanel::setOnLongPress(std::function<void()> onLongPress) {
    _onLongPress = std::move(onLongPress);
    setFocusPolicy(_onTap || _onLongPress ? Qt::StrongFocus : Qt::NoFocus);
}

void ModulePanel::tap() {
    if (_onTap) _onTap();
}

void ModulePanel::longPress() {
    if (_onLongPress) _onLongPress();
}

void ModulePanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(kShadowRoom, kShadowRoom, -kShadowRoom, -kShadowRoom);
    if (_look.shadow && _look.shadow->alpha() > 0) {
        // A soft shadow: rings of falling opacity around the box, slightly lower than it.
        const int steps = 6;
        // Worked example with the defaults: blur 12 and spread 0 give reach min(6, 6) = 6. Ring i
        // = 6 grows 6 px at alpha a/18, and ring i = 1 grows 1 px at alpha a/3, where a is the
        // shadow's alpha. The outer rings are drawn first, so the inner, stronger rings cover
        // them.
        const double reach = std::min<double>(kShadowRoom, _look.shadowBlur / 2 + _look.shadowSpread);
        for (int i = steps; i >= 1; --i) {
            const double grow = reach * i / steps;
            QColor c = *_look.shadow;
            c.setAlphaF(_look.shadow->alphaF() * (1.0 - double(i - 1) / steps) / steps * 2);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawRoundedRect(box.adjusted(-grow, -grow + 2, grow, grow + 2), _look.radius + grow,
                              _look.radius + grow);
        }
    }
    // The box is inset by half a pixel so that a 1-px border falls on whole pixels and is not
    // smeared over two.
    p.setPen(_look.border ? QPen(*_look.border, _look.borderWidth) : Qt::NoPen);
    p.setBrush(_look.fill.value_or(module_kit::surface()));
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), _look.radius, _look.radius);
}

void ModulePanel::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) {
        // The context-menu event follows and runs the long press.
        e->accept();
        return;
    }
    // Other buttons, and panels with no handler, go to QWidget, which lets the event reach the
    // parent.
    if (e->button() != Qt::LeftButton || (!_onTap && !_onLongPress)) return QWidget::mousePressEvent(e);
    // Each press starts fresh. The timer runs only when there is a long press to fire.
    _longPressed = false;
    if (_onLongPress) _hold.start();
    e->accept();
}

void ModulePanel::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || (!_onTap && !_onLongPress)) return QWidget::mouseReleaseEvent(e);
    // Stopping the timer here keeps a short press from firing the long press after the button is
    // released.
    _hold.stop();
    // There is no tap when the long press already ran or when the pointer was released outside the
    // panel.
    if (!_longPressed && rect().contains(e->position().toPoint())) tap();
    _longPressed = false;
    e->accept();
}

void ModulePanel::contextMenuEvent(QContextMenuEvent* e) {
    // This event comes from a right click or from the context-menu key, so keyboard users also get
    // the long press.
    if (!_onLongPress) return QWidget::contextMenuEvent(e);
    longPress();
    e->accept();
}

void ModulePanel::keyPressEvent(QKeyEvent* e) {
    if (_onTap && (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        tap();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

namespace module_kit {

QFont font(int pixelSize, int weight) {
    // Starts from the application font so the family and other settings follow it; only the size
    // and weight change.
    QFont f = QApplication::font();
    f.setPixelSize(pixelSize);
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

void setTextColor(QWidget* w, const QColor& color) { Look::setPaletteTextColor(w, color); }

QLabel* plainLabel(const QString& text, int pixelSize, int weight, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(font(pixelSize, weight));
    setTextColor(l, color);
    l->setAlignment(startAlignment());
    return l;
}

namespace {

// A rounded square tinted with a colour.
class TintTile final : public QWidget {
public:
    TintTile(QColor tint, int size, QWidget* parent) : QWidget(parent), _tint(tint) {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_tint);
        // The corner radius is 30% of the width, so a 34-px tile gets a 10.2-px radius.
        p.drawRoundedRect(QRectF(rect()), width() * 0.3, width() * 0.3);
    }

private:
    QColor _tint;
};

}  // namespace

QWidget* glyphTile(const QString& glyph, int glyphSize, int tileSize, const QColor& color, double tint,
                   QWidget* parent) {
    // Only the tile is tinted, with the colour at the given opacity; the glyph keeps the full
    // colour.
    auto* tile = new TintTile(withAlpha(color, tint), tileSize, parent);
    auto* lay = new QHBoxLayout(tile);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new Glyph(glyph, glyphSize, color), 0, Qt::AlignCenter);
    return tile;
}

// Each role is read from the current scheme on every call, so widgets built after a theme change
// use the new colours.
QColor primary() { return AppTheme::color(AppTheme::scheme().primary); }
QColor onSurface() { return AppTheme::color(AppTheme::scheme().onSurface); }
QColor onSurfaceVariant() { return AppTheme::color(AppTheme::scheme().onSurfaceVariant); }
QColor surface() { return AppTheme::color(AppTheme::scheme().surface); }
QColor surfaceHighest() { return AppTheme::color(AppTheme::scheme().surfaceContainerHighest); }
QColor outlineVariant() { return AppTheme::color(AppTheme::scheme().outlineVariant); }
QColor error() { return AppTheme::color(AppTheme::scheme().error); }
QColor errorContainer() { return AppTheme::color(AppTheme::scheme().errorContainer); }
QColor withAlpha(const QColor& c, double opacity) { return AppTheme::withAlpha(c, opacity); }
Qt::Alignment startAlignment() {
    // Absolute, so that a Latin name in a Persian layout still starts at the right.
    return Qt::AlignAbsolute | Qt::AlignVCenter | (appIsRtl() ? Qt::AlignRight : Qt::AlignLeft);
}

bool appIsRtl() { return QGuiApplication::layoutDirection() == Qt::RightToLeft; }

}  // namespace module_kit
