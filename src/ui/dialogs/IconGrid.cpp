/*
 * A height-for-width grid of square picture tiles. The grid owns one IconGridTile per icon, in the
 * same order as _icons, and positions them itself in place(), mirroring them in right-to-left
 * layouts. Taps emit picked with the tile's icon, and the owner calls setSelected to move the
 * highlight. Each tile animates its highlight level and blends its colours from it.
 */
#include "dialogs/IconGrid.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/CIcon.h"
#include "wids/IconService.h"
#include "wids/TapArea.h"

namespace {

// One picture tile; its highlight blends in and out over 200 ms.
class IconGridTile final : public TapArea {
public:
    // The level starts at its final value, so a tile that is created already selected shows its
    // highlight without animating.
    IconGridTile(const CIcon* icon, bool selected, std::function<void()> onTap, QWidget* parent)
        : TapArea(std::move(onTap), parent), _icon(icon), _level(selected ? 1.0 : 0.0), _selected(selected) {
        setAccessibleName(icon->name);
        _anim.setDuration(200);
        connect(&_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            _level = v.toDouble();
            update();
        });
    }

    // The animation starts from the current level, not from 0 or 1, so reversing halfway through
    // carries on smoothly from where it was.
    void setSelected(bool on) {
        if (on == _selected) return;
        _selected = on;
        _anim.stop();
        _anim.setStartValue(_level);
        _anim.setEndValue(on ? 1.0 : 0.0);
        _anim.start();
    }
    bool isSelected() const { return _selected; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const M3Scheme& s = AppTheme::scheme();
        const QColor primary = AppTheme::color(s.primary);
        const QColor neutralFill = AppTheme::withAlpha(AppTheme::color(s.onSurface), 0.04);
        // At level 0 the fill is 4% on-surface and at level 1 it is 12% primary. The border moves
        // from outline-variant to primary.
        const QColor fill = blend(neutralFill, AppTheme::withAlpha(primary, 0.12), _level);
        const QColor border = blend(AppTheme::color(s.outlineVariant), primary, _level);
        const double bw = 1.0 + 0.6 * _level;
        p.setPen(QPen(border, bw));
        p.setBrush(fill);
        // The rectangle is inset by half the pen width, so the stroke, which grows from 1 to 1.6
        // px, is not clipped at the edges.
        const double in = bw / 2;
        p.drawRoundedRect(QRectF(rect()).adjusted(in, in, -in, -in), 12, 12);
        const QColor muted = AppTheme::color(AppTheme::isDark() ? s.onSurface : s.onSurfaceVariant);
        IconArgs a;
        a.size = IconGrid::kPicture;
        a.color = blend(muted, primary, _level);
        const QPixmap pm = IconService::render(*_icon, a, devicePixelRatioF());
        // Dividing by the pixmap's device pixel ratio gives its logical size, which is used to
        // centre it.
        const QSizeF ps = QSizeF(pm.size()) / pm.devicePixelRatio();
        p.drawPixmap(QPointF((width() - ps.width()) / 2, (height() - ps.height()) / 2), pm);
    }

private:
    // Straight linear mixing of every channel, alpha included. For example, t=0.5 gives the
    // midpoint of each channel.
    static QColor blend(const QColor& a, const QColor& b, double t) {
        return QColor::fromRgbF(
            a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
    }

    const CIcon* _icon;
    double _level;
    bool _selected;
    QVariantAnimation _anim;
};

}  // namespace

IconGrid::IconGrid(std::vector<const CIcon*> icons, const CIcon* selected, QWidget* parent)
    : QWidget(parent), _icons(std::move(icons)) {
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    for (const CIcon* icon : _icons) {
        _tiles.push_back(new IconGridTile(
            icon, icon == selected, [this, icon] { Q_EMIT picked(icon); }, this));
    }
}

// The column count follows the shape of the window, not of the grid: 7 columns when the window is
// wider than it is tall, otherwise 4.
int IconGrid::columns() const {
    const QWidget* w = window();
    return w && w->width() > w->height() ? 7 : 4;
}

int IconGrid::rows() const {
    const int c = columns();
    // A ceiling division. For example, 10 icons in 4 columns need 3 rows.
    return (static_cast<int>(_icons.size()) + c - 1) / c;
}

void IconGrid::setSelected(const CIcon* icon) {
    for (size_t i = 0; i < _icons.size(); ++i)
        static_cast<IconGridTile*>(_tiles[i])->setSelected(_icons[i] == icon);
}

int IconGrid::heightForWidth(int width) const {
    const int c = columns();
    // The tile size is whatever each column gets after the gaps. Three rows take 3 tiles plus 2
    // gaps, and an empty list takes no height at all.
    const int tile = (width - (c - 1) * kSpacing) / c;
    const int r = rows();
    return r <= 0 ? 0 : r * tile + (r - 1) * kSpacing;
}

QSize IconGrid::sizeHint() const { return {360, heightForWidth(360)}; }

// The tile size is computed the same way as in heightForWidth, so the tiles fill exactly the
// height that was reported.
void IconGrid::place(int width) {
    const int c = columns();
    const int tile = (width - (c - 1) * kSpacing) / c;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (size_t i = 0; i < _tiles.size(); ++i) {
        const int col = static_cast<int>(i) % c;
        const int row = static_cast<int>(i) / c;
        int x = col * (tile + kSpacing);
        // In right-to-left layouts x is mirrored, so column 0 lands at width − tile, on the right.
        if (rtl) x = width - x - tile;
        _tiles[i]->setGeometry(x, row * (tile + kSpacing), tile, tile);
    }
}

void IconGrid::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place(width());
}

bool IconGrid::event(QEvent* e) {
    // Placing again on Show picks up the column count of the window the grid now sits in, even if
    // the grid's own size has not changed.
    if (e->type() == QEvent::Show) place(width());
    return QWidget::event(e);
}
