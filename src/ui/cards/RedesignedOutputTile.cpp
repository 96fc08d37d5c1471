/*
 * Draws and drives the tile of one output. apply is the one place that turns the current output
 * into visuals: icon pixmap, spinner colour, glow and frame targets, accessible name, focus and
 * cursor. It runs without animation from the constructor and with animation after each setOutput.
 * A left press starts the hold timer, and then either the timer's long press or a release inside
 * the tile decides between _onLongPress and _onTap; keys and the context menu reach the same two
 * methods. A tap shows the spinner and runs the switch through runWithinCardLimit, whose
 * completion hides it again.
 */
#include "cards/RedesignedOutputTile.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTimer>
#include <QVariantAnimation>

#include "cards/CardIcon.h"
#include "cards/ClockTicker.h"
#include "handlers/Handlers.h"
#include "ports/Haptics.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/CIcon.h"
#include "wids/Glyph.h"
#include "wids/IconService.h"

namespace {

// Makes an OutCubic animation owned by owner that passes each value to step. The connection's
// context is owner, so no step runs after owner is destroyed.
QVariantAnimation* animation(QObject* owner, int ms, std::function<void(double)> step) {
    auto* a = new QVariantAnimation(owner);
    a->setDuration(ms);
    a->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(a, &QVariantAnimation::valueChanged, owner,
                     [step = std::move(step)](const QVariant& v) { step(v.toDouble()); });
    return a;
}

// Stops any run first so the new target replaces it. Without animation, or when the value is
// already at the target, value is set at once. Otherwise only the animation's steps move it from
// from to to.
void animateTo(QVariantAnimation* a, double from, double to, bool animate, double& value) {
    a->stop();
    if (!animate || from == to) {
        value = to;
        return;
    }
    a->setStartValue(from);
    a->setEndValue(to);
    a->start();
}

// Blends each channel linearly, alpha included: t=0 gives a and t=1 gives b. At t=0.5, alphas of
// 0.45 and 0.42 give 0.435.
QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                            static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

}  // namespace

RedesignedOutputTile::RedesignedOutputTile(Module module, ModuleDOut output, QWidget* parent)
    : QWidget(parent), _module(std::move(module)), _output(std::move(output)) {
    setObjectName(keyFor(_module->mid, _output.id));
    setMinimumHeight(64);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Each animation writes its own field and repaints: the press scale, the icon glow and the
    // frame colour blend.
    _scaleAnim = animation(this, 110, [this](double v) {
        _scale = v;
        update();
    });
    _glowAnim = animation(this, 320, [this](double v) {
        _glow = v;
        update();
    });
    _frameAnim = animation(this, 260, [this](double v) {
        _frameOn = v;
        update();
    });
    _hold = new QTimer(this);
    _hold->setSingleShot(true);
    _hold->setInterval(kHoldMs);
    // Holding past kHoldMs (500 ms) marks the press as long, so the later release does not also
    // tap. It also lifts the pressed look before the long-press action.
    connect(_hold, &QTimer::timeout, this, [this] {
        _longPressed = true;
        _setPressed(false);
        _onLongPress();
    });
    // The first apply is not animated, so a tile created on starts fully lit.
    apply(false);
}

QString RedesignedOutputTile::keyFor(const QString& mid, int64_t index) {
    return QStringLiteral("out-") + mid + QLatin1Char('-') + QString::number(index);
}

QString RedesignedOutputTile::displayLabel() const {
    if (_output.name && !_output.name->isEmpty()) return *_output.name;
    // Unnamed outputs are numbered from 1, so id 0 reads "Output 1".
    return tr("Output") + QLatin1Char(' ') + QString::number(_output.id + 1);
}

QString RedesignedOutputTile::stateWord() const {
    if (isLocked()) return tr("Locked");
    return isOn() ? tr("On") : tr("Off");
}

void RedesignedOutputTile::setOutput(Module module, ModuleDOut output) {
    _module = std::move(module);
    _output = std::move(output);
    apply(true);
}

