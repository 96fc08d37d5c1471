#pragma once

#include <QCoroTask>
#include <QWidget>
#include <optional>

#include "l10n/PhoneNumbers.h"

class CScaffold;
class PhoneField;
class QPushButton;
class QTimer;

// The phone sign-in page shown while nobody is signed in: a phone number with its country (guessed
// from the computer, followed as a "+" or "00" prefix is typed) asks for an SMS code and opens the
// code page; the built-in demo number enters demo mode; "Use Offline Mode" enters offline mode after
// a confirmation. The number sent is always the E.164 form of a number valid for its country (or
// the demo number), never the typed text.
class LoginGetPhoneV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginGetPhoneV)

public:
    static constexpr int kDetectDelayMs = 250;
    static constexpr int kSmsRequestLimitMs = 30000;

    explicit LoginGetPhoneV(QWidget* parent = nullptr);
    ~LoginGetPhoneV() override;

    PhoneField* phoneField() const { return _field; }
    QString regionCode() const;
    QPushButton* confirmButton() const { return _confirm; }
    QPushButton* offlineButton() const { return _offline; }
    QPushButton* supportButton() const { return _support; }
    bool isLoading() const;
    bool canDetectCountry() const { return _canDetectCountry; }

    // "+" followed by the dial code's digits and the text's digits, or none.
    static std::optional<QString> composeE164Candidate(const QString& dialCode, const QString& text);

protected:
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QCoro::Task<void> onDone();
    QCoro::Task<void> onOfflineModeTap();
    QCoro::Task<std::optional<bool>> showOfflineModeConfirmation();
    void handlePhoneChanged(const PhoneNumbers::Report& report);
    void scheduleCountryDetection(const QString& text);
    // Switches the selector to the country the pending "+" or "00" prefix names, at once.
    void applyCountryDetection();
    void setInitialCountry();
    std::optional<QString> validate() const;
    std::optional<QString> candidate(const QString& trimmed) const;
    void setLoading(bool on);
    void retranslate();

    CScaffold* _scaffold;
    PhoneField* _field;
    QTimer* _debounce;
    QString _pendingDetection;
    std::optional<QString> _e164;
    std::optional<QString> _dialCode;
    bool _isValid = false;
    bool _canDetectCountry = true;
    bool _interacted = false;
    QPushButton* _confirm;
    QPushButton* _offline;
    QPushButton* _support;
    QWidget* _texts;
    QWidget* _column;
};
