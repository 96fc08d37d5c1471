#pragma once

#include "utils/Json.h"

// Where a tapped notification leads, whether it was a desktop toast or an inbox card: the item named
// by "nid" is marked read and the destination, when the data names a valid one, opens (a module's
// event history or a support request). Data that is no map, or names nothing valid, opens nothing.
namespace NotificationTap {

// The screen names the destinations open.
inline constexpr const char* kEventsScreen = "EventsV";
inline constexpr const char* kSupportRequestScreen = "SupportRequestV";

void handleRemoteNotificationData(Json data);

}  // namespace NotificationTap
