/*
 * Builds the application's look from a colour scheme and applies it. apply() records the dark
 * flag, loads the bundled fonts and switches to Fusion once per process, then sets the app font, a
 * QPalette and one long style sheet, all taken from the light or dark M3Scheme. The sheet is
 * styleSheet()'s generic widget rules followed by kindRules(), whose selectors match object names
 * and dynamic properties that screens set (variant, tone, pillTone, selected, on and others). The
 * Look helpers write those properties and repolish the widget so the selectors are matched again;
 * setTextColor turns a colour into a tone name when it equals a theme text colour, and otherwise
 * uses the palette.
 */
#include "theme/AppTheme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include "theme/FocusRing.h"
#include "theme/M3Colors.h"
#include "utils/LogA.h"

namespace {

// The theme in use. Only apply() writes it, and isDark(), scheme() and role() read it, so before
// the first apply() they all report the light theme.
bool g_dark = false;

// Formats a colour as a style-sheet rgba() with its own alpha scaled by opacity and printed to
// three decimals; an opaque colour at opacity 0.12 ends in ",0.120)". The red, green and blue stay
// 0–255 integers.
QString rgba(QColor c, double opacity = 1.0) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(QString::number(c.alphaF() * opacity, 'f', 3));
}

// Reads rgb as ARGB, so its top byte becomes the colour's alpha before opacity scales it:
// 0xFF336699 at 0.5 gives "rgba(51,102,153,0.500)".
QString css(unsigned int rgb, double opacity = 1.0) { return rgba(QColor::fromRgba(rgb), opacity); }

}  // namespace

// Both schemes are fixed constants; the returned references stay valid for the life of the
// program.
const M3Scheme& AppTheme::light() { return M3Colors::kAppLight; }
const M3Scheme& AppTheme::dark() { return M3Colors::kAppDark; }
bool AppTheme::isDark() { return g_dark; }
// Picks by g_dark on every call, so a caller that reads it again after apply() gets the other
// scheme.
const M3Scheme& AppTheme::scheme() { return g_dark ? dark() : light(); }

// Multiplies the alpha the colour already has rather than replacing it: a colour at alpha 0.5 with
// opacity 0.38 ends at 0.19.
QColor AppTheme::withAlpha(QColor c, double opacity) {
    c.setAlphaF(c.alphaF() * opacity);
    return c;
}

void AppTheme::ensureFonts() {
    // The function-local flag limits loading to the first call. It is set before loading, so a
    // font that failed is not tried again on later calls.
    static bool done = false;
    if (done) return;
    done = true;
    for (const char* f : {":/fonts/Vazirmatn-Regular.ttf", ":/fonts/Vazirmatn-Medium.ttf",
                          ":/fonts/Vazirmatn-Bold.ttf", ":/fonts/MaterialIcons.woff"}) {
        // addApplicationFont returns -1 when the resource can't be loaded. The failure is logged
        // as a warning and the loop goes on with the remaining files.
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(f)) < 0)
            LogA::w(QStringLiteral("Font not loaded: ") + QString::fromLatin1(f));
    }
}

// Maps the scheme's colours onto QPalette roles. These serve painting and widgets that no
// style-sheet rule covers. In the dark theme Base, the fill behind text entry, uses the higher
// container instead of the surface.
QPalette AppTheme::palette(const M3Scheme& s, bool dark) {
    QPalette p;
    const QColor surface = color(s.surface);
    const QColor onSurface = color(s.onSurface);
    p.setColor(QPalette::Window, surface);
    p.setColor(QPalette::WindowText, onSurface);
    p.setColor(QPalette::Base, dark ? color(s.surfaceContainerHigh) : surface);
    p.setColor(QPalette::AlternateBase, color(s.surfaceContainerLow));
    p.setColor(QPalette::Text, onSurface);
    p.setColor(QPalette::PlaceholderText, withAlpha(color(s.onSurfaceVariant), 0.72));
    p.setColor(QPalette::Button, color(s.surfaceContainer));
    p.setColor(QPalette::ButtonText, onSurface);
    p.setColor(QPalette::BrightText, color(s.error));
    p.setColor(QPalette::Highlight, color(s.primary));
    p.setColor(QPalette::HighlightedText, color(s.onPrimary));
    p.setColor(QPalette::Link, color(s.primary));
    p.setColor(QPalette::ToolTipBase, color(s.inverseSurface));
    p.setColor(QPalette::ToolTipText, color(s.inverseOnSurface));
    p.setColor(QPalette::Light, color(s.surfaceBright));
    p.setColor(QPalette::Midlight, color(s.surfaceContainerHigh));
    p.setColor(QPalette::Mid, color(s.outlineVariant));
    p.setColor(QPalette::Dark, color(s.outline));
    p.setColor(QPalette::Shadow, color(s.shadow));
    // setColor without a group set every colour group above, so disabled roles equal the active
    // ones except these three text roles, which are overridden in the Disabled group with
    // onSurface at 38 % alpha.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, withAlpha(onSurface, 0.38));
    return p;
}

