/*
 * Records socket status changes into one process-wide journal, grouped under a key of route and
 * cleaned module id, and turns entries into JSON for support requests. record cleans the id,
 * clamps counters, close code and ages, stamps the current UTC time and a sequence number, and
 * appends to the key's list. It then trims that list to kPerKeyLimit and trims the whole journal
 * to kTotalLimit by taking the oldest entry of the longest list. snapshot merges all lists back
 * into one time-ordered vector, and countForKey reads one list's size.
 */
#include "link/ConnectionTransitionJournal.h"

#include <algorithm>

#include "platform/Clock.h"
#include "utils/Json.h"

namespace {

constexpr int64_t kMaxCounter = 2147483648LL;  // 2^31
constexpr int64_t kMaxAgeMs = 604800000LL;     // 7 days

// Bounds v into [lo, hi]; lo must not exceed hi. Example: clampTo(-5, 0, 10) gives 0 and
// clampTo(15, 0, 10) gives 10.
int64_t clampTo(int64_t v, int64_t lo, int64_t hi) { return std::min(std::max(v, lo), hi); }

// An absent age stays absent; a present one is clamped into zero to kMaxAgeMs, so a negative age
// is stored as 0.
std::optional<int64_t> clampAge(const std::optional<int64_t>& v) {
    if (!v) return std::nullopt;
    return clampTo(*v, 0, kMaxAgeMs);
}

// Converting to UTC before formatting gives every entry the same zone suffix; milliseconds are
// kept.
QString isoUtcMs(const QDateTime& t) { return t.toUTC().toString(Qt::ISODateWithMs); }

}  // namespace

QString connectionRouteName(ConnectionRoute route) {
    return route == ConnectionRoute::localWs ? QStringLiteral("local_ws") : QStringLiteral("remote_ws");
}

QString connectionTransitionReasonName(ConnectionTransitionReason reason) {
    using R = ConnectionTransitionReason;
    switch (reason) {
        case R::connectStart:
            return QStringLiteral("connect_start");
        case R::connectSucceeded:
            return QStringLiteral("connect_succeeded");
        case R::connectTimeout:
            return QStringLiteral("connect_timeout");
        case R::connectError:
            return QStringLiteral("connect_error");
        case R::connectionRefused:
            return QStringLiteral("connection_refused");
        case R::connectionReset:
            return QStringLiteral("connection_reset");
        case R::connectionAborted:
            return QStringLiteral("connection_aborted");
        case R::socketError:
            return QStringLiteral("socket_error");
        case R::sendError:
            return QStringLiteral("send_error");
        case R::pongTimeout:
            return QStringLiteral("pong_timeout");
        case R::normalClose:
            return QStringLiteral("normal_close");
        case R::peerGoingAway:
            return QStringLiteral("peer_going_away");
        case R::peerClosed:
            return QStringLiteral("peer_closed");
        case R::authenticationFailed:
            return QStringLiteral("authentication_failed");
        case R::clientClose:
            return QStringLiteral("client_close");
        case R::disposed:
            return QStringLiteral("disposed");
        case R::staleConnectCompletion:
            return QStringLiteral("stale_connect_completion");
    }
    // Reached only for a value outside the listed enumerators, such as a cast integer; every
    // listed reason returns above.
    return QStringLiteral("socket_error");
}

// Optional fields without a value are left out of the object, not written as null. The keys at,
// route, generation, attempt, from, to and reason are always present.
Json ConnectionTransition::toJson() const {
    Json m = Json::object();
    m["at"] = json::toStd(isoUtcMs(at));
    if (mid) m["mid"] = json::toStd(*mid);
    m["route"] = json::toStd(connectionRouteName(route));
    m["generation"] = generation;
    m["attempt"] = attempt;
    m["from"] = json::toStd(from);
    m["to"] = json::toStd(to);
    m["reason"] = json::toStd(connectionTransitionReasonName(reason));
    if (closeCode) m["closeCode"] = *closeCode;
    if (errorClass) m["errorClass"] = json::toStd(*errorClass);
    if (attemptAgeMs) m["attemptAgeMs"] = *attemptAgeMs;
    if (socketAgeMs) m["socketAgeMs"] = *socketAgeMs;
    if (lastInboundAgeMs) m["lastInboundAgeMs"] = *lastInboundAgeMs;
    return m;
}

ConnectionTransitionJournal& ConnectionTransitionJournal::shared() {
    static ConnectionTransitionJournal journal;
    return journal;
}

