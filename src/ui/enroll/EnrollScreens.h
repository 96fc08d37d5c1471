#pragma once

class AppScreens;

// Registers "CloudSettingsV", the internet connection page of a module, opened with the module id
// ("mid"); a module missing from the app-wide list opens nothing.
void registerEnrollScreens(AppScreens& screens);
