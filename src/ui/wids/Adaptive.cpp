/*
 * Maps a width to a size class, gutter and page maximum, and three widgets use them.
 * AdaptiveLayoutBuilder rebuilds its single child only when the size class of its width changes.
 * AdaptivePageBody centres its child between gutters, capped at the page maximum. AdaptiveGrid
 * splits its width into equal tiles per row: one pass only measures, for heightForWidth, and one
 * also places the tiles on resize. Where a layout offers no width above zero, the window's width
 * is used.
 */
#include "wids/Adaptive.h"

#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace AdaptiveBreakpoints {

// Breakpoints are lower bounds: 719 is phone, 720 and 1099 are tablet, 1100 is desktop and 1500 is
// large desktop.
AdaptiveSizeClass sizeClassForWidth(double width) {
    if (width < kTablet) return AdaptiveSizeClass::phone;
    if (width < kDesktop) return AdaptiveSizeClass::tablet;
    if (width < kLargeDesktop) return AdaptiveSizeClass::desktop;
    return AdaptiveSizeClass::largeDesktop;
}

double gutterForWidth(double width) {
    switch (sizeClassForWidth(width)) {
        case AdaptiveSizeClass::phone:
            return 8;
        case AdaptiveSizeClass::tablet:
            return 16;
        case AdaptiveSizeClass::desktop:
            return 24;
        case AdaptiveSizeClass::largeDesktop:
            return 32;
    }
    // Only for a value outside the four cases; the same gutter as phone.
    return 8;
}

double pageMaxWidthForWidth(double width, double desktopMax, double largeDesktopMax, double tabletMax) {
    switch (sizeClassForWidth(width)) {
        case AdaptiveSizeClass::phone:
            // Infinity means unbounded; AdaptivePageBody checks isfinite before capping with it.
            return std::numeric_limits<double>::infinity();
        case AdaptiveSizeClass::tablet:
            return tabletMax;
        case AdaptiveSizeClass::desktop:
            return desktopMax;
        case AdaptiveSizeClass::largeDesktop:
            return largeDesktopMax;
    }
    return std::numeric_limits<double>::infinity();
}

int gridColumnCount(int maxColumns, double width, double minTileWidth) {
    // The negated test also sends a NaN minTileWidth to one column.
    if (!std::isfinite(width) || width <= 0 || !(minTileWidth > 0)) return 1;
    // Example: width 1000 and minimum tile 300 give floor(3.33) = 3, then clamped to
    // 1..maxColumns; a maxColumns of 0 or less counts as 1.
    const double n = std::floor(width / minTileWidth);
    return static_cast<int>(std::clamp(n, 1.0, static_cast<double>(std::max(1, maxColumns))));
}

AdaptiveMetrics metricsFor(double width, const AdaptiveMaxWidths& maxima) {
    AdaptiveMetrics m;
    m.width = width;
    m.sizeClass = sizeClassForWidth(width);
    m.gutter = gutterForWidth(width);
    // The argument order is desktop, large desktop, then tablet.
    m.pageMaxWidth = pageMaxWidthForWidth(width, maxima.desktop, maxima.largeDesktop, maxima.tablet);
    return m;
}

}  // namespace AdaptiveBreakpoints

namespace {
// The width a layout offers, or the window's when that is not usable.
double usableWidth(const QWidget* w, int offered) {
    // A widget not yet laid out offers 0, so the window's width decides the class.
    if (offered > 0) return offered;
    return w->window() ? w->window()->width() : 0;
}
}  // namespace

AdaptiveLayoutBuilder::AdaptiveLayoutBuilder(Builder builder, AdaptiveMaxWidths maxima, QWidget* parent)
    : QWidget(parent), _builder(std::move(builder)), _maxima(maxima) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    // The first child is built here, so child() is set before the widget is shown unless the
    // builder returns nullptr.
    rebuild(usableWidth(this, 0));
}

void AdaptiveLayoutBuilder::rebuild(double width) {
    const AdaptiveMetrics m = AdaptiveBreakpoints::metricsFor(width, _maxima);
    // _metrics follows every resize, but the child is rebuilt only on the first call or a class
    // change; going from 800 to 1000 keeps the tablet child.
    const bool classChanged = !_built || m.sizeClass != _metrics.sizeClass;
    _metrics = m;
    if (!classChanged) return;
    _built = true;
    // The old child is deleted later, when control returns to the event loop.
    if (_child) _child->deleteLater();
    _child = _builder(_metrics);
    // A builder that returns nullptr leaves the widget empty until the next class change.
    if (_child) layout()->addWidget(_child);
}

