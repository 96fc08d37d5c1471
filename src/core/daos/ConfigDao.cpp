/*
 * Stores module configurations in the "configs" store, keyed by module id. Every write passes
 * through modulesecrets::separate, which takes secrets out of the record before it reaches the
 * database. Writes for one module id hold that id's lock from _locks. The lock covers the
 * read-merge-write in upsertConfig and the write in set, and secretsToMigrate hands the same lock
 * table to the secret migration. Reads parse records with daorecords::parseEach, which logs and
 * drops records that fail. visit and visitChanges pass the store's raw records straight through to
 * the database.
 */
#include "daos/ConfigDao.h"

#include <stdexcept>

#include "daos/DaoRecords.h"
#include "daos/ModuleSecrets.h"
#include "db/IDb.h"
#include "models/ConfigM.h"
#include "utils/Json.h"

namespace {
const QString kStore = QStringLiteral("configs");
}

ConfigDao::ConfigDao(IDb& db) : _db(db) {}

QCoro::Task<std::vector<ConfigM>> ConfigDao::query() {
    const std::vector<Json> records = co_await _db.query(kStore);
    // Records that ConfigM::fromMap2 rejects are logged under the "ConfigDao" tag and left out.
    co_return daorecords::parseEach<ConfigM>(records, "ConfigDao", ConfigM::fromMap2);
}

// A module's configuration is stored under its id: read by that key, never by scanning the store.
QCoro::Task<std::optional<ConfigM>> ConfigDao::getByMid(QString mid) {
    std::optional<Json> stored = co_await _db.doc(kStore, mid);
    // The key lookup alone is not enough: a record stored under this key whose own "mid" differs
    // gives nothing.
    if (!stored || !daorecords::midFilter(mid).matches(*stored)) co_return std::nullopt;
    auto configs = daorecords::parseEach<ConfigM>({std::move(*stored)}, "ConfigDao", ConfigM::fromMap2);
    // Empty when the single record failed to parse.
    if (configs.empty()) co_return std::nullopt;
    co_return std::move(configs.front());
}

QCoro::Task<QString> ConfigDao::set(ConfigM config) {
    Json map = config.toMap();
    // Without a MID there is no key to lock on. The database chooses the key (a nullopt id), and
    // separate gets an empty module id.
    if (!config.mid) {
        QCoro::Task<Json> separating = modulesecrets::separate(QString(), std::move(map));
        map = co_await std::move(separating);
        co_return co_await _db.setData(kStore, map, std::nullopt, true);
    }
    // Under the module's lock, so an upsert between its read and its write cannot drop these fields.
    auto guard = co_await _locks.acquire(*config.mid);
    // The guard lives until the coroutine ends, so it covers both the separation and the write.
    QCoro::Task<Json> separating = modulesecrets::separate(*config.mid, std::move(map));
    map = co_await std::move(separating);
    co_return co_await _db.setData(kStore, map, *config.mid, true);
}

QCoro::Task<QString> ConfigDao::upsertConfig(ConfigM config, ConfigTransport transport) {
    // An empty MID is rejected as well as an absent one, since it could not serve as the record's
    // key.
    if (!config.mid || config.mid->isEmpty()) throw std::invalid_argument("config.mid is required");
    const QString mid = *config.mid;
    const Json incoming = config.toMap();
    // The lock is taken before the stored record is read, so the merge sees the latest write for
    // this module.
    auto guard = co_await _locks.acquire(mid);
    const std::optional<Json> stored = co_await _db.doc(kStore, mid);
    QCoro::Task<Json> separating =
        modulesecrets::separate(mid, mergePrivateConfigMaps(incoming, stored, transport));
    Json record = co_await std::move(separating);
    // No final true argument here, unlike set: the merged record is written as the replacement.
    co_return co_await _db.setData(kStore, std::move(record), mid);
}

// Configurations are stored under their module's id: deleted by that key, without a scan.
QCoro::Task<void> ConfigDao::delete_by_id(QString mid) {
    // false selects the exact key `mid`, matching how this store is keyed, rather than the "mid-"
    // prefix range.
    QCoro::Task<void> deleting = daorecords::deleteModuleRecords(_db, kStore, mid, false);
    co_await std::move(deleting);
    // The secrets are forgotten only after the records are gone.
    QCoro::Task<void> forgetting = modulesecrets::forget(std::move(mid));
    co_await std::move(forgetting);
}

QCoro::Task<int> ConfigDao::moveSecretsToSecureStore() {
    QCoro::Task<int> moving = modulesecrets::migrateStores(_db, {secretsToMigrate()});
    co_return co_await std::move(moving);
}

// Hands the migration this store's name together with the same lock table that every write here
// holds.
modulesecrets::StoreToMigrate ConfigDao::secretsToMigrate() { return {kStore, &_locks}; }

QCoro::Task<uint64_t> ConfigDao::visit(RecordVisitor visitor, uint64_t unlessAt) {
    // With unlessAt at its default of 0, the database's own rule for revision 0 decides whether
    // anything is skipped.
    QCoro::Task<uint64_t> visiting = _db.visit(kStore, std::move(visitor), unlessAt);
    co_return co_await std::move(visiting);
}

QCoro::Task<std::optional<uint64_t>> ConfigDao::visitChanges(RecordChangeVisitor visitor, uint64_t since) {
    QCoro::Task<std::optional<uint64_t>> visiting = _db.visitChanges(kStore, since, std::move(visitor));
    co_return co_await std::move(visiting);
}
