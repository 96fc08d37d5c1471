/*
 * A line-wrapping layout. place walks the items in order and starts a new line whenever the next
 * item would overflow the width. It either sets each item's geometry (from setGeometry) or only
 * measures the total height (from heightForWidth). The layout owns its items and deletes them when
 * it is destroyed.
 */
#include "modsettings/FlowBox.h"

#include <QWidget>

FlowBox::FlowBox(int hSpacing, int vSpacing, QWidget* parent) : QLayout(parent), _h(hSpacing), _v(vSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowBox::~FlowBox() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowBox::addItem(QLayoutItem* item) { _items.append(item); }

QLayoutItem* FlowBox::takeAt(int index) {
    if (index < 0 || index >= _items.size()) return nullptr;
    return _items.takeAt(index);
}

QSize FlowBox::minimumSize() const {
    QSize size;
    // Takes the largest item minimum in each dimension, so the layout only needs room for one item
    // per line.
    for (const QLayoutItem* item : _items) size = size.expandedTo(item->minimumSize());
    return size;
}

void FlowBox::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    place(rect, true);
}

int FlowBox::place(const QRect& rect, bool apply) const {
    const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    int x = 0, y = 0, lineHeight = 0;
    for (QLayoutItem* item : _items) {
        // Capping the width at the rect's width means an item that is too wide fills a whole line
        // instead of spilling past the edge.
        const QSize hint = item->sizeHint().boundedTo(QSize(rect.width(), QWIDGETSIZE_MAX));
        // The check x > 0 keeps at least one item on every line. For example, with width 100,
        // spacing 8 and widths 60 and 50, the second item would start at 68; since 68+50 > 100, it
        // moves to a new line.
        if (x > 0 && x + hint.width() > rect.width()) {
            x = 0;
            y += lineHeight + _v;
            lineHeight = 0;
        }
        if (apply) {
            // Mirrors the position in right-to-left layouts: an item at x starts at right+1-x-w.
            const int left = rtl ? rect.right() + 1 - x - hint.width() : rect.x() + x;
            item->setGeometry(QRect(QPoint(left, rect.y() + y), hint));
        }
        x += hint.width() + _h;
        lineHeight = std::max(lineHeight, hint.height());
    }
    // The total height has no spacing after the last line.
    return y + lineHeight;
}
