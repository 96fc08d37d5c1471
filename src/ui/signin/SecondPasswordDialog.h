#pragma once

#include <QCoroTask>
#include <memory>
#include <optional>

#include "dialogs/OverlayDialog.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the account's second password after the SMS code was accepted. "Confirm" closes with the
// text as typed (a blank one is refused under the field); "Cancel", Escape and a click outside close
// it without a value.
class SecondPasswordDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SecondPasswordDialog)

public:
    explicit SecondPasswordDialog(QWidget* host);
    ~SecondPasswordDialog() override;

    // Opens it over the window of the navigation context; none when cancelled or nothing is shown.
    static QCoro::Task<std::optional<QString>> ask();

    QLineEdit* field() const { return _field; }
    QAction* eyeAction() const { return _eye; }
    QLabel* errorLabel() const { return _error; }
    QPushButton* confirmButton() const { return _confirm; }
    QPushButton* cancelButton() const { return _cancel; }
    bool obscured() const { return _obscured; }
    std::shared_ptr<std::optional<QString>> result() const { return _result; }

protected:
    QWidget* initialFocus() const override;

private:
    void confirm();
    void setObscured(bool on);

    std::shared_ptr<std::optional<QString>> _result = std::make_shared<std::optional<QString>>();
    QLineEdit* _field;
    QAction* _eye;
    QLabel* _error;
    QPushButton* _cancel;
    QPushButton* _confirm;
    bool _obscured = true;
};
