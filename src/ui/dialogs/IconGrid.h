#pragma once

#include <QWidget>
#include <functional>
#include <vector>

class CIcon;
class QVariantAnimation;

// Square picture tiles 8 px apart: 7 columns when the window is wider than high, else 4. The
// selected tile has a faint primary background, a primary border and a primary picture.
class IconGrid final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IconGrid)

public:
    static constexpr int kSpacing = 8;
    static constexpr int kPicture = 26;

    IconGrid(std::vector<const CIcon*> icons, const CIcon* selected, QWidget* parent = nullptr);

    int columns() const;
    int rows() const;
    const std::vector<const CIcon*>& icons() const { return _icons; }
    QWidget* tile(int index) const { return _tiles.at(index); }
    void setSelected(const CIcon* icon);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void picked(const CIcon* icon);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;

private:
    void place(int width);

    std::vector<const CIcon*> _icons;
    std::vector<QWidget*> _tiles;
};
