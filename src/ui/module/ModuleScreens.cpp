/*
 * Registers factories that look up a module in the app-wide list by its "mid" value and build the
 * page for it.
 */
#include "module/ModuleScreens.h"

#include "home/ModuleListModel.h"
#include "module/ModuleDetailsV2.h"
#include "module/ModuleDinsV.h"
#include "registry/Registry.h"
#include "utils/LogA.h"
#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"

namespace {

ModuleVmPtr listedModule(const ScreenArgs& args) {
    const QString mid = args.values.value(QStringLiteral("mid")).toString();
    auto* list = Registry::I().tryGet<ModuleListModel>();
    // An empty mid, a missing list or a module the list does not have all give nullptr.
    return list && !mid.isEmpty() ? list->findByMid(mid) : nullptr;
}

}  // namespace

void registerModuleScreens(AppScreens& screens) {
    screens.add(QStringLiteral("ModuleDetailsV2"), [](const ScreenArgs& args) -> QWidget* {
        ModuleVmPtr module = listedModule(args);
        if (!module) {
            LogA::w(QStringLiteral("[Screens] ModuleDetailsV2: the module is not in the list"));
            // Unlike the inputs page, the details page also sends the app back to its first route.
            // Both factories return nullptr instead of a widget.
            ModuleDetailsV2::returnToFirstRoute(nullptr);
            return nullptr;
        }
        return new ModuleDetailsV2(std::move(module));
    });
    screens.add(QStringLiteral("ModuleDinsV"), [](const ScreenArgs& args) -> QWidget* {
        ModuleVmPtr module = listedModule(args);
        if (!module) {
            LogA::w(QStringLiteral("[Screens] ModuleDinsV: the module is not in the list"));
            return nullptr;
        }
        return new ModuleDinsV(std::move(module));
    });
}
