#pragma once

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QString>
#include <cstdint>
#include <optional>

#include "utils/JsonFwd.h"

class LocalActorAccessPolicy;

// The backend-issued local actor tokens of the signed-in user, one per module. They are secrets:
// they live in the secure store under "local_actor:" + user id + ":" + module id (storage form), are
// mirrored in memory so that a request's actor context is built without waiting, and are never
// logged.
class LocalActorTokenStore final {
public:
    static constexpr char kPrefix[] = "local_actor:";
    static constexpr int64_t kRenewWithinSeconds = 86400;

    // None when the user id, trimmed, is empty.
    static std::optional<QString> storageKey(const QString& userId, const QString& storageMid);

    // Reads every stored token once; later calls return at once. Values written or removed in the
    // meantime win over what the read returns.
    QCoro::Task<void> load();
    bool loaded() const { return _loaded; }

    std::optional<Json> cached(const QString& key) const;
    QCoro::Task<void> write(QString key, Json record);
    QCoro::Task<void> remove(QString key);
    // Removes the user's tokens of modules that are not account modules; only once the account's
    // modules are known. Other users' tokens stay.
    QCoro::Task<void> removeOutsideAccount(QString userId, const LocalActorAccessPolicy& policy);
    // Removes every stored token of every user.
    QCoro::Task<void> removeAll();

    // "exp" as whole seconds: numbers truncated, texts parsed; none when missing or unparsable.
    static std::optional<int64_t> expiryOf(const Json& record);
    // A reply's token: a map with "a" "app", "p" "windows" and non-null "ar", "exp" and "sig".
    static bool isIssuedToken(const Json& params);
    // True when the record is still good for more than a day at `nowSec`.
    static bool isFresh(const std::optional<Json>& record, int64_t nowSec);
    // {"a": "app", "p": "windows"}, plus "ar", "exp" and "sig" of the record when `allowed` and the
    // record is an unexpired token.
    static Json actorContext(const std::optional<Json>& record, bool allowed, int64_t nowSec);

private:
    QHash<QString, Json> _records;
    QSet<QString> _touched;  // keys written or removed since the load started
    bool _loaded = false;
    bool _loading = false;
};
