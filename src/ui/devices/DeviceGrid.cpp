#include "devices/DeviceGrid.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <algorithm>

namespace {

// How far beyond the visible part rows are made, so a short scroll finds them ready.
constexpr int kBuildAhead = 400;
// The height of a row before any card is made.
constexpr int kFirstEstimate = 140;

}  // namespace

DeviceGrid::DeviceGrid(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("devices-grid"));
    QSizePolicy p(QSizePolicy::Expanding, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

void DeviceGrid::setItems(int count, CardFinder find, CardMaker make, int columns, int spacing,
                          const QMargins& margins) {
    _count = std::max(0, count);
    _find = std::move(find);
    _make = std::move(make);
    _placed.assign(static_cast<size_t>(_count), nullptr);
    QSet<QWidget*> keep;
    for (int i = 0; i < _count; ++i)
        if (QWidget* card = _find ? _find(i) : nullptr) {
            _placed[static_cast<size_t>(i)] = card;
            keep.insert(card);
        }
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !keep.contains(w) && !w->isHidden()) w->hide();
    _columns = std::max(1, columns);
    _spacing = spacing;
    _margins = margins;
    for (const QPointer<QWidget>& c : _placed) {
        if (!c) continue;
        if (c->parentWidget() != this) c->setParent(this);
        if (c->isHidden()) c->show();
    }
    place(width(), true);
    updateGeometry();
}

void DeviceGrid::movePlaces(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, _count - 1);
    if (!_find || first > last) return;
    std::vector<QWidget*> left;
    for (int i = first; i <= last; ++i) {
        QPointer<QWidget>& slot = _placed[static_cast<size_t>(i)];
        QWidget* card = _find(i);
        if (slot == card) continue;
        if (slot) left.push_back(slot);
        slot = card;
        if (!card) continue;
        if (card->parentWidget() != this) card->setParent(this);
        if (card->isHidden()) card->show();
    }
    // A card that has no place among them any more is hidden, like one a new list leaves out.
    const auto begin = _placed.begin() + first;
    const auto end = _placed.begin() + last + 1;
    for (QWidget* card : left)
        if (std::find(begin, end, card) == end && !card->isHidden()) card->hide();
    const int before = _placedHeight;
    if (place(width(), true) != before) updateGeometry();
}

void DeviceGrid::setColumnRule(std::function<int(int width)> rule) {
    _columnRule = std::move(rule);
    if (_columnRule) _columns = std::max(1, _columnRule(width()));
}

void DeviceGrid::followScrollArea(QAbstractScrollArea* area) {
    if (!area || area == _followed) return;
    _followed = area;
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &DeviceGrid::schedulePlace);
    area->viewport()->installEventFilter(this);
}

bool DeviceGrid::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Resize || e->type() == QEvent::Show) schedulePlace();
    return QWidget::eventFilter(o, e);
}

void DeviceGrid::schedulePlace() {
    if (_placeQueued) return;
    _placeQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            _placeQueued = false;
            const int before = measure(width());
            place(width(), true);
            if (measure(width()) != before) updateGeometry();
        },
        Qt::QueuedConnection);
}

int DeviceGrid::rows() const { return (_count + _columns - 1) / _columns; }

int DeviceGrid::paddingCells() const { return rows() * _columns - _count; }

int DeviceGrid::cardHeight(QWidget* card, int cell) const {
    const int wanted = card->hasHeightForWidth() ? card->heightForWidth(cell) : card->sizeHint().height();
    return std::max(wanted, card->minimumHeight());
}

int DeviceGrid::measure(int width) const {
    const int columns = _columnRule ? std::max(1, _columnRule(width)) : _columns;
    if (columns != _columns) {
        // Measured for another width than the one placed: rows of a full width's guess.
        const int rowsThere = (_count + columns - 1) / columns;
        const int estimate = _estimate > 0 ? _estimate : kFirstEstimate;
        return _margins.top() + rowsThere * estimate + std::max(0, rowsThere - 1) * _spacing +
               _margins.bottom();
    }
    const int inner = width - _margins.left() - _margins.right();
    const int cell = std::max(1, (inner - (_columns - 1) * _spacing) / _columns);
    const int estimate = _estimate > 0 ? _estimate : kFirstEstimate;
    int y = _margins.top();
    for (int r = 0; r < rows(); ++r) {
        int rowHeight = 0;
        bool any = false;
        for (int c = 0; c < _columns; ++c) {
            const int i = r * _columns + c;
            if (i >= _count) break;
            if (QWidget* card = _placed[static_cast<size_t>(i)]) {
                rowHeight = std::max(rowHeight, cardHeight(card, cell));
                any = true;
            }
        }
        y += (any ? rowHeight : estimate) + (r + 1 < rows() ? _spacing : 0);
    }
    return y + _margins.bottom();
}

