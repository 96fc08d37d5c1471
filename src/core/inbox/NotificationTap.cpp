/*
 * Turns the data of a tapped notification into a target and opens it. The readers only inspect
 * JSON and never throw. handleNotificationPayload parses a toast's text, records the tap in the
 * push diagnostics and passes the object to handleRemoteNotificationData. That function either
 * spawns openTarget when a user is signed in, or parks the target in one static slot that the
 * listener from initAuth empties at the next sign-in.
 */
#include "inbox/NotificationTap.h"

#include <QCoroTask>
#include <QObject>
#include <QRegularExpression>
#include <QTimer>

#include "account/Auth.h"
#include "home/ModuleListModel.h"
#include "inbox/NotificationInboxService.h"
#include "inbox/PushDiagnostics.h"
#include "ports/ScreenRegistry.h"
#include "registry/Registry.h"
#include "utils/Async.h"
#include "utils/LogA.h"
#include "utils/Utils.h"

namespace {

// A trimmed "nid" longer than this many characters counts as absent.
constexpr int kMaxNidLength = 200;

// The single held slot, created on first use; a new hold overwrites whatever is there.
std::optional<NotificationTapTarget>& held() {
    static std::optional<NotificationTapTarget> slot;
    return slot;
}

// Reads a key as text without throwing: a string as is, null or a missing key as empty, any other
// value as its JSON text, so a number 42 reads as "42".
QString textOf(const Json& data, const char* key) {
    if (!data.is_object() || !data.contains(key)) return {};
    const Json& v = data[key];
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    if (v.is_null()) return {};
    return QString::fromStdString(v.dump());
}

std::optional<InboxDestination> deviceEvents(const QString& mid) {
    return inboxdest::fromMap(Json{{"kind", "device_events"}, {"mid", mid.toStdString()}});
}

// Takes the target by value so the coroutine owns it across its suspensions. With no inbox service
// registered, marking is skipped and the destination still opens.
QCoro::Task<void> openTarget(NotificationTapTarget target) {
    if (target.nid) {
        if (auto* inbox = Registry::I().tryGet<NotificationInboxService>()) {
            try {
                QCoro::Task<void> marking = inbox->markRead(*target.nid);
                co_await std::move(marking);
            } catch (const std::exception& e) {
                // A local cache that cannot be written ends the tap.
                LogA::w(QStringLiteral("[FCM] Ignoring invalid notification payload: ") +
                        Utils::generateErrorMessage(e));
                // A failed mark ends here, so no screen opens for this tap.
                co_return;
            }
        }
    }
    if (!target.destination) co_return;
    const InboxDestination dest = *target.destination;
    if (std::holds_alternative<DeviceEventsDestination>(dest)) {
        // The event history looks its module up in the list; bring the list up to date first.
        if (auto* list = Registry::I().tryGet<ModuleListModel>()) {
            try {
                QCoro::Task<bool> rebuilding = list->rebuild();
                co_await std::move(rebuilding);
            } catch (const std::exception& e) {
                // A failed rebuild is only logged; the screen still opens with the list as it was.
                LogA::w(QStringLiteral("[FCM] Module list rebuild before opening failed: ") +
                        Utils::generateErrorMessage(e));
            }
        }
    }
    // After the current turn, so the screen opens over whatever the tap came from.
    QTimer::singleShot(0, [dest] {
        // The lambda holds its own copy of dest; destination kinds other than these two open
        // nothing.
        if (const auto* events = std::get_if<DeviceEventsDestination>(&dest)) {
            openScreen(QLatin1String(NotificationTap::kEventsScreen),
                       ScreenArgs{QStringLiteral("Events"), {{QStringLiteral("mid"), events->mid}}});
        } else if (const auto* ticket = std::get_if<SupportTicketDestination>(&dest)) {
            openScreen(
                QLatin1String(NotificationTap::kSupportRequestScreen),
                ScreenArgs{QStringLiteral("Support"), {{QStringLiteral("ticketId"), ticket->ticketId}}});
        }
    });
}

// False when no Auth service is registered, so taps are then held rather than opened.
bool signedIn() {
    auto* auth = Registry::I().tryGet<Auth>();
    return auth && auth->currentUser().has_value();
}

}  // namespace

