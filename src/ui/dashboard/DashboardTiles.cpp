/*
 * Builds the dashboard's widgets: item tiles, the grid that lays them out, the unreachable badge,
 * the header, titled sections, hint cards and room panels. A tile keeps the resolved item as given
 * and a shown copy whose reachability is recomputed from the module whenever a WsHub is
 * registered; followReachability ties the hub's and demo mode's signals to the tile's refresh,
 * which redraws only when reachability flips. DashboardGridLayout places the visible items row by
 * row, giving each row the height of its tallest item and mirroring columns in right-to-left
 * layouts. A room panel shows a hint card when it has no items, and otherwise a responsive grid of
 * tiles whose long presses report their own item.
 */
#include "dashboard/DashboardTiles.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "account/DemoModeService.h"
#include "cards/OneLineLabel.h"
#include "dialogs/DialogKit.h"
#include "home/DashboardAlerts.h"
#include "link/LocalLinkState.h"
#include "link/WsHub.h"
#include "registry/Registry.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "wids/AppCard.h"
#include "wids/Glyph.h"

namespace {

// The texts of this file, translated under the screen's context.
struct Texts {
    // Gives Texts a static tr() under the HomeDashboardV context, so this file's strings are
    // looked up in the same context as the screen's.
    Q_DECLARE_TR_FUNCTIONS(HomeDashboardV)
};

// Moves each colour channel linearly from base toward over: amount 0 gives base and 1 gives over,
// so 0.04 moves every channel 4% of the way. The result is always opaque, because fromRgbF is
// called without an alpha.
QColor mix(const QColor& base, const QColor& over, double amount) {
    return QColor::fromRgbF(base.redF() + (over.redF() - base.redF()) * amount,
                            base.greenF() + (over.greenF() - base.greenF()) * amount,
                            base.blueF() + (over.blueF() - base.blueF()) * amount);
}

// A 40 px circle holding the item's glyph; an optional error mark on its upper end corner.
class IconCircle final : public QWidget {
public:
    // The size is fixed because paintEvent always draws into a fixed 40 by 40 rectangle.
    explicit IconCircle(QWidget* parent) : QWidget(parent) { setFixedSize(40, 40); }

    void set(QString glyph, QColor fill, QColor ink, bool errorMark) {
        // showItem calls set on every redraw, so returning early when nothing changed avoids a
        // repaint.
        if (glyph == _glyph && fill == _fill && ink == _ink && errorMark == _mark) return;
        _glyph = std::move(glyph);
        _fill = fill;
        _ink = ink;
        _mark = errorMark;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_fill);
        p.drawEllipse(QRectF(0, 0, 40, 40));
        MaterialIcons::paint(p, QRectF(0, 0, 40, 40), _glyph, 22, _ink);
        if (!_mark) return;
        // The 14 px mark sits at x 26 in left-to-right layouts, so it ends at the circle's right
        // edge (26 + 14 = 40), and at x 0 in right-to-left layouts.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF dot(rtl ? 0 : 26, 0, 14, 14);
        p.setBrush(role(&M3Scheme::errorContainer));
        p.drawEllipse(dot);
        MaterialIcons::paint(p, dot, QStringLiteral("priority_high"), 11, role(&M3Scheme::onErrorContainer));
    }

private:
    QString _glyph;
    QColor _fill;
    QColor _ink;
    bool _mark = false;
};

}  // namespace

// --- DashboardUi ---------------------------------------------------------------------------------

