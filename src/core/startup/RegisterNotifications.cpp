#include <QCoreApplication>
#include <QCoroTask>
#include <memory>

#include "inbox/NotificationService.h"
#include "registry/Registry.h"
#include "shell/AppNotice.h"
#include "startup/Registration.h"
#include "utils/Async.h"
#include "utils/LogA.h"

void registerNotifications(Registry& r) { r.add(std::make_unique<NotificationService>()); }

QCoro::Task<void> startNotifications(Registry& r) {
    auto* service = r.tryGet<NotificationService>();
    if (!service) co_return;
    try {
        QCoro::Task<void> registering = service->init();
        co_await std::move(registering);
        QCoro::Task<void> messaging = service->initMessaging();
        co_await std::move(messaging);
    } catch (const std::exception&) {
        // The rest of the app works without desktop notifications; sign-ins open no held tap.
        LogA::e(QStringLiteral("init messaging failed"), describeError(std::current_exception()));
        AppNotice::info(
            QCoreApplication::translate("NotificationService", "Could not initialize notifications"), 2000);
        co_return;
    }
    service->initAuth();
}
