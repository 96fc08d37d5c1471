#pragma once

#include <QCoroTask>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QLayout;
class QPainter;
class QWidget;

// The interface's part of the shared helpers.
namespace Utils {

struct MenuItem {
    QString label;
    int value = 0;
    std::optional<QString> icon;  // Material icon name
    bool separator = false;       // a divider line before the item
};

// Opens a pop-up menu of the items at a position of the root window; the chosen item's value, or
// none when the menu is dismissed.
QCoro::Task<std::optional<int>> show_menu(QPoint position, std::vector<MenuItem> items);

// A 32 x 32 circular progress indicator in blue.
QWidget* circularProgress();

// Empties a layout: its widgets are hidden at once and deleted later, its other items deleted.
void clearLayout(QLayout* layout);

// A picture of `size` at scale `dpr`, drawn on a transparent ground by `draw` the first time and
// then kept in the pixmap cache under `key` (which must name everything the drawing depends on).
QPixmap keptPicture(const QString& key, QSize size, qreal dpr, const std::function<void(QPainter&)>& draw);

}  // namespace Utils
