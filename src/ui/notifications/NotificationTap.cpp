/*
 * Routes a tap on a notification. It first marks the notice read in the inbox when the data
 * carries a nid, then opens the events or support screen named by its destination. Marking read
 * runs as its own task, so the screen opens without waiting for it.
 */
#include "notifications/NotificationTap.h"

#include <QCoroTask>

#include "inbox/NotificationInboxService.h"
#include "models/InboxNotification.h"
#include "ports/ScreenRegistry.h"
#include "registry/Registry.h"
#include "utils/Async.h"
#include "utils/LogA.h"
#include "utils/Utils.h"

namespace {

QCoro::Task<void> markRead(QString nid) {
    auto* inbox = Registry::I().tryGet<NotificationInboxService>();
    // Nothing happens when no inbox service is registered. A failure of markRead is logged here,
    // so it does not escape the spawned task.
    if (!inbox) co_return;
    try {
        QCoro::Task<void> t = inbox->markRead(nid);
        co_await std::move(t);
    } catch (const std::exception& e) {
        // The inbox falls back to the backend's state by itself; the destination still opens.
        LogA::w(QStringLiteral("[NotificationTap] mark read failed: ") + Utils::generateErrorMessage(e));
    }
}

}  // namespace

namespace NotificationTap {

void handleRemoteNotificationData(Json data) {
    if (!data.is_object()) {
        LogA::i(QStringLiteral("[NotificationTap] ignored data that is no map"));
        return;
    }
    // A nid that is missing, not a string, or blank after trimming leaves the notice unread. The
    // destination is still followed.
    if (data.contains("nid") && data["nid"].is_string()) {
        const QString nid = QString::fromStdString(data["nid"].get<std::string>()).trimmed();
        if (!nid.isEmpty()) spawn(markRead(nid));
    }
    const std::optional<InboxDestination> dest =
        data.contains("destination") ? inboxdest::fromMap(data["destination"]) : std::nullopt;
    // A missing or unparseable destination opens nothing. A destination of any kind other than the
    // two handled below is also ignored.
    if (!dest) return;
    if (const auto* events = std::get_if<DeviceEventsDestination>(&*dest)) {
        openScreen(QLatin1String(kEventsScreen),
                   ScreenArgs{QStringLiteral("Events"), {{QStringLiteral("mid"), events->mid}}});
    } else if (const auto* ticket = std::get_if<SupportTicketDestination>(&*dest)) {
        openScreen(QLatin1String(kSupportRequestScreen),
                   ScreenArgs{QStringLiteral("Support"), {{QStringLiteral("ticketId"), ticket->ticketId}}});
    }
}

}  // namespace NotificationTap
