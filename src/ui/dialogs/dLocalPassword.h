#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "services/LocalPasswordPrompt.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Asks for a module's local password. It does not check the password itself: it hands what the user
// typed, untrimmed, to its submit action (a login against the module) and closes with true once that
// succeeds. A wrong or unchecked password keeps it open with an error under the field; the user
// retries or cancels. While a submit runs every control is disabled and nothing closes it.
class dLocalPassword final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(dLocalPassword)

public:
    using Submit = LocalPasswordPrompt::Submit;
    // Short notices of the dialog: the text and whether it is the long (4 s) form.
    using Notice = std::function<void(const QString& text, bool isLong)>;

    static constexpr int kMaxLength = 31;
    static constexpr int kMaxContentWidth = 420;

    dLocalPassword(QWidget* parent, QString label, QString details, Submit submit);
    ~dLocalPassword() override;

    // Opens the dialog over `host` and completes with true when a password was accepted, false when
    // the user cancelled (or the host went away).
    static QCoro::Task<bool> ask(QWidget* host, QString label, QString details, Submit submit);
    // Where the notices go; without a sink they are only logged.
    static void setNoticeSink(Notice sink);

    QLineEdit* field() const { return _field; }
    QToolButton* eyeButton() const { return _eye; }
    QPushButton* submitButton() const { return _submitButton; }
    QPushButton* cancelButton() const { return _cancel; }
    QLabel* errorLabel() const { return _error; }
    QLabel* counterLabel() const { return _counter; }
    QWidget* busyIndicator() const { return _busyIndicator; }
    bool busy() const { return _busy; }
    bool obscured() const { return _obscured; }

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void submit();
    QCoro::Task<void> runSubmit(QString password);
    void setBusy(bool busy);
    void setError(std::optional<QString> error);
    void setObscured(bool obscured);
    void updateCounter();

    QString _label;
    Submit _submit;
    bool _busy = false;
    bool _obscured = true;
    std::optional<QString> _errorText;

    QLineEdit* _field;
    QToolButton* _eye;
    QLabel* _counter;
    QLabel* _error;
    QWidget* _busyIndicator;
    QPushButton* _cancel;
    QPushButton* _submitButton;
};

// Signals once, on a later turn of the event loop, when the dialog it watches is gone (closed or
// destroyed with its window), for the coroutine that waits for it.
class DialogGone final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DialogGone)

public:
    explicit DialogGone(QObject* watched);

Q_SIGNALS:
    void gone();
};

// The interface's side of the local password dialog: opens dLocalPassword over the window that
// `host` names (nothing is shown, and the answer is false, while there is none).
class LocalPasswordPromptUi final : public LocalPasswordPrompt {
public:
    explicit LocalPasswordPromptUi(std::function<QWidget*()> host) : _host(std::move(host)) {}
    QCoro::Task<bool> show(QString label, QString details, Submit submit) override;

private:
    std::function<QWidget*()> _host;
};