namespace DashboardUi {

// Maps each DashboardIcon to a Material icon name; the return after the switch covers values
// outside the listed enumerators.
QString glyphName(DashboardIcon icon) {
    switch (icon) {
        case DashboardIcon::power:
            return QStringLiteral("power_settings_new");
        case DashboardIcon::padlock:
            return QStringLiteral("lock");
        case DashboardIcon::input:
            return QStringLiteral("input");
        case DashboardIcon::thermometer:
            return QStringLiteral("thermostat");
        case DashboardIcon::humidity:
            return QStringLiteral("water");
        case DashboardIcon::waterDrop:
            return QStringLiteral("water_drop");
        case DashboardIcon::sensor:
            return QStringLiteral("sensors");
        case DashboardIcon::scene:
            return QStringLiteral("auto_awesome");
        case DashboardIcon::shield:
            return QStringLiteral("shield");
        case DashboardIcon::schedule:
            return QStringLiteral("event_repeat");
        case DashboardIcon::board:
            return QStringLiteral("developer_board");
        case DashboardIcon::speaker:
            return QStringLiteral("campaign");
        case DashboardIcon::wifiOff:
            return QStringLiteral("wifi_off");
        case DashboardIcon::sensorOff:
            return QStringLiteral("sensors_off");
    }
    return QStringLiteral("help_outline");
}

// With fill false the label gets a Preferred policy in both directions, which the tile's value
// text uses so that it keeps its own width instead of taking the row's spare space.
OneLineLabel* oneLine(const QString& text, int pixelSize, bool bold, QWidget* parent, bool fill) {
    auto* label = new OneLineLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    label->setFont(f);
    if (!fill) label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    return label;
}

// Does nothing without a hub. A mid without a connectivity revision is skipped, but backend and
// app mode changes still call back. Every connection uses owner as its context, so it ends when
// owner is destroyed.
void followReachability(QObject* owner, const QStringList& mids, std::function<void()> changed) {
    auto* hub = Registry::I().tryGet<WsHub>();
    if (!hub) return;
    for (const QString& mid : mids)
        if (ConnectivityRevision* revision = hub->localConnectivityRevisionFor(mid))
            QObject::connect(revision, &ConnectivityRevision::changed, owner, [changed] { changed(); });
    QObject::connect(hub, &WsHub::backendStatusChanged, owner, [changed] { changed(); });
    if (auto* modes = Registry::I().tryGet<DemoModeService>())
        QObject::connect(modes, &DemoModeService::appModeChanged, owner, [changed] { changed(); });
}

QToolButton* menuButton(QMenu* menu, int glyphSize, const QString& toolTip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(
        MaterialIcons::icon(QStringLiteral("more_vert"), role(&M3Scheme::onSurfaceVariant), glyphSize));
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    // The menu is the connection's context, so clicks stop opening it once the menu is gone.
    QObject::connect(button, &QToolButton::clicked, menu, [button, menu] {
        const bool rtl = button->layoutDirection() == Qt::RightToLeft;
        const QPoint corner = rtl ? button->rect().bottomLeft() : button->rect().bottomRight();
        // One pixel below the button's bottom corner, so the menu opens just under the button.
        QPoint at = button->mapToGlobal(corner + QPoint(0, 1));
        // The menu ends at the button's end edge.
        if (!rtl) at.rx() -= menu->sizeHint().width();
        menu->popup(at);
    });
    return button;
}

}  // namespace DashboardUi

// --- DashboardGridLayout -----------------------------------------------------------------------------

DashboardGridLayout::DashboardGridLayout(QWidget* parent, double minTile, double fixedCell, int gap)
    : QLayout(parent), _minTile(minTile), _fixedCell(fixedCell), _gap(gap) {
    // No margins, so place() works on the full rectangle it receives.
    setContentsMargins(0, 0, 0, 0);
}

// Responsive grids have no fixed cell and an 8 px gap; their column count comes from the minimum
// tile width.
DashboardGridLayout* DashboardGridLayout::responsive(QWidget* parent, double minTile) {
    return new DashboardGridLayout(parent, minTile, 0, 8);
}

DashboardGridLayout* DashboardGridLayout::fixed(QWidget* parent, double cellWidth, int gap) {
    return new DashboardGridLayout(parent, 0, cellWidth, gap);
}

// Deleting a layout item does not delete its widget; the widgets stay children of the parent
// widget.
DashboardGridLayout::~DashboardGridLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

QLayoutItem* DashboardGridLayout::takeAt(int i) {
    // Returns nullptr for an index out of range, as QLayout expects; this ends the destructor's
    // loop.
    if (i < 0 || i >= _items.size()) return nullptr;
    return _items.takeAt(i);
}

// Replaces the item in place, so `to` takes the position of `from`. Only the old item is deleted,
// not the `from` widget. Returns false when `from` is not in this layout.
bool DashboardGridLayout::swapWidget(QWidget* from, QWidget* to) {
    for (qsizetype i = 0; i < _items.size(); ++i) {
        if (_items[i]->widget() != from) continue;
        addChildWidget(to);
        delete _items[i];
        _items[i] = new QWidgetItemV2(to);  // as addWidget makes them
        invalidate();
        return true;
    }
    return false;
}

void DashboardGridLayout::setCellWidth(double cellWidth) {
    // Only fixed-cell grids can change their cell width; responsive grids ignore this call.
    if (_fixedCell <= 0 || cellWidth == _fixedCell) return;
    _fixedCell = cellWidth;
    invalidate();
}

