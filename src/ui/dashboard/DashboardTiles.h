#pragma once

#include <QLayout>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "home/DashboardModel.h"

class AppCard;
class ConnectivityRevision;
class OneLineLabel;
class QLabel;
class QMenu;
class QToolButton;
class QVBoxLayout;

// Small pieces shared by the dashboard's widgets.
namespace DashboardUi {
// The Material glyph of an icon role.
QString glyphName(DashboardIcon icon);
// A one-line label cut with an ellipsis, of the pixel size and weight given. A filling label takes
// the room left over; otherwise it asks for its whole text and gives way only when room runs out.
OneLineLabel* oneLine(const QString& text, int pixelSize, bool bold, QWidget* parent, bool fill = true);
// Calls `changed` whenever the local link of one of the modules, the backend socket or the app's
// mode changes, while `owner` lives; nothing without a registered module-link hub.
void followReachability(QObject* owner, const QStringList& mids, std::function<void()> changed);
// A flat "more" button that opens `menu` below itself. It draws no menu arrow, so it needs no style
// sheet of its own.
QToolButton* menuButton(QMenu* menu, int glyphSize, const QString& toolTip, QWidget* parent);
}  // namespace DashboardUi

// Lays cells out in rows of equal width. Responsive: as many cells of at least `minTile` as fit (1 to
// 4), 8 apart. Fixed: cells of one width, `gap` apart, as many as fit (at least one).
class DashboardGridLayout final : public QLayout {
public:
    static DashboardGridLayout* responsive(QWidget* parent, double minTile);
    static DashboardGridLayout* fixed(QWidget* parent, double cellWidth, int gap);
    ~DashboardGridLayout() override;

    int columnsFor(int width) const;
    double cellWidthFor(int width) const;
    // The width of a cell of the fixed form: the cells are placed again at once, none is made anew.
    void setCellWidth(double cellWidth);

    void addItem(QLayoutItem* item) override { _items.append(item); }
    int count() const override { return static_cast<int>(_items.size()); }
    QLayoutItem* itemAt(int i) const override { return _items.value(i); }
    QLayoutItem* takeAt(int i) override;
    // Puts `to` in the cell of `from` (which leaves the layout, keeping its parent); false when
    // `from` is not in this layout.
    bool swapWidget(QWidget* from, QWidget* to);
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return place(QRect(0, 0, w, 0), false); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& r) override;

private:
    DashboardGridLayout(QWidget* parent, double minTile, double fixedCell, int gap);
    int place(const QRect& r, bool apply) const;

    QList<QLayoutItem*> _items;
    double _minTile;
    double _fixedCell;  // 0 in the responsive form
    int _gap;
};

// The small "Unreachable" pill under an unreachable item's state.
class DashboardUnreachableBadge final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardUnreachableBadge)

public:
    explicit DashboardUnreachableBadge(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

// One resolved item as a card: icon, title over subtitle, and its state. It follows the module's
// reachability live: an unreachable item shows a struck cloud, "Unreachable" with the badge and an
// error border, and ignores taps (a module item keeps its tap). A long press (right click,
// press-and-hold, the menu key) always reaches `onLongPress`.
class DashboardItemTile final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardItemTile)

public:
    using TapAction = std::function<void(const DashboardResolvedItem&)>;

    DashboardItemTile(DashboardResolvedItem item, TapAction onTap, std::function<void()> onLongPress,
                      QWidget* parent = nullptr);

    const DashboardResolvedItem& item() const { return _item; }
    // The item as shown now, with the module's current reachability.
    const DashboardResolvedItem& shown() const { return _shown; }
    bool tapEnabled() const;
    QString stateText() const;
    bool showsBadge() const { return _badge && !_badge->isHidden(); }
    AppCard* card() const { return _card; }
    // Reads the module's reachability again and redraws when it changed.
    void refresh();
    // Shows the same item resolved against a newer model of its module; the tile stays.
    void setItem(DashboardResolvedItem item);
    void tap();
    void longPress();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Makes the tile's widgets once; showItem brings them to the item as shown now.
    void build();
    void showItem();

    DashboardResolvedItem _item;
    DashboardResolvedItem _shown;
    TapAction _onTap;
    std::function<void()> _onLongPress;
    AppCard* _card = nullptr;
    QWidget* _icon = nullptr;
    OneLineLabel* _title = nullptr;
    OneLineLabel* _subtitle = nullptr;
    OneLineLabel* _value = nullptr;
    QVBoxLayout* _states = nullptr;
    QWidget* _badge = nullptr;
};

// The dashboard's title row: "Dashboard", then "Add" and a menu with "Manage sections" on a wide
// window, or a menu with "Add item" and "Manage sections" alone on a narrow one.
class DashboardHeader final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardHeader)

public:
    DashboardHeader(bool wide, std::function<void()> onAdd, std::function<void()> onManageSections,
                    QWidget* parent = nullptr);

    QWidget* addButton() const { return _add; }
    QToolButton* menuButton() const { return _more; }
    QMenu* menu() const { return _menu; }

private:
    QWidget* _add = nullptr;
    QToolButton* _more = nullptr;
    QMenu* _menu = nullptr;
};

// A titled section of the dashboard: icon, title and an optional trailing button over its content.
class DashboardSection final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardSection)

public:
    // Without content here, the content comes later through setContent (built as a child of the
    // section, so that it is never moved between parents).
    DashboardSection(const QString& key, const QString& glyph, const QString& title, QWidget* content,
                     QWidget* action = nullptr, QWidget* parent = nullptr);
    void setContent(QWidget* content);

    const QString& key() const { return _key; }
    QLabel* titleLabel() const { return _title; }
    QWidget* content() const { return _content; }
    QWidget* action() const { return _action; }

private:
    QString _key;
    QLabel* _title;
    QWidget* _content;
    QWidget* _action;
};

// A card holding an icon, a bold title over a muted message and, when it has a tap action, a plus.
class DashboardHintCard final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardHintCard)

public:
    DashboardHintCard(const QString& glyph, const QString& title, const QString& message,
                      std::function<void()> onTap = {}, QWidget* parent = nullptr);

    bool hasTap() const { return static_cast<bool>(_onTap); }
    void tap();
    const QString& title() const { return _titleText; }

private:
    QString _titleText;
    std::function<void()> _onTap;
};

// One room: its name with a menu (rename, delete), then its items in a grid, or a hint when none
// of them resolves.
class DashboardRoomPanel final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardRoomPanel)

public:
    DashboardRoomPanel(const DashboardRoom& room, const QList<DashboardResolvedItem>& items,
                       DashboardItemTile::TapAction onTap, std::function<void()> onRename,
                       std::function<void()> onDelete,
                       std::function<void(const DashboardResolvedItem&)> onItemLongPress,
                       QWidget* parent = nullptr);

    const QString& roomId() const { return _roomId; }
    QList<DashboardItemTile*> tiles() const;
    QMenu* menu() const { return _menu; }
    QToolButton* menuButton() const { return _more; }

private:
    QString _roomId;
    QMenu* _menu;
    QToolButton* _more;
};
