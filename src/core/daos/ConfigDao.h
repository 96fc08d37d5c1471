#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>
#include <vector>

#include "daos/MidLocks.h"
#include "daos/PrivateConfigMerge.h"

class ConfigM;
class IDb;

// The configurations of protocol-0 modules, store "configs", keyed by MID.
class ConfigDao final {
public:
    explicit ConfigDao(IDb& db);

    // Every stored configuration in key order; records that do not parse are logged and left out.
    QCoro::Task<std::vector<ConfigM>> query();
    // The first stored configuration whose "mid" is `mid`.
    QCoro::Task<std::optional<ConfigM>> getByMid(QString mid);
    // Lays the configuration's fields over the stored record (a new key when it has no MID).
    QCoro::Task<QString> set(ConfigM config);
    // Merges the configuration with the stored record by mergePrivateConfigMaps and replaces it.
    // Throws std::invalid_argument "config.mid is required" without a MID.
    QCoro::Task<QString> upsertConfig(ConfigM config, ConfigTransport transport);
    QCoro::Task<void> delete_by_id(QString mid);

private:
    IDb& _db;
    MidLocks _locks;  // by MID; held by every write of a module's record
};
