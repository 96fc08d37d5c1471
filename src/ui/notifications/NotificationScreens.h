#pragma once

class AppScreens;

// "NotificationsV" (no arguments) and "EventsV" (argument "mid"); starts following sign-ins for
// notification taps held while signed out.
void registerNotificationScreens(AppScreens& screens);
