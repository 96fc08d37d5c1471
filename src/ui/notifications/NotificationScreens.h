#pragma once

class AppScreens;

// "NotificationsV" (no arguments), "EventsV", "NotificationSettingsV" and "NotificationSettingsV2"
// (argument "mid").
void registerNotificationScreens(AppScreens& screens);
