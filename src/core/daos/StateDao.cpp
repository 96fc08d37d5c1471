#include "daos/StateDao.h"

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

}  // namespace

StateDao::StateDao(IDb& db) : _db(db) {}

QCoro::Task<std::optional<StateM>> StateDao::get(QString mid) {
    const std::optional<Json> stored = co_await _db.doc(kStore, mid);
    if (!stored) co_return std::nullopt;
    auto states = daorecords::parseEach<StateM>({*stored}, "StateDao", StateM::fromMap);
    if (states.empty()) co_return std::nullopt;
    co_return std::move(states.front());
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

QCoro::Task<QString> StateDao::setSnapshot(StateM state, bool keepOffline, bool keepTime) {
    const QString mid = requireMid(state);
    const Json incoming = state.toMap();
    auto guard = co_await _locks.acquire(mid);
    const std::optional<Json> stored = co_await _db.doc(kStore, mid);
    Json result = stored && stored->is_object() ? *stored : Json::object();
    for (auto it = incoming.begin(); it != incoming.end(); ++it) result[it.key()] = it.value();
    if (!keepTime) result.erase("time");
    if (keepOffline) {
        if (stored && stored->contains("offline"))
            result["offline"] = (*stored)["offline"];
        else
            result.erase("offline");
    }
    co_return co_await _db.setData(kStore, std::move(result), mid);
}

// States are stored under their module's id: deleted by that key, without a scan.
QCoro::Task<void> StateDao::delete_by_id(QString mid) {
    QCoro::Task<void> deleting = daorecords::deleteModuleRecords(_db, kStore, std::move(mid), false);
    co_await std::move(deleting);
}

QCoro::Task<uint64_t> StateDao::visit(RecordVisitor visitor, uint64_t unlessAt) {
    QCoro::Task<uint64_t> visiting = _db.visit(kStore, std::move(visitor), unlessAt);
    co_return co_await std::move(visiting);
}
