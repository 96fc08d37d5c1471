#pragma once

#include <QWidget>

// The phone sign-in page shown while nobody is signed in. This first form shows the page frame with
// the product logo; the phone form comes with the sign-in screens.
class LoginGetPhoneV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginGetPhoneV)

public:
    explicit LoginGetPhoneV(QWidget* parent = nullptr);
};
