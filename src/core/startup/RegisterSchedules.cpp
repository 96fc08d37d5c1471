/*
 * Registers the schedule clock sync, handing it the whole registry.
 */
#include "registry/Registry.h"
#include "schedules/ScheduleClockSync.h"
#include "startup/Registration.h"

void registerSchedules(Registry& r) { r.add(std::make_unique<ScheduleClockSync>(r)); }
