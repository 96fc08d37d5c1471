/*
 * Builds a button's content from a leading widget and a label centred between two stretches, and
 * keeps the button's accessible name and minimum width in step with the label text.
 */
#include "firmware/FirmwareWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

QLabel* fillButton(QPushButton* button, QWidget* lead, const QString& text, QColor colour) {
    auto* lay = new QHBoxLayout(button);
    lay->setContentsMargins(16, 0, 16, 0);
    lay->setSpacing(8);
    lay->addStretch(1);
    lead->setParent(button);
    // Mouse events pass through both children to the button, so a click on the icon or the text
    // still presses it.
    lead->setAttribute(Qt::WA_TransparentForMouseEvents);
    lay->addWidget(lead, 0, Qt::AlignVCenter);
    auto* label = new QLabel(button);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setWeight(QFont::DemiBold);
    label->setFont(f);
    label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(colour.name(QColor::HexArgb)));
    lay->addWidget(label, 0, Qt::AlignVCenter);
    lay->addStretch(1);
    setButtonLabel(button, label, text);
    return label;
}

void setButtonLabel(QPushButton* button, QLabel* label, const QString& text) {
    label->setText(text);
    button->setAccessibleName(text);
    // A label 120 pixels wide gives a 200-pixel minimum; the side margins and spacing set in
    // fillButton account for 40 of the 80 extra pixels.
    button->setMinimumWidth(label->sizeHint().width() + 80);
}
