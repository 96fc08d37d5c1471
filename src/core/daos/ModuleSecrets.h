#pragma once

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QStringView>
#include <functional>

#include "utils/JsonFwd.h"

class IDb;
class MidLocks;

// The secrets of a module's stored configuration ("wp", "mqp" and every other password or token
// field, at any depth) are kept in the secure store under the module's id, never in the database
// file: the stored record keeps every other field as it came. Readers that need a secret get the
// record back with withSecrets.
namespace modulesecrets {

// Whether a field of a module's record holds a secret: "wp", "mqp", "psk", "lt", "tokenm", and any
// name (in its compact form: lower case, a-z and 0-9) that is or ends in "password", "passwd",
// "pass", "pwd", "token" or "secret".
bool isSecretField(QStringView key);
// Whether the record holds a secret field with a value (not null).
bool holdsSecrets(const Json& record);
// Takes the secret fields out of `record`: their values as JSON text, by JSON pointer ("/wp").
QMap<QString, QString> take(Json& record);
// Puts taken values back where the record has none.
void restore(Json& record, const QMap<QString, QString>& secrets);

// The record as it is to be stored for module `mid`: without its secrets once the secure store keeps
// them; as it is while the store keeps secrets in memory only or cannot be written (a warning).
QCoro::Task<Json> separate(QString mid, Json record);
// A stored record with the module's kept secrets put back.
QCoro::Task<Json> withSecrets(QString mid, Json record);
// The module's kept secrets go with its records.
QCoro::Task<void> forget(QString mid);

// Moves the secrets of every record of `store` that `accepts` (by key) into the secure store and
// rewrites those records, each under its module's lock; returns how many were rewritten. Records
// stay as they are while the store keeps secrets in memory only (the next start tries again).
QCoro::Task<int> migrateStore(IDb& db, QString store, std::function<bool(const QString& key)> accepts,
                              MidLocks& locks);

}  // namespace modulesecrets
