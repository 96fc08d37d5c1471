#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QWidget;
struct M3Scheme;

// The Material 3 look of the program, made from one seed colour: a palette and one application
// style sheet, light or dark. Widgets that paint themselves read the colours of the theme in use.
class AppTheme final {
public:
    static const M3Scheme& light();
    static const M3Scheme& dark();

    // Installs the fonts, the palette and the style sheet of the light or dark theme.
    static void apply(bool dark);
    static bool isDark();
    // The colour roles of the theme in use.
    static const M3Scheme& scheme();

    static QPalette palette(const M3Scheme& s, bool dark);
    static QString styleSheet(const M3Scheme& s, bool dark);
    // The rules of the widget kinds of the screens (cards, chips, rows), keyed by object name and
    // state properties, so that no such widget needs a style sheet of its own.
    static QString kindRules(const M3Scheme& s);

    // Loads Vazirmatn and the Material icons font from the resources (once).
    static void ensureFonts();

    static QColor color(unsigned int rgb) { return QColor::fromRgba(rgb); }
    static QColor withAlpha(QColor c, double opacity);
};

// Looks set per widget without a style sheet of its own: a style sheet on a widget costs a parse and
// a restyle each time, so a widget kind either takes its look from a rule of the application's
// style sheet (by object name or property) or from its palette, as here.
namespace Look {
// The colour of a label's text. A colour of the theme's text tones (on-surface, muted, primary,
// error) is set by a rule of the application style sheet through the "tone" property, so that it
// holds under an ancestor's own style sheet; any other colour goes into the palette.
void setTextColor(QWidget* w, const QColor& color);
// Whether setTextColor sets this colour through a tone of the application style sheet.
bool isTextTone(const QColor& color);
// The colour of a widget's text through its palette alone (window text and text roles).
void setPaletteTextColor(QWidget* w, const QColor& color);
// A plain fill behind a widget (its window role, filled automatically): dividers and bands.
void setFill(QWidget* w, const QColor& color);
// The weight of a widget's font.
void setWeight(QWidget* w, QFont::Weight weight);
// Sets a property that rules of the application style sheet read (a state such as "on" or
// "selected") and restyles the widget only when the value changed after it was styled.
void setState(QWidget* w, const char* name, bool on);
}  // namespace Look

// A colour of the theme in use by its role (`role(&M3Scheme::primary)`), or a scheme value as a colour.
QColor role(QRgb M3Scheme::*member);
inline QColor role(QRgb rgb) { return AppTheme::color(rgb); }

// Shared text styles.
namespace TextStyles {
QFont headline7();  // 18 px, normal weight
QFont caption();    // 14 px, normal weight
}  // namespace TextStyles
