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
// A menu entry with an icon and its text in one colour; `value` is the action's data.
QAction* menuEntry(QMenu* menu, const QString& value, const QString& icon, const QString& text,
                   const QColor& colour);
// The "Save" text button with a check mark of a page's title bar.
QPushButton* saveButton(const QString& label, QWidget* parent = nullptr);
// A full-width button with a plus icon and the label in the accent colour, outlined in it.
QPushButton* addButton(const QString& label, const QColor& accent, std::function<void()> action,
                       QWidget* parent = nullptr);
// A rounded box with a thin outline; its layout is returned.
QFrame* outlinedBox(QWidget* parent, QVBoxLayout** layout, const QString& objectName);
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
