#include "daos/StateDao.h"

#include <functional>
#include <memory>
#include <stdexcept>

#include "daos/DaoRecords.h"
#include "db/IDb.h"
#include "models/StateM.h"
#include "utils/Json.h"

namespace {

const QString kStore = QStringLiteral("states");

QString requireMid(const StateM& state) {
    if (!state.mid || state.mid->isEmpty()) throw std::invalid_argument("state.mid is required");
    return *state.mid;
}

// A stored record as get() reads it: a record that does not parse is logged and reads as none.
std::optional<StateM> parsedStored(const Json* stored) {
    if (!stored) return std::nullopt;
    using Ref = std::reference_wrapper<const Json>;
    auto states = daorecords::parseEach<StateM, decltype(&StateM::fromMap), Ref>(
        std::vector<Ref>{std::cref(*stored)}, "StateDao", &StateM::fromMap);
    if (states.empty()) return std::nullopt;
    return std::move(states.front());
}

}  // namespace

StateDao::StateDao(IDb& db) : _db(db) {}

// The stored record is parsed where it is stored, not copied first.
QCoro::Task<std::optional<StateM>> StateDao::get(QString mid) {
    std::optional<StateM> state;
    QCoro::Task<void> reading =
        _db.read(kStore, mid, [&state](const Json* stored) { state = parsedStored(stored); });
    co_await std::move(reading);
    co_return state;
}

QCoro::Task<std::vector<StateM>> StateDao::query() {
    const std::vector<Json> records = co_await _db.query(kStore);
    co_return daorecords::parseEach<StateM>(records, "StateDao", StateM::fromMap);
}

QCoro::Task<QString> StateDao::set(StateM state) {
    const QString mid = requireMid(state);
    Json map = state.toMap();
    map.erase("offline");
    auto guard = co_await _locks.acquire(mid);
    co_return co_await _db.setData(kStore, std::move(map), mid, true);
}

QCoro::Task<QString> StateDao::setSnapshot(StateM state, bool keepOffline, bool keepTime,
                                           std::function<void()> issued) {
    QCoro::Task<std::optional<QString>> writing =
        setSnapshotIf(std::move(state), keepOffline, keepTime, nullptr, std::move(issued));
    co_return *co_await std::move(writing);
}

QCoro::Task<std::optional<QString>> StateDao::setSnapshotIf(StateM state, bool keepOffline, bool keepTime,
                                                            Acceptance accept, std::function<void()> issued) {
    const QString mid = requireMid(state);
    auto guard = co_await _locks.acquire(mid);
    Json result = Json::object();
    std::optional<Json> storedOffline;
    bool accepted = true;
    QCoro::Task<void> reading = _db.readAt(kStore, mid, [&](const Json* stored, uint64_t revision) {
        if (accept) {
            static const std::optional<StateM> kNone;
            accepted = accept(stored ? *parsedAt(mid, *stored, revision) : kNone);
        }
        if (!accepted || !stored || !stored->is_object()) return;
        result = *stored;
        if (const auto offline = stored->find("offline"); offline != stored->end()) storedOffline = *offline;
    });
    co_await std::move(reading);
    if (!accepted) co_return std::nullopt;
    json::layOver(result, state.toMap());
    if (!keepTime) result.erase("time");
    if (keepOffline) {
        if (storedOffline)
            result["offline"] = std::move(*storedOffline);
        else
            result.erase("offline");
    }
    const Json uat = result.value("uat", Json());
    QCoro::Task<QString> writing = _db.setData(kStore, std::move(result), mid);
    // While the write waits for the file, readers may already see the record (a database that applies
    // writes only later keeps the lock to the end): then the next write of the module may merge over
    // it, since writes reach the file in the order they are issued.
    if (!writing.isReady() && !uat.is_null()) {
        auto visible = std::make_shared<bool>(false);  // a read that waits may answer after this ends
        QCoro::Task<void> checking = _db.read(kStore, mid, [visible, uat](const Json* now) {
            *visible = now && now->is_object() && now->value("uat", Json()) == uat;
        });
        if (checking.isReady() && *visible) {
            guard.release();
            if (issued) issued();
        }
    }
    co_return co_await std::move(writing);
}

std::shared_ptr<const std::optional<StateM>> StateDao::parsedAt(const QString& key, const Json& value,
                                                                uint64_t revision) {
    if (revision != 0) {
        const auto kept = _parsed.constFind(key);
        if (kept != _parsed.cend() && kept->revision == revision) return kept->state;
    }
    auto state = std::make_shared<const std::optional<StateM>>(parsedStored(&value));
    if (revision != 0) _parsed.insert(key, Parsed{revision, state});
    return state;
}

// States are stored under their module's id: deleted by that key, without a scan.
QCoro::Task<void> StateDao::delete_by_id(QString mid) {
    _parsed.remove(mid);
    QCoro::Task<void> deleting = daorecords::deleteModuleRecords(_db, kStore, std::move(mid), false);
    co_await std::move(deleting);
}

QCoro::Task<uint64_t> StateDao::visit(RecordVisitor visitor, uint64_t unlessAt) {
    QCoro::Task<uint64_t> visiting = _db.visit(kStore, std::move(visitor), unlessAt);
    co_return co_await std::move(visiting);
}

QCoro::Task<std::optional<uint64_t>> StateDao::visitChanges(RecordChangeVisitor visitor, uint64_t since) {
    QCoro::Task<std::optional<uint64_t>> visiting = _db.visitChanges(kStore, since, std::move(visitor));
    co_return co_await std::move(visiting);
}
