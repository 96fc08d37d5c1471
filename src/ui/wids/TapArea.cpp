/*
 * Makes a plain widget a tap target: a left-button release inside its rectangle, or Space, Return
 * or Enter while it has focus, runs the stored callback if one was given.
 */
#include "wids/TapArea.h"

#include <QKeyEvent>
#include <QMouseEvent>

TapArea::TapArea(std::function<void()> onTap, QWidget* parent) : QWidget(parent), _onTap(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void TapArea::mouseReleaseEvent(QMouseEvent* e) {
    // A release outside the rectangle does nothing, so a press dragged off the area cancels the
    // tap.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && _onTap) _onTap();
}

void TapArea::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (_onTap) _onTap();
        return;
    }
    QWidget::keyPressEvent(e);
}
