/*
 * Places its children in equal-width slots, row by row, with the column count and the slot height
 * supplied as callbacks. A single routine, layoutSlots, both measures and places the children:
 * heightForWidth, sizeHint and minimumSizeHint call it only to add up the row heights, and
 * resizeEvent calls it to set each child's geometry. Because both paths share that code, the
 * height a parent layout reserves matches the rows actually drawn.
 */
#include "module/SlotWrap.h"

#include <QResizeEvent>
#include <algorithm>

SlotWrap::SlotWrap(Columns columns, SlotHeight slotHeight, int spacing, int runSpacing, QWidget* parent)
    : QWidget(parent),
      _columns(std::move(columns)),
      _slotHeight(std::move(slotHeight)),
      _spacing(spacing),
      _runSpacing(runSpacing) {
    // Height-for-width lets parent layouts ask heightForWidth for this widget's height at a given
    // width.
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

void SlotWrap::addSlot(QWidget* child) {
    if (child) {
        // A widget that is given a new parent becomes hidden, so it must be shown again here.
        child->setParent(this);
        child->show();
    }
    // A null child still takes a slot, which is why later children keep their columns.
    _slots.push_back(child);
    updateGeometry();
}

int SlotWrap::columnsFor(int width) const { return std::max(1, _columns(width)); }

int SlotWrap::layoutSlots(int width, bool apply) const {
    // An empty wrap, or a width of zero or less, has a height of 0 and places nothing.
    if (_slots.empty() || width <= 0) return 0;
    // The column count is clamped to at least 1, so the division below never divides by zero.
    const int cols = columnsFor(width);
    const double slotW = std::max(0.0, (width - (cols - 1) * _spacing) / double(cols));
    const int fixed = _slotHeight(static_cast<int>(slotW));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int y = 0;
    for (size_t start = 0; start < _slots.size(); start += static_cast<size_t>(cols)) {
        const size_t end = std::min(_slots.size(), start + static_cast<size_t>(cols));
        int rowH = fixed;
        // A negative fixed height means each row takes the height of its tallest child at the slot
        // width; a row whose slots are all empty gets a height of 0.
        if (rowH < 0) {
            rowH = 0;
            for (size_t i = start; i < end; ++i) {
                QWidget* w = _slots[i];
                if (!w) continue;
                const int h = w->hasHeightForWidth() ? w->heightForWidth(static_cast<int>(slotW))
                                                     : w->sizeHint().height();
                rowH = std::max(rowH, h);
            }
        }
        if (apply) {
            for (size_t i = start; i < end; ++i) {
                QWidget* w = _slots[i];
                if (!w) continue;
                const int col = static_cast<int>(i - start);
                // Both edges come from the exact fractional slot width and are truncated one at a
                // time, so rounding never builds up across a row. For example, a width of 400 with
                // 3 columns and spacing 8 gives a slot width of 128, and column 1 spans 136 to
                // 264. In right-to-left mode that same column is placed at x = 400 − 264 = 136.
                const int x0 = static_cast<int>(col * (slotW + _spacing));
                const int x1 = static_cast<int>((col + 1) * (slotW + _spacing) - _spacing);
                const int x = rtl ? width - x1 : x0;
                w->setGeometry(x, y, x1 - x0, rowH);
            }
        }
        // Run spacing goes only between rows, never after the last row.
        y += rowH + (end < _slots.size() ? _runSpacing : 0);
    }
    return y;
}

int SlotWrap::heightForWidth(int width) const { return layoutSlots(width, false); }

QSize SlotWrap::sizeHint() const {
    // Before the first resize the width is 0, so the hint measures the rows at a width of 400.
    const int w = width() > 0 ? width() : 400;
    return {w, heightForWidth(w)};
}

QSize SlotWrap::minimumSizeHint() const { return {0, heightForWidth(std::max(1, width()))}; }

void SlotWrap::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutSlots(width(), true);
    // Children are placed again on every resize, but the height depends only on the width, so the
    // layout is told to recompute only when the width changes.
    if (e->oldSize().width() != e->size().width()) updateGeometry();
}
