/*
 * Registers the screen factories for the scene, group and automatic-controller list pages and
 * their editors under fixed names, which PageRoute opens by name. Each factory resolves the module
 * from the screen arguments and returns nullptr when it cannot, so no screen is made. Each editor
 * factory also looks up the stored item by id and returns nullptr when the arguments name an item
 * that is missing. Otherwise it opens the stored item or a new one from the rules, with a save
 * callback bound to that module's upsert handler.
 */
#include "controllers/ControllerScreens.h"

#include "controllers/ACEditV.h"
#include "controllers/ACsV.h"
#include "controllers/CtlParts.h"
#include "controllers/GroupEditV.h"
#include "controllers/GroupsV.h"
#include "controllers/SceneEditV.h"
#include "controllers/ScenesV.h"
#include "handlers/Handlers.h"
#include "models/GroupM.h"
#include "rules/ControllerRules.h"
#include "rules/GroupRules.h"
#include "rules/SceneRules.h"
#include "schedules/PageRoute.h"
#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"

// Declared ahead so registerControllerScreens can call the editor registration, which is defined
// after it.
void registerControllerEditorScreens(AppScreens& screens);

void registerControllerScreens(AppScreens& screens) {
    screens.add(QStringLiteral("ScenesV"), [](const ScreenArgs& args) -> QWidget* {
        // The name passed to moduleOf matches the screen's registered name.
        ModuleVmPtr module = PageRoute::moduleOf(args, "ScenesV");
        // Without a module from the arguments, the factory returns nullptr and the list page is
        // not made.
        return module ? new ScenesV(std::move(module)) : nullptr;
    });
    screens.add(QStringLiteral("GroupsV"), [](const ScreenArgs& args) -> QWidget* {
        ModuleVmPtr module = PageRoute::moduleOf(args, "GroupsV");
        return module ? new GroupsV(std::move(module)) : nullptr;
    });
    screens.add(QStringLiteral("ACsV"), [](const ScreenArgs& args) -> QWidget* {
        ModuleVmPtr module = PageRoute::moduleOf(args, "ACsV");
        return module ? new ACsV(std::move(module)) : nullptr;
    });
    // The editors are registered together with the list pages, so a list page's editor route
    // always exists once this function has run.
    registerControllerEditorScreens(screens);
}

// The editors by name (with "mid", and "id" for an existing item): a Save goes through the same
// handlers as from the list screens.
void registerControllerEditorScreens(AppScreens& screens) {
    screens.add(QStringLiteral("SceneEditV"), [](const ScreenArgs& args) -> QWidget* {
        ModuleVmPtr module = PageRoute::moduleOf(args, "SceneEditV");
        if (!module) return nullptr;
        bool missing = false;
        // storedItem sets `missing` when the arguments name an item that is not in the module; an
        // empty result without `missing` means a new scene is to be made.
        std::optional<SceneM> scene = PageRoute::storedItem(module->scenes, &SceneM::id, args, missing);
        if (missing) return nullptr;
        // The save callback captures the module the editor opened with, so a save goes to that
        // module whatever the app-wide list holds by then.
        return new SceneEditV(scene ? *scene : scene_rules::newScene(*module), module,
                              [module](SceneM s, Handlers::Opened opened) -> QCoro::Task<void> {
                                  QCoro::Task<void> saving =
                                      Handlers::scene_upsert(module, std::move(s), std::move(opened));
                                  co_await std::move(saving);
                              });
    });
    screens.add(QStringLiteral("GroupEditV"), [](const ScreenArgs& args) -> QWidget* {
        ModuleVmPtr module = PageRoute::moduleOf(args, "GroupEditV");
        if (!module) return nullptr;
        bool missing = false;
        std::optional<GroupM> group = PageRoute::storedItem(module->groups, &GroupM::id, args, missing);
        if (missing) return nullptr;
        // Same pattern as scenes: an unknown id gives no screen, no id gives a new group from
        // group_rules::newGroup.
        return new GroupEditV(group ? *group : group_rules::newGroup(*module), module,
                              [module](GroupM g, Handlers::Opened opened) -> QCoro::Task<void> {
                                  QCoro::Task<void> saving =
                                      Handlers::group_upsert(module, std::move(g), std::move(opened));
                                  co_await std::move(saving);
                              });
    });
    screens.add(QStringLiteral("ACEditV"), [](const ScreenArgs& args) -> QWidget* {
        ModuleVmPtr module = PageRoute::moduleOf(args, "ACEditV");
        if (!module) return nullptr;
        bool missing = false;
        std::optional<AutomaticControlM> ac =
            PageRoute::storedItem(module->acs, &AutomaticControlM::id, args, missing);
        if (missing) return nullptr;
        return new ACEditV(ac ? *ac : ctl_rules::newController(*module), module,
                           [module](AutomaticControlM c, Handlers::Opened opened) -> QCoro::Task<void> {
                               QCoro::Task<void> saving =
                                   Handlers::acs_upsert(module, std::move(c), true, std::move(opened));
                               co_await std::move(saving);
                           });
    });
}
