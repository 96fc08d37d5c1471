#include "theme/FocusRing.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include "theme/AppTheme.h"
#include "theme/M3Colors.h"

namespace {

FocusRing* g_ring = nullptr;

// Controls that show the focus in their own border.
bool drawsOwnFocus(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QComboBox*>(w);
}

}  // namespace

FocusRing::FocusRing(QObject* parent) : QObject(parent) {}

void FocusRing::install() {
    if (g_ring || !qApp) return;
    g_ring = new FocusRing(qApp);
    qApp->installEventFilter(g_ring);
    connect(qApp, &QApplication::focusChanged, g_ring, [](QWidget*, QWidget* now) { g_ring->follow(now); });
}

FocusRing* FocusRing::instance() { return g_ring; }

bool FocusRing::eventFilter(QObject* o, QEvent* e) {
    switch (e->type()) {
        case QEvent::KeyPress:
            if (!_keyboard) {
                _keyboard = true;
                follow(QApplication::focusWidget());
            }
            break;
        case QEvent::MouseButtonPress:
            if (_keyboard) {
                _keyboard = false;
                follow(nullptr);
            }
            break;
        case QEvent::Paint:
            if (o == _target && !_painting) {
                // The control paints itself first; the ring goes over it.
                _painting = true;
                static_cast<QObject*>(_target.data())->event(e);
                _painting = false;
                QPainter p(_target.data());
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(QPen(AppTheme::color(AppTheme::scheme().primary), 2));
                p.setBrush(Qt::NoBrush);
                const QRectF r = QRectF(_target->rect()).adjusted(1, 1, -1, -1);
                const qreal radius = std::min<qreal>(12, std::min(r.width(), r.height()) / 2);
                p.drawRoundedRect(r, radius, radius);
                return true;
            }
            break;
        default:
            break;
    }
    return false;
}

void FocusRing::follow(QWidget* focus) {
    if (!_keyboard || !focus || focus->isWindow() || drawsOwnFocus(focus) ||
        !(focus->focusPolicy() & Qt::TabFocus))
        focus = nullptr;
    if (focus == _target) return;
    if (_target) _target->update();
    _target = focus;
    if (_target) _target->update();
}
