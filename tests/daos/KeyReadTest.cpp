#include <gtest/gtest.h>

#include "daos/ConfigDao.h"
#include "daos/DataDao.h"
#include "daos/StateDao.h"
#include "db/DocumentDb.h"
#include "models/BStatM.h"
#include "models/Collection.h"
#include "models/ConfigM.h"
#include "models/DoutM1.h"
#include "testkit/ForwardingDb.h"
#include "testkit/FreshState.h"
#include "utils/Json.h"

namespace {

// A database that counts the store scans (queries, visits and filtered deletes) it is asked for.
class ScanCountingDb final : public ForwardingDb {
public:
    using ForwardingDb::ForwardingDb;
    QCoro::Task<std::vector<Json>> query(QString store, FilterData f, std::vector<SortOrderm> s) override {
        ++scans;
        return ForwardingDb::query(std::move(store), std::move(f), std::move(s));
    }
    QCoro::Task<void> deleteDocs(QString store, FilterData f) override {
        ++scans;
        return ForwardingDb::deleteDocs(std::move(store), std::move(f));
    }
    QCoro::Task<uint64_t> visit(QString store, RecordVisitor visitor, uint64_t unlessAt) override {
        ++scans;
        return ForwardingDb::visit(std::move(store), std::move(visitor), unlessAt);
    }

    int scans = 0;
};

class KeyReadTest : public FreshStateTest {
protected:
    void SetUp() override {
        FreshStateTest::SetUp();
        runTask(_db.init());
        for (const char* mid : {"A1", "B2", "C3"}) {
            const std::string m(mid);
            runTask(_db.setData("configs", Json{{"mid", m}, {"type", 20}, {"nodeName", "Node " + m}}, mid));
            runTask(_datas.set(Json{{"t", "config"}, {"mid", m}, {"type", 20}, {"nodeName", "Data " + m}}));
            runTask(_datas.set(Json{{"t", "bstat"}, {"mid", m}, {"online", true}, {"_cnt", 3}}));
            runTask(_datas.set(Json{{"t", "douts"}, {"mid", m}, {"_c", 1}, {"items", Json::array()}}));
        }
    }

    DocumentDb _db;
    ScanCountingDb _counting{_db};
    ConfigDao _configs{_counting};
    DataDao _datas{_counting};
};

// One module's records are read by their key ("<mid>", "<mid>-<kind>"), never by scanning a store;
// an unknown module reads as nothing.
TEST_F(KeyReadTest, PerModuleReadsGoToTheRecordByKey) {
    const auto config = runTask(_configs.getByMid("B2"));
    ASSERT_TRUE(config);
    EXPECT_EQ(config->mid, QStringLiteral("B2"));
    const auto dataConfigs = runTask(_datas.queryConfigs(QStringLiteral("C3")));
    ASSERT_EQ(dataConfigs.size(), 1u);
    EXPECT_EQ(dataConfigs.front().mid, QStringLiteral("C3"));
    const auto bstats = runTask(_datas.queryBStats(QStringLiteral("A1")));
    ASSERT_EQ(bstats.size(), 1u);
    EXPECT_EQ(bstats.front().mid, QStringLiteral("A1"));
    EXPECT_EQ(runTask(_datas.queryDouts(QStringLiteral("A1"))).size(), 1u);
    EXPECT_FALSE(runTask(_configs.getByMid("Z9")));
    EXPECT_TRUE(runTask(_datas.queryBStats(QStringLiteral("Z9"))).empty());
    EXPECT_EQ(_counting.scans, 0);

    // Reads of every module still scan the store.
    EXPECT_EQ(runTask(_datas.queryBStats()).size(), 3u);
    EXPECT_EQ(_counting.scans, 1);
}

}  // namespace

namespace {

// A module's deletes go to its keys too, and leave alone the modules whose ids merely begin alike
// ("A1" against "A10" and "A1-X", whose records sit right beside A1's in key order).
TEST_F(KeyReadTest, PerModuleDeletesGoToTheRecordsByKey) {
    for (const char* mid : {"A10", "A1-X"}) {
        const std::string m(mid);
        runTask(_db.setData("configs", Json{{"mid", m}, {"type", 20}}, mid));
        runTask(_db.setData("states", Json{{"mid", m}}, mid));
        runTask(_datas.set(Json{{"t", "config"}, {"mid", m}, {"type", 20}}));
    }
    runTask(_db.setData("states", Json{{"mid", "A1"}}, "A1"));
    StateDao states{_counting};

    runTask(_configs.delete_by_id("A1"));
    runTask(states.delete_by_id("A1"));
    runTask(_datas.delete_by_mid("A1"));
    EXPECT_EQ(_counting.scans, 0);

    EXPECT_FALSE(runTask(_db.doc("configs", "A1")));
    EXPECT_FALSE(runTask(_db.doc("states", "A1")));
    for (const char* kind : {"config", "bstat", "douts"})
        EXPECT_FALSE(runTask(_db.doc("datas", QStringLiteral("A1-") + kind))) << kind;
    for (const char* mid : {"A10", "A1-X"}) {
        EXPECT_TRUE(runTask(_db.doc("configs", mid))) << mid;
        EXPECT_TRUE(runTask(_db.doc("states", mid))) << mid;
        EXPECT_TRUE(runTask(_db.doc("datas", QString::fromLatin1(mid) + "-config"))) << mid;
    }
    EXPECT_TRUE(runTask(_db.doc("datas", "B2-douts")));
    EXPECT_EQ(runTask(_db.query("datas")).size(), 3u * 2 + 2);
}

// A record under a module's key that names another module stays: the delete is by "mid", found by key.
TEST_F(KeyReadTest, KeyedDeletesStillCheckTheModuleId) {
    runTask(_db.setData("configs", Json{{"mid", "Z9"}, {"type", 20}}, "A1"));
    runTask(_db.setData("datas", Json{{"mid", "Z9"}, {"t", "douts"}}, "A1-douts"));
    runTask(_configs.delete_by_id("A1"));
    runTask(_datas.delete_by_mid("A1"));
    EXPECT_TRUE(runTask(_db.doc("configs", "A1")));
    EXPECT_TRUE(runTask(_db.doc("datas", "A1-douts")));
    EXPECT_FALSE(runTask(_db.doc("datas", "A1-config")));
}

}  // namespace
