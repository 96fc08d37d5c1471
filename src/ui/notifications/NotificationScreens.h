#pragma once

class AppScreens;

// "NotificationsV" (no arguments) and "EventsV" (argument "mid").
void registerNotificationScreens(AppScreens& screens);
