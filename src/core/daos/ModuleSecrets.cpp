#include "daos/ModuleSecrets.h"

#include <QSet>
#include <vector>

#include "daos/DaoRecords.h"
#include "daos/MidLocks.h"
#include "db/IDb.h"
#include "db/RecordSecrets.h"
#include "platform/SecureStore.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace modulesecrets {

QCoro::Task<Json> separate(QString mid, Json record) {
    using namespace recordsecrets;
    if (!holdsSecrets(record)) co_return record;
    Json stripped = record;
    QMap<QString, QString> secrets = take(stripped);
    if (mid.isEmpty()) {
        // No module names the record: nothing could read its secrets back, so none is kept.
        LogA::w(QStringLiteral("[ModuleSecrets] secrets of a record without a module id left out"));
        co_return stripped;
    }
    try {
        QCoro::Task<bool> keeping = getSecureStorage().keepModuleSecrets(mid, std::move(secrets));
        if (co_await std::move(keeping)) co_return stripped;
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[ModuleSecrets] the secure store cannot keep a module's secrets; the record "
                               "keeps them"),
                QString::fromUtf8(e.what()));
    }
    co_return record;
}

QCoro::Task<void> forget(QString mid) {
    try {
        QCoro::Task<void> forgetting = getSecureStorage().forgetModuleSecrets(mid);
        co_await std::move(forgetting);
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[ModuleSecrets] cannot remove a module's secrets"),
                QString::fromUtf8(e.what()));
    }
}

namespace {
const char* const kModuleStores[] = {"configs", "states", "datas"};
}  // namespace

QCoro::Task<bool> moduleStoresEmpty(IDb& db, std::function<bool()> ended) {
    for (const char* store : kModuleStores) {
        if (ended()) co_return false;
        bool found = false;
        QCoro::Task<uint64_t> visiting = db.visit(
            QString::fromLatin1(store), [&found](const QString&, const Json&, uint64_t) { found = true; });
        co_await std::move(visiting);
        if (found) co_return false;
    }
    co_return !ended();
}

QCoro::Task<bool> clearModuleStores(IDb& db, std::function<bool()> ended) {
    for (const char* store : kModuleStores) {
        if (ended()) co_return false;
        try {
            QCoro::Task<void> deleting = db.deleteDocs(QString::fromLatin1(store));
            co_await std::move(deleting);
        } catch (const std::exception& e) {
            // The deletion may be written while the compaction it made due failed: what the store
            // still holds decides, below.
            LogA::w(
                QStringLiteral("[ModuleSecrets] deleting the records of %1 failed").arg(QLatin1String(store)),
                QString::fromUtf8(e.what()));
        }
    }
    QCoro::Task<bool> checking = moduleStoresEmpty(db, ended);
    const bool cleared = co_await std::move(checking);
    if (ended()) co_return false;
    // The secrets go whatever the records did: the file keeps none of a module whose record went.
    bool forgotten = false;
    try {
        QCoro::Task<void> forgetting = getSecureStorage().forgetAllModuleSecrets();
        co_await std::move(forgetting);
        forgotten = true;
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[ModuleSecrets] cannot remove the modules' secrets"),
                QString::fromUtf8(e.what()));
    }
    co_return cleared&& forgotten && !ended();
}

QCoro::Task<bool> forgetUnrecordedSecrets(IDb& db, std::function<bool()> ended) {
    QSet<QString> recorded;
    for (const char* store : kModuleStores) {
        if (ended()) co_return false;
        QCoro::Task<uint64_t> visiting =
            db.visit(QString::fromLatin1(store), [&recorded](const QString&, const Json& value, uint64_t) {
                const QString mid = daorecords::midText(value);
                if (!mid.isEmpty()) recorded.insert(mid);
            });
        co_await std::move(visiting);
    }
    if (ended()) co_return false;
    auto& store = getSecureStorage();
    try {
        QCoro::Task<void> forgetting = store.forgetAllModuleSecrets(std::move(recorded));
        co_await std::move(forgetting);
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[ModuleSecrets] cannot remove the secrets of cleared modules"),
                QString::fromUtf8(e.what()));
        co_return false;
    }
    co_return !store.memoryOnly() && !ended();
}

QCoro::Task<int> migrateStore(IDb& db, QString store, std::function<bool(const QString& key)> accepts,
                              MidLocks& locks) {
    std::vector<QString> keys;
    QCoro::Task<uint64_t> visiting = db.visit(store, [&](const QString& key, const Json& value, uint64_t) {
        if (accepts(key) && recordsecrets::holdsSecrets(value)) keys.push_back(key);
    });
    co_await std::move(visiting);
    int moved = 0;
    bool storeRefuses = false;
    for (const QString& key : keys) {
        QCoro::Task<std::optional<Json>> peeking = db.doc(store, key);
        const std::optional<Json> first = co_await std::move(peeking);
        if (!first) continue;
        const QString mid = daorecords::midText(*first);
        // A record without a module id loses its secrets as a live write of it does: no reader could
        // ask for them, so they need no secure store. Its writes take no module's lock either.
        std::optional<MidLocks::Guard> guard;
        if (!mid.isEmpty()) {
            if (storeRefuses) continue;
            guard.emplace(co_await locks.acquire(mid));
        }
        // Read again under the lock: a write may have come meanwhile.
        QCoro::Task<std::optional<Json>> reading = db.doc(store, key);
        const std::optional<Json> stored = co_await std::move(reading);
        if (!stored || !recordsecrets::holdsSecrets(*stored) || daorecords::midText(*stored) != mid) continue;
        QCoro::Task<Json> separating = separate(mid, *stored);
        Json record = co_await std::move(separating);
        if (recordsecrets::holdsSecrets(record)) {
            // The store cannot keep them now: every record with a module id stays.
            storeRefuses = true;
            continue;
        }
        QCoro::Task<QString> writing = db.setData(store, std::move(record), key);
        co_await std::move(writing);
        ++moved;
    }
    if (moved > 0)
        LogA::i(QStringLiteral("[ModuleSecrets] moved the secrets of %1 stored record(s) to the secure store")
                    .arg(moved));
    co_return moved;
}

}  // namespace modulesecrets
