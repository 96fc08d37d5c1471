#pragma once

#include <QColor>
#include <QFrame>
#include <QString>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QVBoxLayout;

// The small building blocks that the schedule editor, its sections and the step editor share.
namespace sched_parts {

QColor primary();
QColor tertiary();  // the secondary colour where the theme has no tertiary
QColor error();
QColor muted();
// The colour with an opacity, as a style-sheet value.
QString rgba(const QColor& c, double opacity);

// A label that never reads its text as markup.
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);

// The section title: upper-cased, small, extra bold, spaced, muted.
QLabel* sectionLabel(const QString& text, QWidget* parent = nullptr);

// A rounded box with the surface-container fill and a thin outline; its layout is returned.
QFrame* roundedBox(QWidget* parent, QVBoxLayout** layout,
                   const QString& objectName = QStringLiteral("roundedBox"));

// Fills a button with a glyph and a label laid out together (also right to left); the button's own
// text stays empty and its accessible name is the label.
void setGlyphLabel(QPushButton* button, const QString& glyph, const QColor& glyphColour, const QString& label,
                   int glyphSize = 18);

// Styles a screen's floating "New" button (found by its object name): the primary container colours,
// or muted and disabled while the module holds as many items as it can.
void styleNewButton(QPushButton* button, bool atLimit);

// The empty state of a list screen ("emptyState"): a glyph in a circle, a bold title, a muted body and
// a filled button ("createFirstButton") that runs `onCreate`.
QWidget* emptyState(const QString& glyph, const QString& title, const QString& body, const QString& action,
                    std::function<void()> onCreate, QWidget* parent);

// A full-width text button with a plus icon, outlined in the primary colour at 40 %.
QPushButton* addRowButton(const QString& label, std::function<void()> action, QWidget* parent = nullptr);

// A menu entry of a card's menu: an icon and its text in one colour, drawn highlighted while it is the
// menu's current entry; `value` is the action's data.
QAction* menuEntry(QMenu* menu, const QString& value, const QString& icon, const QString& text,
                   const QColor& colour);

// "Cancel" and "Confirm" at the end of a picker's panel, added to `layout`.
struct PickerButtons {
    QPushButton* cancel;
    QPushButton* confirm;
};
PickerButtons pickerButtons(QWidget* panel, QVBoxLayout* layout);

// A muted line for an empty box ("No start time selected").
QLabel* emptyLine(const QString& text, QWidget* parent = nullptr);

// A rounded box tinted with the colour, with a warning icon and the text in that colour.
QFrame* hint(const QString& text, const QColor& colour, QWidget* parent = nullptr);

}  // namespace sched_parts

// A stadium-shaped chip with a clock icon, the text in bold monospace and a small remove control.
// A click or Enter on the chip edits; the remove control (or Delete) removes.
class TimePill final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TimePill)

public:
    TimePill(const QString& text, std::function<void()> onTap, std::function<void()> onRemove,
             QWidget* parent = nullptr);

    QString text() const { return _text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Where the remove control is drawn (the end side).
    QRect removeRect() const;
    void tap();
    void remove();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QString _text;
    std::function<void()> _onTap;
    std::function<void()> _onRemove;
};

// A clickable card row: a round icon badge, title and muted subtitle, a trailing badge text and a
// chevron to the end of the reading direction. Enter or Space activates it.
class RowCard final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RowCard)

public:
    struct Args {
        QString icon;
        QString title;
        QString subtitle;
        QString badge;
        QColor colour;
        bool active = false;
        bool outlinedInError = false;
        double errorOutlineOpacity = 1.0;  // of the error outline
        QString trailingValue;             // a value before the chevron, laid out left to right (optional)
        QString trailingIcon;              // a glyph before the chevron (optional)
        bool subtitleFirst = false;        // the subtitle stands above the title, as a caption
    };
    RowCard(Args args, std::function<void()> onTap, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return _title; }
    QLabel* subtitleLabel() const { return _subtitle; }
    QLabel* badgeLabel() const { return _badge; }
    QLabel* valueLabel() const { return _value; }
    bool outlinedInError() const { return _args.outlinedInError; }
    void tap();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    Args _args;
    QLabel* _title;
    QLabel* _subtitle;
    QLabel* _badge = nullptr;
    QLabel* _value = nullptr;
    std::function<void()> _onTap;
};
