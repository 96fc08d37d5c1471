/*
 * Reads the support backend's replies without ever failing. The helpers at, textOf, text and list,
 * together with supportjson's integer, date and map, turn any value into a usable field or its
 * default. Each record's fromJson pulls its fields through these helpers. Nested records are
 * passed through supportjson::map first, so every fromJson receives an object even when the reply
 * holds something else.
 */
#include "models/SupportRecords.h"

#include <QTimeZone>

#include "records/UtcTime.h"
#include "utils/Json.h"

namespace {

// An explicit null counts as missing, so the caller's default applies to it as well.
const Json* at(const Json& map, const char* key) {
    if (!map.is_object()) return nullptr;
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return nullptr;
    return &*it;
}

// Strings come back without quotes. Other values come back as their JSON text, for example 42 as
// "42". If dumping throws, the result is empty text.
QString textOf(const Json& v) {
    if (v.is_string()) return json::toQString(v.get<std::string>());
    try {
        return json::toQString(json::dumpStrict(v));
    } catch (const std::exception&) {
        return {};
    }
}

// The text form of the value under `key`, not trimmed; missing or null gives `fallback`.
QString text(const Json& map, const char* key, const QString& fallback = {}) {
    const Json* v = at(map, key);
    return v ? textOf(*v) : fallback;
}

template <class T>
std::vector<T> list(const Json& map, const char* key) {
    std::vector<T> out;
    const Json* v = at(map, key);
    if (!v || !v->is_array()) return out;
    out.reserve(v->size());
    // Non-object elements are not skipped: map turns each one into an empty object, which yields a
    // record of defaults. For example, [1, {"id":"a"}] reads as two tickets before
    // SupportTicketList's id filter drops the first.
    for (const Json& element : *v) out.push_back(T::fromJson(supportjson::map(&element)));
    return out;
}

}  // namespace

namespace supportjson {

int64_t integer(const Json* v) {
    if (!v || v->is_null()) return 0;
    if (v->is_number()) return json::truncIntValue(*v).value_or(0);
    // Any non-number, including a boolean or an object, goes through its text form. A failed parse
    // gives 0.
    return json::lenientIntValue(Json(json::toStd(textOf(*v)))).value_or(0);
}

QDateTime date(const Json* v) {
    // A missing, null or unparseable value becomes the epoch instant 0 in UTC. That instant is
    // then converted to local time like any parsed value.
    const std::optional<UtcTime> t = v && !v->is_null() ? utctime::parseIso(textOf(*v)) : std::nullopt;
    const QDateTime utc = t ? utctime::toQDateTime(*t) : QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    return utc.toLocalTime();
}

Json map(const Json* v) {
    if (!v || !v->is_object()) return Json::object();
    return *v;
}

}  // namespace supportjson

SupportCategory SupportCategory::fromJson(const Json& m) {
    SupportCategory c;
    c.key = text(m, "key");
    c.name = text(m, "name");
    // Passing the current value as the fallback keeps the "normal" default when the key is missing
    // or null.
    c.defaultPriority = text(m, "defaultPriority", c.defaultPriority);
    return c;
}

SupportConfiguration SupportConfiguration::fromJson(const Json& m) {
    SupportConfiguration c;
    // Categories with an empty key are dropped after reading, which includes those built from
    // non-object elements.
    for (SupportCategory& cat : list<SupportCategory>(m, "categories"))
        if (!cat.key.isEmpty()) c.categories.push_back(std::move(cat));
    return c;
}

SupportTicket SupportTicket::fromJson(const Json& m) {
    SupportTicket t;
    t.id = text(m, "id");
    t.ticketNumber = text(m, "ticketNumber");
    t.subject = text(m, "subject");
    t.status = text(m, "status", t.status);
    t.responseState = text(m, "responseState", t.responseState);
    t.revision = supportjson::integer(at(m, "revision"));
    t.lastActivityAt = supportjson::date(at(m, "lastActivityAt"));
    return t;
}

