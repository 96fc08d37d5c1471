#pragma once

#include <QLayout>
#include <QList>

// Lays its items out in rows from the start side, wrapping to the next row when one is full.
class WrapLayout final : public QLayout {
public:
    explicit WrapLayout(QWidget* parent, int gap = 6);
    ~WrapLayout() override;

    void addItem(QLayoutItem* item) override { _items.append(item); }
    int count() const override { return static_cast<int>(_items.size()); }
    QLayoutItem* itemAt(int i) const override { return _items.value(i); }
    QLayoutItem* takeAt(int i) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return place(QRect(0, 0, w, 0), false); }
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override;
    void setGeometry(const QRect& r) override;

private:
    int place(const QRect& r, bool apply) const;

    QList<QLayoutItem*> _items;
    int _gap;
};
