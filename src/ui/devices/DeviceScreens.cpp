/*
 * Registers two screen builders with the app's screen table. The devices page needs no arguments.
 * The connectivity sheet reads the "mid" value, looks that module up in the registry's module
 * list, and opens over the current navigation host.
 */
#include "devices/DeviceScreens.h"

#include "cards/DeviceLinkStatus.h"
#include "devices/ConnectivitySheet.h"
#include "devices/DevicesV.h"
#include "home/ModuleListModel.h"
#include "registry/Registry.h"
#include "utils/LogA.h"
#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"

void registerDeviceScreens(AppScreens& screens) {
    screens.add(QStringLiteral("DevicesV"), [](const ScreenArgs&) -> QWidget* { return new DevicesV; });
    screens.add(QString::fromLatin1(DeviceLinkStatus::kSheetScreen), [](const ScreenArgs& args) -> QWidget* {
        const QString mid = args.values.value(QStringLiteral("mid")).toString();
        auto* list = Registry::I().tryGet<ModuleListModel>();
        ModuleVmPtr module = list ? list->findByMid(mid) : nullptr;
        QWidget* host = NavContext::host();
        // If the module list is missing from the registry, the mid is unknown, or there is no
        // host, a warning is logged and the builder returns nullptr.
        if (!module || !host) {
            LogA::w(QStringLiteral("[Screens] connectivity sheet: module not in the list"));
            return nullptr;
        }
        return new ConnectivitySheet(host, module);
    });
}