// Builds the application-wide sheet one block per kind of widget. QString::arg with several
// arguments fills %1, %2, … in order, and every copy of a marker gets the same value.
QString AppTheme::styleSheet(const M3Scheme& s, bool dark) {
    // Field fill: the surface in the light theme, the highest surface container at 46 % in the dark.
    const QString fieldFill = dark ? css(s.surfaceContainerHighest, 0.46) : css(s.surface);
    QString q;
    // This generic QPushButton rule gives every button its radius, padding, weight and 20 px
    // minimum height. The variant rules after it add colours, so a button with no variant property
    // keeps only this shape and its palette.
    q += QStringLiteral(
             "QToolTip { background: %1; color: %2; border: none; border-radius: 6px; padding: 4px 8px; }")
             .arg(css(s.inverseSurface), css(s.inverseOnSurface));
    // Buttons: filled, destructive filled, outlined, text, icon and chip.
    q += QStringLiteral(
             "QPushButton { border-radius: 12px; padding: 14px 16px; font-weight: 600; min-height: 20px; }"
             "QPushButton[variant=\"filled\"] { background: %1; color: %2; border: none; }"
             "QPushButton[variant=\"filled\"]:hover { background: %3; }"
             "QPushButton[variant=\"filled\"]:pressed { background: %4; }"
             "QPushButton[variant=\"danger\"] { background: %5; color: %6; border: none; }"
             "QPushButton[variant=\"danger\"]:hover { background: %7; }"
             "QPushButton[variant=\"filled\"]:disabled, QPushButton[variant=\"danger\"]:disabled "
             "{ background: %8; color: %9; }")
             .arg(css(s.primary), css(s.onPrimary), css(s.primary, 0.92), css(s.primary, 0.85), css(s.error),
                  css(s.onError), css(s.error, 0.92), css(s.onSurface, 0.12), css(s.onSurface, 0.38));
    // %1 and %3 appear in both the outlined and the text rules, so the two variants share the
    // primary text colour and the 8 % primary hover tint. %5 is the disabled outline border.
    q += QStringLiteral(
             "QPushButton[variant=\"outlined\"] { background: transparent; color: %1; border: 1px solid %2; }"
             "QPushButton[variant=\"outlined\"]:hover { background: %3; }"
             "QPushButton[variant=\"outlined\"]:disabled { color: %4; border-color: %5; }"
             "QPushButton[variant=\"text\"] { background: transparent; color: %1; border: none; padding: "
             "10px 12px; }"
             "QPushButton[variant=\"text\"]:hover { background: %3; }"
             "QPushButton[variant=\"text\"]:disabled { color: %4; }"
             "QPushButton[variant=\"chip\"] { background: transparent; color: %6; border: 1px solid %7; "
             "padding: 6px 12px; font-weight: 500; }"
             "QPushButton[variant=\"chip\"]:checked { background: %8; color: %9; border-color: %8; }")
             .arg(css(s.primary), css(s.outline), css(s.primary, 0.08), css(s.onSurface, 0.38),
                  css(s.onSurface, 0.12), css(s.onSurfaceVariant), css(s.outlineVariant),
                  css(s.secondaryContainer), css(s.onSecondaryContainer));
    // The green action button, the same in both themes. Its 44 px are given here: styling a button,
    // the style sheet sets its minimum height from the matching rules' "min-height" (20 px from the
    // rule for all buttons) over the fixed height the button set itself.
    q += QStringLiteral(
        "QPushButton[variant=\"ce\"] { background: #369638; color: white; font-family: 'Vazirmatn'; "
        "font-weight: bold; border: none; border-radius: 12px; padding: 0 16px; min-height: 44px; "
        "max-height: 44px; }"
        "QPushButton[variant=\"ce\"]:hover { background: #3fa842; }"
        "QPushButton[variant=\"ce\"]:disabled { background: rgba(54,150,56,0.4); }");
    // Icon tool buttons get a 20 px radius, so the hover tint at 8 % onSurface and the press tint
    // at 12 % are drawn as rounded shapes rather than squares.
    q += QStringLiteral(
             "QToolButton[variant=\"icon\"] { background: transparent; border: none; border-radius: 20px; "
             "padding: 8px; }"
             "QToolButton[variant=\"icon\"]:hover { background: %1; }"
             "QToolButton[variant=\"icon\"]:pressed { background: %2; }")
             .arg(css(s.onSurface, 0.08), css(s.onSurface, 0.12));
    // Text fields: filled, rounded 14, outline-variant border, primary border when focused.
    q += QStringLiteral(
             "QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, QComboBox { background: %1; "
             "color: %2; "
             "border: 1px solid %3; border-radius: 14px; padding: 14px 16px; selection-background-color: %4; "
             "selection-color: %5; }"
             "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus, "
             "QComboBox:focus { border: 2px solid %4; padding: 13px 15px; }"
             "QLineEdit:disabled, QPlainTextEdit:disabled, QSpinBox:disabled, QComboBox:disabled "
             "{ border-color: %6; color: %7; }"
             "QLineEdit[error=\"true\"] { border: 1px solid %8; }"
             "QLineEdit[error=\"true\"]:focus { border: 2px solid %8; }")
             .arg(fieldFill, css(s.onSurface), css(s.outlineVariant, 0.9), css(s.primary), css(s.onPrimary),
                  css(s.outlineVariant, 0.45), css(s.onSurface, 0.38), css(s.error));
    // Labels by role.
    q += QStringLiteral(
             "QLabel[role=\"fieldLabel\"] { color: %1; font-size: 12px; font-weight: 600; }"
             "QLabel[role=\"muted\"] { color: %1; }"
             "QLabel[role=\"error\"] { color: %2; font-size: 12px; }"
             "QLabel[role=\"sectionTitle\"] { color: %1; font-size: 12px; font-weight: 600; }"
             "QLabel[role=\"title\"] { font-size: 16px; font-weight: 600; }"
             "QLabel[role=\"dialogTitle\"] { font-size: 16px; font-weight: 600; }")
             .arg(css(s.onSurfaceVariant), css(s.error));
    // Cards, dialogs, sheets, title bars.
    q += QStringLiteral(
             "QFrame[card=\"true\"] { background: %1; border-radius: 12px; border: none; }"
             "QFrame#appBar { background: %2; border: none; }"
             "QFrame#metaChip, QFrame#summaryBox { background: %4; border-radius: 10px; }"
             "QFrame#dialogPanel { background: %3; border-radius: 20px; }"
             "QFrame#sheetPanel { background: %2; border-top-left-radius: 20px; border-top-right-radius: "
             "20px; }")
             .arg(css(s.surfaceContainerLow), css(s.surface), css(s.surfaceContainerHigh),
                  QColor::fromRgba(s.surfaceContainerHigh).name());
    // Menus, progress, scroll bars.
    q += QStringLiteral(
             "QMenu { background: %1; color: %2; border: 1px solid %3; border-radius: 8px; padding: 6px 0; }"
             "QMenu::item { padding: 8px 20px; }"
             "QMenu::item:selected { background: %4; }"
             "QProgressBar { background: %5; border: none; border-radius: 2px; max-height: 4px; }"
             "QProgressBar::chunk { background: %6; border-radius: 2px; }"
             "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }"
             "QScrollBar::handle:vertical { background: %7; border-radius: 3px; min-height: 24px; }"
             "QScrollBar:horizontal { background: transparent; height: 8px; margin: 2px; }"
             "QScrollBar::handle:horizontal { background: %7; border-radius: 3px; min-width: 24px; }"
             "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
             "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"
             "QScrollArea { background: transparent; border: none; }"
             "QScrollArea > QWidget > QWidget { background: transparent; }")
             .arg(css(s.surfaceContainer), css(s.onSurface), css(s.outlineVariant), css(s.onSurface, 0.08),
                  css(s.primaryContainer), css(s.primary), css(s.onSurfaceVariant, 0.4));
    // The screen-specific rules go last. Where one ties in specificity with a generic rule above,
    // the later rule wins.
    q += kindRules(s);
    // The whole sheet is one string. apply() installs it with a single setStyleSheet call on the
    // application.
    return q;
}

