#pragma once

#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>

#include "dialogs/OverlayDialog.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks the user to type the account's phone number before the account is deleted. "Delete" (or
// Enter) answers true only while the typed number, white space around it removed, equals the
// account's number character by character; "Cancel" and Escape answer false; a click outside does
// not close it.
class DeleteAccountDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeleteAccountDialog)

public:
    DeleteAccountDialog(QWidget* host, QString phone);

    // The matching rule: nothing but the surrounding white space is ignored.
    static bool matches(const QString& typed, const QString& phone);

    QLineEdit* field() const { return _field; }
    QAction* checkMark() const { return _check; }
    QLabel* errorLabel() const { return _error; }
    QPushButton* deleteButton() const { return _delete; }
    QPushButton* cancelButton() const { return _cancel; }
    std::shared_ptr<std::optional<bool>> result() const { return _result; }

protected:
    QWidget* initialFocus() const override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void _onChanged();
    void _onConfirm();
    void _close(bool confirmed);

    QString _phone;
    std::shared_ptr<std::optional<bool>> _result = std::make_shared<std::optional<bool>>();
    QLineEdit* _field;
    QAction* _check;
    QLabel* _error;
    QPushButton* _delete;
    QPushButton* _cancel;
};

// The deletion text shown on the account page and in the dialog.
QString accountDeletionText();

// Shows DeleteAccountDialog for the account's phone number; true only when the user confirmed.
QCoro::Task<bool> dDeleteAccount(QString phone);
