#pragma once

#include <QCoroTask>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "daos/MidLocks.h"
#include "packets/AutomaticSyncBackoff.h"
#include "utils/JsonFwd.h"

class BStatM;
class SessionBound;
class PacketPublication;
class PacketRouter;

// How a collection may be pulled: always when out of date (required), or by its capability bit in
// the module's configuration flags ("cf"), which may be unknown.
enum class CollectionCapability { required, unknown, enabled, disabled };

// The versions of a module's configuration that decide what is pulled: "_c" (else "v_c") and "cf".
struct ConfigVersions {
    std::optional<int64_t> version;
    std::optional<int64_t> flags;

    // Read leniently from a configuration map; a value that is no number counts as absent.
    static ConfigVersions of(const Json& config);
};

// The revision a pull belongs to: the state's counter, the configuration version and the flags,
// joined by ":", each absent one written "unknown".
QString collectionSyncRevision(std::optional<int64_t> counter, std::optional<int64_t> configVersion,
                               std::optional<int64_t> flags);
// A module's device error saying that the feature is turned off: "code" the number 403 and "msg"
// (else "message"), trimmed and lower-cased, containing "not enabled" or "disabled".
bool isFeatureDisabledRpcError(const Json* error);
// The cloud may carry a pull when the state came from the backend or a presence report of the
// module says it is online with a fresh observation.
bool hasUsableRemoteConnectionForState(const std::vector<BStatM>& presence, bool fromBackend, UtcTime now);

// Keeps a protocol-1 module's configuration and collections in the store at the versions its pushed
// state announces. After the state is stored, it pulls the configuration when its version moved, then
// each collection whose counter differs from the stored one (the optional ones only when the
// configuration enables them), one request at a time over the command path, local road first.
// Pulled records are written only under the module and kind that were asked for, and only while the
// account session the state came in under is current.
class CollectionSync final {
public:
    // One row of the pulled record kinds.
    struct Kind;

    explicit CollectionSync(PacketRouter& router) : _router(router) {}

    // A state in envelope form (shared with its packet, not copied): stores it through the router and,
    // when it was stored, pulls what it announces. `localIp` is the host of the local socket (none from
    // the backend); `publication`, the packet's callback, learns of every write.
    QCoro::Task<void> onStateV2(std::shared_ptr<const Json> params, bool fromBackend,
                                std::optional<QString> localIp, QString mid,
                                std::shared_ptr<PacketPublication> publication = nullptr);

    AutomaticSyncBackoff& backoff() { return _backoff; }

private:
    // Pulls a collection whose stored counter is not the announced one, or that is not stored.
    QCoro::Task<void> _syncDataCollection(std::optional<ConfigVersions> config, bool remoteOk, bool localOk,
                                          std::optional<QString> localIp, QString mid, const Kind* kind,
                                          std::optional<int64_t> counter, CollectionCapability capability,
                                          PacketPublication* publication, const SessionBound& session);
    QCoro::Task<std::optional<Json>> _sendAutomaticSyncRequest(Json request, bool remoteOk,
                                                               std::optional<QString> localIp, bool localOk,
                                                               QString mid, QString revision,
                                                               bool canBeDisabled);

    PacketRouter& _router;
    AutomaticSyncBackoff _backoff;
    // One module's syncs run one after the other, in the order their states were stored: a state
    // that comes while an earlier one's pull is out compares its counters with what that pull
    // stored, instead of finding the pull busy and asking for nothing.
    MidLocks _syncLocks;
};
