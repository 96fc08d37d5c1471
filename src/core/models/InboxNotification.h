#pragma once

#include <QString>
#include <optional>
#include <variant>

#include "records/UtcTime.h"
#include "utils/Json.h"

// Where a tap on an inbox item or a desktop notification leads: a support request or the event
// history of one module. These readers are the one gate through which a notification opens a screen.
struct SupportTicketDestination {
    QString ticketId;  // trimmed, a UUID of versions 1 to 5, letter case as received
};
struct DeviceEventsDestination {
    QString mid;  // trimmed, 1 to 128 characters, none of NUL, "/", "#", "+"
};
using InboxDestination = std::variant<SupportTicketDestination, DeviceEventsDestination>;

namespace inboxdest {
// Any value; a destination or nothing, never fails.
std::optional<InboxDestination> fromMap(const Json& value);
Json toMap(const InboxDestination& d);
// A UUID of versions 1 to 5 in the RFC 4122 variant, any letter case (the text is not trimmed here).
bool isSupportTicketId(const QString& text);
// 1 to 128 UTF-16 units, none of NUL, "/", "#", "+".
bool validMid(const QString& mid);
}  // namespace inboxdest

// One item of the account's notification inbox. Items are told apart by `nid`; lengths count UTF-16
// units.
struct InboxNotification {
    QString nid;
    QString sourceKind;  // "device_event", "support", "ifttt", "admin", "marketing"
    QString category;    // "device", "support", "account", "marketing", "system"
    QString title;
    QString body;
    std::optional<InboxDestination> destination;
    UtcTime createdAt{};
    std::optional<UtcTime> readAt;

    bool isRead() const { return readAt.has_value(); }

    // Throws FormatError "Invalid inbox notification" for an id that is empty or longer than 200
    // characters, a source kind or category outside its set, an empty title or body or a "createdAt"
    // that is no date-time, and "Invalid inbox notification read timestamp" for a "readAt" that is
    // present but no date-time. A bad destination only leaves the item without one.
    static InboxNotification fromMap(const Json& map);
    // {"nid", "sourceKind", "category", "title", "body", ["destination"], "createdAt", "readAt"}.
    Json toMap() const;
    // A copy read now (the program's clock).
    InboxNotification markRead() const;
};