void RedesignedOutputTile::apply(bool animate) {
    const M3Scheme& s = AppTheme::scheme();
    const CIcon& icon = _output.icon ? cardIcon(*_output.icon) : *CIcon::byCode(30);
    QColor tint = QColor::fromRgba(kAccent);
    // Off tiles tint the icon in the muted text colour, at 0.5 alpha when locked and 0.6
    // otherwise.
    if (!isOn()) tint = AppTheme::withAlpha(AppTheme::color(s.onSurfaceVariant), isLocked() ? 0.5 : 0.6);
    IconArgs args;
    args.color = tint;
    args.size = 26;
    _iconPixmap = IconService::render(icon, args, std::max<qreal>(2.0, devicePixelRatioF()));
    // The spinner is green while on, else in the muted text colour.
    const QColor spin = isOn() ? QColor::fromRgba(kAccent) : AppTheme::color(s.onSurfaceVariant);
    // CircularProgress takes its colour when it is built, so a colour change replaces the spinner.
    // The pending state is carried over to the new one through setPending.
    if (!_spinner || _spinnerColor != spin) {
        const bool shown = _pending;
        delete _spinner;
        _spinner = new CircularProgress(14, spin, this);
        _spinner->setObjectName(QStringLiteral("tile-pending"));
        _spinner->setFixedSize(14, 14);
        _spinnerColor = spin;
        setPending(shown);
    }
    // A hidden tile jumps straight to its target, so nothing animates off screen.
    animateTo(_glowAnim, _glow, isOn() ? 1.0 : 0.0, animate && isVisible(), _glow);
    animateTo(_frameAnim, _frameOn, isOn() ? 1.0 : 0.0, animate && isVisible(), _frameOn);
    if (isLocked() && _pressed) _setPressed(false);
    setAccessibleName(displayLabel() + QStringLiteral(", ") + stateWord());
    setFocusPolicy(isLocked() ? Qt::NoFocus : Qt::StrongFocus);
    setCursor(isLocked() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
}

// At t=0.3 an on tile gets glow 0.3 and scale 0.991, while an off tile gets glow 0.7.
void RedesignedOutputTile::setAnimationFrame(double t) {
    _glow = isOn() ? t : 1 - t;
    _frameOn = _glow;
    _scale = 1.0 - 0.03 * t;
    update();
}

// ---- actions

void RedesignedOutputTile::placeSpinner() {
    // The top corner at the end side.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Puts the 14 px spinner 10 px from the top and from the end edge. On a 200 px left-to-right
    // tile it sits at x=176.
    _spinner->move(rtl ? 10 : width() - 10 - 14, 10);
    _spinner->raise();
}

void RedesignedOutputTile::setPending(bool pending) {
    _pending = pending;
    placeSpinner();
    _spinner->setVisible(pending);
    update();
}

void RedesignedOutputTile::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placeSpinner();
}

void RedesignedOutputTile::_onTap() {
    // Taps on a locked tile, or while a switch is pending, are ignored, so one switch is not sent
    // twice.
    if (isLocked() || _pending) return;
    Haptics::selectionClick();
    setPending(true);
    // The task captures copies of the module pointer and output id, not the tile. The completion
    // callback clears the spinner.
    const Module module = _module;
    const int64_t id = _output.id;
    runWithinCardLimit(
        this, [module, id]() { return Handlers::onSwitchTap(module, id); }, std::nullopt,
        [this] { setPending(false); });
}

void RedesignedOutputTile::_onLongPress() {
    if (isLocked()) return;
    Haptics::mediumImpact();
    const Module module = _module;
    const int64_t id = _output.id;
    // Not guarded by the busy state: the duration sheet waits for the user.
    runWithinCardLimit(
        this, [module, id]() { return Handlers::onSwitchLongTap(module, id); }, std::nullopt, [] {});
}

void RedesignedOutputTile::_setPressed(bool pressed) {
    if (isLocked() || pressed == _pressed) return;
    _pressed = pressed;
    // Pressing shrinks the tile to 97 %, animated only while it is visible.
    animateTo(_scaleAnim, _scale, pressed ? 0.97 : 1.0, isVisible(), _scale);
    update();
}

// ---- input

void RedesignedOutputTile::mousePressEvent(QMouseEvent* e) {
    // A right press acts as a long press at once, with no hold.
    if (e->button() == Qt::RightButton) {
        _onLongPress();
        e->accept();
        return;
    }
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    _longPressed = false;
    _setPressed(true);
    // A locked tile starts no hold timer, so it never reaches a long press by holding.
    if (!isLocked()) _hold->start();
    e->accept();
}

void RedesignedOutputTile::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    _hold->stop();
    _setPressed(false);
    // Taps only when the press did not already become a long press and the release is inside the
    // tile.
    if (!_longPressed && rect().contains(e->position().toPoint())) _onTap();
    _longPressed = false;
    e->accept();
}

// Leaving the tile cancels the hold and the pressed look, so a press dragged off never turns into
// a long press.
void RedesignedOutputTile::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    _hold->stop();
    _setPressed(false);
}

