#pragma once

#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>

#include "models/DirectNotifRecords.h"
#include "models/LConfigM.h"
#include "utils/Json.h"

class ModuleVM;

// What one send of a direct-rule request gave: the reply (or none) and the module's error (or none).
struct DirectNotifRpcExchange {
    std::optional<Json> reply;
    std::optional<Json> error;
};

// The outcome of reading or changing a module's direct rules.
struct DirectNotifResult {
    NotificationSourceState state = NotificationSourceState::error;
    std::optional<DirectNotifSnapshotM> snapshot;
    std::optional<DirectNotifProtocol> protocol;
    std::optional<LConfigM> legacySettings;
    // A change of the local settings' rules found the patch's own rule changed on the module since
    // the settings it started from were read: nothing was written, and the snapshot is the module's.
    bool changedOnModule = false;

    bool isLoaded() const { return !isUnavailable(state) && snapshot.has_value(); }
};

// How direct-rule requests reach a module.
class DirectNotifTransport {
public:
    virtual ~DirectNotifTransport() = default;
    virtual QCoro::Task<DirectNotifRpcExchange> send(std::shared_ptr<const ModuleVM> module, Json request,
                                                     bool local, std::optional<QString> localIp,
                                                     bool remote) = 0;
    // "lconfig.get" over the module's verified local address; none when it gave nothing usable.
    virtual QCoro::Task<std::optional<LConfigM>> loadLegacy(std::shared_ptr<const ModuleVM> module) = 0;
    // "lconfig.set" with "reset" false over the same address.
    virtual QCoro::Task<void> saveLegacy(std::shared_ptr<const ModuleVM> module, LConfigM settings) = 0;
};

// The program's transport: the command path, without device-error dialogs (the module's error map is
// handed back), and the module's local JSON-RPC endpoint for the local settings. A local time-out is
// tried once more through the cloud when the cloud road exists.
class AppDirectNotifTransport final : public DirectNotifTransport {
public:
    QCoro::Task<DirectNotifRpcExchange> send(std::shared_ptr<const ModuleVM> module, Json request, bool local,
                                             std::optional<QString> localIp, bool remote) override;
    QCoro::Task<std::optional<LConfigM>> loadLegacy(std::shared_ptr<const ModuleVM> module) override;
    QCoro::Task<void> saveLegacy(std::shared_ptr<const ModuleVM> module, LConfigM settings) override;
};

// Reads and changes a module's direct notification rules, choosing the road afresh for every call
// ("dnotif.get"/"dnotif.patch", or the local settings for firmware without them) and turning every
// failed exchange into a source state; it keeps no state between calls.
class DirectNotifService final {
public:
    static constexpr int kLimitMs = 15000;

    // The transport is shared so that a call still running keeps it when its owner goes away.
    explicit DirectNotifService(std::shared_ptr<DirectNotifTransport> transport)
        : _transport(std::move(transport)) {}

    QCoro::Task<DirectNotifResult> load(std::shared_ptr<const ModuleVM> module, bool isLocalConnected,
                                        std::optional<QString> localIp, bool hasBackend);
    QCoro::Task<DirectNotifResult> patchNarrow(std::shared_ptr<const ModuleVM> module,
                                               DirectNotifSnapshotM snapshot, DirectNotifPatchM patch,
                                               bool isLocalConnected, std::optional<QString> localIp,
                                               bool hasBackend);
    // The local settings hold the rules as one whole list: in the module's write turn the settings
    // are read again and the list goes back as the module holds it with only the patch's rule
    // replaced. When that rule is no longer the one in `legacySettings`, nothing is written
    // (changedOnModule). Settings that cannot be read again write nothing.
    QCoro::Task<DirectNotifResult> patchLegacy(std::shared_ptr<const ModuleVM> module,
                                               std::optional<LConfigM> legacySettings,
                                               DirectNotifPatchM patch, bool isLocalConnected,
                                               std::optional<QString> localIp);

    // The rules other than the patch's type, in order, then the patch's rule when it has methods.
    static std::vector<DirectNotifRuleM> applyEventPatch(const std::vector<DirectNotifRuleM>& rules,
                                                         const DirectNotifPatchM& patch);
    // The methods' canonical text: each written map with its numbers sorted, sorted by "m".
    static QString canonicalMethods(const std::vector<DirectNotifMethodM>& methods);
    // The module error's code as a whole number, when it has one.
    static std::optional<int64_t> errorCode(const Json& error);
    static bool isMethodNotFound(const Json& error);

private:
    std::shared_ptr<DirectNotifTransport> _transport;
};
