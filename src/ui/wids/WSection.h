#pragma once

#include <QWidget>
#include <optional>
#include <vector>

class QLabel;

// A titled group of controls on a rounded card. Form controls are stacked full width with a gap;
// other rows form a list with thin dividers between neighbours.
class WSection final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WSection)

public:
    WSection(const QString& title, std::vector<QWidget*> children,
             std::optional<Qt::LayoutDirection> textDirection = std::nullopt, QWidget* parent = nullptr);

    bool usesFormLayout() const { return _form; }
    QLabel* titleLabel() const { return _title; }

    // Whether a widget counts as a form control: a named field, a text field, an AppLabeledField,
    // or a plain wrapper holding exactly one widget that counts.
    static bool isFormControl(const QWidget* w);

private:
    QLabel* _title = nullptr;
    bool _form = false;
};
