/*
 * Keeps one lease per local IP address, naming the module that holds it and where that came from
 * (an identity proof or mDNS). It resolves the route a module should use and records routes
 * suppressed because another module holds their address. A lease is actionable for kFreshnessMs
 * after observedAt; an identity lease whose address equals its module's live verified address
 * (from _verifiedIp) is actionable regardless of age. A single-shot timer armed for the earliest
 * lease end emits expiryDue, and _pruneExpiredLocalIpLeases removes the leases and re-arms the
 * timer. Suppression changes emit suppressionChanged.
 */
#include "link/LocalRouteTable.h"

#include <QStringList>
#include <QTimer>
#include <algorithm>

#include "link/LocalAddress.h"
#include "link/WsListEntry.h"
#include "platform/Clock.h"
#include "utils/LogA.h"

QString localIpLeaseSourceName(LocalIpLeaseSource source) {
    // Any source other than identity is named "mdns".
    return source == LocalIpLeaseSource::identity ? QStringLiteral("identity") : QStringLiteral("mdns");
}

QString localRouteSourceName(LocalRouteSource source) {
    switch (source) {
        case LocalRouteSource::identity:
            return QStringLiteral("identity");
        case LocalRouteSource::mdns:
            return QStringLiteral("mdns");
        case LocalRouteSource::manual:
            return QStringLiteral("manual");
        case LocalRouteSource::lastKnown:
            return QStringLiteral("lastKnown");
    }
    // A value outside the four enumerators, such as one made by a cast, reads as "lastKnown".
    return QStringLiteral("lastKnown");
}

// --- topology ------------------------------------------------------------------------------------

std::optional<quint32> Ipv4Subnet::_tryParseIpv4(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4) return std::nullopt;
    quint32 value = 0;
    for (const QString& p : parts) {
        bool ok = false;
        const int n = p.toInt(&ok);
        if (!ok || n < 0 || n > 255) return std::nullopt;
        value = (value << 8) | static_cast<quint32>(n);
    }
    return value;
}

bool Ipv4Subnet::contains(const QString& ip) const {
    const auto v = _tryParseIpv4(ip);
    if (!v) return false;
    // Prefix 24 gives ~0xFF, which is 0xFFFFFF00. A prefix of 0 or less gives mask 0, which holds
    // every IPv4 address, and 32 or more gives all ones. These limits keep the shift below 32
    // bits.
    const quint32 mask =
        prefixLength <= 0 ? 0 : (prefixLength >= 32 ? 0xFFFFFFFFu : ~((1u << (32 - prefixLength)) - 1));
    return (*v & mask) == (network & mask);
}

bool LocalNetworkTopology::contains(const QString& ip) const {
    return std::any_of(subnets.begin(), subnets.end(), [&](const Ipv4Subnet& s) { return s.contains(ip); });
}

// An empty topology, whose contains is false for every address.
LocalNetworkTopology LocalNetworkTopologyService::current() { return {}; }

// --- leases --------------------------------------------------------------------------------------

LocalRouteTable::LocalRouteTable(VerifiedIpFn verifiedIp, QObject* parent)
    : QObject(parent), _verifiedIp(std::move(verifiedIp)), _expiryTimer(new QTimer(this)) {
    _expiryTimer->setSingleShot(true);
    connect(_expiryTimer, &QTimer::timeout, this, &LocalRouteTable::expiryDue);
}

LocalRouteTable::~LocalRouteTable() = default;

// Age counts from `time` to `now`. Evidence dated in the future has a negative age and is not
// fresh; an age of exactly kFreshnessMs still is.
bool LocalRouteTable::_isFreshEvidence(const QDateTime& time, const QDateTime& now) {
    const qint64 age = time.msecsTo(now);
    return age >= 0 && age <= kFreshnessMs;
}

bool LocalRouteTable::_isLeaseActionable(const LocalIpLease& lease, const QDateTime& now) const {
    if (lease.source == LocalIpLeaseSource::identity && _verifiedIp) {
        const auto live = _verifiedIp(lease.mid);
        if (live && live->trimmed() == lease.ip) return true;
    }
    return _isFreshEvidence(lease.observedAt, now);
}