// Fixed cells: a cell of 100 with gap 8 at width 316 gives floor(324 / 108) = 3 columns, and 3 ×
// 100 + 2 × 8 = 316 fits exactly. The result is at least 1 even when the width is narrower than a
// cell.
int DashboardGridLayout::columnsFor(int width) const {
    if (_fixedCell > 0)
        return std::max(1, static_cast<int>(std::floor((width + _gap) / (_fixedCell + _gap))));
    return Dashboard::gridColumns(width, _minTile);
}

double DashboardGridLayout::cellWidthFor(int width) const {
    // The cell is never wider than the available width, so a single column shrinks to fit a narrow
    // width.
    if (_fixedCell > 0) return std::min<double>(_fixedCell, width);
    return Dashboard::gridCellWidth(width, columnsFor(width));
}

QSize DashboardGridLayout::sizeHint() const {
    // Hints at the width of one cell and the height the items need at that width.
    const int w = _fixedCell > 0 ? static_cast<int>(_fixedCell) : static_cast<int>(_minTile);
    return {w, heightForWidth(w)};
}

// A zero minimum lets the container shrink freely; columns then drop to one.
QSize DashboardGridLayout::minimumSize() const { return {0, 0}; }

void DashboardGridLayout::setGeometry(const QRect& r) {
    QLayout::setGeometry(r);
    place(r, true);
}

// Returns the total height the visible items take in r; apply false only measures and moves
// nothing.
int DashboardGridLayout::place(const QRect& r, bool apply) const {
    const int cols = columnsFor(r.width());
    const double cell = cellWidthFor(r.width());
    const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    int y = r.y();
    int rowStart = 0;
    QList<QLayoutItem*> shown;
    for (QLayoutItem* item : _items)
        if (!item->isEmpty()) shown << item;
    while (rowStart < shown.size()) {
        int rowHeight = 0;
        const int rowEnd = std::min<int>(rowStart + cols, shown.size());
        for (int i = rowStart; i < rowEnd; ++i) {
            QLayoutItem* item = shown[i];
            // The row gets the height of its tallest item, and every item in the row is stretched
            // to that height.
            const int h = item->hasHeightForWidth() ? item->heightForWidth(static_cast<int>(cell))
                                                    : item->sizeHint().height();
            rowHeight = std::max(rowHeight, h);
        }
        if (apply) {
            for (int i = rowStart; i < rowEnd; ++i) {
                const int col = i - rowStart;
                // Both edges are rounded from the exact double positions, so rounding does not add
                // up across columns; widths may differ by a pixel. With cell 100.5 and gap 8,
                // column 0 spans 0 to 101 and column 1 spans 109 to 209.
                const int left = static_cast<int>(std::round(col * (cell + _gap)));
                const int right = static_cast<int>(std::round(col * (cell + _gap) + cell));
                // Right-to-left mirrors the columns, so column 0 ends at the rectangle's right
                // edge.
                const int x = rtl ? r.right() + 1 - right : r.x() + left;
                shown[i]->setGeometry(QRect(x, y, right - left, rowHeight));
            }
        }
        y += rowHeight;
        rowStart = rowEnd;
        // A gap is added only between rows, never after the last one; with no visible items the
        // height is 0.
        if (rowStart < shown.size()) y += _gap;
    }
    return y - r.y();
}

// --- DashboardUnreachableBadge -----------------------------------------------------------------------

