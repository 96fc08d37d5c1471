#pragma once

class AppScreens;

// Registers the devices page ("DevicesV", no values) and the connectivity sheet
// ("showDeviceConnectivitySheet", values: "mid"; the module is taken from the app-wide list).
void registerDeviceScreens(AppScreens& screens);
