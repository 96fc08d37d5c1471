#pragma once

#include <QWidget>
#include <functional>
#include <limits>
#include <vector>

// Window width classes and the page gutter of each.
enum class AdaptiveSizeClass { phone, tablet, desktop, largeDesktop };

struct AdaptiveMetrics {
    double width = 0;
    AdaptiveSizeClass sizeClass = AdaptiveSizeClass::phone;
    double gutter = 8;
    double pageMaxWidth = std::numeric_limits<double>::infinity();
    bool isPhone() const { return sizeClass == AdaptiveSizeClass::phone; }
};

// Page maxima by width class; a phone width is never bounded.
struct AdaptiveMaxWidths {
    double tablet = 840;
    double desktop = 1040;
    double largeDesktop = 1200;
};

namespace AdaptiveBreakpoints {
constexpr double kTablet = 720;
constexpr double kDesktop = 1100;
constexpr double kLargeDesktop = 1500;

AdaptiveSizeClass sizeClassForWidth(double width);
double gutterForWidth(double width);
double pageMaxWidthForWidth(double width, double desktopMax, double largeDesktopMax, double tabletMax = 840);
// 1 for a width that is not a finite number above 0; else floor(width / minTileWidth) in 1..maxColumns.
int gridColumnCount(int maxColumns, double width, double minTileWidth);
AdaptiveMetrics metricsFor(double width, const AdaptiveMaxWidths& maxima = {});
}  // namespace AdaptiveBreakpoints

// Hands the metrics of its width to a builder and shows what it builds; builds again when the width
// class changes.
class AdaptiveLayoutBuilder final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AdaptiveLayoutBuilder)

public:
    using Builder = std::function<QWidget*(const AdaptiveMetrics&)>;
    explicit AdaptiveLayoutBuilder(Builder builder, AdaptiveMaxWidths maxima = {}, QWidget* parent = nullptr);

    const AdaptiveMetrics& metrics() const { return _metrics; }
    QWidget* child() const { return _child; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void rebuild(double width);

    Builder _builder;
    AdaptiveMaxWidths _maxima;
    AdaptiveMetrics _metrics;
    QWidget* _child = nullptr;
    bool _built = false;
};

// Places its child at the top centre, as wide as allowed but not wider than the page maximum, with
// the gutter at the start and end and 16 px below.
class AdaptivePageBody final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AdaptivePageBody)

public:
    explicit AdaptivePageBody(QWidget* child, AdaptiveMaxWidths maxima = {}, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* _child;
    AdaptiveMaxWidths _maxima;
};

// Tiles in rows: columns from gridColumnCount, each tile (width - (columns - 1) * spacing) / columns
// wide.
class AdaptiveGrid final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AdaptiveGrid)

public:
    AdaptiveGrid(std::vector<QWidget*> children, double minTileWidth, int maxColumns, int spacing = 12,
                 int runSpacing = 12, QWidget* parent = nullptr);

    int columns() const { return _columns; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    int layoutTiles(int width, bool apply);

    std::vector<QWidget*> _children;
    double _minTileWidth;
    int _maxColumns;
    int _spacing;
    int _runSpacing;
    int _columns = 1;
};
