/*
 * Draws small network-transport icons from a 16 x 16 design. paintTransportGlyph scales the design
 * to the box's shorter side and passes the painter to GlyphPainter, which draws the shape for the
 * spec's kind first and then the fault mark over it. Some shapes cut holes by painting in Clear
 * composition mode. When that can happen, the design is first rendered into a transparent image at
 * device density, and that image is then drawn into the box, so the cuts remove only the glyph's
 * own pixels. TransportGlyph is a fixed-size widget that paints through the same function.
 */
#include "cards/TransportGlyph.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

// Opacity factor for unlit arcs and bars and for inactive glyphs. It multiplies the colour's own
// alpha, so a colour at alpha 0.5 fades to 0.12.
constexpr double kFaded = 0.24;

// Angles of the design are clockwise from the x axis with y pointing down; Qt counts them
// anticlockwise, so both the start and the sweep change sign.
void arc(QPainterPath& path, QPointF centre, double radius, double startDeg, double sweepDeg) {
    const QRectF r(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // arcMoveTo starts a new subpath at the arc's first point, so each call adds a separate arc
    // instead of a line joined from the previous position.
    path.arcMoveTo(r, -startDeg);
    path.arcTo(r, -startDeg, -sweepDeg);
}

class GlyphPainter {
public:
    GlyphPainter(QPainter& p, const GlyphSpec& spec) : _p(p), _spec(spec) {}

    void paintKind() {
        switch (_spec.kind) {
            case GlyphKind::wifi:
                return paintArcs();
            case GlyphKind::accessPoint:
                return paintAccessPoint();
            case GlyphKind::cellular:
                return paintBars();
            case GlyphKind::ethernet:
                return paintPlug();
            case GlyphKind::cloud:
                return paintCloud();
            case GlyphKind::localPeers:
                return paintPeers();
        }
    }

    // Each mark first clears a border around itself so it stays readable over the shape beneath.
    // The badge marks sit at (12.8, 12.8), in the bottom-right corner of the 16-unit box.
    void paintFault() {
        const QPointF badge(12.8, 12.8);
        switch (_spec.fault) {
            case GlyphFault::none:
                return;
            case GlyphFault::slash: {
                QPainterPath line;
                line.moveTo(2.2, 13.8);
                line.lineTo(13.8, 2.2);
                // The clearing stroke is 2.9 wide and the visible one 1.5, which leaves a
                // transparent gap of 0.7 units on each side of the slash.
                erase(line, 2.9);
                stroke(line, 1.5);
                return;
            }
            case GlyphFault::alert: {
                // A radius-4 hole with a radius-3 disc inside leaves a 1-unit transparent ring.
                // The exclamation bar and dot are then cut out of the disc, so they show whatever
                // lies behind.
                eraseFill(disc(badge, 4));
                fill(disc(badge, 3));
                QPainterPath mark;
                mark.addRoundedRect(QRectF(QPointF(12.28, 10.95), QPointF(13.32, 13.11)), 0.52, 0.52);
                mark.addEllipse(QPointF(12.8, 14.22), 0.6, 0.6);
                eraseFill(mark);
                return;
            }
            case GlyphFault::roam: {
                // The ring is stroked at radius 2.45 with width 1.15, so its outer edge reaches
                // about 3.03, leaving roughly 1 unit of cleared space inside the radius-4 hole.
                eraseFill(disc(badge, 4));
                QPainterPath ring;
                ring.addEllipse(badge, 2.45, 2.45);
                stroke(ring, 1.15);
                return;
            }
        }
    }

private:
    static QPainterPath disc(QPointF c, double r) {
        QPainterPath path;
        path.addEllipse(c, r, r);
        return path;
    }
    static QPainterPath rounded(QPointF a, QPointF b, double radius) {
        QPainterPath path;
        path.addRoundedRect(QRectF(a, b), radius, radius);
        return path;
    }
    QColor colorAt(double opacity) const {
        QColor c = _spec.color;
        c.setAlphaF(static_cast<float>(c.alphaF() * opacity));
        return c;
    }
    void fill(const QPainterPath& path, double opacity = 1) {
        _p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        _p.fillPath(path, colorAt(opacity));
    }
    void stroke(const QPainterPath& path, double width, double opacity = 1) {
        _p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        QPen pen(colorAt(opacity), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        _p.strokePath(path, pen);
    }
    // Clear mode makes every covered pixel fully transparent whatever the brush colour. The mode
    // goes back to SourceOver afterwards so later drawing composes normally.
    void eraseFill(const QPainterPath& path) {
        _p.setCompositionMode(QPainter::CompositionMode_Clear);
        _p.fillPath(path, Qt::black);
        _p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    void erase(const QPainterPath& path, double width) {
        _p.setCompositionMode(QPainter::CompositionMode_Clear);
        _p.strokePath(path, QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        _p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }

    // Three arcs over a dot at (8, 13), each sweeping 104 degrees from -142 to -38, which is
    // centred on straight up. Arc i is lit when active and i < level, so level 2 lights the two
    // inner arcs and any level of 3 or more lights all three.
    void paintArcs() {
        const QPointF c(8, 13);
        fill(disc(c, 1.35), _spec.active ? 1 : kFaded);
        const double radii[] = {3.7, 6.9, 10.4};
        for (int i = 0; i < 3; ++i) {
            QPainterPath a;
            arc(a, c, radii[i], -142, 104);
            if (_spec.active && i < _spec.level)
                stroke(a, 1.9);
            else
                stroke(a, 1.1, kFaded);
        }
    }

    // Two pairs of 44-degree arcs at radii 4.6 and 6.4 around (8, 11.05): one centred to the right
    // (-22 to 22) and one to the left (158 to 202). They are drawn at full strength whatever
    // active and level say.
    void paintAccessPoint() {
        fill(rounded({5.6, 8.9}, {10.4, 13.2}, 1.1));
        const QPointF c(8, 11.05);
        for (double r : {4.6, 6.4}) {
            for (double start : {-22.0, 158.0}) {
                QPainterPath a;
                arc(a, c, r, start, 44);
                stroke(a, 1.5);
            }
        }
    }

    // Four bars, each 2.6 wide at a 3.8 pitch, with bottoms at 14. The first spans x 1 to 3.6 and
    // the last x 12.4 to 15. Bar i is lit when active and i < level.
    void paintBars() {
        const double heights[] = {4.0, 6.4, 8.8, 11.3};
        for (int i = 0; i < 4; ++i) {
            const double left = 1 + 3.8 * i;
            const bool lit = _spec.active && i < _spec.level;
            fill(rounded({left, 14 - heights[i]}, {left + 2.6, 14}, 0.6), lit ? 1 : kFaded);
        }
    }

    // Three stacked rounded rectangles form the plug, then three 1.1-wide slots are cleared from y
    // 8.6 down to the body's lower edge at 11.6. These clears are why paintTransportGlyph treats
    // ethernet as erasing.
    void paintPlug() {
        fill(rounded({6.6, 2.2}, {9.4, 4.4}, 0.6));
        fill(rounded({3.4, 4.2}, {12.6, 11.6}, 1.1));
        fill(rounded({7.3, 11.6}, {8.7, 14.0}, 0.5));
        for (double left : {5.3, 7.45, 9.6}) eraseFill(rounded({left, 8.6}, {left + 1.1, 11.6}, 0.25));
    }

    // Six cubic segments run from the bottom-left (3.4, 13) around the lobes to (12.05, 13), and
    // closeSubpath draws the flat base. The path is only stroked, so the cloud stays hollow.
    void paintCloud() {
        QPainterPath path;
        path.moveTo(3.4, 13);
        path.cubicTo(2.05, 13, 1, 11.95, 1, 10.6);
        path.cubicTo(1, 9.35, 1.9, 8.3, 3.2, 8.05);
        path.cubicTo(3.75, 6.35, 5.25, 5.3, 7.05, 5.5);
        path.cubicTo(8.55, 3.75, 11.45, 4.45, 11.9, 7.05);
        path.cubicTo(13.65, 7.25, 15, 8.55, 15, 10.2);
        path.cubicTo(15, 11.8, 13.7, 13, 12.05, 13);
        path.closeSubpath();
        if (_spec.active)
            stroke(path, 1.45);
        else
            stroke(path, 1.1, kFaded);
    }

    void paintPeers() {
        fill(rounded({1.5, 5.6}, {6.2, 10.4}, 1.2));
        fill(rounded({9.8, 5.6}, {14.5, 10.4}, 1.2));
        QPainterPath link;
        link.moveTo(6.6, 8);
        link.lineTo(9.4, 8);
        stroke(link, 1.5);
    }

    QPainter& _p;
    const GlyphSpec& _spec;
};

// save and restore confine the antialias hint and the scale to the glyph. The fault comes after
// the kind so that its clears cut into the shape already drawn.
void paintDesign(QPainter& p, double scale, const GlyphSpec& spec) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    GlyphPainter glyph(p, spec);
    glyph.paintKind();
    glyph.paintFault();
    p.restore();
}

}  // namespace

void paintTransportGlyph(QPainter& painter, const QRectF& box, const GlyphSpec& spec, GlyphLayer layerUse) {
    const double side = std::min(box.width(), box.height());
    // An empty box draws nothing. This also keeps the layer image from having zero size.
    if (side <= 0) return;
    const double scale = side / 16.0;
    const bool erases = spec.fault != GlyphFault::none || spec.kind == GlyphKind::ethernet;
    // Glyphs without clears, and callers that refuse a layer, draw straight onto the target, with
    // the design's origin moved to the box's top left.
    if (!erases || layerUse == GlyphLayer::never) {
        painter.save();
        painter.translate(box.topLeft());
        paintDesign(painter, scale, spec);
        painter.restore();
        return;
    }
    // A layer of its own, so that erasing never reaches what lies behind the glyph.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Density is the device pixel ratio times the painter's horizontal scale when that scale
    // enlarges, and never less than 1. For example, a 16-unit side on a 2x screen under a 1.5
    // scale gives density 3 and a 48 x 48 image.
    const double sx = painter.transform().m11();
    const double density = std::max(1.0, dpr * std::max(sx, 1.0));
    const QSize pixels(static_cast<int>(std::ceil(side * density)),
                       static_cast<int>(std::ceil(side * density)));
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        // The layer's painter carries no ratio or transform, so the design is scaled by both the
        // box scale and the density. The inner scope ends this painter before the image is drawn.
        paintDesign(lp, scale * density, spec);
    }
    // With the ratio set, the image's logical size is side x side, so drawing it into a side x
    // side rect maps it 1:1 in logical units.
    layer.setDevicePixelRatio(density);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(box.topLeft(), QSizeF(side, side)), layer);
    painter.restore();
}

// A fixed square of the given side. Mouse events pass through it to the widget beneath.
TransportGlyph::TransportGlyph(const GlyphSpec& spec, int size, QWidget* parent)
    : QWidget(parent), _spec(spec), _size(size) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TransportGlyph::setSpec(const GlyphSpec& spec) {
    // The defaulted operator compares every field, so an equal spec triggers no repaint.
    if (spec == _spec) return;
    _spec = spec;
    update();
}

void TransportGlyph::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintTransportGlyph(p, QRectF(rect()), _spec);
}
