/*
 * Registers two screen factories with `AppScreens`: the support hub, which takes no arguments, and
 * the conversation of one request, which is opened under the notification-tap screen name from its
 * "ticketId" argument.
 */
#include "support/SupportScreens.h"

#include "inbox/NotificationTap.h"
#include "support/SupportHubV.h"
#include "support/SupportTicketV.h"
#include "utils/LogA.h"
#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"

void registerSupportScreens(AppScreens& screens) {
    screens.add(QStringLiteral("SupportHubV"), [](const ScreenArgs&) -> QWidget* { return new SupportHubV; });
    screens.add(QLatin1String(NotificationTap::kSupportRequestScreen),
                [](const ScreenArgs& args) -> QWidget* {
                    const QString id = args.values.value(QStringLiteral("ticketId")).toString().trimmed();
                    // An id that is missing or only whitespace yields null and a logged warning
                    // instead of a screen.
                    if (id.isEmpty()) {
                        LogA::w(QStringLiteral("[Screens] a support request without an id"));
                        return nullptr;
                    }
                    return new SupportTicketV(id, false);
                });
}
