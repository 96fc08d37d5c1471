#pragma once

#include <QWidget>

#include "dialogs/OverlayDialog.h"

class QPushButton;
enum class WSReconnectStatus;

// Tells the user that the app runs in demo or offline mode and what signing in would unlock, with a
// choice to stay in the mode or to sign in (which signs out of the mode). A click outside does not
// close it; Escape does.
class SpecialModeDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SpecialModeDialog)

public:
    SpecialModeDialog(QWidget* host, bool demo);

    bool isDemo() const { return _demo; }
    QPushButton* stayButton() const { return _stay; }
    QPushButton* signInButton() const { return _signIn; }

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    bool _demo;
    QPushButton* _stay;
    QPushButton* _signIn;
};

// Opens the dialog (true: demo mode, false: offline mode) unless a dialog is already open; does not
// wait for it to close.
void showSpecialModeDialog(bool demo);

// The cloud icon of the home screen in normal mode: tells how the backend connection stands and asks
// the hub to connect when it is neither connected nor connecting.
void onCloudIconTap(QWidget* screen, WSReconnectStatus backendStatus);

// The backend connection badge of a title bar, for the app mode and backend status of now: the
// "DEMO" or "OFFLINE" chip (opens the special-mode dialog), a spinner while the backend connects
// and a cloud icon otherwise (both tell how the connection stands through onCloudIconTap).
QWidget* backendConnectionIcon(QWidget* screen, QWidget* parent);

// The same badge, following the app mode and the backend status while it lives.
class BackendConnectionBadge final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BackendConnectionBadge)

public:
    explicit BackendConnectionBadge(QWidget* parent = nullptr);
    // The badge's current control.
    QWidget* control() const { return _control; }

private:
    void follow();

    QWidget* _control = nullptr;
};
