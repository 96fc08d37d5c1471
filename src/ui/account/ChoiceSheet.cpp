/*
 * Builds a bottom sheet with a title label and one radio row per option, all in an exclusive
 * QButtonGroup whose ids are the option indexes. A click is passed on as chosen(index), but the
 * sheet never closes itself. The owner dismisses it, or uses setSelected to move the check.
 */
#include "account/ChoiceSheet.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

ChoiceSheet::ChoiceSheet(QWidget* host, const QString& title, std::vector<Option> options, int selected)
    : OverlayDialog(host, Placement::bottomSheet) {
    setPanelMaxSize(560, 100000);
    _title = new QLabel(title, panel());
    _title->setObjectName(QStringLiteral("choice-sheet-title"));
    _title->setProperty("role", QStringLiteral("dialogTitle"));
    _title->setContentsMargins(12, 0, 12, 4);
    panelLayout()->addWidget(_title);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (size_t i = 0; i < options.size(); ++i) {
        const Option& o = options[i];
        auto* row = new QWidget(panel());
        auto* lay = new QHBoxLayout(row);
        lay->setContentsMargins(12, 6, 12, 6);
        auto* button = new QRadioButton(o.label, row);
        button->setObjectName(QStringLiteral("choice-") + QString::number(i));
        button->setMinimumHeight(40);
        // 0x2066 and 0x2067 are the Unicode left-to-right and right-to-left isolate marks, and
        // 0x2069 closes the isolate. Only the label's text is isolated, so the row's own direction
        // still sets where the button sits.
        if (o.direction) {
            // The name in its own script and direction; the button stays at the start of the row.
            button->setText(QChar(o.direction == Qt::RightToLeft ? 0x2067 : 0x2066) + o.label +
                            QChar(0x2069));
        }
        // The group id is the option's index, which is also its place in _buttons. idClicked,
        // selected() and setSelected() therefore all use the same numbering.
        group->addButton(button, static_cast<int>(i));
        lay->addWidget(button, 1);
        panelLayout()->addWidget(row);
        _buttons.push_back(button);
    }
    panelLayout()->addSpacing(8);
    // An out-of-range starting index, such as -1 or count(), leaves every button unchecked.
    setSelected(selected);
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { Q_EMIT chosen(id); });
}

// Scans the buttons for the checked one. It returns -1 when none is checked, which happens when
// the constructor got an out-of-range index and no option has been clicked yet.
int ChoiceSheet::selected() const {
    for (size_t i = 0; i < _buttons.size(); ++i)
        if (_buttons[i]->isChecked()) return static_cast<int>(i);
    return -1;
}

void ChoiceSheet::setSelected(int index) {
    if (index < 0 || index >= count()) return;
    _buttons[static_cast<size_t>(index)]->setChecked(true);
}

QWidget* ChoiceSheet::initialFocus() const {
    const int i = selected();
    // Focus starts on the checked option. When nothing is checked, the base dialog chooses the
    // focus widget.
    return i >= 0 ? static_cast<QWidget*>(_buttons[static_cast<size_t>(i)]) : OverlayDialog::initialFocus();
}
