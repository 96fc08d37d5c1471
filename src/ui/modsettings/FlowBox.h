#pragma once

#include <QLayout>
#include <QList>

// Lays its items out in lines, starting a new line when the next item would not fit; lines run
// from the start side, so right-to-left layouts fill from the right.
class FlowBox final : public QLayout {
public:
    FlowBox(int hSpacing, int vSpacing, QWidget* parent = nullptr);
    ~FlowBox() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(_items.size()); }
    QLayoutItem* itemAt(int index) const override { return _items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    QSize minimumSize() const override;
    QSize sizeHint() const override { return minimumSize(); }
    void setGeometry(const QRect& rect) override;

private:
    int place(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> _items;
    int _h;
    int _v;
};
