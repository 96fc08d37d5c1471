/*
 * Registers four notification screens with AppScreens, each under its name, with a factory that
 * turns ScreenArgs into a new widget. Each factory logs a warning and returns nullptr when
 * something it needs is absent: the inbox service in the registry, a module id in "mid", or, for
 * the second settings form, the module in the registered ModuleListModel. The events screen's name
 * is taken from NotificationTap::kEventsScreen rather than written here.
 */
#include "notifications/NotificationScreens.h"

#include "home/ModuleListModel.h"
#include "inbox/NotificationInboxService.h"
#include "inbox/NotificationTap.h"
#include "notifications/EventsV.h"
#include "notifications/NotificationSettingsV.h"
#include "notifications/NotificationSettingsV2.h"
#include "notifications/NotificationsV.h"
#include "registry/Registry.h"
#include "utils/LogA.h"
#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"

void registerNotificationScreens(AppScreens& screens) {
    screens.add(QStringLiteral("NotificationsV"), [](const ScreenArgs&) -> QWidget* {
        // The service is looked up each time the screen is opened, not at registration.
        auto* inbox = Registry::I().tryGet<NotificationInboxService>();
        if (!inbox) {
            LogA::w(QStringLiteral("[Screens] NotificationsV has no inbox service"));
            return nullptr;
        }
        return new NotificationsV(*inbox);
    });
    screens.add(QLatin1String(NotificationTap::kEventsScreen), [](const ScreenArgs& args) -> QWidget* {
        // The id is trimmed, so an id of only spaces counts as missing.
        const QString mid = args.values.value(QStringLiteral("mid")).toString().trimmed();
        if (mid.isEmpty()) {
            LogA::w(QStringLiteral("[Screens] EventsV has no module id"));
            return nullptr;
        }
        return new EventsV(mid);
    });
    // The older form (the classic module page): "mid".
    screens.add(QStringLiteral("NotificationSettingsV"), [](const ScreenArgs& args) -> QWidget* {
        const QString mid = args.values.value(QStringLiteral("mid")).toString().trimmed();
        if (mid.isEmpty()) {
            LogA::w(QStringLiteral("[Screens] NotificationSettingsV has no module id"));
            return nullptr;
        }
        return new NotificationSettingsV(mid);
    });
    // The current form (the module settings menu): "mid" of a module in the list.
    screens.add(QStringLiteral("NotificationSettingsV2"), [](const ScreenArgs& args) -> QWidget* {
        // Unlike the other forms, this id is used untrimmed; an empty id or an absent list skips
        // the lookup.
        const QString mid = args.values.value(QStringLiteral("mid")).toString();
        auto* list = Registry::I().tryGet<ModuleListModel>();
        ModuleVmPtr module = list && !mid.isEmpty() ? list->findByMid(mid) : nullptr;
        if (!module) {
            LogA::w(QStringLiteral("[Screens] NotificationSettingsV2: the module is not in the list"));
            return nullptr;
        }
        return new NotificationSettingsV2(std::move(module));
    });
}
