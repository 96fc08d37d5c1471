#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFrame>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class Glyph;

// A card of the condition editor: icon, title, optional subtitle, a body and the number of its
// conditions that are on. With a count above 0 it is outlined in the primary colour and shows the
// count in a badge at the end of its header.
class ConditionSectionCard final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConditionSectionCard)

public:
    ConditionSectionCard(const QString& glyph, const QString& title, QWidget* parent = nullptr);

    void setSubtitle(const QString& subtitle);  // empty: no subtitle line
    void setCount(int count);
    int count() const { return _count; }
    QVBoxLayout* body() const { return _body; }
    QLabel* titleLabel() const { return _title; }
    QLabel* subtitleLabel() const { return _subtitle; }
    QLabel* badge() const { return _badge; }

private:
    void restyle();

    QLabel* _title;
    QLabel* _subtitle;
    QLabel* _badge;
    QVBoxLayout* _body;
    int _count = -1;
};

// A rounded toggle chip with an icon and a label: filled and outlined in its colour when selected,
// neutral otherwise. Tab reaches it, Space toggles it.
class ConditionPill final : public QPushButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConditionPill)

public:
    ConditionPill(const QString& glyph, const QString& label, QColor color, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return _selected; }

private:
    void restyle();

    QString _glyph;
    QColor _color;
    bool _selected = false;
};

// The hold-time line: a timer icon, "for at least", a digits-only field 70 px wide (hint "0") and
// "seconds". Every change of the text is reported.
class HoldTimeField final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HoldTimeField)

public:
    HoldTimeField(const QString& text, std::function<void(const QString&)> onChanged,
                  QWidget* parent = nullptr);
    QLineEdit* field() const { return _field; }

private:
    QLineEdit* _field;
};

// A peer's text on one line: line and paragraph breaks become blanks.
QString oneLineText(QString text);

// A line: a small icon and a text that is shown as plain text on one line, cut with an ellipsis.
class ElidedLine final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ElidedLine)

public:
    ElidedLine(const QString& glyph, QColor color, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return _full; }
    QLabel* label() const { return _label; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void relayout();

    Glyph* _glyph;
    QLabel* _label;
    QString _full;
};

// A round day chip of 36 px: filled in the primary colour when checked, neutral otherwise. Tab
// reaches it, Space toggles it.
class DayChip final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DayChip)

public:
    explicit DayChip(const QString& label, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
};

// Lays its children out in rows from the start side, wrapping to a new row when the width runs
// out.
class FlowRow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FlowRow)

public:
    explicit FlowRow(int spacing, QWidget* parent = nullptr);
    void addItem(QWidget* w);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    int place(int width, bool apply) const;

    int _spacing;
    std::vector<QWidget*> _items;
};
