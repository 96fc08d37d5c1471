#pragma once

class AppScreens;

// Registers the security, RF and IR screens of one module, each opened with the module id ("mid"):
// "RFSensorsV", "IRRemotesV", "RFSignalsV" and "SSSettingsV".
void registerSecurityScreens(AppScreens& screens);
