#pragma once

#include <QString>
#include <functional>
#include <optional>

class QKeyEvent;
class QLabel;
class QPushButton;
class QWidget;
class GlyphButton;

// Pieces shared by the dialogs and sheets.
namespace DialogKit {

// White space at both ends removed: every character with the Unicode White_Space property and the
// byte-order mark.
QString trimUnicode(const QString& text);

enum class ButtonKind { filled, danger, outlined, text };
QPushButton* button(const QString& label, ButtonKind kind, const QString& glyph = {},
                    QWidget* parent = nullptr);

// A row: optional badge glyph (36 px disc, 18 px glyph), the bold title and a close button.
struct Header {
    QWidget* row;
    QLabel* title;
    GlyphButton* close;
};
Header header(const QString& title, const std::optional<QString>& badgeGlyph, QWidget* parent);

// The small, extra-bold, spaced, capitalised title of a dialog section, with its glyph.
QWidget* sectionTitle(const QString& glyph, const QString& text, QWidget* parent);

QLabel* wrappedLabel(const QString& text, QWidget* parent);

// Return or Enter that reached a screen or dialog (no control under the focus took it): a focused
// button inside `scope` is pressed, anything else runs the screen's main action. True when the key
// was taken.
bool takeReturn(QKeyEvent* e, const QWidget* scope, const std::function<void()>& mainAction);

}  // namespace DialogKit