DashboardUnreachableBadge::DashboardUnreachableBadge(QWidget* parent) : QWidget(parent) {
    // The object name lets callers find the badge by name.
    setObjectName(QStringLiteral("unreachable-badge"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 8, 2);
    row->setSpacing(3);
    const QColor ink = role(&M3Scheme::onErrorContainer);
    row->addWidget(new Glyph(QStringLiteral("cloud_off"), 11, ink, this));
    auto* text = new QLabel(Texts::tr("Unreachable"), this);
    QFont f = text->font();
    f.setPixelSize(10);
    f.setBold(true);
    text->setFont(f);
    QPalette pal = text->palette();
    pal.setColor(QPalette::WindowText, ink);
    text->setPalette(pal);
    row->addWidget(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void DashboardUnreachableBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(role(&M3Scheme::errorContainer));
    // A corner radius of half the height gives the badge round ends.
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
}

// --- DashboardItemTile -------------------------------------------------------------------------------

DashboardItemTile::DashboardItemTile(DashboardResolvedItem item, TapAction onTap,
                                     std::function<void()> onLongPress, QWidget* parent)
    : QWidget(parent),
      _item(std::move(item)),
      _shown(_item),
      _onTap(std::move(onTap)),
      _onLongPress(std::move(onLongPress)) {
    // The name is derived from the item reference's key so each tile can be found by name.
    setObjectName(QStringLiteral("tile-") + _item.ref.key());
    setFocusPolicy(Qt::TabFocus);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    if (_item.module) {
        const bool hub = Registry::I().has<WsHub>();
        // Without a hub, _shown stays a plain copy of the item with the reachability it came with.
        if (hub) _shown = _item.copyWithReachable(Dashboard::isReachable(*_item.module));
        DashboardUi::followReachability(this, {_item.module->mid}, [this] { refresh(); });
    }
    build();
}

// Tapping needs a handler and a tap kind other than none. An unreachable item cannot be tapped
// unless its type is "module".
bool DashboardItemTile::tapEnabled() const {
    return _onTap && _shown.tap != DashboardTap::none &&
           (_shown.reachable || _shown.ref.type == QLatin1String("module"));
}

QString DashboardItemTile::stateText() const {
    // The same exception as tapEnabled: module items show their value even while unreachable.
    if (_shown.reachable || _shown.ref.type == QLatin1String("module")) return _shown.value;
    return Texts::tr("Unreachable");
}

void DashboardItemTile::refresh() {
    // Only reachability is recomputed here; other changes to the item arrive through setItem.
    if (!_item.module || !Registry::I().has<WsHub>()) return;
    const bool now = Dashboard::isReachable(*_item.module);
    if (now == _shown.reachable) return;
    _shown = _item.copyWithReachable(now);
    showItem();
}

// Recomputes the shown copy from the new item, so no reachability from the previous item carries
// over.
void DashboardItemTile::setItem(DashboardResolvedItem item) {
    _item = std::move(item);
    _shown = _item;
    if (_item.module && Registry::I().has<WsHub>())
        _shown = _item.copyWithReachable(Dashboard::isReachable(*_item.module));
    showItem();
}

void DashboardItemTile::tap() {
    if (tapEnabled()) _onTap(_shown);
}

void DashboardItemTile::longPress() {
    if (_onLongPress) _onLongPress();
}

void DashboardItemTile::keyPressEvent(QKeyEvent* e) {
    // Return, Enter and Space act as a tap and the Menu key as a long press, so keyboard users
    // reach both actions.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        tap();
        return;
    }
    if (e->key() == Qt::Key_Menu) {
        longPress();
        return;
    }
    QWidget::keyPressEvent(e);
}

void DashboardItemTile::build() {
    auto* content = new QWidget;
    // The content row has a fixed height of 72.
    content->setFixedHeight(72);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    _icon = new IconCircle(content);
    row->addWidget(_icon);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addStretch(1);
    _title = DashboardUi::oneLine(QString(), 14, true, content);
    _title->setObjectName(QStringLiteral("title"));
    texts->addWidget(_title);
    _subtitle = DashboardUi::oneLine(QString(), 12, false, content);
    _subtitle->setObjectName(QStringLiteral("subtitle"));
    texts->addWidget(_subtitle);
    texts->addStretch(1);
    row->addLayout(texts, 1);

    _states = new QVBoxLayout;
    _states->setSpacing(4);
    _states->addStretch(1);
    // Not filling, and capped at 120 px, so a long value cannot crowd out the title column.
    _value = DashboardUi::oneLine(QString(), 13, true, content, false);
    _value->setObjectName(QStringLiteral("state"));
    _value->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    _value->setMaximumWidth(120);
    // The stretches above and below centre the value vertically; the badge is later inserted
    // before the bottom stretch.
    _states->addWidget(_value, 0, Qt::AlignTrailing);
    _states->addStretch(1);
    row->addLayout(_states);

    AppCard::Args args;
    args.padding = QMargins(12, 0, 12, 0);
    args.onLongPress = [this] { longPress(); };
    _card = new AppCard(content, args, this);
    // layout() is the vertical layout created in the constructor before build runs.
    layout()->addWidget(_card);
    showItem();
}

void DashboardItemTile::showItem() {
    const bool unreachable = !_shown.reachable;
    // An active item that is unreachable is drawn as inactive.
    const bool active = _shown.active && _shown.reachable;
    const QColor error = role(&M3Scheme::error);
    const QColor primary = role(&M3Scheme::primary);
    const QColor neutral = role(&M3Scheme::surfaceContainerLow);

    const QString glyph = unreachable ? QStringLiteral("cloud_off") : DashboardUi::glyphName(_shown.icon);
    const QColor fill = active ? role(&M3Scheme::primaryContainer) : role(&M3Scheme::surfaceContainerHighest);
    const QColor ink = active ? role(&M3Scheme::onPrimaryContainer) : role(&M3Scheme::onSurfaceVariant);
    // _icon is stored as a plain widget pointer; the cast holds because build always creates an
    // IconCircle.
    static_cast<IconCircle*>(_icon)->set(glyph, fill, ink, unreachable);
    // A text set again asks for a new layout: only changed texts are set.
    for (const auto& [label, text] : {std::pair{_title, _shown.title}, std::pair{_subtitle, _shown.subtitle},
                                      std::pair{_value, stateText()}})
        if (label->fullText() != text) label->setFullText(text);
    Look::setPaletteTextColor(_subtitle, unreachable ? error : role(&M3Scheme::onSurfaceVariant));
    Look::setPaletteTextColor(_value, unreachable ? error : active ? primary : role(&M3Scheme::onSurface));
    // The badge is made the first time the item is unreachable and then only shown or hidden.
    if (unreachable && !_badge) {
        _badge = new DashboardUnreachableBadge(_value->parentWidget());
        // count() - 1 is the bottom stretch, so the badge goes directly below the value.
        _states->insertWidget(_states->count() - 1, _badge, 0, Qt::AlignTrailing);
    }
    if (_badge) _badge->setVisible(unreachable);

    // An unreachable card is tinted 4% toward the error colour and gets a 35% alpha error border;
    // an active card is tinted 6% toward primary.
    if (unreachable)
        _card->setColors(mix(neutral, error, 0.04), AppTheme::withAlpha(error, 0.35));
    else if (active)
        _card->setColors(mix(neutral, primary, 0.06), role(&M3Scheme::outlineVariant));
    else
        _card->setColors(neutral, role(&M3Scheme::outlineVariant));
    // An empty function clears the card's tap, so a disabled tile does not react to taps at all.
    _card->setOnTap(tapEnabled() ? std::function<void()>([this] { tap(); }) : std::function<void()>());
    if (unreachable && _item.module) {
        // Falls back to the module's mid when its name is missing or empty.
        const QString name =
            _item.module->name && !_item.module->name->isEmpty() ? *_item.module->name : _item.module->mid;
        // The title is HTML-escaped because a tooltip may be shown as rich text.
        setToolTip(Dashboard::unreachableTitle(name).toHtmlEscaped());
    } else {
        setToolTip(QString());
    }
}

// --- DashboardHeader ---------------------------------------------------------------------------------

DashboardHeader::DashboardHeader(bool wide, std::function<void()> onAdd,
                                 std::function<void()> onManageSections, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("dashboard-header"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* title = new QLabel(Texts::tr("Dashboard"), this);
    QFont f = title->font();
    f.setPixelSize(24);
    f.setBold(true);
    title->setFont(f);
    row->addWidget(title, 1);
    // Wide headers get a visible Add button; narrow ones get an "Add item" menu entry instead.
    // "Manage sections" is in the menu in both cases, and the action data strings identify the
    // entries.
    if (wide) {
        auto* add =
            DialogKit::button(Texts::tr("Add"), DialogKit::ButtonKind::filled, QStringLiteral("add"), this);
        add->setObjectName(QStringLiteral("dashboard-add"));
        connect(add, &QPushButton::clicked, this, [onAdd] { onAdd(); });
        _add = add;
        row->addWidget(add);
    }
    _menu = new QMenu(this);
    if (!wide) {
        QAction* addItem = _menu->addAction(Texts::tr("Add item"));
        addItem->setData(QStringLiteral("add"));
        connect(addItem, &QAction::triggered, this, [onAdd] { onAdd(); });
    }
    QAction* sections = _menu->addAction(Texts::tr("Manage sections"));
    sections->setData(QStringLiteral("sections"));
    connect(sections, &QAction::triggered, this, [onManageSections] { onManageSections(); });
    _more = DashboardUi::menuButton(_menu, 22, Texts::tr("More"), this);
    _more->setObjectName(QStringLiteral("dashboard-more"));
    row->addWidget(_more);
}

// --- DashboardSection --------------------------------------------------------------------------------

DashboardSection::DashboardSection(const QString& key, const QString& glyph, const QString& title,
                                   QWidget* content, QWidget* action, QWidget* parent)
    : QWidget(parent), _key(key), _content(content), _action(action) {
    setObjectName(QStringLiteral("section-") + key);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new Glyph(glyph, 20, role(&M3Scheme::primary), this));
    _title = new QLabel(title, this);
    _title->setObjectName(QStringLiteral("section-title"));
    QFont f = _title->font();
    f.setPixelSize(17);
    f.setBold(true);
    _title->setFont(f);
    head->addWidget(_title, 1);
    if (action) {
        action->setParent(this);
        head->addWidget(action);
    }
    col->addLayout(head);
    // Reset first so that setContent below both sets the pointer and adds the widget to the
    // column.
    _content = nullptr;
    if (content) setContent(content);
}

void DashboardSection::setContent(QWidget* content) {
    // Reparents only when needed; the content goes into the column under the header row.
    if (content->parentWidget() != this) content->setParent(this);
    _content = content;
    layout()->addWidget(content);
}

// --- DashboardHintCard -------------------------------------------------------------------------------

DashboardHintCard::DashboardHintCard(const QString& glyph, const QString& title, const QString& message,
                                     std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _titleText(title), _onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("hint-card"));
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new Glyph(glyph, 24, role(&M3Scheme::primary), inner), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* t = new QLabel(title, inner);
    t->setObjectName(QStringLiteral("hint-title"));
    QFont tf = t->font();
    tf.setBold(true);
    t->setFont(tf);
    texts->addWidget(t);
    auto* m = new QLabel(message, inner);
    m->setWordWrap(true);
    m->setProperty("role", QStringLiteral("muted"));
    QFont mf = m->font();
    mf.setPixelSize(12);
    m->setFont(mf);
    texts->addWidget(m);
    row->addLayout(texts, 1);
    // The trailing add glyph is shown only when the card has a tap action.
    if (_onTap) row->addWidget(new Glyph(QStringLiteral("add"), 22, role(&M3Scheme::primary), inner));
    AppCard::Args args;
    args.color = role(&M3Scheme::surfaceContainerLow);
    args.borderColor = role(&M3Scheme::outlineVariant);
    if (_onTap) args.onTap = [this] { tap(); };
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new AppCard(inner, args, this));
}

