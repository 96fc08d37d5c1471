/*
 * Registers four module screens by name. Each factory resolves the module from the screen
 * arguments through PageRoute::moduleOf, passing its own screen name. When no module comes back,
 * the factory returns null instead of building the page, so none of these pages is ever created
 * without a module.
 */
#include "security/SecurityScreens.h"

#include "schedules/PageRoute.h"
#include "security/IRRemotesV.h"
#include "security/RFSensorsV.h"
#include "security/RFSignalsV.h"
#include "security/SSSettingsV.h"
#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"

void registerSecurityScreens(AppScreens& screens) {
    // The name passed to moduleOf is the same as the registered name, and the same pattern repeats
    // for the three screens below.
    screens.add(QStringLiteral("RFSensorsV"), [](const ScreenArgs& args) -> QWidget* {
        ModuleVmPtr module = PageRoute::moduleOf(args, "RFSensorsV");
        return module ? new RFSensorsV(std::move(module)) : nullptr;
    });
    screens.add(QStringLiteral("IRRemotesV"), [](const ScreenArgs& args) -> QWidget* {
        ModuleVmPtr module = PageRoute::moduleOf(args, "IRRemotesV");
        return module ? new IRRemotesV(std::move(module)) : nullptr;
    });
    screens.add(QStringLiteral("RFSignalsV"), [](const ScreenArgs& args) -> QWidget* {
        ModuleVmPtr module = PageRoute::moduleOf(args, "RFSignalsV");
        return module ? new RFSignalsV(std::move(module)) : nullptr;
    });
    screens.add(QStringLiteral("SSSettingsV"), [](const ScreenArgs& args) -> QWidget* {
        ModuleVmPtr module = PageRoute::moduleOf(args, "SSSettingsV");
        return module ? new SSSettingsV(std::move(module)) : nullptr;
    });
}
