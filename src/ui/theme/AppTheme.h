#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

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

    // Loads Vazirmatn and the Material icons font from the resources (once).
    static void ensureFonts();

    static QColor color(unsigned int rgb) { return QColor::fromRgba(rgb); }
    static QColor withAlpha(QColor c, double opacity);
};

// A colour of the theme in use by its role (`role(&M3Scheme::primary)`), or a scheme value as a colour.
QColor role(QRgb M3Scheme::*member);
inline QColor role(QRgb rgb) { return AppTheme::color(rgb); }

// Shared text styles.
namespace TextStyles {
QFont headline7();  // 18 px, normal weight
QFont caption();    // 14 px, normal weight
}  // namespace TextStyles
