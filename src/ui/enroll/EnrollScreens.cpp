/*
 * Registers the factory of a module's internet connection page, which looks the "mid" argument up
 * in the app-wide module list before building the page.
 */
#include "enroll/EnrollScreens.h"

#include "enroll/CloudSettingsV.h"
#include "home/ModuleListModel.h"
#include "registry/Registry.h"
#include "utils/LogA.h"
#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"

void registerEnrollScreens(AppScreens& screens) {
    screens.add(QStringLiteral("CloudSettingsV"), [](const ScreenArgs& args) -> QWidget* {
        const QString mid = args.values.value(QStringLiteral("mid")).toString();
        auto* list = Registry::I().tryGet<ModuleListModel>();
        // With no registered list or an empty id there is no module, so both cases end at the
        // warning below.
        ModuleVmPtr module = list && !mid.isEmpty() ? list->findByMid(mid) : nullptr;
        if (!module) {
            LogA::w(QStringLiteral("[Screens] CloudSettingsV: the module is not in the list"));
            return nullptr;
        }
        return new CloudSettingsV(std::move(module));
    });
}
