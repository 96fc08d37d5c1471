#pragma once

#include <QCoroTask>
#include <memory>
#include <optional>

#include "dialogs/OverlayDialog.h"

class QLineEdit;
class QPushButton;

// Asks for the name of a location: "Create location" without a name to start from, "Rename location"
// with one. Save (or Enter) closes with the trimmed name once it holds more than white space; a blank
// name keeps the dialog open. Cancel and every other way out give none.
class HomeLocationNameDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeLocationNameDialog)

public:
    HomeLocationNameDialog(QWidget* host, const std::optional<QString>& initial);

    QLineEdit* field() const { return _field; }
    QPushButton* saveButton() const { return _save; }
    QPushButton* cancelButton() const { return _cancel; }
    std::shared_ptr<std::optional<QString>> result() const { return _result; }

protected:
    QWidget* initialFocus() const override;

private:
    void submit();

    std::shared_ptr<std::optional<QString>> _result = std::make_shared<std::optional<QString>>();
    QLineEdit* _field;
    QPushButton* _save;
    QPushButton* _cancel;
};

// Shows the name dialog over the window of `context` (the root window when none) and gives the
// trimmed name, or none.
QCoro::Task<std::optional<QString>> promptHomeLocationName(QWidget* context,
                                                           std::optional<QString> initial = std::nullopt);
