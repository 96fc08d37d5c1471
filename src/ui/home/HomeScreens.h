#pragma once

class AppScreens;

// Registers the location screens: the locations manager ("HomeLocationsV", no values), the manual
// order of a scope ("HomeLocationManualOrderV", values: "scope"; the title is the scope's label) and
// the location assignment of a module ("HomeLocationAssignment", values: "mid"; the module is taken
// from the app-wide list).
void registerHomeScreens(AppScreens& screens);
