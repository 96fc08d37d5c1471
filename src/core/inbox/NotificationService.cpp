#include "inbox/NotificationService.h"

#include "account/Auth.h"
#include "inbox/NotificationTap.h"
#include "platform/DesktopNotifications.h"
#include "registry/Registry.h"
#include "utils/LogA.h"

NotificationService::NotificationService(QObject* parent) : NotificationService(nullptr, parent) {}

NotificationService::NotificationService(std::unique_ptr<DesktopNotifications> desktop, QObject* parent)
    : QObject(parent), _desktop(desktop ? std::move(desktop) : std::make_unique<DesktopNotifications>()) {
    connect(_desktop.get(), &DesktopNotifications::tapped, this,
            [](const QString& payload, const QString& action) {
                // The payload itself may carry ids; only its size is logged.
                LogA::i(QStringLiteral("[FCM] Notification tapped: action %1, payload of %2 characters")
                            .arg(action)
                            .arg(payload.size()));
                NotificationTap::handleNotificationPayload(payload);
            });
}

NotificationService::~NotificationService() = default;

QCoro::Task<void> NotificationService::init() {
    // This service may be destroyed during the wait (its registry shut down); the layer's own wait
    // checks for that, and nothing of this object is touched after it.
    QCoro::Task<bool> subscribing = _desktop->init();
    co_await std::move(subscribing);
}

QCoro::Task<void> NotificationService::initMessaging() {
    LogA::i(QStringLiteral("[FCM] Skipping Firebase Messaging on unsupported platform"));
    co_return;
}

void NotificationService::initAuth() {
    if (_authFollowed || !Registry::I().tryGet<Auth>()) return;
    _authFollowed = true;
    NotificationTap::initAuth();
}

QCoro::Task<void> NotificationService::updateUserToken() { co_return; }
