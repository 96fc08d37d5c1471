#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>
#include <vector>

#include "daos/MidLocks.h"
#include "daos/ModuleSecrets.h"
#include "daos/PrivateConfigMerge.h"
#include "db/RecordVisitor.h"
#include "utils/JsonFwd.h"

class IDb;
class ConfigM;

// The configurations of protocol-0 modules, store "configs", keyed by MID. A configuration's secrets
// (passwords and tokens) are kept in the secure store, not in the record (daos/ModuleSecrets.h).
class ConfigDao final {
public:
    explicit ConfigDao(IDb& db);

    // Every stored configuration in key order; records that do not parse are logged and left out.
    QCoro::Task<std::vector<ConfigM>> query();
    // The first stored configuration whose "mid" is `mid`.
    QCoro::Task<std::optional<ConfigM>> getByMid(QString mid);
    // Lays the configuration's fields over the stored record (a new key when it has no MID; such a
    // record loses its secrets, since no module could read them back).
    QCoro::Task<QString> set(ConfigM config);
    // Merges the configuration with the stored record by mergePrivateConfigMaps and replaces it.
    // Throws std::invalid_argument "config.mid is required" without a MID.
    QCoro::Task<QString> upsertConfig(ConfigM config, ConfigTransport transport);
    QCoro::Task<void> delete_by_id(QString mid);
    // Moves the secrets that records of an earlier version hold into the secure store; returns how
    // many records were rewritten.
    QCoro::Task<int> moveSecretsToSecureStore();
    // The same as one store of a move over several (modulesecrets::migrateStores; start-up).
    modulesecrets::StoreToMigrate secretsToMigrate();
    // Every stored record, unparsed and uncopied, in key order, unless the store is still at `unlessAt`;
    // returns the store's revision (IDb::visit; the module list keeps what it parses).
    QCoro::Task<uint64_t> visit(RecordVisitor visitor, uint64_t unlessAt = 0);
    // The records written since the store's revision `since`, or nothing when the database cannot
    // tell (IDb::visitChanges).
    QCoro::Task<std::optional<uint64_t>> visitChanges(RecordChangeVisitor visitor, uint64_t since);

private:
    IDb& _db;
    MidLocks _locks;  // by MID; held by every write of a module's record
};
