#pragma once

class AppScreens;

// Registers the firmware update page ("ModuleUpdateV", values: "mid") and the network setup page
// ("ModuleNetworkSettingsV", values: "ip" the module's verified local address, "lconfig" its local
// settings as a map or JSON text, "scanSupported", "mid", "name").
void registerFirmwareScreens(AppScreens& screens);
