#pragma once

#include <QColor>
#include <QFrame>
#include <QString>
#include <functional>
#include <optional>

#include "schedules/SchedEditParts.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// Small building blocks that the rules screen, the rule editor, the action kind chooser, the pickers
// and the action editors share.

namespace rule_ui {

// Colours, plain labels and section titles as the schedule editor draws them.
using sched_parts::error;
using sched_parts::muted;
using sched_parts::primary;
using sched_parts::rgba;
using sched_parts::sectionLabel;
using sched_parts::tertiary;
inline QLabel* plainText(const QString& text, QWidget* parent = nullptr) {
    return sched_parts::plainLabel(text, parent);
}

// Sets a one-line text cut with an ellipsis at the label's width (the full text as tooltip).
void setElidedText(QLabel* label, const QString& text);
// A small rounded badge in the colour.
QLabel* pill(const QString& text, const QColor& colour, QWidget* parent = nullptr);
// The name of a tone of the theme ("primary", "tertiary", "muted", "error") that the application
// style sheet draws pills, condition pills and add buttons in; none for another colour.
const char* toneOf(const QColor& colour);
using sched_parts::menuEntry;
// The "Save" text button with a check mark of a page's title bar.
QPushButton* saveButton(const QString& label, QWidget* parent = nullptr);
// The scrolling page of the rule editor and the action editors: a frameless scroll area around a column
// with these margins and spacing; `column` gets the column's layout.
QScrollArea* scrollingColumn(const QMargins& margins, int spacing, QVBoxLayout** column);
// A full-width button with a plus icon and the label in the accent colour, outlined in it.
QPushButton* addButton(const QString& label, const QColor& accent, std::function<void()> action,
                       QWidget* parent = nullptr);
using sched_parts::roundedBox;
// A line of 12 px text in the muted colour, under a title.
QLabel* mutedLine(const QString& text, bool wrap, QWidget* parent);
// The error text under a field (hidden while empty) and the field's outline in the error colour.
void showFieldError(QWidget* field, QLabel* errorLabel, const std::optional<QString>& error);
// The text inside a right-to-left page that still reads left to right (numbers, codes).
QString ltr(const QString& text);

}  // namespace rule_ui

// A card that acts as one button: a click inside, Enter or Space while focused runs its action.
class TapCardFrame final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TapCardFrame)

public:
    explicit TapCardFrame(std::function<void()> onTap, QWidget* parent = nullptr);
    void tap();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::function<void()> _onTap;
};
