/*
 * Renders named glyphs of the icon font. font builds the face after making sure the application
 * fonts are loaded. paint draws one glyph centred in a rectangle, pixmap paints it onto a
 * transparent square, and icon wraps a double-density pixmap in a QIcon.
 */
#include "theme/MaterialIcons.h"

#include <QPainter>

#include "theme/AppTheme.h"

namespace MaterialIcons {

QFont font(int pixelSize) {
    AppTheme::ensureFonts();
    QFont f(QStringLiteral("Material Icons"));
    f.setPixelSize(pixelSize);
    // With merging off, a name the font lacks is not drawn from a fallback font.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

void paint(QPainter& p, const QRectF& rect, const QString& name, int pixelSize, const QColor& color) {
    p.save();
    p.setFont(font(pixelSize));
    p.setPen(color);
    // The glyph names are ligatures; the layout direction must not reorder them.
    p.setLayoutDirection(Qt::LeftToRight);
    p.drawText(rect, Qt::AlignCenter, name);
    p.restore();
}

QPixmap pixmap(const QString& name, int pixelSize, const QColor& color, qreal dpr) {
    QPixmap pm(QSize(pixelSize, pixelSize) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paint(p, QRectF(0, 0, pixelSize, pixelSize), name, pixelSize, color);
    return pm;
}

QIcon icon(const QString& name, const QColor& color, int pixelSize) {
    QIcon i;
    // At twice the density, a 20 px icon is a 40 by 40 device-pixel image.
    i.addPixmap(pixmap(name, pixelSize, color, 2.0));
    return i;
}

}  // namespace MaterialIcons