void AdaptiveLayoutBuilder::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    rebuild(usableWidth(this, e->size().width()));
}

AdaptivePageBody::AdaptivePageBody(QWidget* child, AdaptiveMaxWidths maxima, QWidget* parent)
    : QWidget(parent), _child(child), _maxima(maxima) {
    // Not put in a layout; resizeEvent sets its geometry by hand.
    child->setParent(this);
}

QSize AdaptivePageBody::sizeHint() const {
    const QSize c = _child->sizeHint();
    return {c.width() + 16, c.height() + 16};
}

QSize AdaptivePageBody::minimumSizeHint() const {
    const QSize c = _child->minimumSizeHint();
    return {c.width() + 16, c.height() + 16};
}

void AdaptivePageBody::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const AdaptiveMetrics m = AdaptiveBreakpoints::metricsFor(usableWidth(this, e->size().width()), _maxima);
    const int gutter = static_cast<int>(m.gutter);
    // Example: width 1200 is desktop, with gutter 24, so 1152 is free, capped to 1040 and placed
    // at x = 80.
    int w = std::max(0, width() - 2 * gutter);
    if (std::isfinite(m.pageMaxWidth)) w = std::min(w, static_cast<int>(m.pageMaxWidth));
    const int x = (width() - w) / 2;
    // The child starts at the top and leaves 16 px free below it.
    _child->setGeometry(x, 0, w, std::max(0, height() - 16));
}

AdaptiveGrid::AdaptiveGrid(std::vector<QWidget*> children, double minTileWidth, int maxColumns, int spacing,
                           int runSpacing, QWidget* parent)
    : QWidget(parent),
      _children(std::move(children)),
      _minTileWidth(minTileWidth),
      _maxColumns(maxColumns),
      _spacing(spacing),
      _runSpacing(runSpacing) {
    // The children are not put in a layout; layoutTiles places them.
    for (QWidget* c : _children) c->setParent(this);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height for width lets a parent layout ask heightForWidth for the height at a given width.
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

int AdaptiveGrid::layoutTiles(int width, bool apply) {
    const int cols = AdaptiveBreakpoints::gridColumnCount(_maxColumns, width, _minTileWidth);
    if (apply) _columns = cols;
    // Example: width 620, 3 columns and spacing 10 give (620 - 20) / 3 = 200 per tile.
    const double tileW = (width - (cols - 1) * _spacing) / static_cast<double>(cols);
    int y = 0;
    for (size_t i = 0; i < _children.size(); i += cols) {
        int rowH = 0;
        for (size_t j = i; j < std::min(_children.size(), i + cols); ++j) {
            QWidget* c = _children[j];
            // A row is as tall as its tallest tile, measured at the tile width when the tile
            // supports height for width.
            const int h =
                c->hasHeightForWidth() ? c->heightForWidth(static_cast<int>(tileW)) : c->sizeHint().height();
            rowH = std::max(rowH, h);
        }
        if (apply) {
            for (size_t j = i; j < std::min(_children.size(), i + cols); ++j) {
                const int col = static_cast<int>(j - i);
                // In the example, column 1 starts at round(1 * 210) = 210.
                int x = static_cast<int>(std::round(col * (tileW + _spacing)));
                // In right-to-left layout the columns are mirrored, so column 0 sits at the right
                // edge.
                if (layoutDirection() == Qt::RightToLeft) x = width - x - static_cast<int>(tileW);
                _children[j]->setGeometry(x, y, static_cast<int>(tileW), rowH);
            }
        }
        y += rowH + _runSpacing;
    }
    // The last row adds no run spacing; an empty grid is 0 high.
    return _children.empty() ? 0 : y - _runSpacing;
}

int AdaptiveGrid::heightForWidth(int width) const {
    // With apply false, layoutTiles changes no member and moves no child; the cast only lets it be
    // reused here.
    return const_cast<AdaptiveGrid*>(this)->layoutTiles(width, false);
}

QSize AdaptiveGrid::sizeHint() const {
    // At this width gridColumnCount gives one column, so the hint height is the tiles stacked.
    return {static_cast<int>(_minTileWidth), heightForWidth(static_cast<int>(_minTileWidth))};
}

void AdaptiveGrid::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutTiles(e->size().width(), true);
}
