#include "schedules/ScheduleScreens.h"

#include "automation/ScheduleEditorLogic.h"
#include "handlers/Handlers.h"
#include "home/ModuleListModel.h"
#include "registry/Registry.h"
#include "schedules/SchedEditV.h"
#include "schedules/SchedHomeV.h"
#include "utils/Async.h"
#include "utils/LogA.h"
#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"

namespace {

ModuleVmPtr moduleOf(const ScreenArgs& args, const char* screen) {
    const QString mid = args.values.value(QStringLiteral("mid")).toString();
    ModuleVmPtr module;
    if (auto* list = Registry::I().tryGet<ModuleListModel>(); list && !mid.isEmpty())
        module = list->findByMid(mid);
    if (!module)
        LogA::w(QStringLiteral("[Screens] %1 needs a module of the list").arg(QLatin1String(screen)));
    return module;
}

}  // namespace

void registerScheduleScreens(AppScreens& screens) {
    screens.add(QStringLiteral("SchedHomeV"), [](const ScreenArgs& args) -> QWidget* {
        ModuleVmPtr module = moduleOf(args, "SchedHomeV");
        return module ? new SchedHomeV(std::move(module)) : nullptr;
    });
    screens.add(QStringLiteral("SchedEditV"), [](const ScreenArgs& args) -> QWidget* {
        ModuleVmPtr module = moduleOf(args, "SchedEditV");
        if (!module) return nullptr;
        const std::vector<ScheduleM> stored = module->scheds ? *module->scheds : std::vector<ScheduleM>{};
        ScheduleM schedule;
        if (args.values.contains(QStringLiteral("id"))) {
            const int64_t id = args.values.value(QStringLiteral("id")).toLongLong();
            const auto it =
                std::find_if(stored.begin(), stored.end(), [id](const ScheduleM& s) { return s.id == id; });
            if (it == stored.end()) {
                LogA::w(QStringLiteral("[Screens] SchedEditV: no such schedule"));
                return nullptr;
            }
            schedule = *it;
        } else {
            const bool v0 = module->api_version == 0;
            const int64_t id =
                schedule_edit::firstAvailableScheduleId(stored, v0, module->scheds_unreadable.ids);
            if (id > schedule_edit::highestNewScheduleId(v0)) return nullptr;
            schedule = ScheduleM{.id = id, .enabled = true, .wd = 0, .type = SchedIntervalType::Weekly};
            schedule.zones = std::vector<ZoneM>{};
        }
        auto* page = new SchedEditV(std::move(schedule), module);
        page->setSaver(&Handlers::sched_upsert);
        return page;
    });
}
