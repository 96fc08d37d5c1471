/*
 * Keeps per-module data records in the "datas" store, each under the key "<mid>-<kind>" with "t"
 * holding the kind. The query methods share queryKind, which reads either every record of a kind
 * by filter or one module's record by key. Each record is then parsed with the kind's parser, and
 * records that fail are dropped. Configuration writes take a per-module lock from _configLocks and
 * move secrets to the secure store. Presence reports ("bstat") take _presenceLocks and are written
 * only when newer, or to refresh their receipt time. delete_by_mid removes a module's records by
 * key prefix and then forgets its secrets.
 */
#include "daos/DataDao.h"

#include <stdexcept>

#include "automation/AutomaticControlM.h"
#include "automation/IFTTM.h"
#include "automation/ScheduleM.h"
#include "daos/DaoRecords.h"
#include "daos/ModuleSecrets.h"
#include "db/DbCodec.h"
#include "db/IDb.h"
#include "db/RecordSecrets.h"
#include "models/BStatM.h"
#include "models/Collection.h"
#include "models/ConfigM.h"
#include "models/DinM1.h"
#include "models/DoutM1.h"
#include "models/GroupM.h"
#include "models/SceneM.h"
#include "models/SensorCM1.h"
#include "utils/Json.h"

namespace {

const QString kStore = QStringLiteral("datas");

// The collection parser over the item kind's own map parser.
template <class T>
Collection<T> collectionOf(const Json& map) {
    // Wraps each item kind's own T::fromMap as the item parser of Collection<T>::fromMap.
    return Collection<T>::fromMap(map, [](const Json& item) { return T::fromMap(item); });
}

// "_cnt" as an integer; absent when missing or null; any other kind is an error.
std::optional<int64_t> presenceCounter(const Json& report) { return json::truncInt(report, "_cnt"); }

// "observedAt", else "uat": a stored time value as it is, a text read as ISO 8601.
std::optional<UtcTime> observationTime(const Json& report) {
    // A null value counts as absent, so a null "observedAt" falls back to "uat".
    auto field = [&](const char* key) -> const Json* {
        auto it = report.find(key);
        return it == report.end() || it->is_null() ? nullptr : &*it;
    };
    const Json* v = field("observedAt");
    if (!v) v = field("uat");
    if (!v) return std::nullopt;
    if (auto t = dbcodec::timestampOf(*v)) {
        // A stored instant far outside the calendar's years reads as absent instead of wrapping.
        const std::optional<int64_t> secs = utctime::secondsInRange(t->secs);
        if (!secs) return std::nullopt;
        // Nanoseconds are truncated to whole microseconds; for example 1500 ns adds 1 µs.
        return UtcTime{std::chrono::seconds{*secs}} + std::chrono::microseconds{t->nanos / 1000};
    }
    // Only a text is parsed as a date; any other kind of value gives no time.
    if (v->is_string()) return utctime::parseIso(json::toQString(v->get_ref<const std::string&>()));
    return std::nullopt;
}

bool flagIs(const Json& report, const char* key, bool value) {
    // The value must be exactly that boolean: a missing value, null or the text "false" does not
    // match false.
    return report.value(key, Json()) == Json(value);
}

}  // namespace

DataDao::DataDao(IDb& db) : _db(db) {}

namespace {

// The stored records of one kind, of one module when `mid` is given. Kept apart from the parsing so
// that the reading is compiled once rather than once per record kind.
QCoro::Task<std::vector<Json>> readKind(IDb& db, const char* kind, std::optional<QString> mid) {
    FilterData filter{{"t", kind}};
    if (!mid) {
        QCoro::Task<std::vector<Json>> all = db.query(kStore, std::move(filter));
        co_return co_await std::move(all);
    }
    // One module's record of a kind is stored under "<mid>-<kind>": read by that key.
    filter.add("mid", json::toStd(*mid));
    // For example, mid "abc" and kind "douts" read the single key "abc-douts".
    QCoro::Task<std::optional<Json>> one = db.doc(kStore, *mid + QLatin1Char('-') + QLatin1String(kind));
    std::optional<Json> stored = co_await std::move(one);
    std::vector<Json> records;
    // The filter checks both "t" and "mid" of the record found under the key, so a mismatched
    // record gives an empty result.
    if (stored && filter.matches(*stored)) records.push_back(std::move(*stored));
    co_return records;
}

}  // namespace

