#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "../UiFixture.h"
#include "cards/TransportGlyph.h"

namespace {

const QColor kBackground(200, 30, 30);
const QColor kInk(0, 0, 0);

// The glyph painted at `scale` design units per pixel over a coloured background.
QImage paintOver(const GlyphSpec& spec, int side, QSize box = {}) {
    if (box.isEmpty()) box = QSize(side, side);
    QImage img(box, QImage::Format_ARGB32_Premultiplied);
    img.fill(kBackground);
    QPainter p(&img);
    paintTransportGlyph(p, QRectF(QPointF(0, 0), QSizeF(box)), spec);
    return img;
}

QImage paintAlone(const GlyphSpec& spec, QSize box) {
    QImage img(box, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    paintTransportGlyph(p, QRectF(QPointF(0, 0), QSizeF(box)), spec);
    return img;
}

// The pixel at a point of the 16 x 16 design box for a glyph painted `side` pixels wide.
QColor at(const QImage& img, double x, double y, int side) {
    const double s = side / 16.0;
    return img.pixelColor(static_cast<int>(x * s), static_cast<int>(y * s));
}

bool near(const QColor& a, const QColor& b, int tolerance = 8) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

GlyphSpec spec(GlyphKind kind, int level, bool active, GlyphFault fault, QColor color = kInk) {
    return GlyphSpec{kind, level, active, fault, color};
}

// Where erasing must let the background through, and the same point without the erasing mark.
TEST(TransportGlyphTest, ErasedPartsShowTheBackgroundNotAHole) {
    struct Row {
        const char* name;
        GlyphSpec withMark;
        GlyphSpec withoutMark;
        QPointF cleared;  // design units
        QPointF inked;
    };
    const std::vector<Row> rows = {
        // A point of the outer arc 1.1 units beside the slash, inside its clear gap.
        {"wifi slash gap",
         spec(GlyphKind::wifi, 3, true, GlyphFault::slash),
         spec(GlyphKind::wifi, 3, true, GlyphFault::none),
         {13.43, 4.13},
         {12.41, 3.58}},
        // The middle contact slot; the plug body beside it.
        {"ethernet slots",
         spec(GlyphKind::ethernet, 0, true, GlyphFault::none),
         spec(GlyphKind::ethernet, 0, true, GlyphFault::none),
         {7.45 + 0.55, 10.1},
         {4.0, 6.0}},
        // Bar 2 between the badge (radius 3) and its clear ring (radius 4); the badge itself.
        {"alert ring",
         spec(GlyphKind::cellular, 4, true, GlyphFault::alert),
         spec(GlyphKind::cellular, 4, true, GlyphFault::none),
         {9.3, 12.8},
         {12.8 - 2.2, 12.8}},
        // The same point inside the roam mark's clear disc; the ring itself.
        {"roam ring",
         spec(GlyphKind::cellular, 4, true, GlyphFault::roam),
         spec(GlyphKind::cellular, 4, true, GlyphFault::none),
         {9.3, 12.8},
         {12.8 - 2.45, 12.8}},
    };
    const int side = 160;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QImage marked = paintOver(row.withMark, side);
        EXPECT_TRUE(near(at(marked, row.cleared.x(), row.cleared.y(), side), kBackground))
            << at(marked, row.cleared.x(), row.cleared.y(), side).name().toStdString();
        EXPECT_TRUE(near(at(marked, row.inked.x(), row.inked.y(), side), kInk));
        if (row.withMark != row.withoutMark) {
            // Without the mark the cleared point is ink: the mark made the gap.
            const QImage plain = paintOver(row.withoutMark, side);
            EXPECT_TRUE(near(at(plain, row.cleared.x(), row.cleared.y(), side), kInk));
        }
    }
}

TEST(TransportGlyphTest, LevelsAboveTheStepCountLightEveryStep) {
    const QSize box(64, 64);
    EXPECT_EQ(paintAlone(spec(GlyphKind::wifi, 7, true, GlyphFault::none), box),
              paintAlone(spec(GlyphKind::wifi, 3, true, GlyphFault::none), box));
    EXPECT_EQ(paintAlone(spec(GlyphKind::cellular, 9, true, GlyphFault::none), box),
              paintAlone(spec(GlyphKind::cellular, 4, true, GlyphFault::none), box));
    EXPECT_NE(paintAlone(spec(GlyphKind::cellular, 3, true, GlyphFault::none), box),
              paintAlone(spec(GlyphKind::cellular, 4, true, GlyphFault::none), box));
    // A faded glyph lights nothing whatever its level.
    EXPECT_EQ(paintAlone(spec(GlyphKind::cellular, 4, false, GlyphFault::none), box),
              paintAlone(spec(GlyphKind::cellular, 0, false, GlyphFault::none), box));
}

TEST(TransportGlyphTest, FadedStepsAndStrokesAreDrawnAtQuarterStrength) {
    const int side = 160;
    // The dot of an inactive wifi glyph and a faded bar: the ink at 24 % over the background.
    const QImage wifi = paintOver(spec(GlyphKind::wifi, 0, false, GlyphFault::none), side);
    const QColor dot = at(wifi, 8, 13, side);
    const int expectedRed = static_cast<int>(kBackground.red() * 0.76);
    EXPECT_NEAR(dot.red(), expectedRed, 4);
    const QImage active = paintOver(spec(GlyphKind::wifi, 0, true, GlyphFault::none), side);
    EXPECT_TRUE(near(at(active, 8, 13, side), kInk));
    // The lit inner arc versus the same arc faded.
    EXPECT_TRUE(
        near(at(paintOver(spec(GlyphKind::wifi, 1, true, GlyphFault::none), side), 8, 13 - 3.7, side), kInk));
    EXPECT_NEAR(at(active, 8, 13 - 3.7, side).red(), expectedRed, 4);
}

TEST(TransportGlyphTest, OneDrawingAtEverySizeAndTheShorterSideOfABox) {
    const GlyphSpec cloud = spec(GlyphKind::cloud, 0, true, GlyphFault::none);
    for (int side : {14, 16, 18, 20}) {
        SCOPED_TRACE(side);
        const QImage img = paintAlone(cloud, QSize(side, side));
        QRect ink;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (img.pixelColor(x, y).alpha() > 40) ink |= QRect(x, y, 1, 1);
        // The outline spans x 1..15 and y about 4.4..13 of the design box, plus half its stroke.
        const double s = side / 16.0;
        EXPECT_NEAR(ink.left(), 0.3 * s, 1.0);
        EXPECT_NEAR(ink.right() + 1, 15.7 * s, 1.0);
        EXPECT_NEAR(ink.top(), 3.7 * s, 1.2);
        EXPECT_NEAR(ink.bottom() + 1, 13.7 * s, 1.0);
    }
    // A box of 40 x 20 draws the 20 px glyph at its top left and nothing beside it.
    const GlyphSpec eth = spec(GlyphKind::ethernet, 0, true, GlyphFault::slash);
    const QImage wide = paintAlone(eth, QSize(40, 20));
    EXPECT_EQ(wide.copy(0, 0, 20, 20), paintAlone(eth, QSize(20, 20)));
    const QImage right = wide.copy(20, 0, 20, 20);
    QImage empty(right.size(), right.format());
    empty.fill(Qt::transparent);
    EXPECT_EQ(right, empty);
}

class TransportGlyphWidgetTest : public UiFixture {};

TEST_F(TransportGlyphWidgetTest, AColourChangeRepaintsTheWidget) {
    TransportGlyph glyph(spec(GlyphKind::localPeers, 0, true, GlyphFault::none, Qt::blue), 20);
    glyph.setAttribute(Qt::WA_TranslucentBackground);
    // The left square of the local-peers glyph.
    const QPoint square(3 * 20 / 16 + 1, 8 * 20 / 16);
    EXPECT_EQ(glyph.grab().toImage().pixelColor(square), QColor(Qt::blue));
    glyph.setSpec(spec(GlyphKind::localPeers, 0, true, GlyphFault::none, Qt::green));
    EXPECT_EQ(glyph.grab().toImage().pixelColor(square), QColor(Qt::green));
    EXPECT_EQ(glyph.spec().color, QColor(Qt::green));
}

}  // namespace
