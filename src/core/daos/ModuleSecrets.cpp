/*
 * Keeps the password and token fields of module records in the secure store under the module's id
 * and removes them when the modules or all module records go. separate and forget serve single
 * writes and deletions; clearModuleStores, moduleStoresEmpty and forgetUnrecordedSecrets walk the
 * three module stores in a fixed order, asking `ended` after every wait so nothing touches a
 * database whose services stopped. migrateStores scans the given stores, locks each named module,
 * reads the records again under the locks, keeps all secrets in one secure-store write and then
 * issues every rewrite together. When the secure store fails, the failure is logged and named
 * records keep their secrets.
 */
#include "daos/ModuleSecrets.h"

#include <QSet>
#include <algorithm>
#include <exception>
#include <utility>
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
    // A record without secrets comes back unchanged and the secure store is never touched.
    if (!holdsSecrets(record)) co_return record;
    // The secrets are taken from a copy, so the untouched `record` is still there to return when
    // the store does not keep them.
    Json stripped = record;
    QMap<QString, QString> secrets = take(stripped);
    if (mid.isEmpty()) {
        // No module names the record: nothing could read its secrets back, so none is kept.
        LogA::w(QStringLiteral("[ModuleSecrets] secrets of a record without a module id left out"));
        co_return stripped;
    }
    try {
        QCoro::Task<bool> keeping = getSecureStorage().keepModuleSecrets(mid, std::move(secrets));
        // A false result falls through to the final return, the same way an exception does: the
        // record is stored whole.
        if (co_await std::move(keeping)) co_return stripped;
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[ModuleSecrets] the secure store cannot keep a module's secrets; the record "
                               "keeps them"),
                QString::fromUtf8(e.what()));
    }
    // Reached when the store answered false or threw.
    co_return record;
}

// Failures are logged and swallowed, so removing a module's records does not fail because of the
// secure store.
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
// The order in which every walk below visits and clears the stores.
const char* const kModuleStores[] = {"configs", "states", "datas"};
}  // namespace

QCoro::Task<bool> moduleStoresEmpty(IDb& db, std::function<bool()> ended) {
    for (const char* store : kModuleStores) {
        if (ended()) co_return false;
        bool found = false;
        // The visitor only sets a flag, so each store is visited in full and the flag is checked
        // after the visit.
        QCoro::Task<uint64_t> visiting = db.visit(
            QString::fromLatin1(store), [&found](const QString&, const Json&, uint64_t) { found = true; });
        co_await std::move(visiting);
        if (found) co_return false;
    }
    // Asked again because the last visit was a wait; a true result means all three stores were
    // checked while the services lived.
    co_return !ended();
}

QCoro::Task<bool> clearModuleStores(IDb& db, std::function<bool()> ended) {
    for (const char* store : kModuleStores) {
        if (ended()) co_return false;
        try {
            QCoro::Task<void> deleting = db.deleteDocs(QString::fromLatin1(store));
            co_await std::move(deleting);
        } catch (const std::exception& e) {
            // A deletion that failed was not written (none fails for the compaction it makes due):
            // what the store still holds decides, below.
            LogA::w(
                QStringLiteral("[ModuleSecrets] deleting the records of %1 failed").arg(QLatin1String(store)),
                QString::fromUtf8(e.what()));
        }
    }
    // Emptiness is read back rather than taken from the deletions, because a failed deletion is
    // only logged above.
    QCoro::Task<bool> checking = moduleStoresEmpty(db, ended);
    const bool cleared = co_await std::move(checking);
    if (ended()) co_return false;
    // The secrets go whatever the records did: the file keeps none of a module whose record went.
    bool forgotten = false;
    try {
        QCoro::Task<void> forgetting = getSecureStorage().forgetAllModuleSecrets();
        co_await std::move(forgetting);
        // Set only after the await returns, so a throw leaves it false and the overall result
        // false.
        forgotten = true;
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[ModuleSecrets] cannot remove the modules' secrets"),
                QString::fromUtf8(e.what()));
    }
    co_return cleared&& forgotten && !ended();
}

QCoro::Task<bool> forgetUnrecordedSecrets(IDb& db, std::function<bool()> ended) {
    QSet<QString> recorded;
    // Collects every module id that any record of the three stores names; records with an empty id
    // add nothing.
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
    // Even a successful forget reports false while the store keeps secrets in memory only, because
    // the file was not cleaned.
    co_return !store.memoryOnly() && !ended();
}