template <class T, class Parse>
QCoro::Task<std::vector<T>> DataDao::queryKind(const char* kind, std::optional<QString> mid, Parse parse) {
    QCoro::Task<std::vector<Json>> read = readKind(_db, kind, std::move(mid));
    const std::vector<Json> records = co_await std::move(read);
    co_return daorecords::parseEach<T>(records, "DataDao", parse);
}

QCoro::Task<std::vector<ConfigM>> DataDao::queryConfigs(std::optional<QString> mid) {
    // Not a coroutine itself: it returns queryKind's task directly; every query method below works
    // the same way.
    return queryKind<ConfigM>("config", std::move(mid), ConfigM::fromMap2);
}
QCoro::Task<std::vector<BStatM>> DataDao::queryBStats(std::optional<QString> mid) {
    return queryKind<BStatM>("bstat", std::move(mid), BStatM::fromMap);
}
QCoro::Task<std::vector<Collection<DoutM1>>> DataDao::queryDouts(std::optional<QString> mid) {
    return queryKind<Collection<DoutM1>>("douts", std::move(mid), collectionOf<DoutM1>);
}
QCoro::Task<std::vector<Collection<DinM1>>> DataDao::queryDins(std::optional<QString> mid) {
    return queryKind<Collection<DinM1>>("dins", std::move(mid), collectionOf<DinM1>);
}
QCoro::Task<std::vector<Collection<SensorCM1>>> DataDao::querySensors(std::optional<QString> mid) {
    return queryKind<Collection<SensorCM1>>("sensors", std::move(mid), collectionOf<SensorCM1>);
}
QCoro::Task<std::vector<Collection<SceneM>>> DataDao::queryScenes(std::optional<QString> mid) {
    return queryKind<Collection<SceneM>>("scenes", std::move(mid), collectionOf<SceneM>);
}
QCoro::Task<std::vector<Collection<GroupM>>> DataDao::queryGroups(std::optional<QString> mid) {
    return queryKind<Collection<GroupM>>("groups", std::move(mid), collectionOf<GroupM>);
}
QCoro::Task<std::vector<Collection<AutomaticControlM>>> DataDao::queryACs(std::optional<QString> mid) {
    return queryKind<Collection<AutomaticControlM>>("acs", std::move(mid), collectionOf<AutomaticControlM>);
}
QCoro::Task<std::vector<Collection<IFTTM>>> DataDao::queryIFTTTs(std::optional<QString> mid) {
    return queryKind<Collection<IFTTM>>("ifts", std::move(mid), collectionOf<IFTTM>);
}
QCoro::Task<std::vector<Collection<ScheduleM>>> DataDao::queryScheds(std::optional<QString> mid) {
    return queryKind<Collection<ScheduleM>>("scheds", std::move(mid), collectionOf<ScheduleM>);
}

QCoro::Task<QString> DataDao::set(Json record, std::optional<QString> id) {
    const QString mid = daorecords::midText(record);
    if (!id) {
        auto part = [&](const char* key) {
            const QString text = daorecords::fieldText(record, key);
            return text.isEmpty() ? QStringLiteral("null") : text;
        };
        // The default key is built from the record's own fields. For example, mid "abc" and t
        // "config" give "abc-config"; a missing mid gives "null-config".
        id = part("mid") + QLatin1Char('-') + part("t");
    }
    // A module's configuration is written under its lock, so that an upsert between its read and its
    // write cannot drop this write; its secrets go to the secure store whatever road brought it.
    std::optional<MidLocks::Guard> guard;
    // The lock is taken only when the key is this module's configuration key, whether given or
    // derived; other kinds are written without it.
    if (!mid.isEmpty() && *id == mid + QStringLiteral("-config"))
        guard.emplace(co_await _configLocks.acquire(mid));
    // Records without secrets skip the secure store entirely.
    if (recordsecrets::holdsSecrets(record)) {
        QCoro::Task<Json> separating = modulesecrets::separate(mid, std::move(record));
        record = co_await std::move(separating);
    }
    co_return co_await _db.setData(kStore, std::move(record), id);
}

QCoro::Task<QString> DataDao::upsertConfig(Json config, ConfigTransport transport) {
    const QString mid = daorecords::midText(config);
    if (mid.isEmpty()) throw std::invalid_argument("config.mid is required");
    // This is the same key that set derives, so both paths share one lock and one record.
    const QString key = mid + QStringLiteral("-config");
    auto guard = co_await _configLocks.acquire(mid);
    const std::optional<Json> stored = co_await _db.doc(kStore, key);
    QCoro::Task<Json> separating =
        modulesecrets::separate(mid, mergePrivateConfigMaps(config, stored, transport));
    Json record = co_await std::move(separating);
    co_return co_await _db.setData(kStore, std::move(record), key);
}