namespace NotificationTap {

std::optional<QString> idFromData(const Json& data) {
    // Example: " a1 " gives "a1"; a nid of only spaces or of 201 characters gives no id.
    const QString nid = textOf(data, "nid").trimmed();
    if (nid.isEmpty() || nid.size() > kMaxNidLength) return std::nullopt;
    return nid;
}

std::optional<QString> supportTicketIdFromData(const Json& data) {
    if (!data.is_object() || !data.contains("type") || !data["type"].is_string() ||
        data["type"].get<std::string>() != "support")
        return std::nullopt;
    const QString ticket = textOf(data, "ticketId").trimmed();
    if (inboxdest::isSupportTicketId(ticket)) return ticket;
    // Built once. Matches the path alone or followed by more path, a query or a fragment, in any
    // case: "/support/tickets/<36 chars>?x=1" captures the 36 characters, which must still pass
    // isSupportTicketId.
    static const QRegularExpression link(QStringLiteral("^/support/tickets/([0-9a-f-]{36})(?:[/?#].*)?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = link.match(textOf(data, "deeplink").trimmed());
    if (m.hasMatch() && inboxdest::isSupportTicketId(m.captured(1))) return m.captured(1);
    return std::nullopt;
}

std::optional<InboxDestination> destinationFromData(const Json& data) {
    if (!data.is_object()) return std::nullopt;
    // An explicit "destination" map wins; if the map reader rejects it, the flat keys below are
    // still tried.
    if (data.contains("destination"))
        if (auto d = inboxdest::fromMap(data["destination"])) return d;
    const QString kind = textOf(data, "destinationKind");
    // A declared kind is final: a support_ticket with a bad ticketId gives nothing instead of
    // falling through to the older forms.
    if (kind == QLatin1String("support_ticket")) {
        const QString ticket = textOf(data, "ticketId").trimmed();
        if (!inboxdest::isSupportTicketId(ticket)) return std::nullopt;
        return SupportTicketDestination{ticket};
    }
    if (kind == QLatin1String("device_events")) {
        if (!data.contains("mid")) return std::nullopt;
        // Here mid goes to the map reader as the raw JSON value, untrimmed and of any type, unlike
        // the bare-mid fallback below.
        return inboxdest::fromMap(Json{{"kind", "device_events"}, {"mid", data["mid"]}});
    }
    if (auto ticket = supportTicketIdFromData(data)) return SupportTicketDestination{*ticket};
    const QString mid = textOf(data, "mid").trimmed();
    if (!mid.isEmpty()) return deviceEvents(mid);
    return std::nullopt;
}

NotificationTapTarget targetFromData(const Json& data) {
    return {idFromData(data), destinationFromData(data)};
}

void handleNotificationPayload(const QString& payload) {
    // Blank text is dropped silently; a parsed value that is not an object is dropped too, before
    // any record is made.
    if (payload.trimmed().isEmpty()) return;
    try {
        const Json data = Json::parse(payload.toStdString());
        if (!data.is_object()) return;
        if (auto* diag = Registry::I().tryGet<PushDiagnostics>())
            diag->record(PushDecision::opened, PushPhase::localTap, data);
        handleRemoteNotificationData(data);
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[FCM] Ignoring invalid notification payload: ") +
                Utils::generateErrorMessage(e));
    }
}

void handleRemoteNotificationData(Json data) {
    NotificationTapTarget target = targetFromData(data);
    // When signed in, even an empty target is spawned; openTarget then does nothing.
    if (signedIn()) {
        spawn(openTarget(std::move(target)));
        return;
    }
    // An empty target is not held, so it never displaces one already held.
    if (!target.nid && !target.destination) return;
    held() = std::move(target);
    LogA::i(QStringLiteral("[FCM] Notification destination deferred until sign-in"));
}

void initAuth() {
    auto* auth = Registry::I().tryGet<Auth>();
    if (!auth) return;
    // auth is the connection's context, so the listener goes away with the Auth object.
    QObject::connect(auth, &Auth::userChanges, auth, [auth] {
        const auto& user = auth->currentUser();
        if (!user) {
            LogA::i(QStringLiteral("User is currently signed out!"));
            return;
        }
        LogA::i(QStringLiteral("User ") + user->uid.value_or(QString()) + QStringLiteral(" is signed in!"));
        if (!held()) return;
        // The slot is emptied before spawning, so a later user change cannot open the same target
        // again.
        NotificationTapTarget target = std::move(*held());
        held().reset();
        spawn(openTarget(std::move(target)));
    });
}

const std::optional<NotificationTapTarget>& heldTarget() { return held(); }
void clearHeldTarget() { held().reset(); }

}  // namespace NotificationTap
