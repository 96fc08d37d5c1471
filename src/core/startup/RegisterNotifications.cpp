#include <QCoreApplication>
#include <QCoroTask>
#include <QPointer>
#include <memory>

#include "inbox/NotificationService.h"
#include "registry/Registry.h"
#include "shell/AppNotice.h"
#include "startup/Registration.h"
#include "utils/Async.h"
#include "utils/LogA.h"

void registerNotifications(Registry& r) { r.add(std::make_unique<NotificationService>()); }

QCoro::Task<void> startNotifications(Registry& r) {
    // The registry may drop its services (the program ends, a test resets) while a step waits on the
    // bus: after each wait the service is looked at again, and a start whose service is gone ends here.
    QPointer<NotificationService> service = r.tryGet<NotificationService>();
    if (!service) co_return;
    try {
        QCoro::Task<void> registering = service->init();
        co_await std::move(registering);
        if (!service) co_return;
        QCoro::Task<void> messaging = service->initMessaging();
        co_await std::move(messaging);
        if (!service) co_return;
    } catch (const std::exception&) {
        // The rest of the app works without desktop notifications; sign-ins open no held tap.
        LogA::e(QStringLiteral("init messaging failed"), describeError(std::current_exception()));
        if (!service) co_return;  // the program is ending: nobody to tell
        AppNotice::info(
            QCoreApplication::translate("NotificationService", "Could not initialize notifications"), 2000);
        co_return;
    }
    service->initAuth();
}
