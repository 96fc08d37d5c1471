#pragma once

class AppScreens;

// Registers the classic page of a protocol-0 module "ModuleDetailsV" (a module of another protocol
// or one missing from the list returns the app to its first route), the settings menu "ModuleSettingsV" and
// the device information page "ModuleInfoV", each opened with the module id ("mid"). The settings menu takes
// its module from the app-wide list; the information page builds its own view of the module.
void registerModSettingsScreens(AppScreens& screens);
