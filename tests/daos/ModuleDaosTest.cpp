/*
 * Exercises the config, state and data DAOs over a DocumentDb in the test's data folder: upserts
 * that keep the newer private lists, merging sets, skipping of records that do not parse, state
 * snapshots with keep flags, a guarded snapshot, per-kind data records, presence reports ordered
 * by counter or time, and parse caching per stored revision. SlowDb wraps any IDb and yields to
 * the event loop before each call. The last test uses it so that concurrent read-merge-write
 * sequences of one module interleave, and checks that both changes survive.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "automation/IFTTM.h"
#include "automation/ScheduleM.h"
#include "daos/ConfigDao.h"
#include "daos/DataDao.h"
#include "daos/StateDao.h"
#include "db/DbCodec.h"
#include "db/DocumentDb.h"
#include "models/BStatM.h"
#include "models/Collection.h"
#include "models/ConfigM.h"
#include "models/DinM1.h"
#include "models/DoutM1.h"
#include "models/StateM.h"
#include "testkit/FreshState.h"
#include "testkit/TestLog.h"
#include "utils/Json.h"

namespace {

// A database that lets the event loop run before every operation, so that two read-merge-write
// sequences of one module really interleave.
class SlowDb final : public IDb {
public:
    // Holds the wrapped database by reference, so the wrapped database must outlive this wrapper;
    // the last test wraps the fixture's _db, which lives through the whole test body.
    explicit SlowDb(IDb& inner) : _inner(inner) {}
    QCoro::Task<std::vector<Json>> query(QString store, FilterData f, std::vector<SortOrderm> s) override {
        // Each override awaits one pause before it even starts the inner call, so a DAO's read and
        // its following write always have another coroutine's turn between them.
        QCoro::Task<void> turn = pauseFor();
        co_await std::move(turn);
        QCoro::Task<std::vector<Json>> inner = _inner.query(store, std::move(f), std::move(s));
        co_return co_await std::move(inner);
    }
    QCoro::Task<QString> setData(QString store, Json record, std::optional<QString> key,
                                 bool merge) override {
        QCoro::Task<void> turn = pauseFor();
        co_await std::move(turn);
        QCoro::Task<QString> inner = _inner.setData(store, std::move(record), std::move(key), merge);
        co_return co_await std::move(inner);
    }
    QCoro::Task<std::optional<Json>> doc(QString store, QString key) override {
        QCoro::Task<void> turn = pauseFor();
        co_await std::move(turn);
        QCoro::Task<std::optional<Json>> inner = _inner.doc(store, key);
        co_return co_await std::move(inner);
    }
    QCoro::Task<void> deleteDocs(QString store, FilterData f) override {
        QCoro::Task<void> turn = pauseFor();
        co_await std::move(turn);
        QCoro::Task<void> inner = _inner.deleteDocs(store, std::move(f));
        co_await std::move(inner);
    }
    QCoro::Task<void> deleteKeyRange(QString store, QString from, QString to, FilterData f) override {
        QCoro::Task<void> turn = pauseFor();
        co_await std::move(turn);
        QCoro::Task<void> inner = _inner.deleteKeyRange(store, from, to, std::move(f));
        co_await std::move(inner);
    }
    QCoro::Task<uint64_t> visit(QString store, RecordVisitor visitor, uint64_t unlessAt) override {
        QCoro::Task<void> turn = pauseFor();
        co_await std::move(turn);
        QCoro::Task<uint64_t> inner = _inner.visit(store, std::move(visitor), unlessAt);
        co_return co_await std::move(inner);
    }

private:
    IDb& _inner;
};

// Both helpers dereference the parser's optional result, so they are only handed texts that parse.
ConfigM config(const char* text) { return *ConfigM::fromMap2(Json::parse(text)); }
StateM state(const char* text) { return *StateM::fromMap(Json::parse(text)); }

class ModuleDaosTest : public FreshStateTest {
protected:
    void SetUp() override {
        FreshStateTest::SetUp();
        // The database is initialised before any DAO below touches it.
        runTask(_db.init());
    }
    std::optional<Json> stored(const char* store, const QString& key) { return runTask(_db.doc(store, key)); }
    void put(const char* store, const QString& key, const char* record) {
        runTask(_db.setData(store, Json::parse(record), key));
    }

    DocumentDb _db;  // in the test's data folder
    // These DAOs use the fixture's database directly, without SlowDb, so only the last test sees
    // interleaving.
    ConfigDao _configs{_db};
    StateDao _states{_db};
    DataDao _datas{_db};
};

// One revision of a stored state is parsed once for all its readers (the guard of the next state and
// the module list): a reader of the same revision gets the same object, a new write a new parse, and
// a record that does not parse reads as none, also the second time.
TEST_F(ModuleDaosTest, StoredStateIsParsedOncePerRevision) {
    // readAt hands the callback the stored value, or null when absent, together with its revision.
    // The lambda passes both to parsedAt and returns the shared parse, or null when nothing is
    // stored.
    const auto readParsed = [&](const QString& key) {
        std::shared_ptr<const std::optional<StateM>> out;
        runTask(_db.readAt("states", key, [&](const Json* value, uint64_t revision) {
            EXPECT_NE(revision, 0u);
            if (value) out = _states.parsedAt(key, *value, revision);
        }));
        return out;
    };
    put("states", "A1", R"({"mid":"A1","douts":1})");
    const auto first = readParsed("A1");
    ASSERT_TRUE(first && *first);
    EXPECT_EQ((*first)->douts, 1);
    // The comparison is of pointers, so an equal pointer proves the same revision was not parsed
    // again.
    EXPECT_EQ(readParsed("A1"), first);

    // setSnapshot writes a new revision of A1, so the next read must parse anew.
    runTask(_states.setSnapshot(state(R"({"mid":"A1","douts":2})"), false, false));
    const auto second = readParsed("A1");
    ASSERT_TRUE(second && *second);
    EXPECT_NE(second, first);
    EXPECT_EQ((*second)->douts, 2);
    EXPECT_EQ((*first)->douts, 1);  // a holder of the old parse keeps it as it was

    // douts given as an array does not fit StateM. The parse is therefore an empty optional inside
    // a non-null pointer, and it is cached like a good parse.
    put("states", "B2", R"({"mid":"B2","douts":[1]})");
    const auto broken = readParsed("B2");
    ASSERT_TRUE(broken);
    EXPECT_FALSE(*broken);
    EXPECT_EQ(readParsed("B2"), broken);

    // A revision the database cannot tell is parsed anew each time.
    const Json record = Json::parse(R"({"mid":"C3","douts":4})");
    // Revision 0 stands for an unknown revision, so two calls with it never share a result.
    EXPECT_NE(_states.parsedAt("C3", record, 0), _states.parsedAt("C3", record, 0));
}

TEST_F(ModuleDaosTest, ConfigUpsertKeepsNewerPrivateListsAndSetMergesFields) {
    // A local upsert with _c 7 and one sss entry is followed by a remote one with the lower _c 5
    // and an empty sss. The stored sss and the private bookkeeping (__kvrPrivateVersion 7,
    // __kvrPrivateLocal true) stay from the local write. The plain field nodeName is still taken
    // from the remote one.
    runTask(_configs.upsertConfig(
        config(R"({"mid":"A1","type":20,"_c":7,"sss":[{"t":1,"rid":3,"z":1,"n":"Door"}]})"),
        ConfigTransport::local));
    runTask(_configs.upsertConfig(config(R"({"mid":"A1","type":20,"_c":5,"nodeName":"Old","sss":[]})"),
                                  ConfigTransport::remote));
    Json s = *stored("configs", "A1");
    EXPECT_EQ(s["sss"].size(), 1u);
    EXPECT_EQ(s["nodeName"], "Old");
    EXPECT_EQ(s["__kvrPrivateVersion"], 7);
    EXPECT_EQ(s["__kvrPrivateLocal"], true);

    // set merges its fields into the record: nodeName is replaced while sss is left as stored.
    runTask(_configs.set(config(R"({"mid":"A1","nodeName":"Pump house"})")));
    s = *stored("configs", "A1");
    EXPECT_EQ(s["nodeName"], "Pump house");
    EXPECT_EQ(s["sss"].size(), 1u);
    const auto got = runTask(_configs.getByMid("A1"));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->nodeName, "Pump house");
    EXPECT_FALSE(runTask(_configs.getByMid("B2")));

    // A config without mid is refused with invalid_argument, and the count of 1 afterwards shows
    // that nothing was added.
    try {
        runTask(_configs.upsertConfig(config(R"({"type":20})"), ConfigTransport::local));
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "config.mid is required");
    }
    EXPECT_EQ(runTask(_configs.query()).size(), 1u);

    runTask(_configs.delete_by_id("A1"));
    EXPECT_TRUE(runTask(_configs.query()).empty());
}

TEST_F(ModuleDaosTest, UnparsableRecordsAreSkippedAndLogged) {
    // In each of the three stores, B2's record is broken: type given as a string, an empty mid, or
    // items given as a string. Each query drops it, returns the rest and logs a line naming the
    // DAO and the mid, plus t for data records.
    put("configs", "A1", R"({"mid":"A1","type":20})");
    put("configs", "B2", R"({"mid":"B2","type":"twenty"})");
    put("configs", "C3", R"({"mid":"C3","type":20})");
    put("states", "A1", R"({"mid":"A1","s":3})");
    put("states", "B2", R"({"mid":""})");
    put("datas", "A1-douts", R"({"mid":"A1","t":"douts","_c":2,"items":[{"i":0}]})");
    put("datas", "B2-douts", R"({"mid":"B2","t":"douts","items":"none"})");

    const auto configs = runTask(_configs.query());
    ASSERT_EQ(configs.size(), 2u);
    // The survivors come back as A1, C3, with B2 simply left out.
    EXPECT_EQ(configs[1].mid, "C3");
    EXPECT_TRUE(logged("[ConfigDao] skipped a stored record that does not parse: mid=B2"));
    EXPECT_EQ(runTask(_states.query()).size(), 1u);
    // get() skips the unparsable record just as query() does, and reads it as none.
    EXPECT_FALSE(runTask(_states.get("B2")));
    EXPECT_TRUE(logged("[StateDao] skipped"));
    const auto douts = runTask(_datas.queryDouts());
    ASSERT_EQ(douts.size(), 1u);
    EXPECT_EQ(douts[0].items.size(), 1u);
    EXPECT_TRUE(logged("[DataDao] skipped a stored record that does not parse: mid=B2 t=douts"));
}

TEST_F(ModuleDaosTest, StateSnapshotKeepsOrDropsTimeAndOfflineMark) {
    struct Case {
        bool keepOffline, keepTime;
        const char* stored;
        const char* want;
    };
    // Read from the wants. With keepTime false the record ends with no time at all; with it true,
    // it ends with the incoming time 9. With keepOffline true the stored offline mark stays as it
    // was, even when absent (last case); with it false, the incoming false is written. rssi,
    // absent from the incoming state, survives in every case, and t appears as null.
    const Case cases[] = {
        {false, false, R"({"mid":"A1","time":5,"offline":true,"rssi":-70})",
         R"({"mid":"A1","offline":false,"rssi":-70,"t":null,"s":3})"},
        {false, true, R"({"mid":"A1","time":5,"offline":true,"rssi":-70})",
         R"({"mid":"A1","time":9,"offline":false,"rssi":-70,"t":null,"s":3})"},
        {true, false, R"({"mid":"A1","time":5,"offline":true,"rssi":-70})",
         R"({"mid":"A1","offline":true,"rssi":-70,"t":null,"s":3})"},
        {true, true, R"({"mid":"A1","rssi":-70})", R"({"mid":"A1","rssi":-70,"t":null,"s":3,"time":9})"},
    };
    for (const Case& c : cases) {
        put("states", "A1", c.stored);
        runTask(_states.setSnapshot(state(R"({"mid":"A1","s":3,"time":9,"offline":false})"), c.keepOffline,
                                    c.keepTime));
        EXPECT_TRUE(FilterData::valuesEqual(*stored("states", "A1"), Json::parse(c.want)))
            << c.keepOffline << c.keepTime << " " << stored("states", "A1")->dump();
    }

    // set keeps the stored offline true over the incoming false, and merges douts 5 in beside the
    // stored rssi.
    put("states", "A1", R"({"mid":"A1","offline":true,"rssi":-70})");
    runTask(_states.set(state(R"({"mid":"A1","douts":5,"offline":false})")));
    EXPECT_TRUE(
        FilterData::valuesEqual(*stored("states", "A1"),
                                Json::parse(R"({"mid":"A1","offline":true,"rssi":-70,"t":null,"douts":5})")));
    EXPECT_EQ(runTask(_states.get("A1"))->douts, 5);
    EXPECT_FALSE(runTask(_states.get("nobody")));
    runTask(_states.delete_by_id("A1"));
    EXPECT_FALSE(stored("states", "A1"));
}

// The guarded snapshot shows its acceptance the stored state as get() reads it, and writes only
// what it accepts.
TEST_F(ModuleDaosTest, GuardedSnapshotSeesTheStoredStateAndWritesOnlyWhatItAccepts) {
    struct Case {
        const char* name;
        const char* stored;  // null: none stored
        bool accept;
        std::optional<int64_t> seenDouts;  // what the acceptance saw; none: no parsed state
        const char* want;                  // the record afterwards; null: none
    };
    const Case cases[] = {
        {"accepted over a stored state", R"({"mid":"A1","douts":1,"rssi":-70})", true, 1,
         R"({"mid":"A1","douts":2,"rssi":-70,"t":null})"},
        {"refused", R"({"mid":"A1","douts":1,"rssi":-70})", false, 1, R"({"mid":"A1","douts":1,"rssi":-70})"},
        {"nothing stored", nullptr, true, std::nullopt, R"({"mid":"A1","douts":2,"t":null})"},
        {"refused with nothing stored", nullptr, false, std::nullopt, nullptr},
        {"a stored state that does not parse", R"({"mid":"A1","douts":[1]})", true, std::nullopt,
         R"({"mid":"A1","douts":2,"t":null})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no A1 stored, since the previous case may have left one.
        runTask(_states.delete_by_id("A1"));
        if (c.stored) put("states", "A1", c.stored);
        int asked = 0;
        std::optional<int64_t> seen;
        // The acceptance is asked exactly once and sees the stored state parsed as get() reads it:
        // none when absent or unparsable. When refused, the result is empty and the record stays
        // as it was, or stays absent. When accepted, it is written like setSnapshot with both
        // flags false; for example, rssi -70 is kept and douts 1 becomes 2.
        const auto written = runTask(_states.setSnapshotIf(state(R"({"mid":"A1","douts":2})"), false, false,
                                                           [&](const std::optional<StateM>& s) {
                                                               ++asked;
                                                               seen = s ? s->douts : std::nullopt;
                                                               return c.accept;
                                                           }));
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(seen, c.seenDouts);
        EXPECT_EQ(written.has_value(), c.accept);
        const auto now = stored("states", "A1");
        ASSERT_EQ(now.has_value(), c.want != nullptr);
        if (now) EXPECT_TRUE(FilterData::valuesEqual(*now, Json::parse(c.want))) << now->dump();
    }
}

TEST_F(ModuleDaosTest, DataRecordsByKindAndModule) {
    // set derives the key as mid, dash, t (A1 and douts give A1-douts) and returns it; B2-config
    // below is passed explicitly instead.
    EXPECT_EQ(runTask(_datas.set(Json::parse(R"({"mid":"A1","t":"douts","items":[{"i":0},{"i":1}]})"))),
              "A1-douts");
    runTask(_datas.set(Json::parse(R"({"mid":"A1","t":"dins","items":[]})")));
    runTask(_datas.set(Json::parse(R"({"mid":"B2","t":"douts","items":[]})")));
    runTask(_datas.set(Json::parse(R"({"mid":"B2","t":"config","type":20})"), QString("B2-config")));
    runTask(_datas.set(Json::parse(R"({"mid":"B2","t":"bstat","online":true})")));

    // Without a mid a query returns every module's records of that kind; with one, only that
    // module's.
    EXPECT_EQ(runTask(_datas.queryDouts()).size(), 2u);
    const auto a1 = runTask(_datas.queryDouts(QString("A1")));
    ASSERT_EQ(a1.size(), 1u);
    EXPECT_EQ(a1[0].items.size(), 2u);
    EXPECT_EQ(runTask(_datas.queryDins()).size(), 1u);
    EXPECT_EQ(runTask(_datas.queryConfigs(QString("B2"))).size(), 1u);
    EXPECT_TRUE(runTask(_datas.queryConfigs(QString("A1"))).empty());
    EXPECT_EQ(runTask(_datas.queryBStats()).at(0).online, true);
    EXPECT_TRUE(runTask(_datas.queryScheds()).empty());

    // A rule collection with an item that the rule parser rejects is kept, the item as it came.
    runTask(
        _datas.set(Json::parse(R"({"mid":"A1","t":"ifts","_c":1,"items":[{"i":1,"ifs":[],"thens":[]}]})")));
    // {"i":2} is rejected by the rule parser. It lands in unreadable with its raw JSON, and items
    // stays empty, while A1's parsable rule lands in items.
    runTask(_datas.set(Json::parse(R"({"mid":"B2","t":"ifts","items":[{"i":2}]})")));
    const auto rules = runTask(_datas.queryIFTTTs());
    ASSERT_EQ(rules.size(), 2u);
    // The order of the two collections is not relied on; each is picked by its mid.
    const auto& a1rules = rules[0].mid == QStringLiteral("A1") ? rules[0] : rules[1];
    const auto& b2rules = rules[0].mid == QStringLiteral("A1") ? rules[1] : rules[0];
    ASSERT_EQ(a1rules.items.size(), 1u);
    EXPECT_EQ(a1rules.items[0].i, 1);
    EXPECT_TRUE(b2rules.items.empty());
    ASSERT_EQ(b2rules.unreadable.size(), 1u);
    EXPECT_EQ(*b2rules.unreadable[0].raw, Json::parse(R"({"i":2})"));

    // delete_by_mid removes only A1's records, so B2's douts still counts one.
    runTask(_datas.delete_by_mid("A1"));
    EXPECT_TRUE(runTask(_datas.queryDouts(QString("A1"))).empty());
    EXPECT_EQ(runTask(_datas.queryDouts()).size(), 1u);

    // The local write with _c 3 has rfs carrying c 9; the remote one with _c 2 lacks c. The stored
    // rfs stays the local one, as with the configs store's sss.
    runTask(_datas.upsertConfig(Json::parse(R"({"mid":"B2","t":"config","_c":3,"rfs":[{"rid":1,"c":9}]})"),
                                ConfigTransport::local));
    runTask(_datas.upsertConfig(Json::parse(R"({"mid":"B2","t":"config","_c":2,"rfs":[{"rid":1}]})"),
                                ConfigTransport::remote));
    EXPECT_EQ((*stored("datas", "B2-config"))["rfs"], Json::parse(R"([{"rid":1,"c":9}])"));
    EXPECT_THROW(runTask(_datas.upsertConfig(Json::parse(R"({"mid":""})"), ConfigTransport::local)),
                 std::invalid_argument);
}

TEST_F(ModuleDaosTest, PresenceKeepsTheNewestReport) {
    struct Case {
        const char* name;
        const char* stored;  // nullptr: none
        const char* incoming;
        bool written;
        const char* want;  // the stored report afterwards
    };
    // Read from the cases. A higher _cnt replaces the stored report, and a lower (2.9 against 3)
    // or equal one is refused, unless at the equal count _backendReceivedAt changes or the report
    // turns offline and stale. Without an incoming _cnt, a later observation time (observedAt, or
    // uat with its offset) wins, and an earlier or missing one loses. A stored record with neither
    // counter nor time accepts any report. A written report does not keep the stored fields: after
    // the later uat, _cnt 3 and observedAt are gone.
    const Case cases[] = {
        {"first report", nullptr, R"({"mid":"A1","_cnt":1,"online":true})", true,
         R"({"mid":"A1","_cnt":1,"online":true})"},
        {"higher counter", R"({"mid":"A1","_cnt":3,"online":true})",
         R"({"mid":"A1","_cnt":4,"online":false})", true, R"({"mid":"A1","_cnt":4,"online":false})"},
        {"lower counter", R"({"mid":"A1","_cnt":3,"online":true})",
         R"({"mid":"A1","_cnt":2.9,"online":false})", false, R"({"mid":"A1","_cnt":3,"online":true})"},
        {"same counter", R"({"mid":"A1","_cnt":3,"online":true})", R"({"mid":"A1","_cnt":3,"online":false})",
         false, R"({"mid":"A1","_cnt":3,"online":true})"},
        {"same counter, receipt time moves on",
         R"({"mid":"A1","_cnt":3,"online":true,"_backendReceivedAt":"a"})",
         R"({"mid":"A1","_cnt":3,"online":true,"x":1,"_backendReceivedAt":"b"})", true,
         R"({"mid":"A1","_cnt":3,"online":true,"_backendReceivedAt":"b"})"},
        {"same counter, now offline and stale", R"({"mid":"A1","_cnt":3,"online":true})",
         R"({"mid":"A1","_cnt":3,"online":false,"stale":true,"_backendReceivedAt":"b"})", true,
         R"({"mid":"A1","_cnt":3,"online":false,"stale":true,"_backendReceivedAt":"b"})"},
        {"no counter, later observation", R"({"mid":"A1","_cnt":3,"observedAt":"2024-01-01T10:00:00Z"})",
         R"({"mid":"A1","uat":"2024-01-01T12:00:00+01:00","online":true})", true,
         R"({"mid":"A1","uat":"2024-01-01T12:00:00+01:00","online":true})"},
        {"no counter, earlier observation", R"({"mid":"A1","_cnt":3,"observedAt":"2024-01-01T10:00:00Z"})",
         R"({"mid":"A1","observedAt":"2024-01-01T09:00:00Z"})", false,
         R"({"mid":"A1","_cnt":3,"observedAt":"2024-01-01T10:00:00Z"})"},
        {"no counter, no time", R"({"mid":"A1","_cnt":3})", R"({"mid":"A1","online":true})", false,
         R"({"mid":"A1","_cnt":3})"},
        {"nothing stored counts", R"({"mid":"A1","online":true})", R"({"mid":"A1","online":false})", true,
         R"({"mid":"A1","online":false})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The datas store is emptied so that each case starts alone.
        runTask(_db.deleteDocs("datas"));
        if (c.stored) put("datas", "A1-bstat", c.stored);
        // upsertBStat returns the key when it writes and none when it refuses.
        const auto key = runTask(_datas.upsertBStat(Json::parse(c.incoming)));
        EXPECT_EQ(key.has_value(), c.written);
        EXPECT_EQ(stored("datas", "A1-bstat"), Json::parse(c.want));
    }

    // A missing mid throws invalid_argument, and a _cnt given as a string throws JsonTypeError.
    // Neither touches the report left by the last case, as the next check shows.
    EXPECT_THROW(runTask(_datas.upsertBStat(Json::parse(R"({"online":true})"))), std::invalid_argument);
    EXPECT_THROW(runTask(_datas.upsertBStat(Json::parse(R"({"mid":"A1","_cnt":"7"})"))), JsonTypeError);
    EXPECT_EQ(stored("datas", "A1-bstat"), Json::parse(R"({"mid":"A1","online":false})"));

    // A stored observation time far beyond the calendar (a damaged file) reads as absent rather
    // than wrapping into an early time that any report would beat.
    runTask(_db.deleteDocs("datas"));
    Json farOff = Json::parse(R"({"mid":"A1","_cnt":3})");
    // Read as absent, this time leaves a counted record with nothing to compare the incoming
    // observedAt against. The upsert is therefore refused, as in the case with no counter and no
    // time.
    farOff["observedAt"] = dbcodec::timestamp(dbcodec::Instant{31'556'952'000'000, 0});
    runTask(_db.setData("datas", farOff, QStringLiteral("A1-bstat")));
    EXPECT_FALSE(
        runTask(_datas.upsertBStat(Json::parse(R"({"mid":"A1","observedAt":"2024-01-01T09:00:00Z"})"))));
}

// Two read-merge-writes of one module started together must both survive.
TEST_F(ModuleDaosTest, InterleavedWritesOfOneModuleKeepBothChanges) {
    // Every DAO here goes through SlowDb, so each of the six calls below pauses before every
    // database step, and their reads and writes of A1 interleave.
    SlowDb slow(_db);
    StateDao states(slow);
    DataDao datas(slow);
    ConfigDao configs(slow);
    put("states", "A1", R"({"mid":"A1","rssi":-70})");
    put("configs", "A1", R"({"mid":"A1","type":20})");

    // All six tasks are created before any is awaited, so they run together; awaiting them in
    // order only collects them.
    auto both = [&]() -> QCoro::Task<void> {
        auto pushed = states.setSnapshot(state(R"({"mid":"A1","s":3})"), true, false);
        auto patch = states.set(state(R"({"mid":"A1","douts":1})"));
        auto localConfig = datas.upsertConfig(
            Json::parse(R"({"mid":"A1","t":"config","_c":4,"sss":[{"rid":1}]})"), ConfigTransport::local);
        auto remoteConfig = datas.upsertConfig(Json::parse(R"({"mid":"A1","t":"config","nodeName":"N"})"),
                                               ConfigTransport::remote);
        auto upsert =
            configs.upsertConfig(config(R"({"mid":"A1","type":20,"v":"1.2"})"), ConfigTransport::local);
        auto name = configs.set(config(R"({"mid":"A1","nodeName":"Well"})"));
        co_await std::move(pushed);
        co_await std::move(patch);
        co_await std::move(localConfig);
        co_await std::move(remoteConfig);
        co_await std::move(upsert);
        co_await std::move(name);
    };
    runTask(both());
    // Each check pairs one field from each of two writes to the same record. For example, s 3
    // comes from the snapshot and douts 1 from the set, so a lost update on either side fails.
    const Json s = *stored("states", "A1");
    EXPECT_EQ(s["s"], 3);
    EXPECT_EQ(s["douts"], 1);
    const Json d = *stored("datas", "A1-config");
    EXPECT_EQ(d["sss"], Json::parse(R"([{"rid":1}])"));
    EXPECT_EQ(d["nodeName"], "N");
    const Json c = *stored("configs", "A1");
    EXPECT_EQ(c["v"], "1.2");
    EXPECT_EQ(c["nodeName"], "Well");
}

}  // namespace
