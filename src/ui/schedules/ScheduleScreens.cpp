/*
 * Registers two named screen factories, the schedule home and the schedule editor. Each looks up
 * the module from the screen arguments and returns null when it cannot build the page. The editor
 * opens either a stored schedule or a fresh one with the first free id, and its saver passes the
 * result to Handlers::sched_upsert.
 */
#include "schedules/ScheduleScreens.h"

#include "automation/ScheduleEditorLogic.h"
#include "handlers/Handlers.h"
#include "home/ModuleListModel.h"
#include "registry/Registry.h"
#include "schedules/PageRoute.h"
#include "schedules/SchedEditV.h"
#include "schedules/SchedHomeV.h"
#include "utils/Async.h"
#include "utils/LogA.h"
#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"

void registerScheduleScreens(AppScreens& screens) {
    screens.add(QStringLiteral("SchedHomeV"), [](const ScreenArgs& args) -> QWidget* {
        ModuleVmPtr module = PageRoute::moduleOf(args, "SchedHomeV");
        return module ? new SchedHomeV(std::move(module)) : nullptr;
    });
    screens.add(QStringLiteral("SchedEditV"), [](const ScreenArgs& args) -> QWidget* {
        ModuleVmPtr module = PageRoute::moduleOf(args, "SchedEditV");
        if (!module) return nullptr;
        bool missing = false;
        std::optional<ScheduleM> schedule =
            PageRoute::storedItem(module->scheds, &ScheduleM::id, args, missing);
        // When storedItem reports the schedule as missing, no editor opens; when it gives nothing
        // without that flag, a new schedule is made below.
        if (missing) {
            LogA::w(QStringLiteral("[Screens] SchedEditV: no such schedule"));
            return nullptr;
        }
        if (!schedule) {
            const bool v0 = module->api_version == 0;
            // A null schedule list counts as empty, and ids held by unreadable schedules are
            // passed in too; if the first available id is above the highest allowed for this API
            // version, no editor opens.
            const int64_t id = schedule_edit::firstAvailableScheduleId(
                module->scheds ? *module->scheds : std::vector<ScheduleM>{}, v0,
                module->scheds_unreadable.ids);
            if (id > schedule_edit::highestNewScheduleId(v0)) return nullptr;
            // A new schedule starts enabled, weekly, with day mask 0 and an empty zone list.
            schedule = ScheduleM{.id = id, .enabled = true, .wd = 0, .type = SchedIntervalType::Weekly};
            schedule->zones = std::vector<ZoneM>{};
        }
        auto* page = new SchedEditV(std::move(*schedule), module);
        // The save replaces the schedule the editor opened, also when another one has its id.
        page->setSaver([](ModuleVmPtr m, ScheduleM s, Handlers::Opened opened) {
            return Handlers::sched_upsert(std::move(m), std::move(s), std::move(opened));
        });
        return page;
    });
}
