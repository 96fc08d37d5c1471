#include "security/SecurityScreens.h"

#include "home/ModuleListModel.h"
#include "registry/Registry.h"
#include "security/IRRemotesV.h"
#include "security/RFSensorsV.h"
#include "security/RFSignalsV.h"
#include "security/SSSettingsV.h"
#include "utils/LogA.h"
#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"

namespace {

ModuleVmPtr moduleOf(const ScreenArgs& args, const char* screen) {
    const QString mid = args.values.value(QStringLiteral("mid")).toString();
    ModuleVmPtr module;
    if (auto* list = Registry::I().tryGet<ModuleListModel>()) module = list->findByMid(mid);
    if (!module)
        LogA::w(QStringLiteral("[Screens] ") + QLatin1String(screen) + QStringLiteral(" has no module"));
    return module;
}

}  // namespace

void registerSecurityScreens(AppScreens& screens) {
    screens.add(QStringLiteral("RFSensorsV"), [](const ScreenArgs& args) -> QWidget* {
        ModuleVmPtr module = moduleOf(args, "RFSensorsV");
        return module ? new RFSensorsV(std::move(module)) : nullptr;
    });
    screens.add(QStringLiteral("IRRemotesV"), [](const ScreenArgs& args) -> QWidget* {
        ModuleVmPtr module = moduleOf(args, "IRRemotesV");
        return module ? new IRRemotesV(std::move(module)) : nullptr;
    });
    screens.add(QStringLiteral("RFSignalsV"), [](const ScreenArgs& args) -> QWidget* {
        ModuleVmPtr module = moduleOf(args, "RFSignalsV");
        return module ? new RFSignalsV(std::move(module)) : nullptr;
    });
    screens.add(QStringLiteral("SSSettingsV"), [](const ScreenArgs& args) -> QWidget* {
        ModuleVmPtr module = moduleOf(args, "SSSettingsV");
        return module ? new SSSettingsV(std::move(module)) : nullptr;
    });
}