bool DataDao::shouldApplyIncomingBStat(std::optional<int64_t> incomingCounter,
                                       std::optional<UtcTime> incomingObservedAt,
                                       std::optional<int64_t> storedCounter,
                                       std::optional<UtcTime> storedObservedAt) {
    // With both counters present, the report applies only when strictly greater; for example 5
    // against a stored 5 does not.
    if (incomingCounter && storedCounter) return *incomingCounter > *storedCounter;
    // When only the stored record has a counter, the report needs both times, with the incoming
    // one later.
    if (storedCounter)
        return incomingObservedAt && storedObservedAt && *incomingObservedAt > *storedObservedAt;
    // With no stored counter, including when nothing is stored, the report always applies.
    return true;
}

QCoro::Task<std::optional<QString>> DataDao::upsertBStat(Json report) {
    const QString mid = daorecords::midText(report);
    if (mid.isEmpty()) throw std::invalid_argument("bstat.mid is required");
    const QString key = mid + QStringLiteral("-bstat");
    // A separate lock table from _configLocks, so presence reports never wait on configuration
    // writes.
    auto guard = co_await _presenceLocks.acquire(mid);
    const std::optional<Json> stored = co_await _db.doc(kStore, key);
    const std::optional<int64_t> incomingCounter = presenceCounter(report);
    const std::optional<int64_t> storedCounter = stored ? presenceCounter(*stored) : std::nullopt;
    if (shouldApplyIncomingBStat(incomingCounter, observationTime(report), storedCounter,
                                 stored ? observationTime(*stored) : std::nullopt))
        co_return co_await _db.setData(kStore, std::move(report), key);

    // The same report again: only the receipt time moves on, unless it now says the module went away.
    const auto receivedAt = report.find("_backendReceivedAt");
    // A refresh needs an equal counter on both sides and a non-null receipt time in the report; an
    // older report gets nothing.
    if (stored && incomingCounter && incomingCounter == storedCounter && receivedAt != report.end() &&
        !receivedAt->is_null()) {
        // An online stored record that is replaced by a report saying offline and stale is written
        // in full, despite the equal counter.
        if (flagIs(report, "online", false) && flagIs(report, "stale", true) &&
            flagIs(*stored, "online", true))
            co_return co_await _db.setData(kStore, std::move(report), key);
        // Otherwise the stored record stays and only its "_backendReceivedAt" takes the report's
        // value.
        Json refreshed = *stored;
        refreshed["_backendReceivedAt"] = *receivedAt;
        co_return co_await _db.setData(kStore, std::move(refreshed), key);
    }
    // Nothing was written: the report was older, or it could not refresh the receipt time.
    co_return std::nullopt;
}

// A module's records are stored under "<mid>-<kind>": deleted by that key range, without a scan.
QCoro::Task<void> DataDao::delete_by_mid(QString mid) {
    // true selects the "mid-" key prefix, which covers every kind stored for the module.
    QCoro::Task<void> deleting = daorecords::deleteModuleRecords(_db, kStore, mid, true);
    co_await std::move(deleting);
    QCoro::Task<void> forgetting = modulesecrets::forget(std::move(mid));
    co_await std::move(forgetting);
}

QCoro::Task<int> DataDao::moveSecretsToSecureStore() {
    QCoro::Task<int> moving = modulesecrets::migrateStores(_db, {secretsToMigrate()});
    co_return co_await std::move(moving);
}

// The migration receives the configuration lock table, the one that configuration writes hold, and
// not _presenceLocks.
modulesecrets::StoreToMigrate DataDao::secretsToMigrate() { return {kStore, &_configLocks}; }

QCoro::Task<uint64_t> DataDao::visit(RecordVisitor visitor, uint64_t unlessAt) {
    QCoro::Task<uint64_t> visiting = _db.visit(kStore, std::move(visitor), unlessAt);
    co_return co_await std::move(visiting);
}

QCoro::Task<std::optional<uint64_t>> DataDao::visitChanges(RecordChangeVisitor visitor, uint64_t since) {
    QCoro::Task<std::optional<uint64_t>> visiting = _db.visitChanges(kStore, since, std::move(visitor));
    co_return co_await std::move(visiting);
}