std::optional<LocalIpLease> LocalRouteTable::_actionableLeaseForIp(const QString& ip) const {
    // One lease per address holds, since _recordLocalIpLease overwrites the address's entry in
    // place. A lease that is no longer actionable gives none.
    const QString key = ip.trimmed();
    const auto it =
        std::find_if(_leases.begin(), _leases.end(), [&](const LocalIpLease& l) { return l.ip == key; });
    if (it == _leases.end() || !_isLeaseActionable(*it, Clock::now())) return std::nullopt;
    return *it;
}

// The newest observedAt among the actionable leases of this mid and source wins; on a tie the one
// stored first is kept.
std::optional<LocalIpLease> LocalRouteTable::_freshestLeaseForMid(const QString& mid,
                                                                  LocalIpLeaseSource source,
                                                                  const QDateTime& now) const {
    std::optional<LocalIpLease> best;
    for (const auto& l : _leases) {
        if (l.mid != mid || l.source != source || !_isLeaseActionable(l, now)) continue;
        if (!best || l.observedAt > best->observedAt) best = l;
    }
    return best;
}

void LocalRouteTable::_recordLocalIpLease(const QString& ipIn, const QString& midIn,
                                          LocalIpLeaseSource source,
                                          const std::optional<QDateTime>& observedAt) {
    const QString ip = ipIn.trimmed();
    // An empty address or module id is ignored. An invalid address is logged, cut to 64
    // characters, and refused.
    if (ip.isEmpty() || midIn.isEmpty()) return;
    if (!isValidLocalAddress(ip)) {
        LogA::w(QStringLiteral("[WS] local route lease refused: %1 @ %2")
                    .arg(moduleIdForLog(midIn), ip.left(64)));
        return;
    }
    // A malformed id is not kept; the address still counts as held by some other module.
    const QString mid = isValidModuleId(midIn) ? midIn : QString::fromLatin1(kMalformedOwner);
    if (mid != midIn)
        LogA::w(QStringLiteral("[WS] malformed module id answered @ %1: %2").arg(ip, moduleIdForLog(midIn)));
    const LocalIpLease lease{ip, mid, source, observedAt.value_or(Clock::now())};
    // There are four rules when an actionable lease holds the address: same module with a new
    // identity lease or an old mDNS lease, an identity lease over an mDNS lease, or the same
    // source not older. For example, an mDNS sighting never displaces an identity lease, not even
    // the same module's. A lease that is no longer actionable is always overwritten.
    const auto existing = _actionableLeaseForIp(ip);
    bool replace = !existing;
    if (existing) {
        const bool sameMid = existing->mid == mid;
        replace = (sameMid && (source == LocalIpLeaseSource::identity ||
                               existing->source == LocalIpLeaseSource::mdns)) ||
                  (source == LocalIpLeaseSource::identity && existing->source == LocalIpLeaseSource::mdns) ||
                  (source == existing->source && lease.observedAt >= existing->observedAt);
    }
    if (replace) {
        const auto it =
            std::find_if(_leases.begin(), _leases.end(), [&](const LocalIpLease& l) { return l.ip == ip; });
        if (it != _leases.end()) {
            *it = lease;  // keeps its place in storing order
        } else {
            _leases.push_back(lease);
        }
        // Only a change of owner or source is logged, not a refresh.
        if (!existing || existing->mid != mid || existing->source != source) {
            LogA::i(QStringLiteral("[WS] local route owner %1 @ %2 (%3)")
                        .arg(mid, ip, localIpLeaseSourceName(source)));
        }
    }
    // The timer is rescheduled even when the lease was not taken.
    _scheduleLocalLeaseExpiry();
}

