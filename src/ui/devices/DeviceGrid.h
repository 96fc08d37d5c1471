#pragma once

#include <QMargins>
#include <QWidget>
#include <vector>

// The cards of the devices page in rows of equal columns: every cell of a row has the same width,
// the last row keeps the width of a full one, and each row is as high as its highest card. It
// places its children itself, so a new order or column count moves the cards without building
// anything again.
class DeviceGrid final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceGrid)

public:
    explicit DeviceGrid(QWidget* parent = nullptr);

    // Shows these children in this order (the grid's other children are hidden).
    void setCards(std::vector<QWidget*> cards, int columns, int spacing, const QMargins& margins);
    int columns() const { return _columns; }
    int rows() const;
    // Empty cells that complete the last row.
    int paddingCells() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    int place(int width, bool apply) const;

    std::vector<QWidget*> _cards;
    int _columns = 1;
    int _spacing = 12;
    QMargins _margins;
};
