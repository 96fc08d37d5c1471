#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>
#include <vector>

#include "daos/MidLocks.h"
#include "daos/ModuleSecrets.h"
#include "daos/PrivateConfigMerge.h"
#include "db/RecordVisitor.h"
#include "records/UtcTime.h"
#include "utils/JsonFwd.h"

class IDb;
class BStatM;
class ConfigM;
class DinM1;
class DoutM1;
class GroupM;
class AutomaticControlM;
class IFTTM;
class SceneM;
class ScheduleM;
class SensorCM1;
template <class T>
class Collection;

// The records of protocol-1 modules (and the schedules and rules of protocol-0 ones), store "datas",
// keyed by the MID, "-" and the record's kind "t": the configuration ("config"), the backend presence
// report ("bstat") and one collection per kind.
class DataDao final {
public:
    explicit DataDao(IDb& db);

    // The records of one kind, of one module when `mid` is given, in key order. Records that do not
    // parse are logged and left out.
    QCoro::Task<std::vector<ConfigM>> queryConfigs(std::optional<QString> mid = std::nullopt);
    QCoro::Task<std::vector<BStatM>> queryBStats(std::optional<QString> mid = std::nullopt);
    QCoro::Task<std::vector<Collection<DoutM1>>> queryDouts(std::optional<QString> mid = std::nullopt);
    QCoro::Task<std::vector<Collection<DinM1>>> queryDins(std::optional<QString> mid = std::nullopt);
    QCoro::Task<std::vector<Collection<SensorCM1>>> querySensors(std::optional<QString> mid = std::nullopt);
    QCoro::Task<std::vector<Collection<SceneM>>> queryScenes(std::optional<QString> mid = std::nullopt);
    QCoro::Task<std::vector<Collection<GroupM>>> queryGroups(std::optional<QString> mid = std::nullopt);
    QCoro::Task<std::vector<Collection<AutomaticControlM>>> queryACs(
        std::optional<QString> mid = std::nullopt);
    QCoro::Task<std::vector<Collection<IFTTM>>> queryIFTTTs(std::optional<QString> mid = std::nullopt);
    QCoro::Task<std::vector<Collection<ScheduleM>>> queryScheds(std::optional<QString> mid = std::nullopt);

    // Replaces the record under `id`, or under its "mid", "-" and "t". Its secrets go to the secure
    // store under its "mid" (daos/ModuleSecrets.h); a record without one loses them.
    QCoro::Task<QString> set(Json record, std::optional<QString> id = std::nullopt);
    // Merges a protocol-1 configuration with the stored one by mergePrivateConfigMaps, under the
    // module's configuration lock. Throws std::invalid_argument "config.mid is required".
    QCoro::Task<QString> upsertConfig(Json config, ConfigTransport transport);
    // Keeps the newest backend presence report, under the module's presence lock; the key when
    // something was written. Throws std::invalid_argument "bstat.mid is required".
    QCoro::Task<std::optional<QString>> upsertBStat(Json bstat);
    static bool shouldApplyIncomingBStat(std::optional<int64_t> incomingCounter,
                                         std::optional<UtcTime> incomingObservedAt,
                                         std::optional<int64_t> storedCounter,
                                         std::optional<UtcTime> storedObservedAt);
    QCoro::Task<void> delete_by_mid(QString mid);
    // Moves the secrets that records of an earlier version hold into the secure store; returns how
    // many records were rewritten.
    QCoro::Task<int> moveSecretsToSecureStore();
    // The same as one store of a move over several (modulesecrets::migrateStores; start-up).
    modulesecrets::StoreToMigrate secretsToMigrate();
    // Every stored record of every kind, unparsed and uncopied, in key order, unless the store is
    // still at `unlessAt`; returns the store's revision (IDb::visit; the module list keeps what it
    // parses).
    QCoro::Task<uint64_t> visit(RecordVisitor visitor, uint64_t unlessAt = 0);
    // The records written since the store's revision `since`, or nothing when the database cannot
    // tell (IDb::visitChanges).
    QCoro::Task<std::optional<uint64_t>> visitChanges(RecordChangeVisitor visitor, uint64_t since);

private:
    template <class T, class Parse>
    QCoro::Task<std::vector<T>> queryKind(const char* kind, std::optional<QString> mid, Parse parse);

    IDb& _db;
    MidLocks _configLocks;
    MidLocks _presenceLocks;
};
