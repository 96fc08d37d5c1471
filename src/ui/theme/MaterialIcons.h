#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QPainter;
class QRectF;

// Glyphs of the bundled Material icons font, named by their ligature ("close", "help_outline").
namespace MaterialIcons {
QFont font(int pixelSize);
// Draws a glyph centred in a rectangle.
void paint(QPainter& p, const QRectF& rect, const QString& name, int pixelSize, const QColor& color);
QPixmap pixmap(const QString& name, int pixelSize, const QColor& color, qreal dpr = 1.0);
QIcon icon(const QString& name, const QColor& color, int pixelSize = 20);
}  // namespace MaterialIcons
