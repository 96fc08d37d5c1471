/*
 * Lets the user reorder a vertical column of card widgets by dragging a card or pressing Alt+Up or
 * Alt+Down on it. The list installs itself as an event filter on each card and reads presses,
 * moves, releases and keys there. A press only records where it started. A move past the drag
 * distance lifts the card and moves it with the pointer. On release, endDrag puts the card back
 * into the layout and reports the old index and the drop index to the handler.
 */
#include "automation/ActionList.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

ActionList::ActionList(Reorder onReorder, QWidget* parent)
    : QWidget(parent), _onReorder(std::move(onReorder)) {
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(8);
}

void ActionList::addItem(QWidget* card) {
    _items.push_back(card);
    _layout->addWidget(card);
    // Cards are filtered only when a handler exists, so with no handler no event reaches
    // eventFilter and the key branch never calls an empty handler.
    if (_onReorder) card->installEventFilter(this);
}

int ActionList::indexOf(const QObject* card) const {
    for (std::size_t i = 0; i < _items.size(); ++i)
        if (_items[i] == card) return static_cast<int>(i);
    return -1;
}

int ActionList::dropIndexAt(int y) const {
    int index = 0;
    for (QWidget* w : _items) {
        // The dragged card is measured at its start place, so it counts as if still in its slot.
        // With centres at 20, 60 and 100, taking the first card to y 70 gives 2, which is the drop
        // index counted before the card is removed.
        const QRect g = w == _dragged ? QRect(_cardFrom, w->size()) : w->geometry();
        if (g.center().y() < y) ++index;
    }
    return index;
}

void ActionList::endDrag(QWidget* card, bool drop, int y) {
    card->setGraphicsEffect(nullptr);
    card->setProperty("dragging", false);
    const int from = indexOf(card);
    // Computed while _dragged is still set, so dropIndexAt uses the card's start place rather than
    // where the pointer left it.
    const int to = dropIndexAt(y);
    _dragged = nullptr;
    _pressed = nullptr;
    // The card was moved by hand during the drag; forcing the layout to run again puts it back
    // into its slot before the handler may change the list.
    _layout->invalidate();
    _layout->activate();
    if (drop && from >= 0 && _onReorder) _onReorder(from, to);  // may rebuild and delete this list
}

bool ActionList::eventFilter(QObject* watched, QEvent* event) {
    auto* card = qobject_cast<QWidget*>(watched);
    if (!card || indexOf(card) < 0) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton) {
                _pressed = card;
                // Kept in this widget's coordinates, because the card itself moves while the
                // pointer moves with it.
                _pressAt = card->mapTo(this, e->position().toPoint());
                _cardFrom = card->pos();
            }
            break;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (_pressed != card || !(e->buttons() & Qt::LeftButton)) break;
            const QPoint at = card->mapTo(this, e->position().toPoint());
            if (!_dragged) {
                // Below the platform drag distance, measured as a Manhattan length, the press can
                // still become a tap.
                if ((at - _pressAt).manhattanLength() < QApplication::startDragDistance()) break;
                _dragged = card;
                card->setProperty("dragging", true);
                auto* shadow = new QGraphicsDropShadowEffect(card);
                shadow->setBlurRadius(18);
                shadow->setOffset(0, 4);
                shadow->setColor(QColor(0, 0, 0, 90));
                card->setGraphicsEffect(shadow);
                card->raise();
            }
            // Only the vertical offset follows the pointer, and the card keeps its x. Returning
            // true keeps the moves from reaching the card.
            card->move(_cardFrom.x(), _cardFrom.y() + at.y() - _pressAt.y());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton) break;
            if (_dragged == card) {
                endDrag(card, true, card->mapTo(this, e->position().toPoint()).y());
                return true;  // a drop is no tap
            }
            // A release with no drag clears the press and passes on, so the card still gets its
            // tap.
            _pressed = nullptr;
            break;
        }
        case QEvent::KeyPress: {
            auto* e = static_cast<QKeyEvent*>(event);
            if (!(e->modifiers() & Qt::AltModifier)) break;
            const int i = indexOf(card);
            if (e->key() == Qt::Key_Up && i > 0) {
                _onReorder(i, i - 1);
                return true;
            }
            if (e->key() == Qt::Key_Down && i + 1 < count()) {
                // Moving down one place passes i + 2, because the drop index counts the card being
                // moved.
                _onReorder(i, i + 2);
                return true;
            }
            break;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}
