#include "notifications/NotificationScreens.h"

#include "inbox/NotificationInboxService.h"
#include "notifications/EventsV.h"
#include "notifications/NotificationTap.h"
#include "notifications/NotificationsV.h"
#include "registry/Registry.h"
#include "utils/LogA.h"
#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"

void registerNotificationScreens(AppScreens& screens) {
    // Taps held while signed out open once a user signs in and these screens exist.
    NotificationTap::initAuth();
    screens.add(QStringLiteral("NotificationsV"), [](const ScreenArgs&) -> QWidget* {
        auto* inbox = Registry::I().tryGet<NotificationInboxService>();
        if (!inbox) {
            LogA::w(QStringLiteral("[Screens] NotificationsV has no inbox service"));
            return nullptr;
        }
        return new NotificationsV(*inbox);
    });
    screens.add(QLatin1String(NotificationTap::kEventsScreen), [](const ScreenArgs& args) -> QWidget* {
        const QString mid = args.values.value(QStringLiteral("mid")).toString().trimmed();
        if (mid.isEmpty()) {
            LogA::w(QStringLiteral("[Screens] EventsV has no module id"));
            return nullptr;
        }
        return new EventsV(mid);
    });
}