QCoro::Task<int> migrateStores(IDb& db, std::vector<StoreToMigrate> stores, std::function<bool()> ended) {
    struct Found {
        size_t store;
        QString key;
        QString mid;
    };
    // The first scan holds no lock and only notes where secrets are; the records themselves are
    // read again under the locks.
    std::vector<Found> found;
    for (size_t i = 0; i < stores.size(); ++i) {
        if (ended()) co_return 0;
        QCoro::Task<uint64_t> visiting =
            db.visit(stores[i].store, [&](const QString& key, const Json& value, uint64_t) {
                if (recordsecrets::holdsSecrets(value)) found.push_back({i, key, daorecords::midText(value)});
            });
        co_await std::move(visiting);
    }
    if (found.empty() || ended()) co_return 0;

    // Every named module's lock, held until its records are written. A record without a module id
    // takes none, as its writes take none.
    std::vector<MidLocks::Guard> guards;
    {
        std::vector<std::pair<size_t, QString>> locked;
        for (const Found& f : found)
            if (!f.mid.isEmpty()) locked.emplace_back(f.store, f.mid);
        // Sorting and dropping repeated (store, mid) pairs makes each lock be taken once and in a
        // fixed order. Taking the same lock twice would wait on itself, because the first guard is
        // still held. Example: (1,"a"), (0,"b"), (1,"a") become (0,"b"), (1,"a").
        std::sort(locked.begin(), locked.end());
        locked.erase(std::unique(locked.begin(), locked.end()), locked.end());
        guards.reserve(locked.size());
        for (const auto& [store, mid] : locked) {
            // Each acquire may wait behind a live write of that module, so `ended` is asked after
            // it.
            guards.push_back(co_await stores[store].locks->acquire(mid));
            if (ended()) co_return 0;
        }
    }

    // Read again under the locks: a write may have come meanwhile.
    struct Rewrite {
        size_t store;
        QString key;
        Json record;
        bool named;
    };
    std::vector<Rewrite> rewrites;
    QMap<QString, QMap<QString, QString>> secrets;  // by module; a later record's field wins
    int unnamed = 0;
    for (const Found& f : found) {
        QCoro::Task<std::optional<Json>> reading = db.doc(stores[f.store].store, f.key);
        std::optional<Json> stored = co_await std::move(reading);
        if (ended()) co_return 0;
        // Skipped when the record is gone, holds no more secrets, or now names another module than
        // the one whose lock is held.
        if (!stored || !recordsecrets::holdsSecrets(*stored) || daorecords::midText(*stored) != f.mid)
            continue;
        // Strips the secrets in place, so `*stored` becomes the record to write back.
        const QMap<QString, QString> taken = recordsecrets::take(*stored);
        if (f.mid.isEmpty()) {
            ++unnamed;
        } else {
            QMap<QString, QString>& module = secrets[f.mid];
            // QMap::insert replaces an existing key, so when two records of one module both hold
            // "wp", the later record in scan order wins.
            for (auto it = taken.cbegin(); it != taken.cend(); ++it) module.insert(it.key(), it.value());
        }
        // `named` marks whether this record's secrets went into `secrets`; unnamed records just
        // lose theirs.
        rewrites.push_back({f.store, f.key, std::move(*stored), !f.mid.isEmpty()});
    }
    if (unnamed > 0)
        LogA::w(QStringLiteral("[ModuleSecrets] secrets of %1 record(s) without a module id left out")
                    .arg(unnamed));

    // Starts true so that, when only unnamed records were found, their rewrites still go ahead.
    bool kept = true;
    if (!secrets.isEmpty()) {
        try {
            QCoro::Task<bool> keeping = getSecureStorage().keepSecretsOfModules(std::move(secrets));
            kept = co_await std::move(keeping);
        } catch (const std::exception& e) {
            LogA::w(QStringLiteral("[ModuleSecrets] the secure store cannot keep the modules' secrets; their "
                                   "records keep them"),
                    QString::fromUtf8(e.what()));
            kept = false;
        }
        if (ended()) co_return 0;
    }

    // Every record is written in this turn of the event loop: one write to the database's file.
    std::vector<QCoro::Task<QString>> writes;
    for (Rewrite& r : rewrites)
        if (kept || !r.named) writes.push_back(db.setData(stores[r.store].store, std::move(r.record), r.key));
    int moved = 0;
    std::exception_ptr failure;
    // Every issued write is awaited, even after one fails; only the first failure is kept, so no
    // write is still running when the locks go.
    for (QCoro::Task<QString>& writing : writes) {
        try {
            co_await std::move(writing);
            ++moved;
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (ended()) co_return 0;
    // The locks are let go before the first failure is rethrown or the count is logged.
    guards.clear();
    if (failure) std::rethrow_exception(failure);
    if (moved > 0)
        LogA::i(QStringLiteral("[ModuleSecrets] moved the secrets of %1 stored record(s) to the secure store")
                    .arg(moved));
    co_return moved;
}

}  // namespace modulesecrets
