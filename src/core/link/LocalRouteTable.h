#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QTimer;

// Evidence that a module owns a local address.
enum class LocalIpLeaseSource { identity, mdns };
// Where a module's chosen local address comes from.
enum class LocalRouteSource { identity, mdns, manual, lastKnown };
QString localIpLeaseSourceName(LocalIpLeaseSource source);  // "identity", "mdns"
QString localRouteSourceName(LocalRouteSource source);      // "identity", "mdns", "manual", "lastKnown"

// The claim that a module owns an address, with the time of its evidence.
struct LocalIpLease {
    QString ip;
    QString mid;
    LocalIpLeaseSource source = LocalIpLeaseSource::mdns;
    QDateTime observedAt;

    LocalIpLease copyWith(const QDateTime& at) const { return {ip, mid, source, at}; }
};

struct LocalRouteCandidate {
    QString ip;
    LocalRouteSource source = LocalRouteSource::lastKnown;
    std::optional<QDateTime> evidenceAt;
};

// A module whose chosen address another module owns.
struct SuppressedLocalRoute {
    QString ip;
    QString ownerMid;
    bool operator==(const SuppressedLocalRoute&) const = default;
};

// One of the client's own IPv4 subnets.
struct Ipv4Subnet {
    quint32 network = 0;
    int prefixLength = 32;

    bool contains(const QString& ip) const;
    // Four dot-separated decimal parts from 0 to 255, first part highest; none otherwise.
    static std::optional<quint32> _tryParseIpv4(const QString& text);
};

struct LocalNetworkTopology {
    bool networkTopologyKnown = false;
    std::vector<Ipv4Subnet> subnets;

    bool contains(const QString& ip) const;
};

// The topology source of the hub: this system never learns its subnets, so the topology is always
// unknown with no subnets.
struct LocalNetworkTopologyService {
    static LocalNetworkTopology current();
};

// What a route is resolved from: a device-list entry's module id, last known address, last multicast
// DNS sighting and manual address.
struct RouteEntryFacts {
    QString mid;
    QString ip;
    std::optional<QDateTime> lastMdnsSeen;
    std::optional<QString> configuredManualIp;
};

// The hub's record of which module owns which local address (at most one lease per address), the
// routes it refuses because another module owns their address, and the resolution of each module's
// one local address. Evidence is fresh for 20 s; an identity lease stays live while its module's
// proved socket on that address is connected. Module ids given here are already normalized.
class LocalRouteTable final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LocalRouteTable)

public:
    static constexpr int64_t kFreshnessMs = 20000;
    // The owner of an address whose module answered with a malformed id (isValidModuleId): such an
    // id is kept nowhere, and the address is held for the other modules as by any other owner.
    static constexpr const char* kMalformedOwner = "malformed-id";

    // The address of the module's verified, connected local socket, or none.
    using VerifiedIpFn = std::function<std::optional<QString>(const QString& mid)>;

    explicit LocalRouteTable(VerifiedIpFn verifiedIp, QObject* parent = nullptr);
    ~LocalRouteTable() override;

    static bool _isFreshEvidence(const QDateTime& time, const QDateTime& now);

    bool _isLeaseActionable(const LocalIpLease& lease, const QDateTime& now) const;
    std::optional<LocalIpLease> _actionableLeaseForIp(const QString& ip) const;
    std::optional<LocalIpLease> _freshestLeaseForMid(const QString& mid, LocalIpLeaseSource source,
                                                     const QDateTime& now) const;
    void _recordLocalIpLease(const QString& ip, const QString& mid, LocalIpLeaseSource source,
                             const std::optional<QDateTime>& observedAt = std::nullopt);
    // Restarts the freshness of the module's identity lease on `ip` (its proved socket went away).
    void markIdentityLeaseDisconnected(const QString& ip, const QString& mid);
    void _scheduleLocalLeaseExpiry();
    // Removes every lease that is no longer actionable; true when any was removed.
    bool _pruneExpiredLocalIpLeases();

    std::optional<LocalRouteCandidate> _resolveLocalRoute(const RouteEntryFacts& entry,
                                                          const QDateTime& now) const;
    static LocalRouteCandidate _newerEvidenceRoute(const std::optional<LocalRouteCandidate>& current,
                                                   const LocalRouteCandidate& challenger);
    std::optional<LocalIpLease> _conflictingRouteOwner(const QString& mid,
                                                       const LocalRouteCandidate& candidate) const;

    // Both return whether the module's suppression changed.
    bool _setLocalRouteSuppression(const QString& mid, const LocalRouteCandidate& candidate,
                                   const LocalIpLease& owner);
    bool _clearLocalRouteSuppression(const QString& mid);
    std::optional<SuppressedLocalRoute> suppressionFor(const QString& mid) const;
    bool anySuppressed() const { return !_suppressed.empty(); }
    // Drops the suppressions of modules that `keep` rejects.
    void retainSuppressions(const std::function<bool(const QString& mid)>& keep);

    const std::vector<LocalIpLease>& leases() const { return _leases; }
    bool expiryArmed() const;
    // The delay of the armed expiry timer in ms, or -1.
    int expiryDelayMs() const;
    // Forgets every lease and suppression and stops the expiry timer.
    void clear();

Q_SIGNALS:
    // The expiry timer fired: the hub prunes and reconciles on its chain.
    void expiryDue();
    // A module's suppression changed; its link state needs publishing.
    void suppressionChanged(const QString& mid);

private:
    VerifiedIpFn _verifiedIp;
    std::vector<LocalIpLease> _leases;  // in storing order
    std::map<QString, SuppressedLocalRoute> _suppressed;
    QTimer* _expiryTimer;
};
