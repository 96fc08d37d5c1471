/*
 * Draws a fixed 64 x 140 gauge: a rounded box, a gradient bar rising from its bottom to the height
 * gaugeBarHeight gives, and the percent text centred over both. The constructor normalises the
 * percent once through gaugePercent into _shown, and barHeight, text and the accessible name all
 * read that value.
 */
#include "module/WaterLevelGauge.h"

#include <QPainter>
#include <QPainterPath>

#include "models/ModulePageLogic.h"
#include "module/ModuleKit.h"

WaterLevelGauge::WaterLevelGauge(std::optional<double> percent, QGradientStops fill, QWidget* parent)
    : QWidget(parent), _shown(module_page::gaugePercent(percent)), _fill(std::move(fill)) {
    setFixedSize(kWidth, kHeight);
    setAccessibleName(text());
}

double WaterLevelGauge::barHeight() const { return module_page::gaugeBarHeight(_shown, kHeight); }

QString WaterLevelGauge::text() const { return module_page::gaugeText(_shown); }

void WaterLevelGauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the 1 px outline falls on whole pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(module_kit::outlineVariant(), 1));
    p.setBrush(module_kit::surfaceHighest());
    p.drawRoundedRect(box, kRadius, kRadius);

    const double bar = barHeight();
    if (bar > 0) {
        QPainterPath clip;
        clip.addRoundedRect(box, kRadius, kRadius);
        // Clipping to the box keeps a short bar's rounded corners inside the outline; a zero bar
        // is not drawn.
        p.setClipPath(clip);
        const QRectF barRect(box.left(), box.bottom() - bar, box.width(), bar);
        QLinearGradient g(barRect.topLeft(), barRect.bottomLeft());
        g.setStops(_fill);
        QPainterPath path;
        path.addRoundedRect(barRect, kRadius, kRadius);
        p.setPen(Qt::NoPen);
        p.fillPath(path, g);
        p.setClipping(false);
    }

    p.setPen(module_kit::onSurface());
    p.setFont(module_kit::font(14, QFont::Bold));
    p.drawText(rect(), Qt::AlignCenter, text());
}