SupportTicketList SupportTicketList::fromJson(const Json& m) {
    SupportTicketList l;
    for (SupportTicket& t : list<SupportTicket>(m, "data"))
        if (!t.id.isEmpty()) l.data.push_back(std::move(t));
    l.total = supportjson::integer(at(m, "total"));
    return l;
}

SupportMessage SupportMessage::fromJson(const Json& m) {
    SupportMessage s;
    s.id = supportjson::integer(at(m, "id"));
    s.sequence = supportjson::integer(at(m, "sequence"));
    s.authorType = text(m, "authorType", s.authorType);
    s.body = text(m, "body");
    s.createdAt = supportjson::date(at(m, "createdAt"));
    return s;
}

SupportAttachment SupportAttachment::fromJson(const Json& m) {
    SupportAttachment a;
    a.id = supportjson::integer(at(m, "id"));
    a.filename = text(m, "filename", a.filename);
    a.mimeType = text(m, "mimeType", a.mimeType);
    a.byteSize = supportjson::integer(at(m, "byteSize"));
    // The id stays unset only when "messageId" is missing or null. A present value that is not a
    // number still sets it, to whatever integer returns, possibly 0.
    if (const Json* id = at(m, "messageId")) a.messageId = supportjson::integer(id);
    return a;
}

SupportSnapshotRequest SupportSnapshotRequest::fromJson(const Json& m) {
    return SupportSnapshotRequest{text(m, "requestId"), text(m, "instructions")};
}

SupportDeviceSnapshotStatus SupportDeviceSnapshotStatus::fromJson(const Json& m) {
    SupportDeviceSnapshotStatus s;
    // A numeric id becomes its JSON text, for example 17 becomes "17".
    if (const Json* id = at(m, "selectedModuleId")) s.selectedModuleId = textOf(*id);
    const Json pending = supportjson::map(at(m, "pendingRequest"));
    // A missing, non-object or empty "pendingRequest" leaves pendingRequest unset, so {} reads the
    // same as no request.
    if (!pending.empty()) s.pendingRequest = SupportSnapshotRequest::fromJson(pending);
    return s;
}

SupportTicketDetail SupportTicketDetail::fromJson(const Json& m) {
    SupportTicketDetail d;
    d.ticket = SupportTicket::fromJson(supportjson::map(at(m, "ticket")));
    d.messages = list<SupportMessage>(m, "messages");
    d.attachments = list<SupportAttachment>(m, "attachments");
    d.lastReadMessageSequence = supportjson::integer(at(m, "lastReadMessageSequence"));
    d.deviceSnapshots = SupportDeviceSnapshotStatus::fromJson(supportjson::map(at(m, "deviceSnapshots")));
    return d;
}

// The reply body is ignored and the default record is returned.
SupportTicketCommand SupportTicketCommand::fromJson(const Json&) { return {}; }

SupportDiagnosticReceipt SupportDiagnosticReceipt::fromJson(const Json& m) {
    SupportDiagnosticReceipt r;
    r.state = text(m, "state", r.state);
    if (const Json* id = at(m, "ticketId")) r.ticketId = textOf(*id);
    return r;
}

SupportSnapshotReceipt SupportSnapshotReceipt::fromJson(const Json&) { return {}; }

SupportDeviceOption SupportDeviceOption::fromAccountJson(const Json& item) {
    SupportDeviceOption o;
    const Json module = supportjson::map(at(item, "module"));
    // The mid can end up empty when "module" or its "mid" is missing. The header states that the
    // account list drops such entries.
    o.mid = text(module, "mid").trimmed();
    o.displayName = text(item, "deviceName").trimmed();
    // A whitespace-only "deviceName" trims to empty, so the module's own name is used instead.
    if (o.displayName.isEmpty()) o.displayName = text(module, "name").trimmed();
    o.inAccount = true;
    return o;
}
