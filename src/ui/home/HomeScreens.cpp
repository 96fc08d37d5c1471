/*
 * Registers factories for three location screens under their names in the app's screen table. The
 * manager and manual-order factories each build a widget from the screen arguments. The assignment
 * factory instead starts the module's assignment sheet as a background task and hands back no
 * widget.
 */
#include "home/HomeScreens.h"

#include "daos/HomeLocationsPrefs.h"
#include "home/HomeLocationAssignment.h"
#include "home/HomeLocationManualOrderV.h"
#include "home/HomeLocationsV.h"
#include "home/ModuleListModel.h"
#include "registry/Registry.h"
#include "utils/Async.h"
#include "utils/LogA.h"
#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"

void registerHomeScreens(AppScreens& screens) {
    screens.add(QStringLiteral("HomeLocationsV"),
                [](const ScreenArgs&) -> QWidget* { return new HomeLocationsV; });
    screens.add(QStringLiteral("HomeLocationManualOrderV"), [](const ScreenArgs& args) -> QWidget* {
        // A missing "scope" value falls back to the all-locations scope.
        const QString scope = args.values.value(QStringLiteral("scope"), HomeLocationScope::all).toString();
        return new HomeLocationManualOrderV(scope, args.title);
    });
    screens.add(QStringLiteral("HomeLocationAssignment"), [](const ScreenArgs& args) -> QWidget* {
        const QString mid = args.values.value(QStringLiteral("mid")).toString();
        auto* list = Registry::I().tryGet<ModuleListModel>();
        ModuleVmPtr module = list ? list->findByMid(mid) : nullptr;
        // An unknown or empty id, or a missing module list service, ends here with a warning and
        // no sheet.
        if (!module) {
            LogA::w(QStringLiteral("[Screens] location assignment: module not in the list"));
            return nullptr;
        }
        // The sheet reads the stored preferences before it opens.
        spawn(HomeLocationAssignment::show(NavContext::host(), module));
        // The sheet runs by itself, so even on success the factory gives no widget.
        return nullptr;
    });
}