// Builds the rules for particular screens from the same scheme. They match object names or dynamic
// properties that those screens set, and styleSheet() appends them.
QString AppTheme::kindRules(const M3Scheme& s) {
    // A tertiary of zero counts as absent and falls back to secondary. The textTones entry below
    // and textTone() repeat this fallback, so the "tertiary" name always paints the same colour
    // that setTextColor matched.
    const QRgb tertiary = s.tertiary ? s.tertiary : s.secondary;  // the secondary where the theme has none
    QString q;
    // Labels in the text tones of the theme.
    const std::pair<const char*, QRgb> textTones[] = {{"onSurface", s.onSurface},
                                                      {"muted", s.onSurfaceVariant},
                                                      {"primary", s.primary},
                                                      {"error", s.error},
                                                      {"tertiary", s.tertiary ? s.tertiary : s.secondary},
                                                      {"onPrimary", s.onPrimary}};
    // Emits one rule per tone, so a label whose "tone" property is "primary" is painted in the
    // primary colour. The names must equal the strings textTone() returns, because setTextColor
    // writes exactly those strings into the property.
    for (const auto& [tone, rgb] : textTones)
        q += QStringLiteral("QLabel[tone=\"%1\"], ClampedLabel[tone=\"%1\"] { color: %2; }")
                 .arg(QLatin1String(tone), css(rgb));
    // Notification badges of the home page and the drawer; the new-device card.
    q += QStringLiteral(
             "QLabel#home-notifications-badge { background: %1; color: %2; border-radius: 8px; padding: 0 "
             "4px; "
             "font-size: 10px; }"
             "QLabel#notifications-badge { background: %1; color: %2; border-radius: 9px; padding: 1px 6px; }"
             "QLabel#new-device-tile { background: %3; border-radius: 12px; }"
             "QLabel#new-device-badge { background: %4; color: %5; border-radius: 8px; padding: 2px 8px; "
             "font-weight: 700; }"
             "#new-device-info { background: %6; border-radius: 12px; }")
             .arg(css(s.error), css(s.onError), css(s.primary), css(s.tertiary), css(s.onTertiary),
                  css(s.surfaceContainerHigh));
    // Schedule step editor: the zero-duration warning; network settings: the info box by mode.
    q += QStringLiteral(
             "QFrame#zeroWarning { background: %1; border-radius: 12px; }"
             "QWidget#network-info-box { background: %2; border-radius: 12px; }"
             "QWidget#network-info-box[ap=\"true\"] { background: %3; }")
             .arg(css(s.errorContainer), css(s.primary, 0.10), css(s.tertiary, 0.10));
    // Module page: the wide action bar and its buttons; module information: the alerts banner.
    q += QStringLiteral(
             "#module-detail-wide-actions { background: %1; border: 1px solid %2; border-radius: 16px; }"
             "QPushButton#module-detail-action { background: %3; color: %4; border: none; border-radius: "
             "18px; "
             "padding: 8px 16px; font-weight: 600; }"
             "#alerts-banner { background: %5; border-radius: 14px; }")
             .arg(css(s.surface, 0.7), css(s.outlineVariant, 0.6), css(s.primary, 0.12), css(s.primary),
                  css(s.errorContainer, 0.18));
    // Rule editor: the condition rows and blocks, tinted while chosen.
    q += QStringLiteral(
             "QFrame[conditionRow=\"true\"] { background: transparent; "
             "border: 1px solid %1; border-radius: 12px; }"
             "QFrame[conditionRow=\"true\"][on=\"true\"] { background: %2; border: 1px solid %3; }"
             "QFrame#infoStrip { background: %4; }")
             .arg(css(s.outlineVariant), css(s.primary, 0.07), css(s.primary), css(s.primary, 0.10));
    // Rule editor: the condition section cards and their count badges.
    q += QStringLiteral(
             "QFrame[conditionCard=\"true\"] { background: %1; border: 1px solid %2; border-radius: 16px; }"
             "QFrame[conditionCard=\"true\"][on=\"true\"] { border: 2px solid %3; }"
             "QLabel[conditionCount=\"true\"] { background: %3; color: %4; border-radius: 12px; font-weight: "
             "700; "
             "padding: 0 6px; }")
             .arg(css(s.surfaceContainerLow), css(s.outlineVariant), css(s.primary), css(s.onPrimary));
    // Action editors: the preview card, the message box, the automatic message, the output chips and
    // the call mode cards.
    q += QStringLiteral(
             "QFrame[actionPreview=\"true\"] { background: %1; border: 1px solid %2; border-radius: 16px; }"
             "QLabel[actionPreviewDisc=\"true\"] { background: %3; border-radius: 22px; }"
             "QFrame#messageBox { background: %4; border: 1px solid %5; border-radius: 10px; }"
             "QFrame#autoMessage { background: %6; border: 1px solid %5; border-radius: 12px; }"
             "QFrame#autoMessage[on=\"true\"] { background: %7; border: 1px solid %8; }")
             .arg(css(s.primary, 0.08), css(s.primary, 0.3), css(s.primary), css(s.surfaceContainerLowest),
                  css(s.outlineVariant), css(s.surfaceContainerLow), css(tertiary, 0.1), css(tertiary));
    // Output chips: the selected state sets a 2 px primary border, bold text and a 10 % fill.
    // Focus also gives the 2 px primary border, so a focused unselected chip differs from a
    // selected one only in weight, colour and fill.
    q += QStringLiteral(
             "QPushButton[outputChip=\"true\"] { border-radius: 16px; padding: 6px 12px; font-weight: 400; "
             "color: %1; border: 1px solid %2; background: transparent; }"
             "QPushButton[outputChip=\"true\"][selected=\"true\"] { font-weight: 700; color: %3; "
             "border: 2px solid %3; background: %4; }"
             "QPushButton[outputChip=\"true\"]:focus { border: 2px solid %3; }"
             "QFrame#keepConnected, QFrame#missedCall { background: transparent; border: 1px solid %2; "
             "border-radius: 14px; }"
             "QFrame#keepConnected[current=\"true\"], QFrame#missedCall[current=\"true\"] { background: %5; "
             "border: 2px solid %3; }")
             .arg(css(s.onSurface), css(s.outlineVariant), css(s.primary), css(s.primary, 0.1),
                  css(s.primary, 0.08));
    // Rule page: the tappable cards, the If and Then sections with their strips, the repeat pill.
    q += QStringLiteral(
             "TapArea[ruleCard=\"true\"] { background: %1; border: 1px solid %2; border-radius: 12px; }"
             "TapArea[ruleCard=\"true\"][missing=\"true\"] { border: 1px solid %3; }"
             "TapArea[ruleCard=\"true\"]:focus { border: 2px solid %4; }"
             "TapArea[ruleCard=\"true\"][dragging=\"true\"] { background: %5; border-radius: 16px; }"
             "QFrame#ifSection { background: %6; border: 1px solid %7; border-radius: 16px; }"
             "QFrame#thenSection { background: %6; border: 1px solid %8; border-radius: 16px; }"
             "QFrame#sectionStrip { border: none; border-top-left-radius: 15px; border-top-right-radius: "
             "15px; }"
             "QFrame#ifSection QFrame#sectionStrip { background: %9; }")
             .arg(css(s.surfaceContainerLowest), css(s.outlineVariant), css(s.error), css(s.primary),
                  css(s.surfaceContainerHigh), css(s.surfaceContainerLow), css(tertiary, 0.35),
                  css(s.primary, 0.35), css(tertiary, 0.12));
    // The Then strip takes a 12 % primary tint, while the If strip above takes the tertiary tint.
    // The descendant selectors let one object name, sectionStrip, be coloured by the section that
    // holds it.
    q += QStringLiteral(
             "QFrame#thenSection QFrame#sectionStrip { background: %1; }"
             "QLabel#repeatPill { color: %2; background: transparent; border: 1px solid %3; border-radius: "
             "12px; "
             "padding: 4px 10px; font-weight: 600; }"
             "QLabel#repeatPill[highlighted=\"true\"] { color: %4; background: %5; border: 1px solid %5; }")
             .arg(css(s.primary, 0.12), css(s.onSurfaceVariant), css(s.outlineVariant),
                  css(s.onPrimaryContainer), css(s.primaryContainer));
    // Rule pages: the pills and the add buttons in the tones of the theme.
    const std::pair<const char*, QRgb> tones[] = {
        {"primary", s.primary}, {"tertiary", tertiary}, {"muted", s.onSurfaceVariant}, {"error", s.error}};
    // For each tone this adds a pill label filled at 14 % of the tone colour and an outlined add
    // button that fills at 8 % on hover. For example, "error" pills show s.error text on s.error
    // at alpha 0.14.
    for (const auto& [tone, rgb] : tones)
        q +=
            QStringLiteral(
                "QLabel[pillTone=\"%1\"] { color: %2; background: %3; border-radius: 8px; padding: 1px 7px; }"
                "QPushButton[addTone=\"%1\"] { color: %2; background: transparent; border: 1px solid %2; "
                "border-radius: 12px; font-weight: 600; padding: 6px 12px; }"
                "QPushButton[addTone=\"%1\"]:hover { background: %4; }"
                "QPushButton[addTone=\"%1\"]:focus { border: 2px solid %2; }")
                .arg(QLatin1String(tone), css(rgb), css(rgb, 0.14), css(rgb, 0.08));
    // Rule editor: the condition pills in the tones of the theme (neutral until chosen).
    for (const auto& [tone, rgb] : tones)
        q += QStringLiteral(
                 "QPushButton[conditionTone=\"%1\"] { border-radius: 18px; padding: 6px 14px; min-height: "
                 "22px; "
                 "font-weight: 600; color: %2; background: transparent; border: 1px solid %3; }"
                 "QPushButton[conditionTone=\"%1\"][selected=\"true\"] { color: %4; background: %5; "
                 "border: 2px solid %4; }"
                 "QPushButton[conditionTone=\"%1\"]:focus { border-width: 2px; }")
                 .arg(QLatin1String(tone), css(s.onSurfaceVariant), css(s.outlineVariant), css(rgb),
                      css(rgb, 0.16));
    // Rule editor: the comparison pill and the small number fields of a condition.
    q += QStringLiteral(
             "QPushButton#comparisonPill { border-radius: 16px; padding: 6px 12px; font-weight: 600; color: "
             "%1; "
             "background: %2; border: none; }"
             "QPushButton#comparisonPill:focus { border: 2px solid %1; }"
             "QLineEdit#thresholdField { padding: 6px 10px; border-radius: 10px; }"
             "QLineEdit#thresholdField:focus { padding: 5px 9px; }"
             "QLineEdit#holdField { padding: 6px 6px; border-radius: 10px; }"
             "QLineEdit#holdField:focus { padding: 5px 5px; }")
             .arg(css(s.primary), css(s.primary, 0.12));
    // Rows, banners and buttons that screens make again as they follow changes: the drawer's current
    // place, the Wi-Fi scan panel, the IR and RF pages and the sensor cards, the step editor's pills
    // and step numbers, the module page's bottom bar.
    const auto hex = [](QRgb rgb, double opacity = 1.0) {
        // name(QColor::HexArgb) yields "#AARRGGBB" with the alpha byte first, a form Qt style
        // sheets accept. withAlpha multiplies, so surface at 0.92 becomes an alpha byte near 235
        // when the scheme colour is opaque.
        return withAlpha(color(rgb), opacity).name(QColor::HexArgb);
    };
    // The drawer rule needs both drawerLocation and current to be true on a TapArea before the 48
    // % primaryContainer tint applies. %6, the outline variant, is shared by the scroll area's
    // border and the bottom bar's top edge.
    q += QStringLiteral(
             "TapArea[drawerLocation=\"true\"][current=\"true\"] { background: %1; border-radius: 12px; }"
             "QPushButton#wifi-scan-button { background: %2; color: %3; border: none; border-radius: 20px; "
             "padding: 10px 16px; font-weight: 600; }"
             "QPushButton#wifi-scan-button:disabled { color: %4; }"
             "QScrollArea#wifi-network-scroll { background: %5; border: 1px solid %6; border-radius: 10px; }"
             "#module-detail-bottom-actions { background: %7; border-top: 1px solid %6; }")
             .arg(hex(s.primaryContainer, 0.48), hex(s.secondaryContainer), hex(s.onSecondaryContainer),
                  hex(s.onSurface, 0.5), hex(s.surfaceContainerLow), hex(s.outlineVariant),
                  hex(s.surface, 0.92));
    // The RF signal card's highlighted state reuses the learning banner's fill (%1) and adds a
    // primary border. The error banners use errorContainer.
    q += QStringLiteral(
             "#ir-learning-banner, #rf-waiting-banner { background: %1; border-radius: 14px; }"
             "#ir-error-banner, #rf-error-banner { background: %2; border-radius: 14px; }"
             "QPushButton#rf-error-retry { background: %3; color: %4; border: none; border-radius: 18px; "
             "padding: 8px 16px; }"
             "#rf-signal-card { background: %5; border: 1px solid %6; border-radius: 16px; }"
             "#rf-signal-card[highlighted=\"true\"] { background: %1; border: 1px solid %7; }"
             "#rf-sensor-delete { color: %8; }")
             .arg(hex(s.primaryContainer), hex(s.errorContainer), hex(s.secondaryContainer),
                  hex(s.onSecondaryContainer), hex(s.surfaceContainerLow), hex(s.outlineVariant),
                  hex(s.primary), hex(s.error));
    // Unselected state pills: a surface fill with an outline-variant border, changing to a 2 px
    // primary border on focus.
    q += QStringLiteral(
             "QPushButton#statePill { background: %1; border: 1px solid %2; border-radius: 12px; }"
             "QPushButton#statePill:focus { border: 2px solid %3; }")
             .arg(hex(s.surface), hex(s.outlineVariant), hex(s.primary));
    // Only two step tones have rules. A stepTone other than "primary" or "error" matches nothing
    // below and keeps the generic look.
    const std::pair<const char*, QRgb> stepTones[] = {{"primary", s.primary}, {"error", s.error}};
    // The selected state pill gets a 12 % tone fill and a 1.6 px border in the tone at its own
    // alpha. The step number gets the tone as text on a 14 % fill.
    for (const auto& [tone, rgb] : stepTones)
        q += QStringLiteral(
                 "QPushButton#statePillSelected[stepTone=\"%1\"] { background: %2; border: 1.6px solid %3; "
                 "border-radius: 12px; }"
                 "QLabel#stepNumber[stepTone=\"%1\"] { color: %3; background: %4; border-radius: 11px; "
                 "font-weight: 700; }")
                 .arg(QLatin1String(tone), css(rgb, 0.12), hex(rgb), css(rgb, 0.14));
    return q;
}

