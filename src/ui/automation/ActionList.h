#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QVBoxLayout;

// A column of cards that the user may reorder: a press on a card and a drag (no hold needed) moves it,
// drawn raised while it moves; with a card focused, Alt+Up and Alt+Down move it by one place. The
// handler receives the old index and the drop index counted in the list before the card was taken out
// (a move down by one place is (i, i + 2)). Without a handler the cards are a plain column.
class ActionList final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActionList)

public:
    using Reorder = std::function<void(int oldIndex, int newIndex)>;

    explicit ActionList(Reorder onReorder, QWidget* parent = nullptr);

    void addItem(QWidget* card);
    int count() const { return static_cast<int>(_items.size()); }
    QWidget* item(int index) const { return _items.at(static_cast<std::size_t>(index)); }
    bool reorderable() const { return static_cast<bool>(_onReorder); }
    bool isDragging() const { return _dragged != nullptr; }
    // The drop index for a point in this widget's coordinates: the cards whose middle lies above it.
    int dropIndexAt(int y) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int indexOf(const QObject* card) const;
    void endDrag(QWidget* card, bool drop, int y);

    Reorder _onReorder;
    QVBoxLayout* _layout;
    std::vector<QWidget*> _items;
    QPointer<QWidget> _pressed;
    QPointer<QWidget> _dragged;
    QPoint _pressAt;   // in this widget
    QPoint _cardFrom;  // the dragged card's place before the drag
};
