/*
 * Reads inbox items from the account's JSON and writes them back. fromMap reads every field
 * through textAt, which turns non-strings into their JSON text, and then validates the item as a
 * whole with FormatError. The destination goes through inboxdest::fromMap, which never throws and
 * gives nothing for anything invalid. markRead returns a copy stamped with utctime::now(), and
 * this type never changes an item in place.
 */
#include "models/InboxNotification.h"

#include <QRegularExpression>
#include <QStringList>

#include "utils/Errors.h"

namespace {

// Whatever is stored under the key, as text; a missing key or null is the empty text.
QString textAt(const Json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return {};
    if (it->is_string()) return json::toQString(it->get<std::string>());
    // A number such as "nid": 42 becomes the text "42" and can pass. A value that dumpStrict
    // cannot write becomes empty text, which later fails like a missing field.
    try {
        return json::toQString(json::dumpStrict(*it));
    } catch (const std::exception&) {
        return {};
    }
}

const QRegularExpression& uuidPattern() {
    // The pattern is anchored at both ends and needs a version digit from 1 to 5 to open the third
    // group. The fourth group must open with 8, 9, a or b, so surrounding text or other versions
    // do not match.
    static const QRegularExpression re(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[1-5][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

}  // namespace

namespace inboxdest {

bool isSupportTicketId(const QString& text) { return uuidPattern().match(text).hasMatch(); }

bool validMid(const QString& mid) {
    // The length counts UTF-16 units, so 128 is the upper bound of QString::size().
    if (mid.isEmpty() || mid.size() > 128) return false;
    for (const QChar c : mid)
        if (c == QChar(0) || c == u'/' || c == u'#' || c == u'+') return false;
    return true;
}

std::optional<InboxDestination> fromMap(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto kind = value.find("kind");
    // A missing or null kind gives no destination. A kind that is not a string is turned into text
    // and then matches neither name.
    if (kind == value.end() || kind->is_null()) return std::nullopt;
    const QString k = textAt(value, "kind");
    if (k == QLatin1String("support_ticket")) {
        // The id is trimmed before matching because the pattern is anchored, and the trimmed form
        // is what gets stored.
        const QString id = textAt(value, "ticketId").trimmed();
        if (isSupportTicketId(id)) return SupportTicketDestination{id};
        return std::nullopt;
    }
    if (k == QLatin1String("device_events")) {
        const QString mid = textAt(value, "mid").trimmed();
        if (validMid(mid)) return DeviceEventsDestination{mid};
        return std::nullopt;
    }
    return std::nullopt;
}

Json toMap(const InboxDestination& d) {
    if (const auto* t = std::get_if<SupportTicketDestination>(&d))
        return Json{{"kind", "support_ticket"}, {"ticketId", json::toStd(t->ticketId)}};
    // Any value that is not a support ticket is the device-events alternative, the only other one
    // in the variant.
    return Json{{"kind", "device_events"}, {"mid", json::toStd(std::get<DeviceEventsDestination>(d).mid)}};
}

}  // namespace inboxdest

InboxNotification InboxNotification::fromMap(const Json& map) {
    static const QStringList kinds{"device_event", "support", "ifttt", "admin", "marketing"};
    static const QStringList categories{"device", "support", "account", "marketing", "system"};
    if (!map.is_object()) throw FormatError("Invalid inbox notification");
    InboxNotification n;
    n.nid = textAt(map, "nid").trimmed();
    n.sourceKind = textAt(map, "sourceKind");
    n.category = textAt(map, "category");
    n.title = textAt(map, "title").trimmed();
    n.body = textAt(map, "body").trimmed();
    const std::optional<UtcTime> created = utctime::parseIso(textAt(map, "createdAt"));
    // All checks share one message, so the caller cannot tell which field failed. The nid limit is
    // 200 UTF-16 units.
    if (n.nid.isEmpty() || n.nid.size() > 200 || !kinds.contains(n.sourceKind) ||
        !categories.contains(n.category) || n.title.isEmpty() || n.body.isEmpty() || !created)
        throw FormatError("Invalid inbox notification");
    n.createdAt = *created;
    const auto read = map.find("readAt");
    // An absent or null readAt means unread. Anything else must parse, or the whole item is
    // refused.
    if (read != map.end() && !read->is_null()) {
        n.readAt = utctime::parseIso(textAt(map, "readAt"));
        if (!n.readAt) throw FormatError("Invalid inbox notification read timestamp");
    }
    const auto dest = map.find("destination");
    // A present but invalid destination leaves the item without one and does not raise an error.
    if (dest != map.end()) n.destination = inboxdest::fromMap(*dest);
    return n;
}

Json InboxNotification::toMap() const {
    Json m = Json::object();
    m["nid"] = json::toStd(nid);
    m["sourceKind"] = json::toStd(sourceKind);
    m["category"] = json::toStd(category);
    m["title"] = json::toStd(title);
    m["body"] = json::toStd(body);
    if (destination) m["destination"] = inboxdest::toMap(*destination);
    m["createdAt"] = json::toStd(utctime::toIso(createdAt));
    // readAt is written as an explicit null when unread, so the key is always there. "destination"
    // is omitted when there is none.
    m["readAt"] = readAt ? Json(json::toStd(utctime::toIso(*readAt))) : Json(nullptr);
    return m;
}

InboxNotification InboxNotification::markRead() const {
    InboxNotification copy = *this;
    copy.readAt = utctime::now();
    return copy;
}
