#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "dialogs/OverlayDialog.h"

class QLabel;
class QRadioButton;

// A bottom sheet of radio options under its title. Picking one announces it; the owner decides when
// the sheet closes and which option shows as selected.
class ChoiceSheet final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChoiceSheet)

public:
    struct Option {
        QString label;
        std::optional<Qt::LayoutDirection> direction;  // the label's own direction when given
    };

    ChoiceSheet(QWidget* host, const QString& title, std::vector<Option> options, int selected);

    QLabel* titleLabel() const { return _title; }

    int selected() const;
    void setSelected(int index);
    int count() const { return static_cast<int>(_buttons.size()); }
    QRadioButton* option(int index) const { return _buttons.at(static_cast<size_t>(index)); }

Q_SIGNALS:
    void chosen(int index);

protected:
    QWidget* initialFocus() const override;

private:
    QLabel* _title;
    std::vector<QRadioButton*> _buttons;
};