std::optional<QString> ConnectionTransitionJournal::cleanJournalMid(const std::optional<QString>& mid) {
    if (!mid) return std::nullopt;
    // Trims and upper-cases before replacing characters, so " ab/c " becomes "AB_C".
    QString s = mid->trimmed().toUpper();
    for (QChar& c : s) {
        const char16_t u = c.unicode();
        const bool ok =
            (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '.' || u == ':' || u == '-';
        if (!ok) c = QLatin1Char('_');
    }
    // Emptiness is checked after trimming, so an all-blank id gives none and is keyed as "-".
    if (s.isEmpty()) return std::nullopt;
    if (s.size() > 128) s.truncate(128);
    return s;
}

void ConnectionTransitionJournal::record(const ConnectionTransitionInput& in) {
    ConnectionTransition t;
    t.mid = cleanJournalMid(in.mid);
    // The time is taken here rather than from the input, so every entry is stamped when it is
    // recorded.
    t.at = Clock::now().toUTC();
    t.route = in.route;
    t.generation = clampTo(in.generation, 0, kMaxCounter);
    t.attempt = clampTo(in.attempt, 0, kMaxCounter);
    t.from = wsReconnectStatusName(in.from);
    t.to = wsReconnectStatusName(in.to);
    t.reason = in.reason;
    // Clamped to 0..65535 before narrowing to int, so the cast cannot overflow.
    if (in.closeCode) t.closeCode = static_cast<int>(clampTo(*in.closeCode, 0, 65535));
    if (in.error) t.errorClass = wsErrorClassName(*in.error);
    t.attemptAgeMs = clampAge(in.attemptAgeMs);
    t.socketAgeMs = clampAge(in.socketAgeMs);
    t.lastInboundAgeMs = clampAge(in.lastInboundAgeMs);

    // Example: route localWs with mid " ab1" keys "local_ws:AB1"; every entry without an id shares
    // "local_ws:-" or "remote_ws:-".
    const QString key =
        connectionRouteName(in.route) + QLatin1Char(':') + t.mid.value_or(QStringLiteral("-"));
    auto& list = _lists[key];
    // _nextSeq grows on every record across all keys, which orders entries stamped with the same
    // millisecond.
    list.push_back({_nextSeq++, std::move(t)});
    ++_total;
    // The key's own list is trimmed first, from the front (oldest). Since record adds one entry at
    // a time, drop is 1: 33 entries become 32 and _total falls by one.
    if (list.size() > static_cast<size_t>(kPerKeyLimit)) {
        const auto drop = list.size() - kPerKeyLimit;
        list.erase(list.begin(), list.begin() + static_cast<long>(drop));
        _total -= static_cast<int>(drop);
    }
    enforceTotalLimit();
}

void ConnectionTransitionJournal::enforceTotalLimit() {
    // Each pass removes one entry, the front of the longest list; among lists of equal length, the
    // one whose front has the lower sequence number loses. Example: lists of 32, 32 and 20 entries
    // with fronts seq 5 and 9 lose the entry with seq 5.
    while (_total > kTotalLimit) {
        std::vector<Sequenced>* longest = nullptr;
        for (auto& [key, list] : _lists) {
            if (list.empty()) continue;
            if (!longest || list.size() > longest->size() ||
                (list.size() == longest->size() && list.front().seq < longest->front().seq)) {
                longest = &list;
            }
        }
        // Stops when no non-empty list remains, so the loop cannot spin while _total is above the
        // limit with nothing left to remove.
        if (!longest) break;
        longest->erase(longest->begin());
        --_total;
    }
    // Removes keys whose lists emptied, so countForKey and snapshot never meet empty keys.
    std::erase_if(_lists, [](const auto& kv) { return kv.second.empty(); });
}

std::vector<ConnectionTransition> ConnectionTransitionJournal::snapshot() const {
    // Pointers are gathered so the sort moves only pointers; each entry is copied once at the end.
    std::vector<const Sequenced*> all;
    all.reserve(static_cast<size_t>(_total));
    for (const auto& [key, list] : _lists)
        for (const auto& s : list) all.push_back(&s);
    // Orders by recorded time, and at equal times by sequence number, which is recording order
    // across keys.
    std::sort(all.begin(), all.end(), [](const Sequenced* a, const Sequenced* b) {
        if (a->t.at != b->t.at) return a->t.at < b->t.at;
        return a->seq < b->seq;
    });
    std::vector<ConnectionTransition> out;
    out.reserve(all.size());
    for (const auto* s : all) out.push_back(s->t);
    return out;
}

// The key must be in record's form (route name, ':', cleaned id or "-"); an unknown key gives 0.
int ConnectionTransitionJournal::countForKey(const QString& key) const {
    const auto it = _lists.find(key);
    return it == _lists.end() ? 0 : static_cast<int>(it->second.size());
}
