#pragma once

class AppScreens;

// "SettingsV" (no arguments), "AccountSettingsV" (no arguments) and "ShareWithV" (argument "mid").
void registerAccountScreens(AppScreens& screens);
