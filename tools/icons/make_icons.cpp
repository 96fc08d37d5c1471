// Writes the catalogue pictures into assets/icon/ (all but the product logo, which is drawn by hand): most
// are outlines of glyphs of the Material icons fonts (filled font for the first look, outlined font for the
// second), the rest are drawn here from simple shapes. Build and run from the repository root:
//   g++ -std=c++20 -fPIC tools/icons/make_icons.cpp $(pkg-config --cflags --libs Qt6Gui) -o make_icons
//   QT_QPA_PLATFORM=offscreen ./make_icons node_modules/material-icons/iconfont assets/icon
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextLayout>
#include <cstdio>
#include <map>

namespace {

// Colour of the first look (kActive) and of the second look (kInactive).
const QString kActive = QStringLiteral("#0A8F99");
const QString kInactive = QStringLiteral("#7A8B8C");

QString num(double v) {
    return QString::number(v, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// Turns a painter path into SVG path commands. MoveTo and LineTo map to M and L. A CurveTo element
// is followed by two data elements (second control point, then end point), which are read here and
// skipped by advancing i by 2. No close command is written; SVG fill treats each subpath as
// closed.
QString pathData(const QPainterPath& p) {
    QString d;
    for (int i = 0; i < p.elementCount(); ++i) {
        const auto e = p.elementAt(i);
        switch (e.type) {
            case QPainterPath::MoveToElement:
                d += QStringLiteral("M%1 %2").arg(num(e.x), num(e.y));
                break;
            case QPainterPath::LineToElement:
                d += QStringLiteral("L%1 %2").arg(num(e.x), num(e.y));
                break;
            case QPainterPath::CurveToElement: {
                const auto c2 = p.elementAt(i + 1);
                const auto end = p.elementAt(i + 2);
                d += QStringLiteral("C%1 %2 %3 %4 %5 %6")
                         .arg(num(e.x), num(e.y), num(c2.x), num(c2.y), num(end.x), num(end.y));
                i += 2;
                break;
            }
            default:
                break;
        }
    }
    return d;
}

// The outline of a ligature glyph in a 24 x 24 box, or an empty path when the font lacks it.
QPainterPath glyphPath(const QString& family, const QString& name) {
    QFont f(family);
    // A 24 pixel size puts the glyph coordinates in the same units as the 24 x 24 viewBox.
    f.setPixelSize(24);
    QTextLayout layout(name, f);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    const auto runs = layout.glyphRuns();
    // The icon font turns the ligature name into a single glyph. Any other outcome, such as
    // several glyphs when the font lacks the ligature, returns an empty path, which main counts as
    // a failure.
    if (runs.size() != 1 || runs[0].glyphIndexes().size() != 1) return {};
    const QGlyphRun& run = runs[0];
    QPainterPath p = run.rawFont().pathForGlyph(run.glyphIndexes()[0]);
    // The glyph outline is relative to its origin. Moving it by the laid-out position, which
    // includes the baseline offset, places it inside the box.
    p.translate(run.positions()[0]);
    return p;
}

// Wraps the body in a 24 x 24 SVG root element, with a trailing newline.
QString svg(const QString& body) {
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" width=\"24\" "
               "height=\"24\">") +
           body + QStringLiteral("</svg>\n");
}

// Shapes drawn here: the first look fills them, the second draws their outline.
QString shapes(const QString& elements, bool filled) {
    const QString colour = filled ? kActive : kInactive;
    // The filled style fills with the even-odd rule, so inner subpaths punch holes, and its stroke
    // width of 0 draws no outline. The outline style has no fill and a 1.4 wide stroke with round
    // joins and caps.
    const QString style =
        filled
            ? QStringLiteral("fill=\"%1\" fill-rule=\"evenodd\" stroke=\"%1\" stroke-width=\"0\"").arg(colour)
            : QStringLiteral(
                  "fill=\"none\" stroke=\"%1\" stroke-width=\"1.4\" "
                  "stroke-linejoin=\"round\" stroke-linecap=\"round\"")
                  .arg(colour);
    return QStringLiteral("<g %1>%2</g>").arg(style, elements);
}

// Built once on first call. Keys are the names after "d:" in kEntries. Attributes set on a child
// element override the group style, so the smoke detector's arcs stay unfilled 1.2 wide strokes in
// both looks.
const std::map<QString, QString>& drawn() {
    static const std::map<QString, QString> m{
        {"floorlamp",
         "<path d=\"M7 3h10l2.5 6.5h-15z\"/><path d=\"M11.25 9.5h1.5v9.5h-1.5z\"/><rect x=\"7\" y=\"19\" "
         "width=\"10\" "
         "height=\"2\" rx=\"1\"/>"},
        {"desklamp",
         "<rect x=\"4\" y=\"19\" width=\"11\" height=\"2\" rx=\"1\"/><path d=\"M8.2 19.2l3.6-7.4 1.35.66-3.6 "
         "7.4z\"/><path d=\"M11.6 12.6L7.4 7.3l1.2-.94 4.2 5.3z\"/><path d=\"M5.3 6.6l4.9-4.2 5.4 6.3-3.9 "
         "1.1z\"/>"},
        {"walllamp",
         "<rect x=\"3\" y=\"6\" width=\"2.5\" height=\"12\" rx=\"1\"/><path d=\"M5.5 "
         "11.25h5v1.5h-5z\"/><path "
         "d=\"M10 4h6l4 9H7z\"/><circle cx=\"13.5\" cy=\"16\" r=\"1.8\"/>"},
        {"ceilinglamp",
         "<rect x=\"4\" y=\"2\" width=\"16\" height=\"1.6\" rx=\".8\"/><path d=\"M11.3 "
         "3.6h1.4V8h-1.4z\"/><path "
         "d=\"M4.5 15a7.5 7 0 0 1 15 0z\"/><circle cx=\"12\" cy=\"18\" r=\"2\"/>"},
        {"oven",
         "<path d=\"M5 3h14a2 2 0 0 1 2 2v14a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2zM6 10v8h12v-8zM7 "
         "5.3a1.2 1.2 0 1 0 0 2.4 1.2 1.2 0 0 0 0-2.4zM12 5.3a1.2 1.2 0 1 0 0 2.4 1.2 1.2 0 0 0 0-2.4zM17 "
         "5.3a1.2 "
         "1.2 0 1 0 0 2.4 1.2 1.2 0 0 0 0-2.4z\"/>"},
        {"deskfan",
         "<path d=\"M12 2a7 7 0 1 1 0 14 7 7 0 0 1 0-14zm0 1.6a5.4 5.4 0 1 0 0 10.8 5.4 5.4 0 0 0 "
         "0-10.8z\"/><path "
         "d=\"M12 7.6c.6-2 2.6-2.6 3.6-1.6s.2 3-1.9 3.1zM10.4 9.6c-2 .6-2.6 2.6-1.6 3.6s3 .2 3.1-1.9zM12.2 "
         "10.6c1.5 1.4 1.3 3.5-.1 3.9\"/><path d=\"M11.25 16h1.5v4h-1.5z\"/><rect x=\"7\" y=\"20\" "
         "width=\"10\" "
         "height=\"1.8\" rx=\".9\"/>"},
        {"fan",
         "<circle cx=\"12\" cy=\"12\" r=\"2\"/><path d=\"M12.8 10.2C12 6.5 13 3 15.8 3.2 19 3.5 17.6 8.6 "
         "13.9 "
         "11z\"/><path d=\"M12.8 10.2C12 6.5 13 3 15.8 3.2 19 3.5 17.6 8.6 13.9 11z\" transform=\"rotate(120 "
         "12 "
         "12)\"/><path d=\"M12.8 10.2C12 6.5 13 3 15.8 3.2 19 3.5 17.6 8.6 13.9 11z\" transform=\"rotate(240 "
         "12 "
         "12)\"/>"},
        {"smokedetector",
         "<path d=\"M12 4a8 8 0 1 1 0 16 8 8 0 0 1 0-16zm0 3a5 5 0 1 0 0 10 5 5 0 0 0 0-10z\"/><circle "
         "cx=\"12\" "
         "cy=\"12\" r=\"1.6\"/><path d=\"M8 1.5c1 1 1 2 0 3M12 1c1 1 1 2 0 3M16 1.5c1 1 1 2 0 3\" "
         "fill=\"none\" "
         "stroke-width=\"1.2\"/>"},
        {"beacon",
         "<path d=\"M7 16v-4.5a5 5 0 0 1 10 0V16z\"/><rect x=\"5\" y=\"16\" width=\"14\" height=\"3.5\" "
         "rx=\"1\"/><path d=\"M11.25 2h1.5v3h-1.5z\"/><path d=\"M11.25 2h1.5v3h-1.5z\" "
         "transform=\"rotate(-50 12 "
         "11)\"/><path d=\"M11.25 2h1.5v3h-1.5z\" transform=\"rotate(50 12 11)\"/>"},
        {"tank",
         "<path d=\"M7 3h10a2 2 0 0 1 2 2v14a2 2 0 0 1-2 2H7a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2zm0 2v7c1.6-.9 "
         "3.3-.9 5 "
         "0s3.4.9 5 0V5z\"/>"},
        {"faucet",
         "<path d=\"M3 8h10a4.5 4.5 0 0 1 4.5 4.5V14h-3v-1.5A1.5 1.5 0 0 0 13 11H3z\"/><path d=\"M7 "
         "5h3v3H7z\"/><rect "
         "x=\"4.5\" y=\"3\" width=\"8\" height=\"2\" rx=\"1\"/><path d=\"M16 16.5c1.2 1.6 1.8 2.6 1.8 "
         "3.3a1.8 1.8 0 0 "
         "1-3.6 0c0-.7.6-1.7 1.8-3.3z\"/>"},
        {"pump",
         "<path d=\"M10 7a6 6 0 1 1 0 12 6 6 0 0 1 0-12zm0 4a2 2 0 1 0 0 4 2 2 0 0 0 0-4z\"/><path d=\"M10 "
         "4h10v3.5H14V7.6A6 6 0 0 0 10 7z\"/><path d=\"M2 12h2.2v2H2z\"/><rect x=\"4\" y=\"19.5\" "
         "width=\"12\" "
         "height=\"2\" rx=\".8\"/>"},
        {"sprinkler",
         "<path d=\"M10 14h4v7h-4z\"/><rect x=\"9\" y=\"12\" width=\"6\" height=\"2\" rx=\".8\"/><circle "
         "cx=\"6\" "
         "cy=\"7\" r=\"1.1\"/><circle cx=\"8.6\" cy=\"4.6\" r=\"1.1\"/><circle cx=\"12\" cy=\"3.6\" "
         "r=\"1.1\"/><circle "
         "cx=\"15.4\" cy=\"4.6\" r=\"1.1\"/><circle cx=\"18\" cy=\"7\" r=\"1.1\"/><circle cx=\"8.2\" "
         "cy=\"9.4\" "
         "r=\"1\"/><circle cx=\"12\" cy=\"8\" r=\"1\"/><circle cx=\"15.8\" cy=\"9.4\" r=\"1\"/>"},
        {"pot",
         "<path d=\"M6.5 14.5h11l-1.6 6.5H8.1z\"/><rect x=\"5\" y=\"12.5\" width=\"14\" height=\"2\" "
         "rx=\".8\"/><path d=\"M11.4 6h1.2v6.5h-1.2z\"/><path d=\"M11.4 10C8 10.6 5.6 9.2 5 6.4c2.8-.6 5.6.8 "
         "6.4 "
         "3.6zM12.6 10c3.4.6 5.8-.8 6.4-3.6-2.8-.6-5.6.8-6.4 3.6zM12 2c1.6 1.2 1.8 3.2 0 4.6-1.8-1.4-1.6-3.4 "
         "0-4.6z\"/>"},
        {"cactus",
         "<path d=\"M12 3a2 2 0 0 1 2 2v15h-4V5a2 2 0 0 1 2-2z\"/><path d=\"M10 13H7.6A1.6 1.6 0 0 1 6 "
         "11.4V8a1.25 "
         "1.25 0 0 1 2.5 0v2.6H10z\"/><path d=\"M14 10.5h1.5V7a1.25 1.25 0 0 1 2.5 0v3.9a1.6 1.6 0 0 1-1.6 "
         "1.6H14z\"/><rect x=\"6\" y=\"20\" width=\"12\" height=\"1.8\" rx=\".9\"/>"},
        {"apple",
         "<path d=\"M12 8.2c-1.6-1.1-4.6-1.5-6.1 1.1-1.6 2.8-.8 7 1.3 9.9 1.5 2 3.2 2.6 4.8 1.6 1.6 1 3.3.4 "
         "4.8-1.6 2.1-2.9 2.9-7.1 1.3-9.9-1.5-2.6-4.5-2.2-6.1-1.1z\"/><path d=\"M12.3 7.4c.1-2.2 1.3-3.9 "
         "3.6-4.4-.1 2.2-1.3 3.9-3.6 4.4z\"/><path d=\"M11.3 5h1.1v2.8h-1.1z\"/>"},
        {"grape",
         "<circle cx=\"8\" cy=\"10\" r=\"2.2\"/><circle cx=\"12.5\" cy=\"10\" r=\"2.2\"/><circle cx=\"17\" "
         "cy=\"10\" "
         "r=\"2.2\"/><circle cx=\"10.2\" cy=\"14\" r=\"2.2\"/><circle cx=\"14.8\" cy=\"14\" "
         "r=\"2.2\"/><circle "
         "cx=\"12.5\" cy=\"18\" r=\"2.2\"/><path d=\"M12 7.6V4.5h1.1v3.1zM13 5c.6-1.6 2-2.4 4-2.4-.5 1.7-1.9 "
         "2.6-4 "
         "2.4z\"/>"},
        {"wallswitch",
         "<path d=\"M8 3h8a2 2 0 0 1 2 2v14a2 2 0 0 1-2 2H8a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2zm1.5 "
         "4v10h5V7z\"/><rect "
         "x=\"10.5\" y=\"8\" width=\"3\" height=\"4\" rx=\".6\"/>"},
    };
    return m;
}

struct Entry {
    const char* file;    // file name below assets/icon
    // The first two characters select the kind, and the rest is the glyph ligature or the key into
    // drawn().
    const char* source;  // "g:<glyph>" or "d:<drawn shape>"
    int look;            // 1 first look, 2 second look, 0 one picture for both
};

// A look of 0 means the file name already ends in .svg and one picture is written in the first
// look's font and colour. A look of 1 writes two files with _1.svg and _2.svg appended. For
// example, "30_lamp" gives 30_lamp_1.svg from the filled font and 30_lamp_2.svg from the outlined
// font. Several names reuse the same source, such as desklamp for 35 and 37.
const Entry kEntries[] = {
    {"0_toggle.svg", "g:toggle_on", 0},
    {"1_toggle.svg", "g:power_settings_new", 0},
    {"30_lamp", "g:lightbulb", 1},
    {"31_chandelier", "g:light", 1},
    {"32_clamp", "d:ceilinglamp", 1},
    {"33_wlamp", "d:walllamp", 1},
    {"34_slamp", "d:floorlamp", 1},
    {"35_dlamp", "d:desklamp", 1},
    {"36_lamp", "g:emoji_objects", 1},
    {"37_dlamp", "d:desklamp", 1},
    {"38_clamp", "g:wb_incandescent", 1},
    {"39_clamp", "g:tungsten", 1},
    {"40_clamp", "g:wb_iridescent", 1},
    {"41_chandelier", "g:light", 1},
    {"50_smarttv", "g:connected_tv", 1},
    {"51_tv", "g:tv", 1},
    {"52_airconditioner", "g:ac_unit", 1},
    {"53_refrigerator", "g:kitchen", 1},
    {"54_microwave", "g:microwave", 1},
    {"55_oven", "d:oven", 1},
    {"56_blender", "g:blender", 1},
    {"57_speakers", "g:speaker", 1},
    {"58_dfan", "d:deskfan", 1},
    {"62_washer", "g:local_laundry_service", 1},
    {"63_fan", "d:fan", 1},
    {"64_computer", "g:computer", 1},
    {"65_blinds", "g:blinds_closed", 1},
    {"66_blindsraised", "g:blinds", 1},
    {"80_temp", "g:device_thermostat", 1},
    {"81_hum", "g:water_drop", 1},
    {"82_lock", "g:lock", 1},
    {"83_unlock", "g:lock_open", 1},
    {"84_megaphone", "g:campaign", 1},
    {"85_sdetector", "d:smokedetector", 1},
    {"86_doorclosed", "g:door_front", 1},
    {"87_dooropen", "g:meeting_room", 1},
    {"88_switch", "d:wallswitch", 1},
    {"89_warninglight", "d:beacon", 1},
    {"90_wtank", "d:tank", 1},
    {"91_motion_1.svg", "g:directions_run", 0},
    {"120_faucet", "d:faucet", 1},
    {"121_pump", "d:pump", 1},
    {"122_pump", "d:pump", 1},
    {"123_sprinkler", "d:sprinkler", 1},
    {"124_pot", "d:pot", 1},
    {"125_flower", "g:local_florist", 1},
    {"126_grass", "g:grass", 1},
    {"127_tree", "g:park", 1},
    {"128_cactus", "d:cactus", 1},
    {"129_apple", "d:apple", 1},
    {"131_grape", "d:grape", 1},
};

// Truncates any existing file and writes the text as UTF-8. It returns false only when the file
// cannot be opened.
bool write(const QString& file, const QString& text) {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    f.write(text.toUtf8());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // The exit code is 2 for wrong usage, and 1 when the fonts cannot be loaded or any picture
    // fails.
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_icons <material-icons iconfont folder> <out folder>\n");
        return 2;
    }
    const QString fonts = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    // addApplicationFont returns -1 when a font file cannot be loaded, and the check below stops
    // on either.
    const int filledId = QFontDatabase::addApplicationFont(fonts + QStringLiteral("/material-icons.woff"));
    const int outlinedId =
        QFontDatabase::addApplicationFont(fonts + QStringLiteral("/material-icons-outlined.woff"));
    if (filledId < 0 || outlinedId < 0) {
        std::fprintf(stderr, "fonts not found in %s\n", qPrintable(fonts));
        return 1;
    }
    // value(0) yields an empty family name if a font registers none.
    const QString filled = QFontDatabase::applicationFontFamilies(filledId).value(0);
    const QString outlined = QFontDatabase::applicationFontFamilies(outlinedId).value(0);
    int failures = 0;
    for (const Entry& e : kEntries) {
        const QString source = QString::fromLatin1(e.source);
        const QString kind = source.left(2);
        const QString name = source.mid(2);
        // Entries with a look of 0 run only look 1, with the filled font and the active colour.
        const int looks = e.look == 0 ? 1 : 2;
        for (int look = 1; look <= looks; ++look) {
            const bool first = look == 1;
            QString body;
            if (kind == QLatin1String("g:")) {
                const QPainterPath p = glyphPath(first ? filled : outlined, name);
                // A missing glyph counts one failure and skips only this look; the loop continues
                // with the next one.
                if (p.isEmpty()) {
                    std::fprintf(stderr, "no glyph %s\n", qPrintable(name));
                    ++failures;
                    continue;
                }
                body = QStringLiteral("<path fill=\"%1\" d=\"%2\"/>")
                           .arg(first ? kActive : kInactive, pathData(p));
            } else {
                // at() throws std::out_of_range when a "d:" name has no drawing in the map.
                body = shapes(drawn().at(name), first);
            }
            // For example, {"30_lamp", ..., 1} at look 2 gives "30_lamp_2.svg", while
            // {"0_toggle.svg", ..., 0} keeps its name.
            const QString file = e.look == 0
                                     ? QString::fromLatin1(e.file)
                                     : QStringLiteral("%1_%2.svg").arg(QString::fromLatin1(e.file)).arg(look);
            if (!write(out + QLatin1Char('/') + file, svg(body))) ++failures;
        }
    }
    std::printf("%d failures\n", failures);
    // Any failure gives exit code 1, after every entry has been attempted.
    return failures ? 1 : 0;
}