void RedesignedOutputTile::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        _onTap();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void RedesignedOutputTile::contextMenuEvent(QContextMenuEvent* e) {
    // The right button already acted on its press.
    if (e->reason() != QContextMenuEvent::Mouse) _onLongPress();
    e->accept();
}

// ---- drawing

void RedesignedOutputTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const M3Scheme& s = AppTheme::scheme();
    const bool dark = AppTheme::isDark();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QColor accent = QColor::fromRgba(kAccent);

    // Scales about the centre so the pressed shrink keeps the tile centred.
    const QPointF centre = QRectF(rect()).center();
    p.translate(centre);
    p.scale(_scale, _scale);
    p.translate(-centre);

    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath clip;
    // This radius-20 path both fills the surface and clips the glow and text below.
    clip.addRoundedRect(frame, 20, 20);
    p.fillPath(clip, AppTheme::color(s.surface));

    p.save();
    p.setClipPath(clip);
    const double pad = 14;
    const QRectF iconBox(rtl ? frame.right() - pad - 28 : frame.left() + pad, centre.y() - 14, 28, 28);
    // The glow is a radial gradient of radius 36 around the icon centre, fading to transparent.
    // Its inner alpha is scaled by _glow: at full glow it is 0.55 in the dark theme and 0.42 in
    // the light one.
    if (_glow > 0.001) {
        QColor glow = QColor::fromRgba(kGlow);
        QRadialGradient g(iconBox.center(), 36);
        QColor inner = glow;
        inner.setAlphaF(static_cast<float>((dark ? 0.55 : 0.42) * _glow));
        glow.setAlphaF(0);
        g.setColorAt(0, inner);
        g.setColorAt(1, glow);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(iconBox.center(), 36, 36);
    }
    const QSizeF iconSize(26, 26);
    p.drawPixmap(QRectF(iconBox.center() - QPointF(13, 13), iconSize), _iconPixmap,
                 QRectF(_iconPixmap.rect()));

    // Text starts after the 28 px icon box, the 14 px pad and a 12 px gap, which is 54 px from the
    // start edge. While pending, 18 px more is kept free at the end for the spinner.
    const double textStart = iconBox.width() + pad + 12;
    const QRectF textBox =
        rtl ? QRectF(frame.left() + pad + (_pending ? 18 : 0), frame.top(),
                     frame.width() - textStart - pad - (_pending ? 18 : 0), frame.height())
            : QRectF(frame.left() + textStart, frame.top(),
                     frame.width() - textStart - pad - (_pending ? 18 : 0), frame.height());
    QFont lf = font();
    lf.setPixelSize(14);
    lf.setWeight(QFont::Bold);
    QFont sf = font();
    sf.setPixelSize(11);
    sf.setWeight(QFont::DemiBold);
    const QFontMetricsF lm(lf);
    const QFontMetricsF sm(sf);
    // The label and the state word are stacked with a 2 px gap and centred vertically as one
    // block.
    const double total = lm.height() + 2 + sm.height();
    const double top = centre.y() - total / 2;
    const Qt::Alignment align = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
    QTextOption opt(align);
    opt.setTextDirection(layoutDirection());
    opt.setWrapMode(QTextOption::NoWrap);

    QColor labelColor = AppTheme::color(s.onSurface);
    if (isLocked()) labelColor = AppTheme::withAlpha(labelColor, 0.55);
    p.setFont(lf);
    p.setPen(labelColor);
    p.drawText(QRectF(textBox.left(), top, textBox.width(), lm.height()),
               lm.elidedText(displayLabel(), Qt::ElideRight, textBox.width()), opt);
    p.setFont(sf);
    p.setPen(isOn() ? accent : AppTheme::withAlpha(AppTheme::color(s.onSurfaceVariant), 0.65));
    p.drawText(QRectF(textBox.left(), top + lm.height() + 2, textBox.width(), sm.height()),
               sm.elidedText(shownStateWord(), Qt::ElideRight, textBox.width()), opt);
    p.restore();

    // The frame: accent green at 42 % while on, else the outline-variant colour at 45 %.
    const QColor border = mix(AppTheme::withAlpha(AppTheme::color(s.outlineVariant), 0.45),
                              AppTheme::withAlpha(accent, 0.42), _frameOn);
    p.setPen(QPen(border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame, 20, 20);
    // The focus ring is drawn 2 px wide just inside the frame in the primary colour, with radius
    // 18.5 to follow the inset.
    if (hasFocus()) {
        p.setPen(QPen(AppTheme::color(s.primary), 2));
        p.drawRoundedRect(frame.adjusted(1.5, 1.5, -1.5, -1.5), 18.5, 18.5);
    }
}
