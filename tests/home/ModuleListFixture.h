/*
 * Fixture for module list tests: it runs the start-up's store and link registration over a fresh
 * data folder and a real DocumentDb. It then adds config, state and data DAOs that read through
 * GatedDb, plus a FakeLinks for the link facts. GatedDb can park the next read until release() or
 * make it throw DbError. Writes, single-document lookups and deletes pass straight through. The
 * helpers write records directly to the real database in the protocol-0 and protocol-1 shapes, so
 * they are never held or failed. They also add hub device-list entries and build socket facts for
 * FakeLinks.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "daos/ConfigDao.h"
#include "daos/DataDao.h"
#include "daos/StateDao.h"
#include "db/DocumentDb.h"
#include "link/Completer.h"
#include "link/ModuleLinkFacts.h"
#include "link/WsHub.h"
#include "registry/Registry.h"
#include "startup/Registration.h"
#include "testkit/FreshState.h"
#include "utils/Json.h"

// Sockets as a test sets them.
class FakeLinks final : public ModuleLinkFacts {
public:
    // Returned by copy on each call, so a test can change the sockets between two builds and each
    // build sees what was set at that moment.
    std::vector<LocalClientFacts> clients;
    std::optional<WSReconnectStatus> backend;

    std::vector<LocalClientFacts> localClients() const override { return clients; }
    std::optional<WSReconnectStatus> backendStatus() const override { return backend; }
};

// A database in front of the real one that can hold the next query until released, or fail it.
class GatedDb final : public IDb {
public:
    // Holds a reference: the inner database must outlive the gate. In the fixture that is the
    // DocumentDb owned by the registry.
    explicit GatedDb(IDb& inner) : _inner(inner) {}

    // The next query waits until release().
    void holdNextQuery() {
        // A fresh completer for each hold, so a release() already spent on an earlier hold cannot
        // let this one through.
        _gate = std::make_shared<Completer<bool>>();
        _holdNext = true;
    }
    void release() {
        // Without a hold ever armed this does nothing.
        if (_gate) _gate->complete(true);
    }
    // True only while a read is parked inside passGate, from the moment it arrives until it is
    // released.
    bool holding() const { return _held; }
    void failNextQuery() { _failNext = true; }

    QCoro::Task<std::vector<Json>> query(QString store, FilterData f, std::vector<SortOrderm> s) override {
        // The gate runs before the inner read is started, so a failed read never touches the
        // store. A DbError thrown in passGate reaches the caller when the gate task is awaited.
        QCoro::Task<void> gate = passGate();
        co_await std::move(gate);
        QCoro::Task<std::vector<Json>> inner = _inner.query(std::move(store), std::move(f), std::move(s));
        co_return co_await std::move(inner);
    }
    // A whole-store read: held and failed like a query.
    QCoro::Task<uint64_t> visit(QString store, RecordVisitor visitor, uint64_t unlessAt) override {
        QCoro::Task<void> gate = passGate();
        co_await std::move(gate);
        QCoro::Task<uint64_t> inner = _inner.visit(std::move(store), std::move(visitor), unlessAt);
        co_return co_await std::move(inner);
    }
    // A read of what changed in a store: held and failed like a query.
    QCoro::Task<std::optional<uint64_t>> visitChanges(QString store, uint64_t since,
                                                      ChangeVisitor visitor) override {
        QCoro::Task<void> gate = passGate();
        co_await std::move(gate);
        QCoro::Task<std::optional<uint64_t>> inner =
            _inner.visitChanges(std::move(store), since, std::move(visitor));
        co_return co_await std::move(inner);
    }
    // Writes bypass the gate: holdNextQuery and failNextQuery affect only query, visit and
    // visitChanges.
    QCoro::Task<QString> setData(QString store, Json record, std::optional<QString> key,
                                 bool merge) override {
        return _inner.setData(std::move(store), std::move(record), std::move(key), merge);
    }
    QCoro::Task<std::optional<Json>> doc(QString store, QString key) override {
        return _inner.doc(store, key);
    }
    QCoro::Task<void> deleteDocs(QString store, FilterData f) override {
        return _inner.deleteDocs(std::move(store), std::move(f));
    }
    QCoro::Task<void> deleteKeyRange(QString store, QString from, QString to, FilterData f) override {
        return _inner.deleteKeyRange(std::move(store), std::move(from), std::move(to), std::move(f));
    }

private:
    QCoro::Task<void> passGate() {
        // Both flags are one-shot and the failure is checked first: with both armed, the next read
        // fails and the read after it is held.
        if (_failNext) {
            _failNext = false;
            throw DbError("query failed on purpose");
        }
        if (_holdNext) {
            _holdNext = false;
            _held = true;
            // Keeps the completer alive on its own copy, so a holdNextQuery during the wait that
            // replaces _gate cannot destroy what this read awaits.
            auto gate = _gate;
            co_await *gate;
            _held = false;
        }
    }

    IDb& _inner;
    std::shared_ptr<Completer<bool>> _gate;
    bool _holdNext = false;
    bool _held = false;
    bool _failNext = false;
};

// The program's store and link wiring (the start-up's register functions) over a fresh data folder,
// with two seams replaced: the module list's record access objects read through a gate in front of
// the database, and the link facts are the sockets a test sets.
class ModuleListFixture : public FreshStateTest {
protected:
    void SetUp() override {
        FreshStateTest::SetUp();
        auto& r = Registry::I();
        // The database is initialised before the registry takes ownership; _real keeps a raw
        // pointer for the write helpers.
        auto db = std::make_unique<DocumentDb>();
        runTask(db->init());
        _real = db.get();
        registerStore(r, std::move(db));
        registerLink(r);
        _hub = &r.get<WsHub>();

        // These are added after registerStore and registerLink, as the seams they replace. The
        // DAOs read through the gate, which forwards to the same real database.
        _gate = r.add(std::make_unique<GatedDb>(*_real));
        r.add(std::make_unique<ConfigDao>(*_gate));
        r.add(std::make_unique<StateDao>(*_gate));
        r.add(std::make_unique<DataDao>(*_gate));
        auto links = std::make_unique<FakeLinks>();
        _links = links.get();
        r.add<ModuleLinkFacts>(std::move(links));
    }

    GatedDb& gated() { return *_gate; }

    // Writes to the real database, not the gate, so fixture writes are never held or failed by the
    // gate.
    void put(const char* store, const QString& key, const Json& record) {
        runTask(_real->setData(QString::fromLatin1(store), record, key));
    }
    // A protocol-0 module: its configuration and state.
    void putModule0(const QString& mid, const Json& config, const Json& state = Json::object()) {
        Json c = config;
        // The mid is injected into every record so callers pass only the payload.
        c["mid"] = json::toStd(mid);
        put("configs", mid, c);
        putState(mid, state);
    }
    // A protocol-1 module: its configuration in "datas" and its state.
    void putModule1(const QString& mid, const Json& config, const Json& state = Json::object()) {
        Json c = config;
        c["t"] = "config";
        c["mid"] = json::toStd(mid);
        // A protocol-1 configuration lives in "datas" under the key "<mid>-config", tagged
        // "config".
        put("datas", mid + QStringLiteral("-config"), c);
        putState(mid, state);
    }
    void putState(const QString& mid, const Json& state) {
        Json s = state;
        s["mid"] = json::toStd(mid);
        put("states", mid, s);
    }
    void putData(const QString& mid, const char* kind, const Json& record) {
        Json r = record;
        r["t"] = kind;
        r["mid"] = json::toStd(mid);
        // Other protocol-1 records follow the same key pattern, "<mid>-<kind>", with their kind as
        // the tag.
        put("datas", mid + QLatin1Char('-') + QLatin1String(kind), r);
    }
    void showInDeviceList(const QString& mid, std::optional<bool> show) {
        WsListEntry e;
        e.mid = mid;
        e.ip = QStringLiteral("10.0.0.9");
        // nullopt stands for a discovered module that is not yet decided.
        e.show = show;
        e.detection = Detection::mdns;
        e.firstSeen = e.lastUpdated = QDateTime::currentDateTimeUtc();
        _hub->devices().put(e);
    }
    static LocalClientFacts client(const QString& mid, WSReconnectStatus status, bool verified) {
        LocalClientFacts c;
        c.mid = mid;
        c.address = QStringLiteral("10.0.0.") + QString::number(mid.size());
        c.socketStatus = status;
        c.identityVerified = verified;
        return c;
    }

    DocumentDb* _real = nullptr;
    GatedDb* _gate = nullptr;
    WsHub* _hub = nullptr;
    FakeLinks* _links = nullptr;
};