// g_dark is written before scheme() is read below, so the palette and the sheet come from the
// requested theme. Without a QApplication instance, only the fonts and the flag change.
void AppTheme::apply(bool dark) {
    ensureFonts();
    g_dark = dark;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return;
    // The style is chosen once per process. Later calls, such as switching theme, keep whatever
    // style is current then.
    static bool styled = false;
    if (!styled) {
        styled = true;
        // Fusion is often the style already: a new instance of it would style every widget again.
        if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
            if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
                QApplication::setStyle(fusion);
    }
    // The application default font is Vazirmatn at 14 px, the same size as TextStyles::caption().
    QFont f(QStringLiteral("Vazirmatn"));
    f.setPixelSize(14);
    QApplication::setFont(f);
    const M3Scheme& s = scheme();
    // The palette is set first and the sheet after. Sheet rules decide the properties they name;
    // the palette supplies the rest, for example the colour of a label with no tone property.
    QApplication::setPalette(palette(s, dark));
    app->setStyleSheet(styleSheet(s, dark));
    // The keyboard's place is shown on every control.
    FocusRing::install();
}

namespace TextStyles {
// Each call returns a new font: Vazirmatn at 18 px, normal weight.
QFont headline7() {
    QFont f(QStringLiteral("Vazirmatn"));
    f.setPixelSize(18);
    f.setWeight(QFont::Normal);
    return f;
}
// Vazirmatn at 14 px, normal weight, the same size as the application default set in apply().
QFont caption() {
    QFont f(QStringLiteral("Vazirmatn"));
    f.setPixelSize(14);
    f.setWeight(QFont::Normal);
    return f;
}
}  // namespace TextStyles

