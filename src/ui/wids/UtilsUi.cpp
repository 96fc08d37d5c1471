/*
 * Shared interface helpers: an awaitable pop-up menu, a stock progress indicator, emptying of a
 * layout and a painted picture kept in the pixmap cache.
 */
#include "wids/UtilsUi.h"

#include <QAction>
#include <QCoroSignal>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmapCache>
#include <memory>

#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "wids/AppNavigator.h"
#include "wids/Glyph.h"

namespace Utils {

QCoro::Task<std::optional<int>> show_menu(QPoint position, std::vector<MenuItem> items) {
    QWidget* host = NavContext::host();
    // Without a navigation host there is nothing to anchor the menu to, so it returns none without
    // showing anything.
    if (!host) co_return std::nullopt;
    auto menu = std::make_unique<QMenu>();
    std::optional<int> chosen;
    for (const MenuItem& item : items) {
        if (item.separator) menu->addSeparator();
        QAction* a = menu->addAction(item.label);
        if (item.icon)
            a->setIcon(MaterialIcons::icon(*item.icon, AppTheme::color(AppTheme::scheme().onSurface), 20));
        // Each action writes its value into chosen by reference; chosen and the menu both live in
        // the coroutine frame until co_return.
        QObject::connect(a, &QAction::triggered, menu.get(), [&chosen, v = item.value] { chosen = v; });
    }
    // The position is in host coordinates and is mapped to screen coordinates for the pop-up.
    menu->popup(host->mapToGlobal(position));
    // The menu hides before it triggers the chosen action; the queued resume comes after both.
    co_await qCoro(menu.get(), &QMenu::aboutToHide);
    co_return chosen;
}

QWidget* circularProgress() { return new CircularProgress(32, QColor(0x21, 0x96, 0xF3)); }

void clearLayout(QLayout* layout) {
    // takeAt(0) until it returns null removes items from the front until the layout is empty.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

QPixmap keptPicture(const QString& key, QSize size, qreal dpr, const std::function<void(QPainter&)>& draw) {
    QPixmap picture;
    // A cache hit skips draw entirely, so the key alone decides which picture is returned.
    if (QPixmapCache::find(key, &picture)) return picture;
    // The pixmap is sized in device pixels: 20×20 at a dpr of 2 gives 40×40 pixels that draw
    // paints in 20×20 logical units.
    picture = QPixmap(size * dpr);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    draw(p);
    p.end();
    QPixmapCache::insert(key, picture);
    return picture;
}

}  // namespace Utils
