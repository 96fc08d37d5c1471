#pragma once

#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QAbstractScrollArea;

// The cards of the devices page in rows of equal columns: every cell of a row has the same width,
// the last row keeps the width of a full one, and each row is as high as its highest card. It
// places its children itself, so a new order or column count moves the cards without building
// anything again. A card is made only when its row comes near the visible part of the grid (rows
// in view at once, rows just beyond it right after); a row without cards yet takes the height of
// the cards built so far.
class DeviceGrid final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceGrid)

public:
    // The card at this place of the list, made or found by the page.
    using CardMaker = std::function<QWidget*(int index)>;
    // The card at this place if it is made already, else nullptr.
    using CardFinder = std::function<QWidget*(int index)>;

    explicit DeviceGrid(QWidget* parent = nullptr);

    // Shows `count` places in this order; the grid's children not among them are hidden.
    void setItems(int count, CardFinder find, CardMaker make, int columns, int spacing,
                  const QMargins& margins);
    // The places first..last (of the count shown) hold other entries now: only they are looked up
    // again and the cards placed anew; the grid asks its parent for a new size only when its height
    // changed.
    void movePlaces(int first, int last);
    // Builds the cards that come into view as this area scrolls or resizes. Without a call, the
    // grid follows the nearest scroll area it is shown in.
    void followScrollArea(QAbstractScrollArea* area);
    // The number of columns follows the grid's width by this rule (instead of the fixed count).
    void setColumnRule(std::function<int(int width)> rule);
    int columns() const { return _columns; }
    int count() const { return _count; }
    int rows() const;
    // Empty cells that complete the last row.
    int paddingCells() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int place(int width, bool apply);
    int measure(int width) const;
    int cardHeight(QWidget* card, int cell) const;
    void schedulePlace();

    int _count = 0;
    CardFinder _find;
    CardMaker _make;
    std::vector<QPointer<QWidget>> _placed;  // the cards of the places made so far
    int _columns = 1;
    int _spacing = 12;
    QMargins _margins;
    int _estimate = 0;         // the height of a row without cards yet
    int _placedHeight = -1;    // the height of the last placement
    int _reportedHeight = -1;  // the height the layouts above were last told of on a card's request
    bool _placing = false;
    bool _placeQueued = false;
    bool _aheadQueued = false;   // the rows near the view are to be made in the next pass
    bool _aheadAllowed = false;  // this placement makes them
    std::function<int(int)> _columnRule;
    QPointer<QAbstractScrollArea> _followed;
};
