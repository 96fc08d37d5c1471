#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <vector>

#include "utils/JsonFwd.h"

class IDb;
class MidLocks;

// The secrets of a module's stored configuration ("wp", "mqp" and every other password or token
// field, at any depth) are kept in the secure store under the module's id, never in the database
// file: the stored record keeps every other field as it came. No reader of the stored records uses
// them (the configuration records drop them when read); the secure store keeps them with the module
// until its records go.
namespace modulesecrets {

// The record as it is to be stored for module `mid`: without its secrets (db/RecordSecrets.h) once
// the secure store keeps them; as it is while the store keeps secrets in memory only or cannot be
// written (a warning). A record without a module id loses its secrets: no reader could ask for them.
QCoro::Task<Json> separate(QString mid, Json record);
// The module's kept secrets go with its records.
QCoro::Task<void> forget(QString mid);
// Deletes every record of the module stores "configs", "states" and "datas", in that order, and then
// forgets the secrets split out of them (sign-out: nothing of a module the account held stays). Each
// store is tried whatever the one before did, and every failure is logged; true when the stores hold
// no record afterwards and the secure store's file holds no module's secrets (SecureStore::
// forgetAllModuleSecrets). The deleted records' lines stay in the database's file until it is
// compacted (IDb::scrubDeleted).
//
// `ended` tells whether the services that `db` belongs to have ended: asked after every wait, and once
// it says so nothing more runs (the database may be gone) and the result is false.
QCoro::Task<bool> clearModuleStores(IDb& db, std::function<bool()> ended);
// Whether the module stores hold no record; false once `ended` says so.
QCoro::Task<bool> moduleStoresEmpty(IDb& db, std::function<bool()> ended);
// Forgets the kept secrets of every module that no record of the module stores names: secrets of
// records cleared by a run that kept secrets in memory only (it could not open the store's file).
// True once the store's file holds none of them; false while this run keeps secrets in memory only,
// when the file cannot be written (logged), or once `ended` says so.
QCoro::Task<bool> forgetUnrecordedSecrets(IDb& db, std::function<bool()> ended);

// A store whose records' secrets move to the secure store, with the module locks its writes hold.
struct StoreToMigrate {
    QString store;
    MidLocks* locks = nullptr;
};

// Moves the secrets of every record of `stores` into the secure store, in one write of the store for
// them all, and then rewrites those records together, each module's records under its lock; returns
// how many were rewritten. Records stay as they are while the store keeps secrets in memory only or
// cannot be written (the next start tries again). A record without a module id loses its secrets, as a
// live write of it does.
//
// `ended` tells whether the services that `db` and the stores' locks belong to have ended: asked after
// every wait, and once it says so nothing more runs and the result is 0 (what was written stays; the
// next start moves the rest).
QCoro::Task<int> migrateStores(
    IDb& db, std::vector<StoreToMigrate> stores, std::function<bool()> ended = [] { return false; });

}  // namespace modulesecrets
