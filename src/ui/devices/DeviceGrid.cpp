#include "devices/DeviceGrid.h"

#include <QEvent>
#include <QSet>
#include <algorithm>

DeviceGrid::DeviceGrid(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("devices-grid"));
    QSizePolicy p(QSizePolicy::Expanding, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

void DeviceGrid::setCards(std::vector<QWidget*> cards, int columns, int spacing, const QMargins& margins) {
    const QSet<QWidget*> keep(cards.begin(), cards.end());
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !keep.contains(w)) w->hide();
    _cards = std::move(cards);
    _columns = std::max(1, columns);
    _spacing = spacing;
    _margins = margins;
    for (QWidget* c : _cards) {
        if (c->parentWidget() != this) c->setParent(this);
        c->show();
    }
    place(width(), true);
    updateGeometry();
}

int DeviceGrid::rows() const { return (static_cast<int>(_cards.size()) + _columns - 1) / _columns; }

int DeviceGrid::paddingCells() const { return rows() * _columns - static_cast<int>(_cards.size()); }

int DeviceGrid::place(int width, bool apply) const {
    const int inner = width - _margins.left() - _margins.right();
    const int cell = std::max(1, (inner - (_columns - 1) * _spacing) / _columns);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int y = _margins.top();
    for (int r = 0; r < rows(); ++r) {
        int rowHeight = 0;
        for (int c = 0; c < _columns; ++c) {
            const size_t i = static_cast<size_t>(r * _columns + c);
            if (i >= _cards.size()) break;
            QWidget* card = _cards[i];
            const int h = card->hasHeightForWidth() ? card->heightForWidth(cell) : card->sizeHint().height();
            rowHeight = std::max(rowHeight, h);
        }
        if (apply)
            for (int c = 0; c < _columns; ++c) {
                const size_t i = static_cast<size_t>(r * _columns + c);
                if (i >= _cards.size()) break;
                // Start to end: from the right in right-to-left languages.
                const int offset = c * (cell + _spacing);
                const int x = rtl ? width - _margins.right() - offset - cell : _margins.left() + offset;
                QWidget* card = _cards[i];
                const int h =
                    card->hasHeightForWidth() ? card->heightForWidth(cell) : card->sizeHint().height();
                card->setGeometry(x, y, cell, h);
            }
        y += rowHeight + (r + 1 < rows() ? _spacing : 0);
    }
    return y + _margins.bottom();
}

int DeviceGrid::heightForWidth(int width) const { return place(width, false); }

QSize DeviceGrid::sizeHint() const { return {400, place(std::max(width(), 400), false)}; }

bool DeviceGrid::event(QEvent* e) {
    // A card that grew or shrank (expanded, new chips) asks for a new layout.
    if (e->type() == QEvent::LayoutRequest) {
        place(width(), true);
        updateGeometry();
    }
    return QWidget::event(e);
}

void DeviceGrid::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place(width(), true);
}
