#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// Lays a leading widget (an icon or a spinner) and a label out inside a button, centred as a group
// in either direction; the button's own text stays empty and its accessible name carries the label.
// Returns the label, whose text the caller may change later (with setButtonLabel).
QLabel* fillButton(QPushButton* button, QWidget* lead, const QString& text, QColor colour);
void setButtonLabel(QPushButton* button, QLabel* label, const QString& text);
