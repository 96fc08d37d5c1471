#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

// Which road a transport glyph draws.
enum class GlyphKind { wifi, accessPoint, cellular, ethernet, cloud, localPeers };

// The mark drawn over a glyph.
enum class GlyphFault { none, slash, alert, roam };

// Everything a glyph is drawn from.
struct GlyphSpec {
    GlyphKind kind = GlyphKind::wifi;
    int level = 0;       // lit arcs (wifi, 0..3) or bars (cellular, 0..4); more lights them all
    bool active = true;  // full strength or faded (wifi, cellular and cloud only)
    GlyphFault fault = GlyphFault::none;
    QColor color;

    bool operator==(const GlyphSpec& other) const = default;
};

// Whether erasing glyphs get a layer of their own. Only the benchmark asks for none, to measure the
// same paths drawn straight onto the target.
enum class GlyphLayer { whenErasing, never };

// Draws the glyph in the box, scaled by the box's shorter side from a 16 x 16 design box at its top
// left. Erasing (the ethernet slots, the gaps of the fault marks) clears only the glyph's own pixels:
// those glyphs are drawn on a layer of their own first, so whatever lies behind shows through.
void paintTransportGlyph(QPainter& painter, const QRectF& box, const GlyphSpec& spec,
                         GlyphLayer layer = GlyphLayer::whenErasing);

// The drawn icon of one road to a module, in a square of the given side; it takes no input.
class TransportGlyph final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TransportGlyph)

public:
    explicit TransportGlyph(const GlyphSpec& spec, int size = 16, QWidget* parent = nullptr);

    const GlyphSpec& spec() const { return _spec; }
    // Repaints only when something that is drawn changed.
    void setSpec(const GlyphSpec& spec);
    QSize sizeHint() const override { return {_size, _size}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    GlyphSpec _spec;
    int _size;
};
