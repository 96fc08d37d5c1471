#pragma once

class AppScreens;

// Registers the schedules screen "SchedHomeV" (values: "mid") and the schedule editor "SchedEditV"
// (values: "mid", and "id" to edit a stored schedule; without it a new one). An editor opened by name
// saves its result through the action handlers when it closes with one.
void registerScheduleScreens(AppScreens& screens);
