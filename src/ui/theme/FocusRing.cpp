#include "theme/FocusRing.h"

#include <QAbstractScrollArea>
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

// The see-through layer over the focused control. A class of its own, so style sheet rules written for
// plain widgets paint no background under the ring.
class FocusRingLayer final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FocusRingLayer)

public:
    FocusRingLayer() {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        const M3Scheme& s = AppTheme::scheme();
        const auto ring = [&](qreal inset, qreal width, const QColor& color) {
            const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
            const qreal radius = std::max<qreal>(
                0, std::min<qreal>(12 + FocusRing::kOutset - inset, std::min(r.width(), r.height()) / 2));
            p.setPen(QPen(color, width));
            p.drawRoundedRect(r, radius, radius);
        };
        // Around the control, a surface-coloured line between it and the ring.
        ring(1, 2, AppTheme::color(s.primary));
        ring(2.5, 1.5, AppTheme::color(s.surface));
    }
};

FocusRing::FocusRing(QObject* parent) : QObject(parent) {}

void FocusRing::install() {
    if (g_ring || !qApp) return;
    g_ring = new FocusRing(qApp);
    qApp->installEventFilter(g_ring);
    connect(qApp, &QApplication::focusChanged, g_ring, [](QWidget*, QWidget* now) { g_ring->follow(now); });
}

FocusRing* FocusRing::instance() { return g_ring; }

QWidget* FocusRing::layer() const { return _layer.data(); }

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
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            // The control or a frame around it moved (a scrolled list, a sliding page) or changed size.
            if (_target && o != _layer && o->isWidgetType() &&
                (o == _target || static_cast<QWidget*>(o)->isAncestorOf(_target)))
                place();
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
    _target = focus;
    place();
}

void FocusRing::place() {
    if (!_target || !_target->isVisible()) {
        if (_layer) _layer->hide();
        return;
    }
    // The layer lies in the control's window, above everything in it, so no child of the control and no
    // neighbour covers the ring. The ring stands just outside the control, so it covers none of the
    // control's own content; it is cut where a scrolled list hides the control (a list scrolled half
    // past the control shows half a ring).
    QWidget* window = _target->window();
    if (!_layer) _layer = new FocusRingLayer;
    if (_layer->parentWidget() != window) _layer->setParent(window);
    const QRect place = QRect(_target->mapTo(window, QPoint(0, 0)), _target->size())
                            .adjusted(-kOutset, -kOutset, kOutset, kOutset);
    QRect shown = place & window->rect();
    for (QWidget* frame = _target->parentWidget(); frame && frame != window; frame = frame->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(frame->parentWidget());
        if (area && area->viewport() == frame)
            shown &= QRect(frame->mapTo(window, QPoint(0, 0)), frame->size());
    }
    if (shown.isEmpty()) {
        _layer->hide();
        return;
    }
    _layer->setGeometry(place);
    if (shown == place)
        _layer->clearMask();
    else
        _layer->setMask(QRegion(shown.translated(-place.topLeft())));
    _layer->raise();
    _layer->show();
}

#include "FocusRing.moc"
