#pragma once

#include <QString>
#include <optional>

#include "models/InboxNotification.h"
#include "utils/Json.h"

// What a tapped notification asks for: the inbox item to mark read and the screen to open.
struct NotificationTapTarget {
    std::optional<QString> nid;
    std::optional<InboxDestination> destination;
};

// Where a tapped notification leads, whether it was a desktop toast or an inbox card: the item named
// by "nid" is marked read and the destination, when the data names a valid one, opens (a module's
// event history or a support request). A tap while nobody is signed in is held (one slot, the later
// replacing the earlier) and opened at the next sign-in.
namespace NotificationTap {

// The screen names the destinations open.
inline constexpr const char* kEventsScreen = "EventsV";
inline constexpr const char* kSupportRequestScreen = "SupportRequestV";

// The readers of notification data; they never fail.
NotificationTapTarget targetFromData(const Json& data);
std::optional<QString> idFromData(const Json& data);
std::optional<InboxDestination> destinationFromData(const Json& data);
// The older support form: "type" "support" with a "ticketId" or a "/support/tickets/<uuid>" link.
std::optional<QString> supportTicketIdFromData(const Json& data);

// The payload text of a tapped toast: a JSON object is recorded in the push history and routed;
// anything else is logged and dropped.
void handleNotificationPayload(const QString& payload);
void handleRemoteNotificationData(Json data);

// Follows the account's user changes and opens a held target at sign-in (once, at start).
void initAuth();
// The held target (tests).
const std::optional<NotificationTapTarget>& heldTarget();
void clearHeldTarget();

}  // namespace NotificationTap
