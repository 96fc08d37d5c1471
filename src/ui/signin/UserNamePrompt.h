#pragma once

#include <QCoroTask>
#include <memory>
#include <optional>

#include "dialogs/OverlayDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Asks once for a missing display name: "Save" sends the trimmed name to the account, "Not now"
// stores the dismissal. A failed save shows its error under the field and keeps the dialog open.
// A click outside does not close it.
class UserNameDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UserNameDialog)

public:
    static constexpr int kMaxLength = 80;

    explicit UserNameDialog(QWidget* host);

    QLineEdit* field() const { return _field; }
    QLabel* errorLabel() const { return _error; }
    QLabel* counterLabel() const { return _counter; }
    QPushButton* saveButton() const { return _save; }
    QPushButton* notNowButton() const { return _notNow; }
    bool saving() const { return _saving; }
    std::shared_ptr<std::optional<bool>> result() const { return _result; }

protected:
    QWidget* initialFocus() const override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QCoro::Task<void> save();
    QCoro::Task<void> notNow();
    void setSaving(bool on);
    void setError(const QString& text);

    std::shared_ptr<std::optional<bool>> _result = std::make_shared<std::optional<bool>>();
    QLineEdit* _field;
    QLabel* _error;
    QLabel* _counter;
    QPushButton* _notNow;
    QPushButton* _save;
    bool _saving = false;
};

namespace UserNamePrompt {
// Shows the name dialog when the account service asked for it, the app is in normal mode and the
// signed-in user's name is blank; completes at once otherwise, or when the dialog has closed.
QCoro::Task<void> promptForMissingUserName(QWidget* context);
}  // namespace UserNamePrompt