namespace Look {
void setPaletteTextColor(QWidget* w, const QColor& color) {
    QPalette pal = w->palette();
    // Returns early when both roles already hold the colour, so repeated calls with the same
    // colour skip setPalette and the palette change it would cause.
    if (pal.color(QPalette::WindowText) == color && pal.color(QPalette::Text) == color) return;
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    w->setPalette(pal);
}

namespace {
// The name of the text tone of this colour in the theme in use, or null.
const char* textTone(const QColor& color) {
    // Compares the full ARGB value, alpha included, so a tone at reduced alpha is not a tone here
    // and goes to the palette instead.
    const M3Scheme& s = AppTheme::scheme();
    const QRgb rgb = color.rgba();
    // The first equal member wins. If two scheme colours share a value, the earlier name in this
    // chain is used, which matches the same colour either way.
    return rgb == s.onSurface                               ? "onSurface"
           : rgb == s.onSurfaceVariant                      ? "muted"
           : rgb == s.primary                               ? "primary"
           : rgb == s.error                                 ? "error"
           : rgb == (s.tertiary ? s.tertiary : s.secondary) ? "tertiary"
           : rgb == s.onPrimary                             ? "onPrimary"
                                                            : nullptr;
}
}  // namespace

// True when setTextColor would colour the widget through a tone rule rather than its palette.
bool isTextTone(const QColor& color) { return textTone(color) != nullptr; }

// A theme text colour is applied through the "tone" property and the matching kindRules rule, and
// the palette is left alone. Any other colour goes into the palette and the property is cleared.
// For example, the scheme's primary sets tone "primary"; a later custom red removes it, so no rule
// overrides the red.
void setTextColor(QWidget* w, const QColor& color) {
    const char* tone = textTone(color);
    const QString was = w->property("tone").toString();
    const QString now = tone ? QString::fromLatin1(tone) : QString();
    if (!tone) setPaletteTextColor(w, color);
    // No change of tone means no repolish, which keeps repeated calls with the same colour cheap.
    if (was == now) return;
    // An invalid QVariant removes the dynamic property entirely, so no [tone=…] selector matches
    // the widget.
    w->setProperty("tone", tone ? QVariant(now) : QVariant());
    // Qt does not match property selectors again by itself when a property changes. A widget not
    // yet polished picks the property up at its first polish, so only polished widgets need
    // unpolish and polish here.
    if (!w->testAttribute(Qt::WA_WState_Polished)) return;
    w->style()->unpolish(w);
    w->style()->polish(w);
    w->update();
}
// Sets the Window role and turns on autoFillBackground so the widget paints its own background in
// that colour. Without it the Window colour would not be drawn behind children.
void setFill(QWidget* w, const QColor& color) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, color);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}
// Changes only the weight of the widget's current font; family and size stay as they are.
void setWeight(QWidget* w, QFont::Weight weight) {
    QFont f = w->font();
    f.setWeight(weight);
    w->setFont(f);
}
// Writes a boolean dynamic property for selectors such as [on="true"] or [current="true"]. A
// missing property counts as different, so setState(w, "on", false) on a new widget still stores
// false.
void setState(QWidget* w, const char* name, bool on) {
    const QVariant was = w->property(name);
    if (was.isValid() && was.toBool() == on) return;
    w->setProperty(name, on);
    // Repolishing is what makes the sheet match the new value. Unpolished widgets read it when
    // they are first polished.
    if (!w->testAttribute(Qt::WA_WState_Polished)) return;
    w->style()->unpolish(w);
    w->style()->polish(w);
    w->update();
}
}  // namespace Look

// Reads a scheme member through a pointer to member from whichever scheme g_dark selects;
// role(&M3Scheme::primary) gives the dark primary after apply(true).
QColor role(QRgb M3Scheme::*member) { return AppTheme::color(AppTheme::scheme().*member); }