int DeviceGrid::place(int width, bool apply) {
    if (!apply || _placing) return measure(width);
    if (_columnRule) _columns = std::max(1, _columnRule(width));
    _placing = true;
    const int inner = width - _margins.left() - _margins.right();
    const int cell = std::max(1, (inner - (_columns - 1) * _spacing) / _columns);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The part of the grid in view, widened. A grid in a scroll area makes nothing while hidden (it
    // places again when it shows, at its real width) and, out of view, only the rows near the
    // area's viewport, which lies above or below it; on its own it makes its first screenful.
    const bool hiddenInArea = _followed && !isVisible();
    QRect seen = visibleRegion().boundingRect();
    if (seen.isEmpty() && _followed) {
        const QWidget* port = _followed->viewport();
        seen = QRect(mapFrom(port, QPoint(0, 0)), port->size());
    } else if (seen.isEmpty()) {
        seen = QRect(0, 0, std::max(width, 1), 1200);
    }
    const int top = seen.top() - kBuildAhead;
    const int bottom = seen.bottom() + kBuildAhead;
    bool aheadWaiting = false;
    int y = _margins.top();
    for (int r = 0; r < rows(); ++r) {
        const int first = r * _columns;
        const int last = std::min(_count, first + _columns);
        int rowHeight = 0;
        bool any = false;
        for (int i = first; i < last; ++i)
            if (QWidget* card = _placed[static_cast<size_t>(i)]) {
                rowHeight = std::max(rowHeight, cardHeight(card, cell));
                any = true;
            }
        const int guess = any ? rowHeight : (_estimate > 0 ? _estimate : kFirstEstimate);
        const bool near = y + guess >= top && y <= bottom;
        // Rows in view are made at once; those only near it once control is back in the event
        // loop, so a keystroke or a scroll shows first.
        const bool inView = y + guess >= seen.top() && y <= seen.bottom();
        if (near && !inView && !_aheadAllowed) {
            for (int i = first; i < last && !aheadWaiting; ++i)
                aheadWaiting = !_placed[static_cast<size_t>(i)];
        } else if (near && _make && !hiddenInArea) {
            // The row comes into view: its cards are made now.
            for (int i = first; i < last; ++i) {
                QPointer<QWidget>& slot = _placed[static_cast<size_t>(i)];
                if (slot) continue;
                slot = _make(i);
                if (!slot) continue;
                if (slot->parentWidget() != this) slot->setParent(this);
                slot->show();
                rowHeight = std::max(rowHeight, cardHeight(slot, cell));
                any = true;
            }
            if (any && rowHeight > 0) _estimate = rowHeight;
        }
        const int height = any ? rowHeight : guess;
        for (int i = first; i < last; ++i) {
            QWidget* card = _placed[static_cast<size_t>(i)];
            if (!card) continue;
            // Start to end: from the right in right-to-left languages.
            const int offset = (i - first) * (cell + _spacing);
            const int x = rtl ? width - _margins.right() - offset - cell : _margins.left() + offset;
            const QRect g(x, y, cell, cardHeight(card, cell));
            if (card->geometry() != g) card->setGeometry(g);
        }
        y += height + (r + 1 < rows() ? _spacing : 0);
    }
    _placing = false;
    _placedHeight = y + _margins.bottom();
    if (aheadWaiting && !_aheadQueued) {
        _aheadQueued = true;
        // A timer, not a posted call: posted calls run before the pending paint, timers after it.
        QTimer::singleShot(0, this, [this] {
            _aheadQueued = false;
            _aheadAllowed = true;
            const int w = this->width();
            const int before = measure(w);
            place(w, true);
            _aheadAllowed = false;
            if (measure(w) != before) updateGeometry();
        });
    }
    return y + _margins.bottom();
}

int DeviceGrid::heightForWidth(int width) const { return measure(width); }

QSize DeviceGrid::sizeHint() const { return {400, measure(std::max(width(), 400))}; }

bool DeviceGrid::event(QEvent* e) {
    if (e->type() == QEvent::Show && !_followed) {
        for (QWidget* up = parentWidget(); up; up = up->parentWidget())
            if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) {
                followScrollArea(area);
                break;
            }
    }
    // Shown in its scroll area: the rows in view are made now that the grid has its place.
    if (e->type() == QEvent::Show && _followed) schedulePlace();
    // A card that grew, shrank or came (expanded, new chips, made as it came into view) asks for a
    // new layout; the layouts above the grid are asked again only when its height is not the one
    // they last learnt.
    if (e->type() == QEvent::LayoutRequest) {
        place(width(), true);
        if (_placedHeight != _reportedHeight) {
            _reportedHeight = _placedHeight;
            updateGeometry();
        }
    }
    return QWidget::event(e);
}

void DeviceGrid::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place(width(), true);
}
