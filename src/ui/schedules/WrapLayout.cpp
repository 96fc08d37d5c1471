/*
 * Lays out items in rows from left to right and wraps to a new row when the next item would cross
 * the width, with _gap between items and rows. place computes positions, applies them when asked,
 * and returns the height used. Under a right-to-left parent, rows fill from the right edge.
 */
#include "schedules/WrapLayout.h"

#include <QWidget>
#include <algorithm>

WrapLayout::WrapLayout(QWidget* parent, int gap) : QLayout(parent), _gap(gap) {
    setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

// Out-of-range indexes return null, which ends the destructor's loop.
QLayoutItem* WrapLayout::takeAt(int i) { return i >= 0 && i < _items.size() ? _items.takeAt(i) : nullptr; }

QSize WrapLayout::minimumSize() const {
    QSize s;
    // The minimum is the largest item minimum, as if each item stood in its own row.
    for (auto* item : _items) s = s.expandedTo(item->minimumSize());
    return s;
}

void WrapLayout::setGeometry(const QRect& r) {
    QLayout::setGeometry(r);
    place(r, true);
}

int WrapLayout::place(const QRect& r, bool apply) const {
    const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    int x = 0;
    int y = r.y();
    int rowH = 0;
    for (auto* item : _items) {
        const QSize s = item->sizeHint().boundedTo(QSize(r.width(), 1000));
        // A new row starts only if the item is not first in its row, so an item too wide for the
        // width stays alone on its own row.
        if (x > 0 && x + s.width() > r.width()) {
            x = 0;
            y += rowH + _gap;
            rowH = 0;
        }
        if (apply) {
            // Under right-to-left, the offset x is measured from the right edge.
            const int left = rtl ? r.right() + 1 - x - s.width() : r.x() + x;
            item->setGeometry(QRect(QPoint(left, y), s));
        }
        x += s.width() + _gap;
        rowH = std::max(rowH, s.height());
    }
    return y + rowH - r.y();
}