// Only an identity lease of this module at this address is touched. It is copied with the current
// time, and the timer is rescheduled for the new end.
void LocalRouteTable::markIdentityLeaseDisconnected(const QString& ip, const QString& mid) {
    const auto it =
        std::find_if(_leases.begin(), _leases.end(), [&](const LocalIpLease& l) { return l.ip == ip; });
    if (it == _leases.end() || it->mid != mid || it->source != LocalIpLeaseSource::identity) return;
    *it = it->copyWith(Clock::now());
    _scheduleLocalLeaseExpiry();
}

// Leases backed by a live verified address never expire, so they are skipped. The timer waits for
// the earliest end plus 1 ms, because an age equal to kFreshnessMs is still fresh. For example, an
// end 300 ms away waits 301 ms. An end already past waits 0, and the wait is capped to the int
// that QTimer takes.
void LocalRouteTable::_scheduleLocalLeaseExpiry() {
    _expiryTimer->stop();
    std::optional<QDateTime> earliest;
    for (const auto& l : _leases) {
        if (l.source == LocalIpLeaseSource::identity && _verifiedIp) {
            const auto live = _verifiedIp(l.mid);
            if (live && live->trimmed() == l.ip) continue;
        }
        const QDateTime end = l.observedAt.addMSecs(kFreshnessMs);
        if (!earliest || end < *earliest) earliest = end;
    }
    // With no lease that can expire, the timer stays stopped.
    if (!earliest) return;
    const qint64 wait = std::max<qint64>(0, Clock::now().msecsTo(*earliest) + 1);
    _expiryTimer->start(static_cast<int>(std::min<qint64>(wait, INT32_MAX)));
}

// Expired leases are collected first, then erased by address only when the stored lease still
// equals the collected one. The result is true whenever any expired lease was found.
bool LocalRouteTable::_pruneExpiredLocalIpLeases() {
    const QDateTime now = Clock::now();
    std::vector<LocalIpLease> expired;
    for (const auto& l : _leases)
        if (!_isLeaseActionable(l, now)) expired.push_back(l);
    for (const auto& l : expired) {
        const auto it =
            std::find_if(_leases.begin(), _leases.end(), [&](const LocalIpLease& x) { return x.ip == l.ip; });
        if (it == _leases.end() || it->mid != l.mid || it->source != l.source ||
            it->observedAt != l.observedAt)
            continue;
        _leases.erase(it);
        LogA::i(QStringLiteral("[WS] local route ownership expired: %1 @ %2").arg(l.mid, l.ip));
    }
    if (!expired.empty()) _scheduleLocalLeaseExpiry();
    return !expired.empty();
}

bool LocalRouteTable::expiryArmed() const { return _expiryTimer->isActive(); }
int LocalRouteTable::expiryDelayMs() const {
    // -1 when no expiry is pending.
    return _expiryTimer->isActive() ? _expiryTimer->interval() : -1;
}

// --- routes --------------------------------------------------------------------------------------

LocalRouteCandidate LocalRouteTable::_newerEvidenceRoute(const std::optional<LocalRouteCandidate>& current,
                                                         const LocalRouteCandidate& challenger) {
    // A current route without a time loses to any challenger, and a challenger without a time
    // loses. An older challenger loses. On equal times the current route wins only when it is an
    // identity route.
    if (!current || !current->evidenceAt) return challenger;
    if (!challenger.evidenceAt) return *current;
    if (*challenger.evidenceAt < *current->evidenceAt) return *current;
    if (*challenger.evidenceAt == *current->evidenceAt && current->source == LocalRouteSource::identity)
        return *current;
    return challenger;
}

