/*
 * Reads and writes a backend presence record ("bstat") and decides whether its observation still
 * counts. fromMap fills each field from its key, parsing times through readTime, and toMap writes
 * all eleven keys back. observationTime chooses the best time the record holds. isUsableAt and
 * isOnlineFreshAt both judge that time with isConnectionTimestampFresh against the caller's `now`.
 */
#include "models/BStatM.h"

#include "records/RecordJson.h"
#include "utils/Json.h"

namespace {
std::optional<UtcTime> readTime(const Json& map, const char* key) {
    const Json* v = rec::present(map, key);
    // A missing key, null or any value other than text gives no time rather than an error.
    if (!v || !v->is_string()) return std::nullopt;
    return utctime::parseIso(json::toQString(v->get_ref<const std::string&>()));
}
}  // namespace

BStatM BStatM::fromMap(const Json& map) {
    BStatM b;
    b.t = json::text(map, "t");
    b.mid = json::text(map, "mid");
    b.online = json::flag(map, "online");
    b.stale = json::flag(map, "stale");
    b.staleReason = json::text(map, "staleReason");
    b.lastOnline = readTime(map, "lastOnline");
    b.cat = readTime(map, "cat");
    b.uat = readTime(map, "uat");
    b.observedAt = readTime(map, "observedAt");
    b.cnt = json::truncInt(map, "_cnt");
    b.backendReceivedAt = readTime(map, "_backendReceivedAt");
    return b;
}

Json BStatM::toMap() const {
    Json o = Json::object();
    o["t"] = rec::orNull(t);
    o["mid"] = rec::orNull(mid);
    o["online"] = rec::orNull(online);
    o["stale"] = rec::orNull(stale);
    o["staleReason"] = rec::orNull(staleReason);
    o["lastOnline"] = rec::orNull(lastOnline);
    o["cat"] = rec::orNull(cat);
    o["uat"] = rec::orNull(uat);
    o["observedAt"] = rec::orNull(observedAt);
    o["_cnt"] = rec::orNull(cnt);
    o["_backendReceivedAt"] = rec::orNull(backendReceivedAt);
    return o;
}

QString BStatM::toString() const { return QStringLiteral("BStatM") + json::toLogText(toMap()); }

bool BStatM::isConnectionTimestampFresh(std::optional<UtcTime> time, std::optional<UtcTime> now) {
    using namespace std::chrono;
    if (!time) return false;
    // A positive age means the time lies in the past. With now 12:03:00, a time of 12:00:00 is 180
    // s old and still fresh; with now 12:03:01 it is 181 s old and not.
    const auto age = now.value_or(utctime::now()) - *time;
    if (age >= microseconds::zero()) return age <= seconds{180};
    // A time ahead of now is accepted up to 30 s, to allow for clock skew. A time of 12:00:30 with
    // now 12:00:00 gives an age of -30 s, which is fresh.
    return -age <= seconds{30};
}

std::optional<UtcTime> BStatM::observationTime() const {
    if (observedAt) return observedAt;
    // lastOnline stands in only for a record that says online; for an offline or unknown record it
    // is passed over.
    if (online == true && lastOnline) return lastOnline;
    if (uat) return uat;
    return cat;
}

bool BStatM::isUsableAt(UtcTime now) const {
    if (!online) return false;
    // An online record marked stale is rejected, but an offline record marked stale still counts,
    // so a stale flag never blocks an offline answer.
    if (stale == true && *online) return false;
    return isConnectionTimestampFresh(observationTime(), now);
}

bool BStatM::isOnlineFreshAt(UtcTime now) const {
    if (online != true) return false;
    return isConnectionTimestampFresh(observationTime(), now);
}
