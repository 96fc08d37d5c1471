/*
 * Keeps backend-issued actor tokens in the secure store and mirrors them in _records, so cached
 * records can be read synchronously. load reads every prefixed entry once. write and remove change
 * the mirror first, then the store, and note the key in _touched so that a load still in flight
 * cannot overwrite their result. The static helpers judge records: isIssuedToken checks a reply,
 * isFresh decides about renewal, and actorContext builds the context from a record.
 */
#include "link/LocalActorTokenStore.h"

#include <QMap>

#include "link/LocalActorAccessPolicy.h"
#include "platform/SecureStore.h"
#include "utils/Json.h"

namespace {

// A missing key becomes null and fails the string comparison.
bool isActorRecord(const Json& r) {
    return r.is_object() && r.value("a", Json()) == "app" && r.value("p", Json()) == "windows";
}

bool hasValue(const Json& r, const char* key) {
    const auto it = r.find(key);
    return it != r.end() && !it->is_null();
}

}  // namespace

std::optional<QString> LocalActorTokenStore::storageKey(const QString& userId, const QString& storageMid) {
    const QString uid = userId.trimmed();
    // A blank user gets no key at all rather than a key with an empty user part.
    if (uid.isEmpty()) return std::nullopt;
    return QString::fromLatin1(kPrefix) + uid + QLatin1Char(':') + storageMid;
}

QCoro::Task<void> LocalActorTokenStore::load() {
    // A call made while another load awaits returns at once, without waiting for that read.
    if (_loaded || _loading) co_return;
    _loading = true;
    // Cleared only when a load starts; keys written or removed after this point are skipped when
    // the read result is merged.
    _touched.clear();
    QMap<QString, QString> all;
    try {
        QCoro::Task<QMap<QString, QString>> read = getSecureStorage().readAll();
        all = co_await std::move(read);
    } catch (...) {
        _loading = false;
        throw;
    }
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (!it.key().startsWith(QLatin1String(kPrefix)) || _touched.contains(it.key())) continue;
        const Json record = json::parse(it.value());
        // A value that does not parse to a JSON object is left out of the mirror, but its stored
        // entry is not touched.
        if (record.is_object()) _records.insert(it.key(), record);
    }
    _loading = false;
    _loaded = true;
}

std::optional<Json> LocalActorTokenStore::cached(const QString& key) const {
    const auto it = _records.constFind(key);
    if (it == _records.cend()) return std::nullopt;
    return it.value();
}

QCoro::Task<void> LocalActorTokenStore::write(QString key, Json record) {
    // The mirror changes before the await, so cached() already returns the new record while the
    // store write is pending.
    _touched.insert(key);
    _records.insert(key, record);
    QCoro::Task<void> stored = getSecureStorage().write(key, json::dumpText(record));
    co_await std::move(stored);
}

QCoro::Task<void> LocalActorTokenStore::remove(QString key) {
    _touched.insert(key);
    _records.remove(key);
    QCoro::Task<void> removed = getSecureStorage().remove(key);
    co_await std::move(removed);
}

QCoro::Task<void> LocalActorTokenStore::removeOutsideAccount(QString userId,
                                                             const LocalActorAccessPolicy& policy) {
    const QString uid = userId.trimmed();
    if (uid.isEmpty() || !policy.accountModulesKnown()) co_return;
    QCoro::Task<void> loading = load();
    co_await std::move(loading);
    const QString prefix = QString::fromLatin1(kPrefix) + uid + QLatin1Char(':');
    // A copy of the keys is taken because remove() edits _records during the loop.
    const QList<QString> keys = _records.keys();
    for (const QString& key : keys) {
        // key.mid(prefix.size()) is the module part of the key, and the policy checks it in
        // account form.
        if (!key.startsWith(prefix) || policy.isAccountModule(key.mid(prefix.size()))) continue;
        QCoro::Task<void> removing = remove(key);
        co_await std::move(removing);
    }
}

QCoro::Task<void> LocalActorTokenStore::removeAll() {
    QCoro::Task<QMap<QString, QString>> read = getSecureStorage().readAll();
    const QMap<QString, QString> all = co_await std::move(read);
    // Keys from the mirror and from the store are joined, so an entry known to only one of them is
    // removed too.
    QSet<QString> keys(_records.keyBegin(), _records.keyEnd());
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        if (it.key().startsWith(QLatin1String(kPrefix))) keys.insert(it.key());
    for (const QString& key : keys) {
        QCoro::Task<void> removing = remove(key);
        co_await std::move(removing);
    }
}

std::optional<int64_t> LocalActorTokenStore::expiryOf(const Json& record) {
    if (!record.is_object()) return std::nullopt;
    const auto it = record.find("exp");
    if (it == record.end()) return std::nullopt;
    // A fractional "exp" such as 1000.9 becomes 1000.
    if (it->is_number()) return json::truncIntValue(*it);
    if (it->is_string()) return json::lenientIntValue(*it);
    return std::nullopt;
}

bool LocalActorTokenStore::isIssuedToken(const Json& params) {
    return isActorRecord(params) && hasValue(params, "ar") && hasValue(params, "exp") &&
           hasValue(params, "sig");
}

bool LocalActorTokenStore::isFresh(const std::optional<Json>& record, int64_t nowSec) {
    if (!record || !isActorRecord(*record)) return false;
    const auto exp = expiryOf(*record);
    // With kRenewWithinSeconds at 86400, a record expiring at nowSec + 86400 is not fresh, while
    // one expiring at nowSec + 86401 is.
    return exp && *exp > nowSec + kRenewWithinSeconds;
}

Json LocalActorTokenStore::actorContext(const std::optional<Json>& record, bool allowed, int64_t nowSec) {
    Json context = {{"a", "app"}, {"p", "windows"}};
    if (!allowed || !record || !isActorRecord(*record) || !hasValue(*record, "ar") ||
        !hasValue(*record, "sig"))
        return context;
    const auto exp = expiryOf(*record);
    // Unlike isFresh, this still sends a token that expires within a day and drops only one at or
    // past its expiry. "exp" is written back as the parsed integer, so a text "exp" goes out as a
    // number.
    if (!exp || *exp <= nowSec) return context;
    context["ar"] = (*record)["ar"];
    context["exp"] = *exp;
    context["sig"] = (*record)["sig"];
    return context;
}
