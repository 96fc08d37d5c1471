/*
 * Picks a number in [min, max] from a vertical wheel. Wheel, drag, click, arrow, page and digit
 * keys all go through step or setValue, which clamp, skip an unchanged value and emit
 * valueChanged. While a drag is in progress, _dragOffset only shifts the drawn rows; the value
 * changes once, on release. Typed digits build up in _typed until any other key or a loss of focus
 * clears them.
 */
#include "wids/WheelPicker.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Utils.h"

WheelPicker::WheelPicker(int min, int max, int value, QWidget* parent)
    : QWidget(parent), _min(min), _max(max), _value(std::clamp(value, min, max)) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(200);
    setCursor(Qt::SizeVerCursor);
    setAccessibleName(QString::number(_value));
}

void WheelPicker::setValue(int value) {
    const int v = std::clamp(value, _min, _max);
    if (v == _value) return;
    _value = v;
    setAccessibleName(QString::number(_value));
    update();
    Q_EMIT valueChanged(_value);
}

void WheelPicker::step(int delta) { setValue(_value + delta); }

void WheelPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const M3Scheme& s = AppTheme::scheme();
    const int mid = height() / 2;
    const QRectF band(4, mid - kRowHeight / 2.0, width() - 8, kRowHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::withAlpha(AppTheme::color(s.primary), hasFocus() ? 0.14 : 0.08));
    p.drawRoundedRect(band, 10, 10);
    QFont f = font();
    f.setPixelSize(20);
    // The part of the drag below one row moves the rows smoothly, and the whole rows, subtracted
    // from the value below, change which numbers are shown.
    const int shift = _dragOffset % kRowHeight;
    // Enough rows to cover half the height plus one on each side: a 200-px height with 40-px rows
    // runs i from -3 to 3.
    const int first = -(height() / kRowHeight / 2 + 1);
    for (int i = first; i <= -first; ++i) {
        const int v = _value + i - _dragOffset / kRowHeight;
        if (v < _min || v > _max) continue;
        const int y = mid + i * kRowHeight + shift;
        // Distance from the centre in rows; under half a row is the selected value, drawn bold in
        // onSurface.
        const double dist = std::abs(y - mid) / static_cast<double>(kRowHeight);
        f.setWeight(dist < 0.5 ? QFont::Bold : QFont::Normal);
        p.setFont(f);
        QColor c = AppTheme::color(dist < 0.5 ? s.onSurface : s.onSurfaceVariant);
        // Opacity falls by 0.3 for each row away from the centre, never below 0.25.
        c.setAlphaF(std::max(0.25, 1.0 - dist * 0.3));
        p.setPen(c);
        p.drawText(QRectF(0, y - kRowHeight / 2.0, width(), kRowHeight), Qt::AlignCenter,
                   Utils::localizeDigits(QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'))));
    }
}

void WheelPicker::wheelEvent(QWheelEvent* e) {
    _wheelAccum += e->angleDelta().y();
    // Accumulating lets fine-grained wheels with small deltas still step once per 120 units;
    // scrolling up (a positive delta) lowers the value.
    while (_wheelAccum >= 120) {
        step(-1);
        _wheelAccum -= 120;
    }
    while (_wheelAccum <= -120) {
        step(1);
        _wheelAccum += 120;
    }
    e->accept();
}

void WheelPicker::mousePressEvent(QMouseEvent* e) {
    setFocus();
    _pressY = static_cast<int>(e->position().y());
    _dragging = true;
    // Reset at each press so an offset left from an earlier gesture cannot shift the drawing.
    _dragOffset = 0;
}

void WheelPicker::mouseMoveEvent(QMouseEvent* e) {
    if (!_dragging) return;
    _dragOffset = static_cast<int>(e->position().y()) - _pressY;
    update();
}

void WheelPicker::mouseReleaseEvent(QMouseEvent* e) {
    if (!_dragging) return;
    _dragging = false;
    const int moved = static_cast<int>(e->position().y()) - _pressY;
    _dragOffset = 0;
    // Movement under 4 px counts as a click, not a drag.
    if (std::abs(moved) < 4) {
        // A click above or below the band moves one step toward it.
        const int rows =
            (static_cast<int>(e->position().y()) - height() / 2 + (moved >= 0 ? kRowHeight / 2 : 0)) /
            kRowHeight;
        // With 40-px rows in a 200-px widget, a click at y 150 gives (150 - 100 + 20) / 40 = 1,
        // one step down.
        if (rows != 0) step(rows);
        update();
        return;
    }
    // Rounds to whole rows, and dragging down lowers the value: a 90-px drag with 40-px rows gives
    // step(-2).
    step(-static_cast<int>(std::lround(moved / static_cast<double>(kRowHeight))));
    update();
}

void WheelPicker::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Up:
            step(-1);
            return;
        case Qt::Key_Down:
            step(1);
            return;
        case Qt::Key_PageUp:
            step(-5);
            return;
        case Qt::Key_PageDown:
            step(5);
            return;
        default:
            break;
    }
    // A typed number: digits add up until the number would pass the end, then start over.
    const QString text = e->text();
    if (text.size() == 1 && text.at(0).digitValue() >= 0) {
        const QString typed = _typed + QString::number(text.at(0).digitValue());
        // With a maximum of 59, typing 5 then 9 gives 59; a further 3 would make 593, so the
        // number starts over at 3.
        _typed = typed.toInt() <= _max ? typed : QString::number(text.at(0).digitValue());
        setValue(_typed.toInt());
        return;
    }
    _typed.clear();
    QWidget::keyPressEvent(e);
}

void WheelPicker::focusOutEvent(QFocusEvent* e) {
    // Losing focus ends a typed number, so the next digit starts a new one.
    _typed.clear();
    QWidget::focusOutEvent(e);
}
