#pragma once

#include <QCoroTask>
#include <QLineEdit>
#include <QWidget>
#include <exception>
#include <optional>

class CScaffold;
class QLabel;
class QPushButton;
class ClockTimer;
class QVariantAnimation;

// The six-cell code field: typing and a paste of the whole code (Ctrl+V or the context menu) fill
// it; anything but digits is dropped and the rest cut to six. Laid out left to right in every
// language. shake() moves it sideways once.
class PinCodeField final : public QLineEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PinCodeField)

public:
    static constexpr int kCells = 6;
    static constexpr int kCell = 50;
    static constexpr int kGap = 10;

    explicit PinCodeField(QWidget* parent = nullptr);
    void shake();
    int shakeCount() const { return _shakes; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QVariantAnimation* _shake;
    int _offset = 0;
    int _shakes = 0;
};

// The second step of the SMS sign-in: the six-digit code, then the account's second password when
// it has one, then the name prompt; the page closes once the user is signed in. The code can be sent
// again after a 120 s countdown. The code and the password are never logged and not kept once the
// sign-in ends.
class PinCodeVerificationV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PinCodeVerificationV)

public:
    static constexpr int kCountdownSeconds = 120;

    explicit PinCodeVerificationV(QString phone, QWidget* parent = nullptr);
    ~PinCodeVerificationV() override;

    // A wrong or malformed SMS code, as the backend reports it.
    static bool isInvalidSmsCodeError(const std::exception_ptr& error);
    // A wrong second password, as the backend reports it.
    static bool isIncorrectPasswordError(const std::exception_ptr& error);

    const QString& phone() const { return _phone; }
    PinCodeField* codeField() const { return _code; }
    QPushButton* confirmButton() const { return _confirm; }
    QPushButton* resendButton() const { return _resend; }
    QPushButton* supportButton() const { return _support; }
    QLabel* countdownLabel() const { return _countdown; }
    QLabel* errorLabel() const { return _error; }
    // Seconds left before the code can be sent again.
    int timeout() const;
    bool hasError() const { return _hasError; }
    bool isLoading() const;
    bool passwordStepPending() const { return _pendingTempToken.has_value(); }

protected:
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QCoro::Task<void> onDone();
    QCoro::Task<void> onResend();
    QCoro::Task<bool> completePasswordLogin(QString tempToken);
    QCoro::Task<std::optional<QString>> showPasswordDialog();
    void restartCountdown();
    void redraw();
    void setLoading(bool on);
    // Ends the loading state of a sign-in step that did not sign in, with the keyboard in the code
    // field even when the step began from a button: a corrected code goes there, and Return sends it.
    void endAttempt();
    void setHasError(bool on);
    void retranslate();

    QString _phone;
    CScaffold* _scaffold;
    PinCodeField* _code;
    QLabel* _heading;
    QLabel* _sentTo;
    QLabel* _error;
    QLabel* _countdown;
    QPushButton* _resend;
    QPushButton* _confirm;
    QPushButton* _support;
    ClockTimer* _timer;
    qint64 _deadlineMs = 0;
    bool _hasError = false;
    bool _passwordDialogOpen = false;
    std::optional<QString> _pendingTempToken;
};
