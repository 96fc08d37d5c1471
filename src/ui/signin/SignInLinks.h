#pragma once

#include <QUrl>
#include <QWidget>

#include "dialogs/DialogKit.h"

class OverlayDialog;
class QLabel;
class QPushButton;

// Web pages opened from the sign-in and update screens.
namespace SignInLinks {

// The maker's support page.
QUrl supportPage();
// Opens a web page in the browser. Only http and https addresses are opened; anything else, and a
// page that cannot be opened, shows "Connection error".
bool openWebPage(const QUrl& address);

}  // namespace SignInLinks

// Pieces shared by the sign-in pages and dialogs.
namespace SignInKit {

// The small red line under a field (hidden until it has a text).
QLabel* errorLine(QWidget* parent);
// A wide button with a glyph before its label, the pair centred in both directions (a plain push
// button places them apart when the layout runs right to left). Its label is set with setWideText.
QPushButton* wideButton(DialogKit::ButtonKind kind, const QString& glyph, QWidget* parent);
void setWideText(QPushButton* button, const QString& text);
// A dialog's frame: 440 px wide, its title with a badge glyph (no close button) and its message.
void dialogHead(OverlayDialog* dialog, const QString& title, const QString& glyph, const QString& message);

}  // namespace SignInKit

// The legal line under the sign-in form: "By continuing, you agree to our Terms · Privacy Policy",
// each link opening its page in the browser.
class LoginLegalLinks final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginLegalLinks)

public:
    explicit LoginLegalLinks(QWidget* parent = nullptr);

    QPushButton* termsLink() const { return _terms; }
    QPushButton* privacyLink() const { return _privacy; }

protected:
    void changeEvent(QEvent* e) override;

private:
    void retranslate();

    QLabel* _prefix;
    QPushButton* _terms;
    QPushButton* _privacy;
};