std::optional<LocalRouteCandidate> LocalRouteTable::_resolveLocalRoute(const RouteEntryFacts& entry,
                                                                       const QDateTime& now) const {
    // A live verified address wins outright, with its lease's time when the address has a lease.
    // Then the freshest identity lease, the freshest mDNS lease and the entry's own fresh mDNS
    // sighting compete by newer evidence. Only then come the manual address, then the entry's last
    // known address, then none.
    if (_verifiedIp) {
        if (const auto live = _verifiedIp(entry.mid)) {
            const QString ip = live->trimmed();
            const auto it = std::find_if(_leases.begin(), _leases.end(),
                                         [&](const LocalIpLease& l) { return l.ip == ip; });
            return LocalRouteCandidate{
                ip, LocalRouteSource::identity,
                it == _leases.end() ? std::nullopt : std::optional<QDateTime>(it->observedAt)};
        }
    }
    std::optional<LocalRouteCandidate> best;
    if (const auto l = _freshestLeaseForMid(entry.mid, LocalIpLeaseSource::identity, now))
        best = LocalRouteCandidate{l->ip, LocalRouteSource::identity, l->observedAt};
    if (const auto l = _freshestLeaseForMid(entry.mid, LocalIpLeaseSource::mdns, now))
        best = _newerEvidenceRoute(best, {l->ip, LocalRouteSource::mdns, l->observedAt});
    const QString ownIp = entry.ip.trimmed();
    // The entry's own address counts as mDNS evidence only when it is non-empty and was seen by
    // mDNS within kFreshnessMs.
    if (entry.lastMdnsSeen && _isFreshEvidence(*entry.lastMdnsSeen, now) && !ownIp.isEmpty())
        best = _newerEvidenceRoute(best, {ownIp, LocalRouteSource::mdns, *entry.lastMdnsSeen});
    if (best) return best;
    if (entry.configuredManualIp)
        return LocalRouteCandidate{*entry.configuredManualIp, LocalRouteSource::manual, {}};
    if (!ownIp.isEmpty()) return LocalRouteCandidate{ownIp, LocalRouteSource::lastKnown, {}};
    return std::nullopt;
}

std::optional<LocalIpLease> LocalRouteTable::_conflictingRouteOwner(
    const QString& mid, const LocalRouteCandidate& candidate) const {
    // This module's own lease, or a lease that is no longer actionable, is no conflict.
    auto owner = _actionableLeaseForIp(candidate.ip);
    if (owner && owner->mid != mid) return owner;
    return std::nullopt;
}

// The record replaces any earlier one for the module. It is logged and signalled only when the
// address or the owner differs, and the result says whether it did.
bool LocalRouteTable::_setLocalRouteSuppression(const QString& mid, const LocalRouteCandidate& candidate,
                                                const LocalIpLease& owner) {
    const SuppressedLocalRoute record{candidate.ip, owner.mid};
    const auto it = _suppressed.find(mid);
    const bool changed = it == _suppressed.end() || !(it->second == record);
    _suppressed[mid] = record;
    if (changed) {
        LogA::i(QStringLiteral("[WS] suppressing stale route %1 @ %2; owner=%3")
                    .arg(mid, candidate.ip, owner.mid));
        Q_EMIT suppressionChanged(mid);
    }
    return changed;
}

bool LocalRouteTable::_clearLocalRouteSuppression(const QString& mid) {
    const auto it = _suppressed.find(mid);
    // With nothing suppressed, nothing is logged or signalled.
    if (it == _suppressed.end()) return false;
    const QString ip = it->second.ip;
    _suppressed.erase(it);
    LogA::i(QStringLiteral("[WS] route suppression cleared for %1 @ %2").arg(mid, ip));
    Q_EMIT suppressionChanged(mid);
    return true;
}

std::optional<SuppressedLocalRoute> LocalRouteTable::suppressionFor(const QString& mid) const {
    const auto it = _suppressed.find(mid);
    if (it == _suppressed.end()) return std::nullopt;
    return it->second;
}

void LocalRouteTable::retainSuppressions(const std::function<bool(const QString&)>& keep) {
    // Suppressions that `keep` rejects are erased without any suppressionChanged signal.
    std::erase_if(_suppressed, [&](const auto& kv) { return !keep(kv.first); });
}

void LocalRouteTable::clear() {
    // Leases and suppressions go without signals, and the expiry timer is stopped so it cannot
    // fire on an empty table.
    _leases.clear();
    _suppressed.clear();
    _expiryTimer->stop();
}
