#pragma once

class AppScreens;

// Registers the redesigned module page "ModuleDetailsV2" and the input list "ModuleDinsV" (values:
// "mid"). A module page asked for a module that is not in the app-wide list returns the app to its
// first route instead of opening.
void registerModuleScreens(AppScreens& screens);
