/*
 * Turns a catalogue entry's first or second look into pixels: lookFor picks an SVG, a PNG or a
 * Material glyph; render draws it centred in the requested box at a device pixel ratio; CIconView
 * repaints through render. Rendered pictures are kept in QPixmapCache under a key of path, box,
 * ratio and tint, while glyphs are drawn fresh each time. An SVG or PNG that cannot be read falls
 * back to the "help_outline" glyph.
 */
#include "wids/IconService.h"

#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include "theme/MaterialIcons.h"
#include "utils/CIcon.h"

namespace {

const QString kUnknownGlyph = QStringLiteral("help_outline");

// The glyph's pixel size follows only `size`, not width or height, and defaults to 24.
int glyphSize(const IconArgs& a) { return static_cast<int>(a.size.value_or(24)); }

void tint(QPixmap& pm, const QColor& color) {
    QPainter p(&pm);
    // SourceIn keeps each pixel's alpha and replaces its colour, so the picture's shape is painted
    // in one flat colour.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(pm.rect(), color);
}

}  // namespace

namespace IconService {

IconLook lookFor(const CIcon& icon, bool firstIndex) {
    const auto& path = firstIndex ? icon.asset1 : icon.asset2;
    const auto& glyph = firstIndex ? icon.glyph1 : icon.glyph2;
    IconLook l;
    l.label = icon.name;
    // Without an asset path the look is a glyph. When no glyph is named either, the accessibility
    // label also becomes "unknown_icon".
    if (!path) {
        l.kind = IconLook::Kind::glyph;
        if (glyph) {
            l.glyph = *glyph;
        } else {
            l.glyph = kUnknownGlyph;
            l.label = QStringLiteral("unknown_icon");
        }
        return l;
    }
    // The extension check ignores case, so "A.SVG" counts as SVG. The resource path itself is kept
    // as given.
    const QString lower = path->toLower();
    if (lower.endsWith(QLatin1String(".svg"))) {
        l.kind = IconLook::Kind::svg;
        l.path = QStringLiteral(":/") + *path;
    } else if (lower.endsWith(QLatin1String(".png"))) {
        l.kind = IconLook::Kind::raster;
        l.path = QStringLiteral(":/") + *path;
    } else {
        // Any other extension keeps the entry's name as its label and shows the unknown glyph.
        l.kind = IconLook::Kind::glyph;
        l.glyph = kUnknownGlyph;
    }
    return l;
}

QSize boxSize(const IconArgs& a) {
    // Width and height each fall back to `size`, then to 24, and are truncated: a width of 23.7
    // gives 23.
    const double w = a.width.value_or(a.size.value_or(24));
    const double h = a.height.value_or(a.size.value_or(24));
    return {static_cast<int>(w), static_cast<int>(h)};
}

QPixmap render(const CIcon& icon, const IconArgs& args, qreal dpr) {
    const QSize box = boxSize(args);
    IconLook look = lookFor(icon, args.firstIndex);
    // A picture is read and drawn once per box, scale and tint (a card's icon is painted again with
    // every frame of the card); a glyph is cheap to draw and follows the icon font, so it is not kept.
    QString key;
    // Glyph looks get no key and are never looked up in or stored to the cache.
    if (look.kind != IconLook::Kind::glyph) {
        key = QStringLiteral("tavik-icon|%1|%2x%3|%4|%5")
                  .arg(look.path)
                  .arg(box.width())
                  .arg(box.height())
                  .arg(dpr)
                  .arg(args.color ? args.color->name(QColor::HexArgb) : QStringLiteral("-"));
        if (QPixmap kept; QPixmapCache::find(key, &kept)) return kept;
    }
    // The pixmap is allocated in device pixels; a 24×24 box at ratio 2 is 48×48 physically but
    // still draws as 24×24.
    QPixmap pm(box * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    // This default colour is used only for glyphs drawn without a tint.
    const QColor glyphColor = args.color.value_or(QColor(0x44, 0x47, 0x48));
    if (look.kind == IconLook::Kind::svg) {
        QSvgRenderer svg(look.path);
        if (svg.isValid()) {
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            QSizeF s = svg.defaultSize();
            // The SVG's own size is scaled into the box keeping its ratio, then centred. A 100×50
            // SVG in a 24×24 box draws at 24×12, offset 6 px from the top.
            s.scale(QSizeF(box), Qt::KeepAspectRatio);
            svg.render(&p,
                       QRectF(QPointF((box.width() - s.width()) / 2, (box.height() - s.height()) / 2), s));
            p.end();
            if (args.color) tint(pm, *args.color);
            // Only a successful draw is cached, under the key built above.
            QPixmapCache::insert(key, pm);
            return pm;
        }
        // An invalid SVG falls through to the glyph branch below with the unknown glyph.
        look.kind = IconLook::Kind::glyph;
        look.glyph = kUnknownGlyph;
    }
    if (look.kind == IconLook::Kind::raster) {
        QPixmap src(look.path);
        if (!src.isNull()) {
            QPainter p(&pm);
            // Scaling happens in device pixels and the size is divided back by dpr, so the picture
            // is centred in logical units.
            const QPixmap scaled = src.scaled(box * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            const QSizeF s = QSizeF(scaled.size()) / dpr;
            p.drawPixmap(QRectF(QPointF((box.width() - s.width()) / 2, (box.height() - s.height()) / 2), s),
                         scaled, scaled.rect());
            p.end();
            if (args.color) tint(pm, *args.color);
            QPixmapCache::insert(key, pm);
            return pm;
        }
        // The kind stays raster, but neither picture branch runs again, so the glyph drawing below
        // shows the unknown glyph.
        look.glyph = kUnknownGlyph;
    }
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    MaterialIcons::paint(p, QRectF(QPointF(0, 0), QSizeF(box)), look.glyph, glyphSize(args), glyphColor);
    return pm;
}

// The returned widget is a CIconView parented to `parent`.
QWidget* getIcon(const CIcon& icon, const IconArgs& args, QWidget* parent) {
    return new CIconView(icon, args, parent);
}

}  // namespace IconService

// Only the entry's address is kept and it is dereferenced on every paint, so the entry must
// outlive the view.
CIconView::CIconView(const CIcon& icon, const IconArgs& args, QWidget* parent)
    : QWidget(parent), _icon(&icon), _args(args) {
    // The widget's size is fixed to the box, matching the pixmap that render produces.
    setFixedSize(IconService::boxSize(args));
    setAccessibleName(look().label);
    // Clicks pass through the icon to the widget below it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

IconLook CIconView::look() const { return IconService::lookFor(*_icon, _args.firstIndex); }

void CIconView::setColor(std::optional<QColor> color) {
    _args.color = std::move(color);
    update();
}

// Rendering on every paint is cheap for pictures, because render returns the cached pixmap after
// the first draw.
void CIconView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    IconArgs a = _args;
    // A glyph without a tint takes the theme's icon colour.
    if (!a.color && look().kind == IconLook::Kind::glyph) a.color = palette().color(QPalette::WindowText);
    // The widget's own ratio is passed, so the cache key and pixel size match the screen it is on.
    p.drawPixmap(0, 0, IconService::render(*_icon, a, devicePixelRatioF()));
}
