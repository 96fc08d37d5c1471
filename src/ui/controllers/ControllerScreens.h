#pragma once

class AppScreens;

// The screen registry's entries "ScenesV", "GroupsV" and "ACsV" (with the module's "mid"), and their
// editors "SceneEditV", "GroupEditV" and "ACEditV" (with "mid", and "id" for an existing item; without
// one they open a new item). A Save goes through the action handlers.
void registerControllerScreens(AppScreens& screens);
