#pragma once

#include <QMap>
#include <QString>
#include <QStringView>

#include "utils/JsonFwd.h"

// The secret fields of stored records: a module's passwords and tokens ("wp", "mqp" and every other
// password or token field, at any depth). No file of the program keeps them in clear: the access
// objects move them to the secure store (daos/ModuleSecrets.h), and copies of the database kept
// aside lose them.
namespace recordsecrets {

// Whether a field holds a secret: "wp", "mqp", "psk", "lt", "tokenm", and any name (in its compact
// form: lower case, a-z and 0-9) that is or ends in "password", "passwd", "pass", "pwd", "token" or
// "secret".
bool isSecretField(QStringView key);
// Whether the record holds a secret field with a value (not null), at any depth.
bool holdsSecrets(const Json& record);
// Takes the secret fields out of `record`: their values as JSON text, by JSON pointer ("/wp").
QMap<QString, QString> take(Json& record);
// The record without its secret fields.
Json withoutSecrets(Json record);

}  // namespace recordsecrets
