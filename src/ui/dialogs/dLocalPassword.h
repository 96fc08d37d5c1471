#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "dialogs/OverlayDialog.h"
#include "ports/LocalPasswordPrompt.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for a module's local password. It does not check the password itself: it hands what the user
// typed, untrimmed, to its submit action (a login against the module) and closes with true once that
// succeeds. A wrong or unchecked password keeps it open with an error under the field; the user
// retries or cancels. A click outside it does not close it; while a submit runs every control is
// disabled and nothing closes it.
class dLocalPassword final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(dLocalPassword)

public:
    using Submit = LocalPasswordPrompt::Submit;

    static constexpr int kMaxLength = 31;
    static constexpr int kMaxContentWidth = 420;

    dLocalPassword(QWidget* host, QString label, QString details, Submit submit);

    // Opens the dialog over the window of the navigation context and completes with true when a
    // password was accepted, false when the user cancelled, the window went away or there is none.
    static QCoro::Task<bool> ask(QString label, QString details, Submit submit);

    QLineEdit* field() const { return _field; }
    QAction* eyeAction() const { return _eye; }
    QPushButton* submitButton() const { return _submitButton; }
    QPushButton* cancelButton() const { return _cancel; }
    QLabel* errorLabel() const { return _error; }
    QLabel* counterLabel() const { return _counter; }
    QWidget* busyIndicator() const { return _busyIndicator; }
    bool busy() const { return _busy; }
    bool obscured() const { return _obscured; }
    std::shared_ptr<std::optional<bool>> result() const { return _result; }

protected:
    QWidget* initialFocus() const override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void cancel();
    void submit();
    QCoro::Task<void> runSubmit(QString password);
    void setBusy(bool busy);
    void setError(std::optional<QString> error);
    void setObscured(bool obscured);
    void updateCounter();

    QString _label;
    Submit _submit;
    std::shared_ptr<std::optional<bool>> _result = std::make_shared<std::optional<bool>>();
    bool _busy = false;
    bool _obscured = true;
    std::optional<QString> _errorText;

    QLineEdit* _field;
    QAction* _eye;
    QLabel* _counter;
    QLabel* _error;
    QWidget* _busyIndicator;
    QPushButton* _cancel;
    QPushButton* _submitButton;
};

// Asks for a module's new local password: the text as typed (an empty text removes the password), or
// nothing when the user cancels or clicks outside it. Enter submits the field.
class dSetLocalPassword final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(dSetLocalPassword)

public:
    static constexpr int kMaxLength = dLocalPassword::kMaxLength;

    // label names the module; details is the "ID: ... | IP: ..." line.
    dSetLocalPassword(QWidget* host, const QString& label, const QString& details);

    static QCoro::Task<std::optional<QString>> ask(QString label, QString details);

    QLineEdit* field() const { return _field; }
    QAction* eyeAction() const { return _eye; }
    QPushButton* saveButton() const { return _save; }
    QPushButton* cancelButton() const { return _cancel; }
    QLabel* counterLabel() const { return _counter; }
    bool obscured() const { return _obscured; }
    std::shared_ptr<std::optional<QString>> result() const { return _result; }

protected:
    QWidget* initialFocus() const override;

private:
    void save();
    void setObscured(bool obscured);

    std::shared_ptr<std::optional<QString>> _result = std::make_shared<std::optional<QString>>();
    bool _obscured = true;
    QLineEdit* _field;
    QAction* _eye;
    QLabel* _counter;
    QPushButton* _cancel;
    QPushButton* _save;
};

// The interface's side of the local password dialog for the credential service: shows dLocalPassword
// over the window of the navigation context.
class LocalPasswordPromptUi final : public LocalPasswordPrompt {
public:
    QCoro::Task<bool> show(QString label, QString details, Submit submit) override;
    // Installs the one prompt (idempotent).
    static void install();
};