void DashboardHintCard::tap() {
    if (_onTap) _onTap();
}

// --- DashboardRoomPanel ------------------------------------------------------------------------------

DashboardRoomPanel::DashboardRoomPanel(const DashboardRoom& room, const QList<DashboardResolvedItem>& items,
                                       DashboardItemTile::TapAction onTap, std::function<void()> onRename,
                                       std::function<void()> onDelete,
                                       std::function<void(const DashboardResolvedItem&)> onItemLongPress,
                                       QWidget* parent)
    : QWidget(parent), _roomId(room.id) {
    setObjectName(QStringLiteral("room-") + room.id);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    auto* head = new QHBoxLayout;
    auto* name = DashboardUi::oneLine(room.name, 15, true, this);
    name->setObjectName(QStringLiteral("room-name"));
    head->addWidget(name, 1);
    _menu = new QMenu(this);
    QAction* rename = _menu->addAction(Texts::tr("Rename room"));
    rename->setData(QStringLiteral("rename"));
    connect(rename, &QAction::triggered, this, [onRename] { onRename(); });
    QAction* remove = _menu->addAction(Texts::tr("Delete room"));
    remove->setData(QStringLiteral("delete"));
    connect(remove, &QAction::triggered, this, [onDelete] { onDelete(); });
    _more = DashboardUi::menuButton(_menu, 20, Texts::tr("Room options"), this);
    _more->setObjectName(QStringLiteral("room-menu"));
    head->addWidget(_more);
    col->addLayout(head);
    // An empty room gets a hint card with no tap action and no grid at all.
    if (items.isEmpty()) {
        col->addWidget(new DashboardHintCard(QStringLiteral("meeting_room"), Texts::tr("Room is empty"),
                                             Texts::tr("Add dashboard items to this room from the Add menu."),
                                             {}, this));
        return;
    }
    auto* grid = new QWidget(this);
    // Tiles in a room are at least 180 px wide.
    auto* lay = DashboardGridLayout::responsive(grid, 180);
    for (const DashboardResolvedItem& item : items)
        lay->addWidget(new DashboardItemTile(
            item, onTap, [onItemLongPress, item] { onItemLongPress(item); }, grid));
    col->addWidget(grid);
}

// Searches all descendants, so it returns an empty list for an empty room.
QList<DashboardItemTile*> DashboardRoomPanel::tiles() const { return findChildren<DashboardItemTile*>(); }
