#pragma once

#include <QCoroTask>
#include <QObject>
#include <memory>

class DesktopNotifications;

// The app's side of desktop notifications: registers with the desktop's notification service under
// the app's identity so that an activated notification of this app reaches the tap routing, skips
// the push messaging that this platform has none of, and opens a tap held while signed out at the
// next sign-in. The app itself posts no notification.
class NotificationService final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotificationService)

public:
    // Over the session bus's notification service.
    explicit NotificationService(QObject* parent = nullptr);
    explicit NotificationService(std::unique_ptr<DesktopNotifications> desktop, QObject* parent = nullptr);
    ~NotificationService() override;

    // Subscribes to activations of this app's notifications; each goes to the tap routing. No bus or
    // no service is no failure. (The desktop starts no program by a tap, so there is no launch
    // payload to handle.)
    QCoro::Task<void> init();
    // There is no push messaging on this platform: logs that and returns.
    QCoro::Task<void> initMessaging();
    // Follows the account's user changes; a tap held while signed out opens at the next sign-in.
    void initAuth();
    // The hook that would register a push token after sign-in; nothing to register here.
    QCoro::Task<void> updateUserToken();

    DesktopNotifications& desktop() const { return *_desktop; }

private:
    std::unique_ptr<DesktopNotifications> _desktop;
    bool _authFollowed = false;
};
