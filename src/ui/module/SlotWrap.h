#pragma once

#include <QWidget>
#include <functional>
#include <vector>

// Children in equal slots, row by row from the start side: the number of columns comes from the
// width, each slot is (width - (columns - 1) × spacing) / columns wide, and its height is fixed or
// the tallest child's height for that width. An empty slot keeps its place.
class SlotWrap final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SlotWrap)

public:
    using Columns = std::function<int(int width)>;
    // Below 0: the height the child wants for the slot width.
    using SlotHeight = std::function<int(int slotWidth)>;

    SlotWrap(Columns columns, SlotHeight slotHeight, int spacing, int runSpacing, QWidget* parent = nullptr);

    // Adds one slot; nullptr leaves it empty.
    void addSlot(QWidget* child);
    int slotCount() const { return static_cast<int>(_slots.size()); }
    QWidget* slotAt(int i) const { return _slots.at(static_cast<size_t>(i)); }
    int columnsFor(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    int layoutSlots(int width, bool apply) const;

    Columns _columns;
    SlotHeight _slotHeight;
    int _spacing;
    int _runSpacing;
    std::vector<QWidget*> _slots;  // nullptr for an empty slot
};
